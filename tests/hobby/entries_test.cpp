// The entry screens through real key scripts: ADD with its number, CHANGE, DELETE and VIEW by
// each criterion (number, ALL, classification, item date, location) with their prompts and
// back-moves, the entry file checked byte for byte, and the compress through the fault hook.
#include <gtest/gtest.h>

#include "tests/hobby/session.h"

namespace md::hobby {
namespace {

using test::enter;
using test::Entry;
using test::entry;
using test::esc;
using test::Session;
using test::TempDrives;

// Number 01 goes with ent01.dat, the entry file these tests use; the name and owner come back in
// the heading of the update screen.
const std::string one_hobby = test::hobby({.number = "01", .name = "Coins", .owner = "Pat"});

// Three entries, the second deleted in place, for the scans.
std::string three_entries() {
    // An entry's number is its place in the file, so the third stays 3 although the second is
    // deleted. Number 0 is the deletion mark. The deleted entry still has the classification
    // "coin", so a scan that failed to skip it would show up.
    return entry({.number = 1,
                  .description = "Penny",
                  .classification = "Old coins",
                  .item_date = "070486",
                  .location = "Box A"}) +
           entry({.number = 0, .description = "Gone", .classification = "coin"}) +
           entry({.number = 3,
                  .description = "Dime",
                  .classification = "coin",
                  .item_date = "070486",
                  .location = "Shelf Box B"});
}

// Session with hobby 01 selected and its entry file holding content.
struct Hobby1 : Session {
    explicit Hobby1(const std::string& entries = "") {
        put("lst00.dat", one_hobby);
        // An empty string writes no entry file at all, so a test that needs an empty one has to
        // put it there itself.
        if (!entries.empty()) put("ent01.dat", entries);
        select_hobby();
    }
};

TEST(HobbyEntries, AddGivesTheNextNumberAndStoresBlankAmountsAsZero) {
    Hobby1 s(three_entries());
    s.key('u');
    // Keys are only queued here and are played by run(). A mark taken between two keys stands for
    // the screen as it is when the later key is read, so the checks have to come after run().
    const std::size_t screen = s.mark();
    s.key('a');
    const std::size_t add = s.mark();
    s.type("Nickel\r");
    s.type("Old coins\r");
    // A date part shorter than two digits is ended with return and gets a leading zero: 1 and 2
    // become 01 and 02. The year 87 fills its part, and the whole is stored as 010287.
    s.type("1");
    s.key(enter);
    s.type("2");
    s.key(enter);
    s.type("87");
    s.key(esc);
    const std::size_t bar = s.mark();
    // Esc has ended the editing and brought up the bar under the form; this key confirms the ADD,
    // and only then is the entry written.
    s.key('a');
    const std::size_t after = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    const Screen& scr = s.at(screen);
    EXPECT_EQ(scr.text(3, 27, 28), "E N T R I E S    U P D A T E");
    EXPECT_EQ(scr.text(5, 15, 5), "Coins");
    EXPECT_EQ(scr.text(5, 47, 3), "Pat");
    EXPECT_EQ(scr.text(12, 0, 27), "       ITEM DATE [  /  /  ]");
    // Three records are in the file, the deleted one included, so the next number is 4. Counting
    // live entries would give 3 and collide with the last one.
    EXPECT_EQ(s.at(add).text(9, 18, 8), "00000004") << "after deleting entry 2 of three";
    EXPECT_EQ(s.at(add).text(24, 0, 21), "Add new hobby entries");
    EXPECT_EQ(s.at(bar).text(12, 18, 8), "01/02/87");
    EXPECT_EQ(s.at(after).at(6, 26).attr, attr_reverse) << "back on the update bar";
    // The comparison covers whole records, so the fields that were never typed, the amounts among
    // them, are checked too, and the earlier entries must be untouched.
    EXPECT_EQ(s.file("ent01.dat"), three_entries() + entry({.number = 4,
                                                            .description = "Nickel",
                                                            .classification = "Old coins",
                                                            .item_date = "010287"}));
}

TEST(HobbyEntries, AFileWithAPartRecordIsReadOverItsWholeRecordsOnly) {
    const std::string whole = entry({.number = 1, .description = "Penny"});
    // The file is 300 + 150 = 450 bytes long, which holds one whole record of 300 bytes and half
    // of another.
    Hobby1 s(whole + entry({.number = 2, .description = "Half"}).substr(0, 150));
    s.key('v');
    s.key('v');
    s.type("all\r");
    const std::size_t first = s.mark();
    s.key(enter);  // the last whole entry: back to the bar
    s.key('r');
    s.key('u');
    s.key('a');
    const std::size_t add = s.mark();
    s.type("Dime");
    s.key(esc);
    s.key('a');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(first).text(10, 18, 5), "Penny");
    // Only the whole record counts, so the next number is 2. Its record covers bytes 300 to 599
    // and so replaces all 150 bytes left of the part record.
    EXPECT_EQ(s.at(add).text(9, 18, 8), "00000002");
    // The new entry goes where the part record began, so no record after it is shifted.
    EXPECT_EQ(s.file("ent01.dat"), whole + entry({.number = 2, .description = "Dime"}));
}

TEST(HobbyEntries, AnEntryBeyondTheIndexNumbersIsRefused) {
    Hobby1 s;
    // The file must exist before resize_file can extend it, and the session was made without one.
    s.put("ent01.dat", "");
    // Extending fills the file with zero bytes, so it holds 65535 records that all carry the
    // deletion mark. They use up the numbers all the same, because a new number comes from the
    // file's length and not from the live entries.
    std::filesystem::resize_file(s.path("ent01.dat"), 65535u * 300u);
    s.key('u');
    s.key('a');
    const std::size_t message = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(message).text(24, 0, 52),
              "Entry file is full (65535 entries); Press <return>: ");
    // One more record would make the file 300 bytes longer, so the size alone shows that nothing
    // was added.
    EXPECT_EQ(std::filesystem::file_size(s.path("ent01.dat")), 65535u * 300u);
}

TEST(HobbyEntries, ChangeByAllWithBypassOnTheFirst) {
    Hobby1 s(three_entries() + entry({.number = 4, .description = "Quarter"}));
    s.key('u');
    s.key('c');
    const std::size_t prompt = s.mark();
    // The mixed case shows that the word ALL is accepted in any case, unlike the classification
    // search, where case counts.
    s.type("aLl\r");
    const std::size_t first = s.mark();
    s.key(esc);
    s.key('b');  // entry 1 unchanged
    // The scan has passed over deleted entry 2 and stands at entry 3. The cursor starts in the
    // description, so one letter replaces the first: Dime becomes Xime.
    s.type("X");
    s.key(esc);
    const std::size_t change_bar = s.mark();
    s.key('c');
    s.type("Y");
    s.key(esc);
    s.key('c');
    const std::size_t after = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(prompt).text(24, 0, 48), "Enter ENTRY NUMBER or 'ALL' of records to change");
    EXPECT_EQ(s.at(first).text(9, 18, 8), "00000001");
    EXPECT_EQ(s.at(first).text(10, 18, 5), "Penny");
    EXPECT_EQ(s.at(first).text(24, 0, 17), "Change entry data");
    EXPECT_EQ(s.at(change_bar).text(6, 26, 30), "CHANGE  EDIT   BYPASS  RETURN ");
    EXPECT_EQ(s.at(after).at(6, 33).attr, attr_reverse) << "the update bar, CHANGE highlighted";
    std::string expected = three_entries();
    // Entry 3 starts at 2 * 300 = 600 and its description follows the four bytes of the number,
    // hence 604.
    expected.replace(604, 4, "Xime");
    EXPECT_EQ(s.file("ent01.dat"), expected + entry({.number = 4, .description = "Yuarter"}));
}

TEST(HobbyEntries, DeleteByClassificationAnywhereInTheFieldCaseCounting) {
    Hobby1 s(three_entries() + entry({.number = 4, .classification = "Coin"}));
    s.key('u');
    s.key('d');
    // Return on an empty criterion moves on to the next one, in the order number, classification,
    // item date, location.
    s.key(enter);  // no number
    const std::size_t classification = s.mark();
    s.type("coin\r");
    const std::size_t first = s.mark();
    // Two confirmations are enough for the scan: entries 1 and 3 match, entry 2 is already deleted
    // and entry 4 differs in case.
    s.key('d');
    s.key('d');
    const std::size_t after = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(classification).text(24, 0, 43), "Enter CLASSIFICATION of record(s) to delete");
    EXPECT_EQ(s.at(first).text(10, 18, 5), "Penny") << "coin inside Old coins";
    EXPECT_EQ(s.at(first).text(24, 0, 29), "Press <return> to delete data");
    EXPECT_EQ(s.at(first).text(6, 29, 22), "DELETE  BYPASS  RETURN");
    EXPECT_EQ(s.at(after).at(6, 41).attr, attr_reverse);
    std::string expected = three_entries();
    // Deleting clears just the four number bytes and leaves the other fields in place. The string
    // is built by count because a literal of zero bytes would end at the first one.
    expected.replace(0, 4, std::string(4, '\0'));
    expected.replace(600, 4, std::string(4, '\0'));
    EXPECT_EQ(s.file("ent01.dat"), expected + entry({.number = 4, .classification = "Coin"}))
        << "Coin is not coin";
}

TEST(HobbyEntries, ViewByItemDateAndByLocation) {
    Hobby1 s(three_entries());
    s.key('v');
    const std::size_t screen = s.mark();
    s.key('v');
    s.key(enter);
    s.key(enter);
    const std::size_t date = s.mark();
    // No return follows, since the sixth digit completes the date and starts the search.
    s.type("070486");
    const std::size_t first = s.mark();
    s.key(enter);
    const std::size_t second = s.mark();
    s.key(enter);
    const std::size_t bar = s.mark();
    s.key('v');
    s.key(enter);
    s.key(enter);
    s.key(enter);
    const std::size_t location = s.mark();
    // The text may stand anywhere in the location: it is found inside "Shelf Box B", while "Box A"
    // of entry 1 does not match.
    s.type("Box B\r");
    const std::size_t found = s.mark();
    s.key(esc);
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(screen).text(3, 24, 37), "E N T R Y   R E C O R D   R E V I E W");
    EXPECT_EQ(s.at(screen).text(2, 20, 43), "H O B B I E S   R E C O R D   K E E P I N G");
    EXPECT_EQ(s.at(date).text(24, 0, 38), "Enter ITEM DATE of record(s) to review");
    EXPECT_EQ(s.at(first).text(10, 18, 5), "Penny");
    EXPECT_EQ(s.at(first).text(24, 0, 26), "Press <return> to continue");
    EXPECT_EQ(s.at(first).row(), 9);
    EXPECT_EQ(s.at(first).col(), 18);
    // The trailing blank matters: Dime is one letter shorter than Penny, so a form not cleared
    // between entries would show "Dimey".
    EXPECT_EQ(s.at(second).text(10, 18, 5), "Dime ");
    EXPECT_EQ(s.at(bar).at(6, 33).attr, attr_reverse) << "VIEW highlighted after the scan";
    EXPECT_EQ(s.at(location).text(24, 0, 37), "Enter LOCATION of record(s) to review");
    EXPECT_EQ(s.at(found).text(14, 18, 11), "Shelf Box B");
}

TEST(HobbyEntries, CriteriaBackMovesAndNotFound) {
    Hobby1 s(three_entries());
    s.key('v');
    s.key('v');
    s.key(enter);    // to classification
    s.key(key::up);  // back to the number
    const std::size_t number = s.mark();
    // The record of entry 2 is still in the file, but its number is 0, so a search by number must
    // miss it.
    s.type("2\r");  // deleted
    const std::size_t not_found = s.mark();
    s.key(enter);
    const std::size_t again = s.mark();
    s.key(enter);
    s.key(enter);
    s.type("0704");  // item date: month and day, then the year
    s.key(key::up);  // back to the month
    // The retyped parts replace 07 and 04 and make the date 123199, which no entry has, so the
    // scan runs to its end and reports nothing found.
    s.type("12");
    s.type("31");
    s.type("99");
    const std::size_t none = s.mark();
    s.key(enter);
    const std::size_t bar = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(number).text(24, 0, 48), "Enter ENTRY NUMBER or 'ALL' of records to review");
    EXPECT_EQ(s.at(not_found).text(24, 0, 40), "Entry number not found; Press <return>: ");
    // The message is 40 characters long and ends in a blank; the cursor waits on that blank, in
    // column 39.
    EXPECT_EQ(s.at(not_found).col(), 39);
    EXPECT_EQ(s.at(again).text(24, 0, 48), "Enter ENTRY NUMBER or 'ALL' of records to review");
    EXPECT_EQ(s.at(again).text(9, 18, 8), "        ") << "the form is empty again";
    EXPECT_EQ(s.at(none).text(24, 0, 34), "No records found; Press <return>: ");
    EXPECT_EQ(s.at(none).col(), 33);
    EXPECT_EQ(s.at(bar).at(6, 33).attr, attr_reverse);
}

TEST(HobbyEntries, AFailedChangeWriteGoesOnWithTheNextMatch) {
    Hobby1 s(three_entries());
    s.key('u');
    s.key('c');
    s.type("all\r");
    s.type("X");
    s.key(esc);
    s.key('c');  // fails
    const std::size_t message = s.mark();
    s.key(enter);
    const std::size_t next = s.mark();
    s.key(esc);
    s.key('b');
    s.key('r');
    s.key('r');
    int writes = 0;
    // The name is tested before the counter is raised, so writes to other files are not counted.
    // Only the first write to the entry file fails, and later ones would succeed.
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        return op == FileOp::write && name.ends_with("ent01.dat") && writes++ == 0;
    });
    s.run();
    EXPECT_EQ(s.at(message).text(24, 0, 46), "Unable to write hobbies file; Press <return>: ");
    EXPECT_EQ(s.at(next).text(10, 18, 4), "Dime");
    // Entry 1 keeps its old text because its write failed, and entry 3 because it was bypassed.
    EXPECT_EQ(s.file("ent01.dat"), three_entries());
}

TEST(HobbyCompress, RenumbersLiveEntriesAndEndsTheActiveHobby) {
    Hobby1 s(three_entries());
    s.key('c');
    const std::size_t screen = s.mark();
    s.key('c');
    const std::size_t prompt = s.mark();
    s.key('a');
    const std::size_t done = s.mark();
    s.key(enter);
    // The compress has ended the active hobby, so choosing the update asks for a hobby first
    // instead of opening the entry screen.
    s.key('u');
    const std::size_t select = s.mark();
    s.key(enter);
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(screen).text(3, 22, 37), "      F I L E   C O M P R E S S      ");
    EXPECT_EQ(s.at(screen).at(4, 67).ch, 188);
    EXPECT_EQ(s.at(prompt).text(9, 5, 47), "To terminate this operation, Press the Esc key.");
    EXPECT_EQ(s.at(done).text(14, 5, 61),
              "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y");
    EXPECT_EQ(s.at(done).at(16, 5).attr, attr_blink);
    EXPECT_EQ(s.at(select).text(24, 0, 37), "Select active hobby; Press <return>: ");
    // The copy has no gap: the live entries 1 and 3 become 1 and 2, and the file shrinks from 900
    // to 600 bytes.
    std::string expected = entry({.number = 1,
                                  .description = "Penny",
                                  .classification = "Old coins",
                                  .item_date = "070486",
                                  .location = "Box A"}) +
                           entry({.number = 2,
                                  .description = "Dime",
                                  .classification = "coin",
                                  .item_date = "070486",
                                  .location = "Shelf Box B"});
    EXPECT_EQ(TempDrives::read(s.drives.drive('a') / "ent01.dat"), expected);
    EXPECT_EQ(s.file("ent01.dat"), three_entries()) << "the old file is not changed";
}

TEST(HobbyCompress, EscAtTheDrivePromptAlsoEndsTheActiveHobby) {
    Hobby1 s(three_entries());
    s.key('c');
    s.key('c');
    s.key(esc);
    // Esc has also left the compress screen, so this key is already read by the main menu.
    s.key('v');
    const std::size_t select = s.mark();
    s.key(enter);
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(select).text(24, 0, 37), "Select active hobby; Press <return>: ");
}

TEST(HobbyCompress, AnExistingTargetAndAFailedWriteLeaveNoCopy) {
    {
        Hobby1 s(three_entries());
        // The target is there before the keys are played; the compress must refuse it and leave
        // its three bytes as they are.
        TempDrives::write(s.drives.drive('a') / "ent01.dat", "old");
        s.key('c');
        s.key('c');
        s.key('a');
        const std::size_t exists = s.mark();
        s.key(enter);
        // After this message the compress screen stays, so one key leaves it and another leaves
        // the program. The failed write below leaves the screen by itself and needs one key less.
        s.key('r');
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(exists).text(24, 0, 48), "Entry file exists on drive 'a'; Press <return>: ");
        EXPECT_EQ(s.at(exists).col(), 47);
        EXPECT_EQ(TempDrives::read(s.drives.drive('a') / "ent01.dat"), "old");
    }
    {
        Hobby1 s(three_entries());
        s.key('c');
        s.key('c');
        s.key('a');
        const std::size_t message = s.mark();
        s.key(enter);  // and the screen is left
        s.key('r');
        // The copy is written under a name ending in .part, so the fault is aimed at that name.
        // Every write to it fails, and neither the final file nor the partial one may remain.
        set_file_fault_hook([](FileOp op, std::string_view name) {
            return op == FileOp::write && name.find("ent01.dat.part") != std::string_view::npos;
        });
        s.run();
        EXPECT_EQ(s.at(message).text(24, 0, 47), "Unable to access hobbies file; Press <return>: ");
        EXPECT_FALSE(std::filesystem::exists(s.drives.drive('a') / "ent01.dat"));
        EXPECT_FALSE(std::filesystem::exists(s.drives.drive('a') / "ent01.dat.part"));
    }
}

TEST(HobbyCompress, AnEmptyFileGivesAnEmptyCopy) {
    // The only record is a deleted one, so there is nothing to copy, yet the compress still counts
    // as completed.
    Hobby1 s(entry({.number = 0}));
    s.key('c');
    s.key('c');
    s.key('a');
    const std::size_t done = s.mark();
    s.key(enter);
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(done).text(14, 5, 15), "C O M P R E S S");
    // Existence is checked apart from the content, because an empty copy is a valid result and
    // must not be confused with no copy.
    EXPECT_TRUE(std::filesystem::exists(s.drives.drive('a') / "ent01.dat"));
    EXPECT_EQ(TempDrives::read(s.drives.drive('a') / "ent01.dat"), "");
}

}  // namespace
}  // namespace md::hobby
