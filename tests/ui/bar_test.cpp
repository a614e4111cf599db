/*
 * Runs the menu bars against a scripted console, with no real terminal: keys are queued first,
 * then the bar's loop reads them until one ends it. Each test compares the selection, the beeps
 * and the cells of row 6, which holds the keywords, and row 24, which holds help and messages.
 * Snapshots show the screen as it stood when a key was asked for, and so catch what a later step
 * wipes out. The three bars below cover a full main bar, a main bar with blank ends and a sub bar.
 */
#include "ui/bar.h"

#include <gtest/gtest.h>

#include "tests/support/scripted.h"

namespace md {
namespace {

// An entry is its keyword, its help text and the keyword's column on the bar's row. The padding
// belongs to the text and is highlighted with it.
constexpr BarEntry update_entries[] = {
    {"ADD   ", "Press <return> and enter new data      ", 26},
    {"CHANGE", "Press <return> and enter ITEM NUMBER   ", 33},
    {"DELETE", "Press <return> and enter ITEM NUMBER   ", 41},
    {"RETURN", "Press <return> to exit this menu       ", 49},
};
// Each pair of letters stands for one entry, in order: D and d are the third pair and select entry
// 2.
constexpr auto update_letters = hot_letter_pairs("AaCcDdRr");
constexpr Bar update_bar{update_entries, update_letters, 6, 0, 3, BarKind::main};

constexpr BarEntry review_entries[] = {
    {"      ", "                                       ", 26},
    {"VIEW", "Press <return> to view                 ", 33},
    {"RETURN", "Press <return> to exit this menu       ", 41},
    {"      ", "                                       ", 49},
};
// The 1 makes the first pair belong to entry 1, since entry 0 is blank: V selects 1 and R selects
// 2.
constexpr auto review_letters = hot_letter_pairs("VvRr", 1);
// Only entries 1 to 2 can be selected; the blank ones at both ends are drawn but never reached.
constexpr Bar review_bar{review_entries, review_letters, 6, 1, 2, BarKind::main};

constexpr BarEntry add_entries[] = {
    {"ADD   ", "Press <return>  to add new data", 30},
    {"EDIT  ", "Press <return> to edit new data", 37},
    {"RETURN", "Press <return>  to restore menu", 45},
};
constexpr auto add_letters = hot_letter_pairs("AaEeRr");
constexpr Bar add_bar{add_entries, add_letters, 6, 0, 2, BarKind::sub};

// One console and one selection that last over several runs, so a test can go on from where the
// last run stopped.
struct BarRun {
    test::ScriptedConsole sc;
    std::uint16_t selection = 0;
    int run(const Bar& bar, std::initializer_list<int> keys) {
        // The script must hold a key that ends the loop, such as Enter or a hot letter.
        sc.device.add(keys);
        return run_bar(sc.console, bar, selection);
    }
};

TEST(Bar, MovesWrapOverTheRange) {
    struct Case {
        const Bar* bar;
        std::uint16_t from;
        int key;
        std::uint16_t to;
    } cases[] = {
        {&update_bar, 3, key::right, 0}, {&update_bar, 0, key::left, 3},
        {&update_bar, 1, key::right, 2}, {&review_bar, 2, key::right, 1},
        {&review_bar, 1, key::left, 2},  {&add_bar, 2, key::right, 0},
    };
    for (const auto& c : cases) {
        BarRun b;
        b.selection = c.from;
        b.run(*c.bar, {c.key, key::enter});
        EXPECT_EQ(b.selection, c.to) << c.from << " " << c.key;
    }
}

TEST(Bar, HighlightShowsHelpAndKeywordInReverse) {
    BarRun b;
    draw_bar(b.sc.console, update_bar);
    b.selection = 1;
    b.run(update_bar, {key::enter});
    // The first snapshot is the screen at the moment the bar asks for its first key, with CHANGE
    // highlighted.
    const Screen& s = b.sc.device.snapshots().at(0);
    EXPECT_EQ(s.text(6, 26, 29), "ADD    CHANGE  DELETE  RETURN");
    // Each run reads first-last:attribute, so the six cells of CHANGE at 33 to 38 are in reverse
    // and the rest of the row is normal.
    EXPECT_EQ(test::attribute_runs(s, 6), "0-32:7 33-38:112 39-79:7");
    EXPECT_EQ(s.text(24, 0, 39), "Press <return> and enter ITEM NUMBER   ");
    EXPECT_EQ(s.at(24, 38).attr, 112);
    EXPECT_EQ(s.row(), 6);
    EXPECT_EQ(s.col(), 33);
}

TEST(Bar, HotLetterSelectsAndActsAtOnce) {
    BarRun b;
    draw_bar(b.sc.console, update_bar);
    // No Enter is queued: the letter alone moves the highlight to DELETE and returns as if Enter
    // had been pressed there.
    EXPECT_EQ(b.run(update_bar, {'d'}), key::enter);
    EXPECT_EQ(b.selection, 2);
    EXPECT_EQ(b.sc.screen().at(6, 26).attr, 7);
    EXPECT_EQ(b.sc.screen().at(6, 41).attr, 112);
}

TEST(Bar, KeysWithoutMeaningBeepAndChangeNothing) {
    BarRun b;
    draw_bar(b.sc.console, review_bar);
    b.selection = 1;
    b.run(review_bar, {key::up, key::down, key::esc, key::tab, key::f1, 'x', key::enter});
    EXPECT_EQ(b.selection, 1);
    // One beep for each of the six keys before Enter. Esc is among them, because run_bar takes no
    // list of leaving keys.
    EXPECT_EQ(b.sc.device.beeps(), 6);
    EXPECT_EQ(b.sc.screen().text(6, 26, 6), "      ");
}

// Pasted text where no field is edited is dropped with one beep: its letters are no
// commands.
TEST(Bar, APasteIsDroppedWithABeep) {
    BarRun b;
    draw_bar(b.sc.console, update_bar);
    b.selection = 0;
    b.sc.device.paste("delete all");
    b.sc.device.add({key::right, key::enter});
    run_bar(b.sc.console, update_bar, b.selection);
    // Had the letters counted as keys, the first d would have chosen DELETE and ended the loop.
    // Instead only the Right after the paste moves, from 0 to 1.
    EXPECT_EQ(b.selection, 1);
    EXPECT_EQ(b.sc.device.beeps(), 1);
    EXPECT_EQ(b.sc.device.keys_left(), 0u);
}

TEST(Bar, ALeavingKeyEndsTheLoopWithTheSelectionKept) {
    // The keys that end this loop besides Enter and the hot letters; the one pressed is returned.
    constexpr int leave[] = {key::esc};
    BarRun b;
    draw_bar(b.sc.console, review_bar);
    b.selection = 2;
    b.sc.device.add({key::up, key::left, key::esc});
    EXPECT_EQ(run_bar_or_leave(b.sc.console, review_bar, b.selection, leave), key::esc);
    EXPECT_EQ(b.selection, 1);
    EXPECT_EQ(b.sc.device.beeps(), 1);  // Up only

    b.sc.device.add({key::pgdn, 'r'});
    // The function at the end of the call is offered PgDn and returns true for it, so the key
    // counts as handled: no beep, and the loop goes on to r. The counter shows that it was offered
    // once.
    int offered = 0;
    EXPECT_EQ(run_bar_or_leave(b.sc.console, review_bar, b.selection, leave,
                               [&](int k) { return k == key::pgdn && ++offered > 0; }),
              key::enter);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(b.selection, 2);
    EXPECT_EQ(b.sc.device.beeps(), 1);
}

TEST(Bar, MainBarKeepsAShortMessageSubBarClearsIt) {
    BarRun main_run;
    main_run.sc.console.short_message("Duplicate item number-reenter");
    main_run.run(update_bar, {key::enter});
    // The short message has its own place from column 50 on, to the right of the help text.
    EXPECT_EQ(main_run.sc.screen().text(24, 50, 29), "Duplicate item number-reenter");

    BarRun sub_run;
    draw_sub_bar(sub_run.sc.console, add_bar, "Add new inventory data");
    sub_run.sc.console.short_message("Duplicate item number-reenter");
    sub_run.run(add_bar, {key::enter});
    EXPECT_EQ(sub_run.sc.screen().text(24, 0, 31), "Press <return>  to add new data");
    // The sub bar has cleared the 29 cells of the message, although its own help text ends at
    // column 30.
    EXPECT_EQ(sub_run.sc.screen().text(24, 50, 29), std::string(29, ' '));
}

// A main bar's help text shorter than what row 24 held leaves none of the old text behind
// it, up to the short-message place at (24,50), which a main bar keeps.
TEST(Bar, MainBarHelpBlanksTheOldTextBehindIt) {
    // These help texts carry no padding, so the bar itself must blank what lies behind them.
    static constexpr BarEntry short_entries[] = {
        blank_bar_entry(26),
        {"VIEW", "Press <return> to view", 33},
        {"RETURN", "Press <return> to exit this menu", 41},
        blank_bar_entry(49),
    };
    static constexpr Bar short_bar{short_entries, review_letters, 6, 1, 2, BarKind::main};
    struct Case {
        std::string_view before;
        std::uint16_t selection;
        std::string_view help;
    } cases[] = {
        {"Enter partial or full name to review or ALL", 1, "Press <return> to view"},
        {"Enter vehicle number or <return> for a new file", 2, "Press <return> to exit this menu"},
    };
    for (const auto& c : cases) {
        BarRun b;
        b.sc.console.write_at(24, 0, c.before, attr_reverse);
        b.sc.console.short_message("Item not found");
        b.selection = c.selection;
        b.run(short_bar, {key::enter});
        const Screen& s = b.sc.screen();
        EXPECT_EQ(s.text(24, 0, 50), std::string(c.help) + std::string(50 - c.help.size(), ' '))
            << c.before;
        // For the first case the help is 22 characters long, which gives "0-21:112 22-49:7
        // 50-63:112 64-79:7": help, blanked old text, the 14 cells of the message, and the
        // untouched rest.
        EXPECT_EQ(test::attribute_runs(s, 24), "0-" + std::to_string(c.help.size() - 1) + ":112 " +
                                                   std::to_string(c.help.size()) +
                                                   "-49:7 50-63:112 64-79:7");
        EXPECT_EQ(s.text(24, 50, 14), "Item not found");
    }
}

TEST(Bar, SubBarDrawsTitleAndPlainKeywords) {
    BarRun b;
    // Old text in reverse fills the row, so the gaps between the keywords must really be blanked
    // to pass.
    b.sc.console.write_at(6, 0, std::string(80, 'x'), 112);
    draw_sub_bar(b.sc.console, add_bar, "Add new inventory data");
    const Screen& s = b.sc.screen();
    EXPECT_EQ(s.text(6, 30, 21), "ADD    EDIT    RETURN");
    EXPECT_EQ(s.at(6, 30).attr, 7);
    EXPECT_EQ(s.text(24, 0, 23), "Add new inventory data ");
    EXPECT_EQ(test::attribute_runs(s, 24), "0-21:112 22-79:7");
}

TEST(Bar, ErrorShowsMessageAndSelectedKeywordThenWaits) {
    BarRun b;
    draw_bar(b.sc.console, update_bar);
    // A key with no meaning on the bar is enough to dismiss the message.
    b.sc.device.add({'z'});
    bar_error(b.sc.console, update_bar, 3, "Unable to access inventory file: Press <return>");
    const Screen& s = b.sc.device.snapshots().at(0);
    EXPECT_EQ(s.text(24, 0, 47), "Unable to access inventory file: Press <return>");
    EXPECT_EQ(s.at(6, 49).attr, 112);
    EXPECT_EQ(s.row(), 6);
    EXPECT_EQ(s.col(), 49);
    EXPECT_EQ(b.sc.device.beeps(), 1);

    BarRun quiet;
    bar_error_no_wait(quiet.sc.console, update_bar, 0, "x");
    EXPECT_EQ(quiet.sc.device.beeps(), 0);
    // No snapshot means that no key was asked for.
    EXPECT_TRUE(quiet.sc.device.snapshots().empty());
}

TEST(Bar, FailureLetsTheEntryGoAndSelectsReturn) {
    BarRun b;
    draw_bar(b.sc.console, review_bar);
    b.selection = 1;
    // Highlighted as the bar's loop would leave it, so that letting the entry go makes a visible
    // difference.
    highlight_entry(b.sc.console, review_bar, b.selection);
    b.sc.device.add({'z'});
    // The 2 is the entry for RETURN. The selection itself is moved there, so the bar's loop would
    // go on from RETURN.
    bar_failure(b.sc.console, review_bar, b.selection, 2, "Unable to access: Press <return>");
    EXPECT_EQ(b.selection, 2);
    const Screen& s = b.sc.device.snapshots().at(0);
    EXPECT_EQ(s.text(6, 33, 4), "VIEW");
    EXPECT_EQ(s.at(6, 33).attr, attr_normal);
    EXPECT_EQ(s.at(6, 41).attr, attr_reverse);
    EXPECT_EQ(s.text(24, 0, 32), "Unable to access: Press <return>");
    EXPECT_EQ(s.at(24, 0).attr, attr_reverse);
    EXPECT_EQ(b.sc.device.beeps(), 1);
}

// Keeping the choice: the failure is shown at RETURN as above, then RETURN is let go too and
// the chosen entry stays selected for the bar's loop to offer again.
TEST(Bar, FailureKeepingTheChoiceLetsReturnGoAfterTheKey) {
    BarRun b;
    draw_bar(b.sc.console, review_bar);
    b.selection = 1;
    highlight_entry(b.sc.console, review_bar, b.selection);
    b.sc.device.add({'z'});
    bar_failure_keeping_choice(b.sc.console, review_bar, b.selection, 2, "Unable to print");
    EXPECT_EQ(b.selection, 1);
    const Screen& shown = b.sc.device.snapshots().at(0);
    EXPECT_EQ(shown.at(6, 33).attr, attr_normal);
    EXPECT_EQ(shown.at(6, 41).attr, attr_reverse);
    EXPECT_EQ(shown.text(24, 0, 15), "Unable to print");
    // The snapshot above shows the screen during the wait, this one the screen after the key: by
    // now neither keyword is highlighted, and the loop can highlight the kept choice afresh.
    const Screen& after = b.sc.console.screen();
    EXPECT_EQ(after.at(6, 33).attr, attr_normal);
    EXPECT_EQ(after.at(6, 41).attr, attr_normal);
    EXPECT_EQ(b.sc.device.beeps(), 1);
}

}  // namespace
}  // namespace md
