/*
 * Runs the whole menu program on scripted keys and checks what it leaves behind: the screen at
 * each key read, the tones, the beeps and the programs started. The first key passes the notice,
 * so snapshot 0 shows the notice and snapshot 1 the fresh menu. A script has to end by leaving the
 * menu, with '8' or with Enter on the last entry. Tests whose keys vary queue them on the device
 * first, and run then adds its own keys behind them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/menu/menu_fixture.h"
#include "ui/console.h"

namespace md::menu::test {
namespace {

using md::test::attribute_runs;
using md::test::render;

// The menu as first shown: the snapshot taken at the first key read after the notice.
const Screen& first_menu(const MenuRun& run) {
    // With at(), a run that never reached the menu fails on a range check instead of reading a
    // snapshot that is not there.
    return run.device.snapshots().at(1);
}

// The attributes the menu must use under one colour setting: ordinary cells, the highlighted
// entry, and the failure text on row 24.
struct Look {
    bool colours;
    std::uint8_t normal, highlight, message;
};
constexpr Look looks[] = {{false, 7, 112, 7}, {true, 31, 116, 11}};

TEST(MainMenu, DrawsFrameTitleEntriesAndLogoInTheTerminalsAttributes) {
    for (const Look& look : looks) {
        SCOPED_TRACE(look.colours ? "colour" : "monochrome");
        MenuRun run;
        run.run({' ', '8'}, look.colours);
        const Screen& s = first_menu(run);
        SCOPED_TRACE(render(s));
        const std::string n = std::to_string(look.normal), h = std::to_string(look.highlight);

        // Code page 437 double-line corners and edges: 1 + 78 + 1 characters fill the 80 columns
        // exactly.
        EXPECT_EQ(s.line(0), "\xC9" + std::string(78, '\xCD') + "\xBB");
        EXPECT_EQ(s.line(23), "\xC8" + std::string(78, '\xCD') + "\xBC");
        EXPECT_EQ(s.text(12, 0, 1), "\xBA");
        EXPECT_EQ(s.text(12, 79, 1), "\xBA");
        // The title box is 54 cells wide from column 14, so its right edge stands in column 67.
        EXPECT_EQ(s.text(8, 14, 54), "\xC9" + std::string(52, '\xCD') + "\xBB");
        EXPECT_EQ(s.text(9, 14, 54),
                  "\xBA       M A I N    S E L E C T I O N    M E N U      \xBA");
        EXPECT_EQ(s.text(10, 14, 54), "\xC8" + std::string(52, '\xCD') + "\xBC");
        EXPECT_EQ(s.text(5, 70, 2), "TM");
        EXPECT_EQ(s.text(22, 65, 11), "Version 3.2");
        // Only the eleven characters of the version text are highlighted: 65 + 11 - 1 = 75.
        EXPECT_EQ(attribute_runs(s, 22), "0-64:" + n + " 65-75:" + h + " 76-79:" + n);

        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            EXPECT_EQ(s.text(e.row, e.column, static_cast<int>(e.text.size())), e.text);
            const int end = e.column + static_cast<int>(e.text.size());
            // For the first entry the highlight covers its text and nothing beyond it. For the
            // others all three runs have the same attribute and merge into one, 0-79.
            EXPECT_EQ(attribute_runs(s, e.row), runs({{0, look.normal},
                                                      {30, i == 0 ? look.highlight : look.normal},
                                                      {end, look.normal}}))
                << e.text;
        }
        // Every other row of the frame is in the normal attribute, logo included.
        for (int r : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 23})
            EXPECT_EQ(attribute_runs(s, r), "0-79:" + n) << r;
        // Row 24 lies below the frame and stays at 7 even in the colour setting.
        EXPECT_EQ(attribute_runs(s, 24), "0-79:7");
        // The cursor rests on the first character of the highlighted entry.
        EXPECT_EQ(s.row(), 13);
        EXPECT_EQ(s.col(), 30);
        EXPECT_TRUE(s.cursor_visible());
    }
}

// The logo is eight block letters of character 176 in rows 1-5, each separated from the next
// by at least one empty column, all inside columns 15-66.
TEST(MainMenu, LogoIsEightSeparateLettersOfShadeCells) {
    MenuRun run;
    run.run({' ', '8'});
    const Screen& s = first_menu(run);
    int letters = 0;
    bool in_letter = false;
    // Columns 0 and 79 hold the frame's sides and are left out of the scan.
    for (int c = 1; c < 79; ++c) {
        bool used = false;
        for (int r = 1; r <= 5; ++r) {
            const std::uint8_t ch = s.at(r, c).ch;
            // Row 5 also carries the "TM" at columns 70 and 71, which is not part of a letter.
            EXPECT_TRUE(ch == ' ' || ch == 176 || (r == 5 && (c == 70 || c == 71)))
                << r << "," << c;
            used = used || ch == 176;
        }
        if (used) {
            EXPECT_TRUE(c > 14 && c < 67) << c;
        }
        // A letter is counted where shading starts after an empty column. Touching letters would
        // count as one and a letter with a gap as two, so either mistake moves the total away from
        // 8.
        if (used && !in_letter) ++letters;
        in_letter = used;
    }
    EXPECT_EQ(letters, 8);
}

TEST(MainMenu, NoticeComesFirstThenTheOpeningTones) {
    MenuRun run;
    run.run({27, '8'});
    const auto& tones = run.device.tones();
    // An assertion that stops the test, because the next two lines index the tones.
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0], (std::pair{3200, 15}));
    EXPECT_EQ(tones[1], (std::pair{2400, 15}));
    EXPECT_EQ(run.device.snapshots().at(0).text(24, 25, 25), "Press any key to continue");
    // Both keys were used up: one by the notice, one by the menu.
    EXPECT_EQ(run.device.keys_left(), 0u);
}

TEST(MainMenu, ArrowsMoveTheHighlightWithWrap) {
    struct Case {
        std::vector<int> keys;
        int highlighted;
    };
    // The highlight starts at entry 0 of 8. Up, up, down goes 7, 6, 7, and eight downs pass entry
    // 7 and come round to 0.
    const Case cases[] = {
        {{key::down}, 1},
        {{key::up}, 7},
        {{key::up, key::up, key::down}, 7},
        {std::vector<int>(8, key::down), 0},
        {{key::down, key::down, key::up}, 1},
    };
    for (const Case& c : cases) {
        MenuRun run;
        // Passes the notice. It must be queued before the case's keys, as the device hands keys
        // out in order.
        run.device.add({' '});
        for (int k : c.keys)
            run.device.add({k});
        run.run({'8'});
        // The snapshot at the last key read, taken just before the "8" was read.
        const Screen& s = run.device.snapshots().back();
        SCOPED_TRACE(render(s));
        // 112 is the highlight of the monochrome setting, which run uses by default.
        EXPECT_EQ(highlighted_entries(s, 112), std::vector<int>{c.highlighted});
        const Entry& e = entries[static_cast<std::size_t>(c.highlighted)];
        EXPECT_EQ(s.row(), e.row);
        EXPECT_EQ(s.col(), e.column);
        EXPECT_EQ(run.device.beeps(), 0);
        EXPECT_TRUE(run.launcher.launches.empty());
    }
}

TEST(MainMenu, EveryOtherKeyOnlyBeeps) {
    MenuRun run;
    run.run({' ', key::esc, 'a', '9', '0', key::other, key::f1, key::home, key::tab, '8'});
    // The space passes the notice and '8' leaves, so the eight keys between them give one beep
    // each. '9' and '0' are among them because no entry answers to those digits.
    EXPECT_EQ(run.device.beeps(), 8);
    EXPECT_TRUE(run.launcher.launches.empty());
    const auto& shots = run.device.snapshots();
    EXPECT_EQ(render(shots.back()), render(shots.at(1)));
    EXPECT_EQ(highlighted_entries(shots.back(), 112), std::vector<int>{0});
}

TEST(MainMenu, DigitOrEnterStartsEachProgramWithTheTerminalHandedOver) {
    // Four ups from entry 0 go 7, 6, 5, 4, which is "mdaddr". In the last case the digit wins over
    // the entry that down had highlighted.
    const std::pair<std::vector<int>, std::string> cases[] = {
        {{'1'}, "mdinv"},
        {{key::down, key::enter}, "mdauto"},
        {{'3'}, "mdmeal"},
        {{'4'}, "mddrink"},
        {{key::up, key::up, key::up, key::up, key::enter}, "mdaddr"},
        {{key::down, '6'}, "mdhobby"},
    };
    for (const auto& [keys, program] : cases) {
        SCOPED_TRACE(program);
        MenuRun run;
        run.device.add({' '});
        for (int k : keys)
            run.device.add({k});
        run.run({'8'});
        ASSERT_EQ(run.launcher.launches.size(), 1u);
        EXPECT_EQ(run.launcher.launches[0].program, program);
        // Noted by the launcher at the moment of the call, so the terminal must be given up before
        // the program starts. The next check shows that it was taken back.
        EXPECT_TRUE(run.launcher.launches[0].terminal_handed_over);
        EXPECT_FALSE(run.device.suspended);
        EXPECT_EQ(run.device.beeps(), 0);
    }
}

TEST(MainMenu, ComesBackFromAProgramWithItsEntryStillHighlighted) {
    MenuRun run;
    // The launcher scribbles over the whole model, as a screen left in any state would.
    run.launcher.while_running = [&] {
        run.console.clear_screen();
        run.console.write_at(12, 0, "left behind", 112);
        run.console.write_at(24, 0, "row 24 text", 11);
    };
    run.run({' ', key::down, '6', '8'});
    const Screen& before = first_menu(run);
    const Screen& after = run.device.snapshots().back();
    SCOPED_TRACE(render(after));
    // Down had highlighted entry 1, so 5 shows that the digit itself moved the highlight before
    // the program ran.
    EXPECT_EQ(highlighted_entries(after, 112), std::vector<int>{5});
    for (int r = 0; r < 24; ++r) {
        // These two rows rightly differ from the first menu, since the highlight moved from one to
        // the other.
        if (r == entries[0].row || r == entries[5].row) continue;
        EXPECT_EQ(after.line(r), before.line(r)) << r;
        EXPECT_EQ(attribute_runs(after, r), attribute_runs(before, r)) << r;
    }
    EXPECT_EQ(attribute_runs(after, entries[0].row), "0-79:7");
    // Row 24 is outside the saved screen and keeps what was left there.
    EXPECT_EQ(after.text(24, 0, 11), "row 24 text");
    EXPECT_EQ(after.row(), 18);
    EXPECT_EQ(after.col(), 30);
}

TEST(MainMenu, ProgramThatCannotStartShowsItsMessageUntilAKey) {
    for (const Look& look : looks) {
        for (std::size_t i = 0; i < 6; ++i) {
            const Entry& e = entries[i];
            SCOPED_TRACE(e.text);
            // With an empty set of available programs, the launcher reports failure for whatever
            // it is asked to run.
            MenuRun run(std::set<std::string>{});
            run.run({' ', e.key, 'z', '8'}, look.colours);
            const auto& shots = run.device.snapshots();
            // One snapshot for each key: the notice, the menu, the message, and the menu again.
            ASSERT_EQ(shots.size(), 4u);
            const Screen& message = shots[2];  // waiting for the acknowledging key
            const int len = static_cast<int>(e.failure.size());
            EXPECT_EQ(message.text(24, 0, len), e.failure);
            EXPECT_EQ(attribute_runs(message, 24), runs({{0, look.message}, {len, 7}}));
            EXPECT_EQ(message.row(), 24);
            EXPECT_EQ(message.col(), 0);
            // One beep for the whole run, so the failure and its acknowledging key do not beep
            // separately.
            EXPECT_EQ(run.device.beeps(), 1);
            // After the key the line is cleared and the menu waits with the entry highlighted.
            const Screen& back = shots[3];
            EXPECT_EQ(back.line(24), std::string(80, ' '));
            EXPECT_EQ(highlighted_entries(back, look.highlight),
                      std::vector<int>{static_cast<int>(i)});
        }
    }
}

TEST(MainMenu, ExitByDigitOrEnterClearsTheScreen) {
    // Up from the first entry wraps to the last, the exit, and 13 is the code of Enter.
    for (const auto& keys : {std::vector<int>{' ', '8'}, std::vector<int>{' ', key::up, 13}}) {
        MenuRun run;
        for (int k : keys)
            run.device.add({k});
        // The keys are already queued. An initializer list cannot be built from a vector, so run
        // gets an empty one.
        run.run({});
        EXPECT_EQ(render(run.console.screen()), render(Screen{}));
        EXPECT_EQ(attribute_runs(run.console.screen(), 0), "0-79:7");
        EXPECT_EQ(run.device.keys_left(), 0u);
        EXPECT_TRUE(run.launcher.launches.empty());
    }
}

}  // namespace
}  // namespace md::menu::test
