/*
 * Plays key strings into the set-defaults screen and checks both what is drawn and the bytes left
 * in sys00.sys. A drive character is typed, confirmed with Y or N, and written on Y. DefaultsRun
 * queues the keys, calls set_system_defaults once, and shot(i) then gives the screen as it was
 * after i keys had been read. The failure tests make file operations fail through a hook, which is
 * set before the run and cleared after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menu/screens.h"
#include "menu/state.h"
#include "platform/files.h"
#include "tests/menu/menu_fixture.h"
#include "tests/support/scripted.h"

namespace md::menu::test {
namespace {

using md::test::attribute_runs;
using md::test::render;
using md::test::ScriptedConsole;
using md::test::TempDrives;

// The settings file as it must be stored: the drive character, 69 blanks, 58 zero bytes.
std::string settings_bytes(char drive) {
    // This makes 128 bytes, compared whole, so a wrong length or padding fails as well as a wrong
    // drive.
    return std::string(1, drive) + std::string(69, ' ') + std::string(58, '\0');
}

// The drives member is declared first, so it is set up before the console and the state and
// destroyed after them.
struct DefaultsRun {
    explicit DefaultsRun(bool colours = false) { start_menu_state(state, colours); }
    void run(std::string_view keys) {
        sc.device.type(keys);
        set_system_defaults(sc.console, state);
    }
    const Screen& shot(std::size_t i) const { return sc.device.snapshots().at(i); }
    TempDrives drives;
    ScriptedConsole sc;
    MenuState state;
};

TEST(SetDefaults, DrawsTitleBoxAndDrivePrompt) {
    DefaultsRun d(true);
    d.run("by");
    const Screen& s = d.shot(0);
    SCOPED_TRACE(render(s));
    EXPECT_EQ(s.text(1, 14, 54), "\xC9" + std::string(52, '\xCD') + "\xBB");
    // The width adds up to 54: border, 7 blanks, the 37-column title, 8 blanks, border. The title
    // thus starts at column 14 + 1 + 7 = 22, where the next checks read.
    EXPECT_EQ(s.text(2, 14, 54), "\xBA" + std::string(7, ' ') +
                                     "           M E R I D A L E           " + std::string(8, ' ') +
                                     "\xBA");
    EXPECT_EQ(s.text(3, 22, 37), "             S Y S T E M             ");
    EXPECT_EQ(s.text(4, 22, 37), "       S E T   D E F A U L T S       ");
    EXPECT_EQ(s.text(4, 67, 1), "\xBA");
    EXPECT_EQ(s.text(5, 14, 54), "\xC8" + std::string(52, '\xCD') + "\xBC");
    // Titles in the normal attribute; the box keeps the attribute of the cleared screen.
    EXPECT_EQ(attribute_runs(s, 3), "0-21:7 22-58:31 59-79:7");
    EXPECT_EQ(attribute_runs(s, 1), "0-79:7");
    EXPECT_EQ(s.text(8, 5, 40), "Enter drive designation for data files: ");
    EXPECT_EQ(attribute_runs(s, 8), "0-4:7 5-44:31 45-79:7");
    EXPECT_EQ(s.row(), 8);
    EXPECT_EQ(s.col(), 45);
}

TEST(SetDefaults, NoAsksAgainAndTheLastConfirmedDriveIsWritten) {
    DefaultsRun d;
    d.run("cndy");
    // At the first Y/N question the line shows "c"; the cursor waits after the question.
    const Screen& first = d.shot(1);
    EXPECT_EQ(first.text(8, 45, 1), "c");
    EXPECT_EQ(first.text(9, 5, 50), "Drive designation for data files is 'c' (Y or N)? ");
    EXPECT_EQ(first.row(), 9);
    EXPECT_EQ(first.col(), 55);
    // After "n" the question is blanked, the echo removed and the drive asked again.
    const Screen& again = d.shot(2);
    EXPECT_EQ(again.text(9, 0, 80), std::string(80, ' '));
    EXPECT_EQ(again.text(8, 45, 1), " ");
    EXPECT_EQ(again.row(), 8);
    EXPECT_EQ(again.col(), 45);
    const Screen& second = d.shot(3);
    EXPECT_EQ(second.text(9, 5, 50), "Drive designation for data files is 'd' (Y or N)? ");
    EXPECT_EQ(second.text(8, 45, 1), "d");

    EXPECT_EQ(TempDrives::read("sys00.sys"), settings_bytes('d'));
    EXPECT_FALSE(std::filesystem::exists("sys00.new"));
    EXPECT_EQ(d.sc.device.beeps(), 0);
    EXPECT_EQ(d.sc.device.keys_left(), 0u);
}

TEST(SetDefaults, OtherAnswerBeepsAndIsErased) {
    DefaultsRun d;
    d.run("BxY");
    const Screen& wrong = d.shot(2);  // waiting again after "x"
    // Reads one cell past the 50-character question: column 55, where the x was answered, must be
    // blank again.
    EXPECT_EQ(wrong.text(9, 5, 51), "Drive designation for data files is 'B' (Y or N)?  ");
    EXPECT_EQ(wrong.row(), 9);
    EXPECT_EQ(wrong.col(), 55);
    EXPECT_EQ(d.sc.device.beeps(), 1);
    // Stored as typed, upper case kept.
    EXPECT_EQ(TempDrives::read("sys00.sys"), settings_bytes('B'));
}

TEST(SetDefaults, ReplacesAnExistingSettingsFile) {
    DefaultsRun d;
    // The old file is five bytes longer than the new one, so a write that kept the old tail would
    // show up.
    TempDrives::write("sys00.sys", settings_bytes('q') + "extra");
    d.run("7y");
    EXPECT_EQ(TempDrives::read("sys00.sys"), settings_bytes('7'));
}

TEST(SetDefaults, EachFailureShowsItsMessageAndKeepsTheOldFile) {
    struct Case {
        FileOp op;
        std::string_view message;
    };
    // A failing flush or rename is reported with the same text as a failing write.
    const Case cases[] = {
        {FileOp::open, "Unable to open system file; Press <return>: "},
        {FileOp::write, "Unable to write system file; Press <return>: "},
        {FileOp::flush, "Unable to write system file; Press <return>: "},
        {FileOp::close, "Unable to close system file; Press <return>: "},
        {FileOp::rename, "Unable to write system file; Press <return>: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DefaultsRun d(true);
        TempDrives::write("sys00.sys", settings_bytes('q'));
        // Fails each operation of the kind under test, whatever the file. The old settings are
        // therefore stored before the hook is set and read back after it is cleared.
        set_file_fault_hook([&](FileOp op, std::string_view) { return op == c.op; });
        d.run("cy\x1b");  // Esc acknowledges the message
        set_file_fault_hook(nullptr);
        // The message waits for a key at (24,0) in the message attribute.
        const Screen& s = d.shot(2);
        // The 44 characters of the open message, for example, fill columns 0-43, so the expected
        // runs are 0-43:11 and 44-79:7.
        const int len = static_cast<int>(c.message.size());
        EXPECT_EQ(s.text(24, 0, len), c.message);
        EXPECT_EQ(attribute_runs(s, 24),
                  "0-" + std::to_string(len - 1) + ":11 " + std::to_string(len) + "-79:7");
        EXPECT_EQ(d.sc.device.beeps(), 1);
        EXPECT_EQ(TempDrives::read("sys00.sys"), settings_bytes('q'));
        EXPECT_FALSE(std::filesystem::exists("sys00.new"));
    }
}

TEST(SetDefaults, FailureMessageStaysUnderTheRestoredMenu) {
    TempDrives drives;
    set_file_fault_hook([](FileOp op, std::string_view) { return op == FileOp::open; });
    MenuRun run;
    // The 7 opens the defaults screen, c and y lead to the failing open, Enter acknowledges the
    // message, and 8 is read on the restored menu.
    run.run({' ', '7', 'c', 'y', key::enter, '8'});
    set_file_fault_hook(nullptr);
    // Snapshot 1 is the menu on which 7 was read, the last one the menu on which 8 was read. Row
    // 24 is left out of the comparison because the message stays there.
    const Screen& before = run.device.snapshots().at(1);
    const Screen& after = run.device.snapshots().back();
    SCOPED_TRACE(render(after));
    // Entries count from 0, so 6 is the one picked with 7.
    EXPECT_EQ(highlighted_entries(after, 112), std::vector<int>{6});
    for (int r : {0, 1, 5, 9, 12, 22, 23})
        EXPECT_EQ(after.line(r), before.line(r)) << r;
    EXPECT_EQ(after.text(24, 0, 44), "Unable to open system file; Press <return>: ");
    EXPECT_FALSE(std::filesystem::exists("sys00.sys"));
}

}  // namespace
}  // namespace md::menu::test
