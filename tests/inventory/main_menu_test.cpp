// The inventory's main menu: title box, entries, highlight, hot letters, opening the files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "inventory/state.h"
#include "inventory/tables.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/support/scripted.h"

namespace md::inventory {
namespace {

using test::ScriptedConsole;
using test::TempDrives;

// Runs mdinv's menu on the keys; the program must end by itself when they are used up.
struct MenuRun {
    TempDrives drives;
    ScriptedConsole sc;
    void run(std::initializer_list<int> keys) {
        sc.device.add(keys);
        Program program(sc.console);
        inventory::run(program);
        EXPECT_EQ(sc.device.keys_left(), 0u);
    }
    // The screen as it was when the n-th key was read.
    const Screen& at_key(std::size_t n) const { return sc.device.snapshots().at(n); }
};

TEST(InventoryMainMenu, DrawsTheTitleBoxAndEntriesExactly) {
    MenuRun m;
    m.run({'r'});
    const Screen& s = m.at_key(0);
    EXPECT_EQ(s.text(0, 65, 11), "Version 2.0");
    EXPECT_EQ(s.text(3, 22, 37), "           M E R I D A L E           ");
    EXPECT_EQ(s.text(4, 22, 37), "H O U S E H O L D   I N V E N T O R Y");
    EXPECT_EQ(s.at(2, 14).ch, 201);
    EXPECT_EQ(s.at(2, 67).ch, 187);
    EXPECT_EQ(s.at(5, 14).ch, 200);
    EXPECT_EQ(s.at(5, 67).ch, 188);
    for (int c = 15; c <= 66; ++c) {
        EXPECT_EQ(s.at(2, c).ch, 205) << c;
        EXPECT_EQ(s.at(5, c).ch, 205) << c;
    }
    for (int r : {3, 4}) {
        EXPECT_EQ(s.at(r, 14).ch, 186);
        EXPECT_EQ(s.at(r, 67).ch, 186);
    }
    EXPECT_EQ(s.at(2, 13).ch, ' ');
    EXPECT_EQ(s.at(2, 68).ch, ' ');
    const char* entries[] = {"UPDATE INVENTORY INFORMATION", "VIEW INVENTORY INFORMATION",
                             "PRINT INVENTORY LIST", "COMPRESS INVENTORY INFORMATION",
                             "RETURN TO MAIN MENU"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.text(8 + i, 27, 30).substr(0, std::strlen(entries[i])), entries[i]);
    EXPECT_EQ(test::attribute_runs(s, 8), "0-26:7 27-54:112 55-79:7");
    EXPECT_EQ(test::attribute_runs(s, 9), "0-79:7");
    EXPECT_EQ(s.row(), 8);
    EXPECT_EQ(s.col(), 27);
}

TEST(InventoryMainMenu, ArrowsWrapAndOtherKeysBeep) {
    MenuRun m;
    // Up from the first entry goes to RETURN, Down from RETURN to the first; Esc, F11 (255),
    // Left and Tab beep; then Up, Enter on RETURN.
    m.run({key::up, key::down, key::esc, key::other, key::left, key::tab, key::up, key::enter});
    EXPECT_EQ(m.at_key(1).at(12, 27).attr, 112);
    EXPECT_EQ(m.at_key(1).at(8, 27).attr, 7);
    EXPECT_EQ(m.at_key(1).row(), 12);
    EXPECT_EQ(m.at_key(2).at(8, 27).attr, 112);
    EXPECT_EQ(m.at_key(2).at(12, 27).attr, 7);
    EXPECT_EQ(m.sc.device.beeps(), 4);
    EXPECT_EQ(m.at_key(7).at(12, 27).attr, 112);
}

TEST(InventoryMainMenu, ControlCharactersActAsArrows) {
    MenuRun m;
    m.run({30 /* Ctrl-^ is Up */, 13});
    EXPECT_EQ(m.at_key(1).at(12, 27).attr, 112);
}

TEST(InventoryMainMenu, ReturnFirstEndsWithoutTouchingAnyFile) {
    MenuRun m;
    m.run({'R'});
    EXPECT_FALSE(std::filesystem::exists(m.drives.drive('b')));
    EXPECT_EQ(m.sc.device.beeps(), 0);
}

TEST(InventoryMainMenu, HotLetterSelectsActsAndSelectionSurvives) {
    MenuRun m;
    // "v" opens the files and the view entry at once; "r" leaves the review screen; back on
    // the menu VIEW is still highlighted; "r" leaves.
    m.run({'v', 'r', 'r'});
    EXPECT_TRUE(std::filesystem::exists(m.drives.drive('b') / "inv00.dat"));
    EXPECT_TRUE(std::filesystem::exists(m.drives.drive('b') / "inv00.idx"));
    EXPECT_EQ(m.at_key(2).at(9, 27).attr, 112);
    EXPECT_EQ(m.at_key(2).at(8, 27).attr, 7);
    EXPECT_EQ(m.at_key(2).row(), 9);
}

TEST(InventoryMainMenu, SettingsFileChoosesTheDrive) {
    MenuRun m;
    auto record = make_settings_record('c');
    TempDrives::write("sys00.sys", std::string(record.begin(), record.end()));
    m.run({'v', 'r', 'r'});
    EXPECT_TRUE(std::filesystem::exists(m.drives.drive('c') / "inv00.dat"));
    EXPECT_FALSE(std::filesystem::exists(m.drives.drive('b')));
}

TEST(InventoryMainMenu, FilesThatCannotBeCreatedEndTheProgram) {
    MenuRun m;
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::open && name == "b:inv00.idx";
    });
    m.run({'u', 'x'});
    const Screen& s = m.at_key(1);
    EXPECT_EQ(s.text(24, 0, 47), "Unable to open inventory file: Press <return>  ");
    EXPECT_EQ(s.at(24, 0).attr, 112);
    EXPECT_EQ(m.sc.device.beeps(), 1);
}

// Another program has the files open: the first choice that needs them says so and the
// program ends without creating or changing a file. The lock is held until the menu ends,
// so the next program finds the set free.
TEST(InventoryMainMenu, FilesInUseByAnotherProgramEndTheProgram) {
    {
        MenuRun m;
        FileSetLock other;  // a lock of its own conflicts as another program's does
        ASSERT_EQ(other.take("b:inv00.dat"), FileSetLock::Take::taken);
        m.run({'u', key::enter});
        const Screen& s = m.at_key(1);
        EXPECT_EQ(s.text(24, 0, 48), "Files in use by another program: Press <return> ");
        EXPECT_EQ(test::attribute_runs(s, 24), "0-46:112 47-79:7");
        EXPECT_EQ(m.sc.device.beeps(), 1);
        EXPECT_FALSE(std::filesystem::exists(m.drives.drive('b') / "inv00.dat"));
        EXPECT_FALSE(std::filesystem::exists(m.drives.drive('b') / "inv00.idx"));
    }
    {
        MenuRun m;
        m.run({'u', 'r', 'r'});
        FileSetLock after;
        EXPECT_EQ(after.take("b:inv00.dat"), FileSetLock::Take::taken);
        EXPECT_TRUE(std::filesystem::exists(m.drives.drive('b') / "inv00.dat"));
    }
}

TEST(InventoryMainMenu, AFailedCloseAtTheEndIsReportedAndTheOtherFileStillCloses) {
    std::vector<std::string> closed;  // outlives the hook, which m's drives reset
    MenuRun m;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        if (op == FileOp::close) closed.emplace_back(name);
        return op == FileOp::close && name == "b:inv00.dat";
    });
    // COMPRESS and its RETURN, which leaves the files open; RETURN TO MAIN MENU closes them.
    m.run({'c', 'r', 'r', 'x'});
    EXPECT_EQ(m.at_key(3).text(24, 0, 47), "Unable to close inventory file: Press <return> ");
    EXPECT_EQ(closed, (std::vector<std::string>{"b:inv00.dat", "b:inv00.idx"}));
    EXPECT_EQ(m.sc.device.beeps(), 1) << "only the failed close is reported";
}

}  // namespace
}  // namespace md::inventory
