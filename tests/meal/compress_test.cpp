// COMPRESS RECIPE INFORMATION: the live recipes and a fresh index on the chosen drive, the
// texts at their places, an existing pair refused, and an empty index that writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/meal/session.h"

namespace md::meal::test {
namespace {

// Drives the file compression through scripted keys and checks both the screens and the files left
// on target drive a. Each test queues its keys, taking a mark wherever a screen matters, and only
// then calls run(); the marks are looked up with at() afterwards. The recipes are set up as a
// pair, a data file of 1800-byte records and an index whose entries hold byte positions into it,
// so every expected position is a multiple of 1800.
constexpr int enter = key::enter;

// The records lie out of name order while the index is sorted, so a plain file copy could not
// pass. B and D carry false and must be dropped. A is the fourth record, hence position 3 * 1800 =
// 5400.
void five_recipes(Session& s) {
    s.put("rcp00.dat", recipe("E") + recipe("B") + recipe("D") + recipe("A") + recipe("C"));
    s.put("rcp00.idx", entry("A", true, 3 * 1800) + entry("B", false, 1800) +
                           entry("C", true, 4 * 1800) + entry("D", false, 2 * 1800) +
                           entry("E", true, 0));
}

TEST(MealCompress, LiveRecipesInNameOrderWithNewPositions) {
    Session s;
    five_recipes(s);
    s.key('c');
    const std::size_t bar = s.mark();
    s.key('c');
    const std::size_t prompt = s.mark();
    s.key('a');
    const std::size_t done = s.mark();
    s.key(enter);
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(3, 22, 37), "      F I L E   C O M P R E S S      ");
    EXPECT_EQ(b.line(5).substr(26, 29), "       COMPRS  RETURN        ");
    EXPECT_EQ(b.text(24, 0, 34), "Press <return> to compress data   ");
    EXPECT_EQ(s.at(prompt).text(8, 5, 45), "Enter drive designation for new Recipe File: ");
    const Screen& d = s.at(done);
    EXPECT_EQ(d.text(8, 50, 1), "a");
    EXPECT_EQ(d.text(10, 10, 61), "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y");
    EXPECT_EQ(d.at(10, 10).attr, attr_normal);
    EXPECT_EQ(d.text(12, 10, 40), "Replace old data disk with new data disk");
    EXPECT_EQ(d.at(12, 10).attr, attr_blink);
    // Columns 41-46 are RETURN, highlighted once the copy is done; COMPRS sits at 33-38.
    EXPECT_EQ(md::test::attribute_runs(d, 5), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(s.at(menu).text(11, 27, 27), "COMPRESS RECIPE INFORMATION");

    const auto a = s.drives.drive('a');
    EXPECT_EQ(TempDrives::read(a / "rcp00.dat"), recipe("A") + recipe("C") + recipe("E"));
    // Positions are counted afresh in the new file: A moves from 5400 to 0, C from 7200 to 1800
    // and E from 0 to 3600.
    EXPECT_EQ(TempDrives::read(a / "rcp00.idx"),
              entry("A", true, 0) + entry("C", true, 1800) + entry("E", true, 3600));
    // A trailing blank left in the name would make a different file.
    EXPECT_FALSE(std::filesystem::exists(a / "rcp00.dat "));
}

TEST(MealCompress, ATargetDriveThatHoldsRecipeFilesIsRefused) {
    // Either file alone is enough for a refusal, so each is tried in a fresh session.
    for (std::string_view existing : {"rcp00.dat", "rcp00.idx"}) {
        Session s;
        five_recipes(s);
        TempDrives::write(s.drives.drive('a') / existing, "old");
        s.key('c');
        s.key('c');
        s.key('a');
        const std::size_t refused = s.mark();
        s.key(enter);
        const std::size_t again = s.mark();
        // The refusal leads back to the compress bar, so one key leaves the bar and another the
        // main menu.
        s.key('r');
        s.key('r');
        s.run();
        const Screen& r = s.at(refused);
        EXPECT_EQ(r.text(24, 0, 49), "Recipe files exist on drive 'a'; Press <return>: ")
            << existing;
        EXPECT_EQ(r.at(24, 0).attr, attr_reverse);
        // The cursor waits on the blank after the colon, the last of the 49 columns compared.
        EXPECT_EQ(r.col(), 48);
        EXPECT_EQ(md::test::attribute_runs(s.at(again), 5), "0-32:7 33-38:112 39-79:7");
        EXPECT_EQ(TempDrives::read(s.drives.drive('a') / existing), "old");
    }
}

TEST(MealCompress, AnEmptyIndexWritesNoFiles) {
    Session s;
    s.key('c');
    s.key('c');
    s.key('a');
    // No key is needed after the drive letter: the main menu is already back.
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(menu).text(7, 27, 25), "UPDATE RECIPE INFORMATION");
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('a') / "rcp00.dat"));
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('a') / "rcp00.idx"));
}

TEST(MealCompress, ARecordThatIsNotItsEntrysRecipeStopsTheCopy) {
    Session s;
    // A copies well first, so the failure at position 1800 comes when the target already has
    // something to undo.
    s.put("rcp00.dat", recipe("A") + recipe("Not B"));
    s.put("rcp00.idx", entry("A", true, 0) + entry("B", true, 1800));
    s.key('c');
    s.key('c');
    s.key('a');
    const std::size_t failed = s.mark();
    s.key(enter);
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(failed).text(24, 0, 44), "Unable to access recipe file: Press <return>");
    // Neither the pair nor half of it is left on the target.
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('a') / "rcp00.dat"));
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('a') / "rcp00.idx"));
    // The source index must come through the failed copy unchanged.
    EXPECT_EQ(s.file("rcp00.idx"), entry("A", true, 0) + entry("B", true, 1800));
}

}  // namespace
}  // namespace md::meal::test
