// mddrink's own screens and files through real key scripts from the main menu: the screens
// as drawn with the drink texts, a drink added byte for byte in drk00.dat and drk00.idx,
// the drink's measure check on the form, the last preparation filling up, CHANGE and DELETE
// texts, the review, the compress target names and the recovery notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_lock.h"
#include "tests/drink/session.h"

namespace md::drink::test {
namespace {

constexpr int enter = key::enter;
constexpr int esc = key::esc;

// Row 24 carries the prompts, help and messages; rows and columns count from 0.
std::string row24(const Screen& s, int col, int n) {
    return s.text(24, col, n);
}

// Every test here scripts its whole session first: nothing is played until run(), and each mark()
// taken between keys is handed to at() afterwards to get the screen as it stood at that point of
// the script.
TEST(DrinkScreens, MainMenuAndDrinkFormAsDrawn) {
    Session s;
    const std::size_t menu = s.mark();
    s.key('u');
    const std::size_t bar = s.mark();
    // Only moves the highlight from ADD to CHANGE, so the help on row 24 can be checked without
    // entering the choice.
    s.key(key::right);
    const std::size_t change = s.mark();
    s.key('a');
    const std::size_t form = s.mark();
    // Esc leaves the form for its sub-bar; the three r keys then return from the sub-bar, from the
    // update bar and from the main menu, which ends the program.
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    const Screen& m = s.at(menu);
    EXPECT_EQ(m.text(0, 69, 11), "Version 2.0");
    EXPECT_EQ(m.text(2, 15, 51), "        M I X E D  D R I N K  R E C I P E S        ");
    EXPECT_EQ(m.at(3, 13).ch, 200);
    const char* entries[] = {"UPDATE DRINK RECIPES",    "VIEW DRINK RECIPES",
                             "SELECT MIXED DRINK LIST", "PRINT MIXED DRINK LIST",
                             "COMPRESS DRINK FILES",    "RETURN TO MAIN MENU"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.text(7 + i, 27, std::string(entries[i]).size()), entries[i]);

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(3, 22, 37), " I N F O R M A T I O N   U P D A T E ");
    EXPECT_EQ(b.text(7, 14, 47), " DRINK  NAME                               TYPE");
    // The brackets enclose the fields exactly: the name's 35 blanks run from column 3 to 37 and
    // the type's 10 from column 54 to 63, the same widths as in the record.
    EXPECT_EQ(b.text(8, 1, 64), " [                                   ]              [          ]");
    // The divider at column 40 stands in the blanks between the ingredient and the
    // preparation.
    EXPECT_EQ(b.text(10, 1, 39), "QTY    MEASURE INGREDIENT              ");
    EXPECT_EQ(b.at(10, 40).ch, 186);
    EXPECT_EQ(b.text(10, 41, 24), "             PREPARATION");
    EXPECT_EQ(row24(s.at(change), 0, 40), "Press <return> and enter DRINK NAME     ");

    const Screen& f = s.at(form);
    EXPECT_EQ(row24(f, 0, 26), "Add new drink information ");
    EXPECT_EQ(f.row(), 8);
    EXPECT_EQ(f.col(), 3);
}

// Another program has the drink files: the first choice that needs them says so and the
// program ends without creating a file.
TEST(DrinkMainMenu, FilesInUseByAnotherProgramEndTheProgram) {
    Session s;
    // Declared in the test's own scope, so the lock is still held while run() plays the keys.
    FileSetLock other;  // a lock of its own conflicts as another program's does
    ASSERT_EQ(other.take("b:drk00.dat"), FileSetLock::Take::taken);
    s.key('u');
    const std::size_t refused = s.mark();
    s.key(enter);
    s.run();
    EXPECT_EQ(row24(s.at(refused), 0, 48), "Files in use by another program: Press <return> ");
    // Neither file was put there beforehand, so finding one now would mean the program created it
    // before it met the lock.
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('b') / "drk00.dat"));
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('b') / "drk00.idx"));
}

// Covers the path from the form to both files: the record is appended after the one already there,
// while its index entry is placed by name.
TEST(DrinkUpdate, AnAddedDrinkIsStoredByteForByte) {
    Session s;
    s.put("drk00.dat", drink("Martini", "Cocktail"));
    s.put("drk00.idx", entry("Martini", true, 0));
    s.key('u');
    s.key('a');
    s.type("Daiquiri");
    s.key(enter);
    s.type("Cocktail");
    s.key(enter);
    s.type("1 1/2");  // line 1: quantity, measure, ingredient, preparation
    s.key(enter);
    s.type("tumbler");
    s.key(enter);  // rejected: the cursor stays in the measure
    const std::size_t rejected = s.mark();
    for (int i = 0; i < 7; ++i)
        s.key(key::backspace);
    // No Enter follows: the seventh character completes the seven-wide measure and the typing goes
    // on in the ingredient. An Enter here would be one move too many.
    s.type("jiggers");  // fills the field
    s.type("Light rum");
    s.key(key::end);  // preparation 1
    s.type("Shake with ice");
    s.key(key::pgdn);  // quantity of line 24
    s.type("1");
    s.key(enter);
    s.type("dash");
    s.key(enter);
    s.type("Lime juice, fresh");
    s.key(esc);
    // ADD on the sub-bar stores the finished drink and opens another blank form. The Esc and
    // RETURN after it leave that form unstored, which is why the data file is expected to hold two
    // records and not three.
    s.key('a');
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    const Screen& r = s.at(rejected);
    EXPECT_EQ(r.text(24, 50, 25), "Unknown measure - reenter");
    // The message is 25 characters long from column 50, so its attribute run must end at column
    // 74.
    EXPECT_NE(md::test::attribute_runs(r, 24).find("50-74:112"), std::string::npos);
    EXPECT_EQ(r.row(), 11);
    EXPECT_EQ(r.col(), 8) << "the rejected measure is edited again";

    std::vector<Line> lines(24, Line{"", "", "", ""});
    lines[0] = {"1 1/2", "jiggers", "Light rum", "Shake with ice"};
    lines[23] = {"1", "dash", "Lime juice, fresh", ""};
    const std::string added = drink("Daiquiri", "Cocktail", lines);
    // 35 + 10 + 24 * 73 + 53 = 1850. The size is asserted first because the index position below
    // depends on it: Martini fills bytes 0 to 1849, so the new record starts at 1850.
    ASSERT_EQ(added.size(), 1850u);
    EXPECT_EQ(s.file("drk00.dat"), drink("Martini", "Cocktail") + added);
    // Entries are in name order, not file order: Daiquiri comes first although its record is the
    // second.
    EXPECT_EQ(s.file("drk00.idx"), entry("Daiquiri", true, 1850) + entry("Martini", true, 0));
}

TEST(DrinkUpdate, TheLastPreparationFilledUpCompletesTheForm) {
    Session s;
    s.key('u');
    s.key('a');
    s.type("Punch");
    s.key(key::end);  // preparation 1
    for (int i = 0; i < 23; ++i)
        s.key(enter);  // down the right track to preparation 24
    const std::string full(36, 'x');
    // No Esc is sent before the next key. If the form did not complete by itself, the 'a' below
    // would go to the form and not to the sub-bar.
    s.type(full);  // the 36th character moves no word: the form is complete
    const std::size_t complete = s.mark();
    s.key('a');
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(complete).line(5).substr(30, 21), "ADD    EDIT    RETURN");
    EXPECT_EQ(s.at(complete).text(22, 42, 36), full);
    std::vector<Line> lines(24, Line{"", "", "", ""});
    // A Line holds views, so the string must be a named one that outlives the call to drink()
    // below.
    lines[23][3] = full;
    EXPECT_EQ(s.file("drk00.dat"), drink("Punch", "", lines));
}

TEST(DrinkUpdate, ChangeAndDeleteSayDrink) {
    Session s;
    s.put("drk00.dat", drink("Martini", "Cocktail"));
    s.put("drk00.idx", entry("Martini", true, 0));
    s.key('u');
    s.key('c');
    const std::size_t prompt = s.mark();
    s.type("Gimlet");
    s.key(enter);
    const std::size_t not_found = s.mark();
    // One delete for each letter of the refused name, which stays in the field.
    for (int i = 0; i < 6; ++i)
        s.key(key::del);
    s.type("Martini");
    s.key(enter);
    const std::size_t found = s.mark();
    // As long as "Cocktail", so typing over it leaves no old letters behind.
    s.type("Highball");  // over the type: CHANGE starts after the name
    s.key(esc);
    s.key('c');    // written; the next name
    s.key(enter);  // a blank name: the update bar
    s.key('d');
    const std::size_t delete_prompt = s.mark();
    s.type("Gimlet");
    s.key(enter);
    const std::size_t delete_not_found = s.mark();
    for (int i = 0; i < 6; ++i)
        s.key(key::del);
    s.key(enter);  // a blank name: the update bar
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(prompt), 0, 26), "Enter drink name to change");
    // CHANGE and DELETE word this differently: 23 characters here, 28 with "name" for DELETE
    // below.
    EXPECT_EQ(row24(s.at(not_found), 50, 23), "Drink not found-reenter");
    EXPECT_EQ(row24(s.at(found), 0, 17), "Change drink data");
    EXPECT_EQ(s.at(found).row(), 8);
    EXPECT_EQ(s.at(found).col(), 54);
    EXPECT_EQ(row24(s.at(delete_prompt), 0, 26), "Enter drink name to delete");
    EXPECT_EQ(row24(s.at(delete_not_found), 50, 28), "Drink name not found-reenter");
    // Still a single record: CHANGE rewrote it in place, and the refused DELETE left it alone.
    EXPECT_EQ(s.file("drk00.dat"), drink("Martini", "Highball"));
}

TEST(DrinkReview, AllListsEveryDrinkAndAnUnknownNameSaysDrink) {
    Session s;
    s.put("drk00.dat", drink("Martini", "Cocktail") + drink("Gimlet", "Sour"));
    // The index order is the reverse of the record order, so the review shows Gimlet first only if
    // it follows the index.
    s.put("drk00.idx", entry("Gimlet", true, 1850) + entry("Martini", true, 0));
    s.key('v');
    s.key(enter);
    const std::size_t prompt = s.mark();
    s.type("Sidecar");
    s.key(enter);
    const std::size_t not_found = s.mark();
    for (int i = 0; i < 7; ++i)
        s.key(key::del);
    // Mixed case on purpose: the word is accepted whatever the case of its letters.
    s.type("aLl");
    s.key(enter);
    const std::size_t first = s.mark();
    s.key(enter);
    const std::size_t second = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(prompt), 0, 28), "Enter drink to review or ALL");
    EXPECT_EQ(row24(s.at(not_found), 50, 28), "Drink name not found-reenter");
    EXPECT_EQ(s.at(first).text(8, 3, 6), "Gimlet");
    EXPECT_EQ(s.at(first).text(8, 54, 10), "Sour      ");
    EXPECT_EQ(s.at(second).text(8, 3, 7), "Martini");
}

TEST(DrinkCompress, NewFilesAreDrk00AndAnExistingPairIsRefused) {
    Session s;
    s.put("drk00.dat", drink("Martini", "Cocktail") + drink("Gone") + drink("Gimlet", "Sour"));
    // The middle record, at 1850, has a dead entry; the live ones are at 3700 and 0.
    s.put("drk00.idx",
          entry("Gimlet", true, 3700) + entry("Gone", false, 1850) + entry("Martini", true, 0));
    std::filesystem::create_directories(s.drives.drive('c'));
    s.key('c');
    s.key('c');
    const std::size_t prompt = s.mark();
    s.key('c');
    const std::size_t done = s.mark();
    s.key(enter);
    // The same compress to drive c once more, now that the first one has left its pair there.
    s.key('c');
    s.key('c');
    s.key('c');
    const std::size_t exists = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(prompt).text(8, 5, 44), "Enter drive designation for new Drink File: ");
    EXPECT_EQ(s.at(done).text(10, 10, 20), "C O M P R E S S   C ");
    const auto c = s.drives.drive('c');
    // Only live drinks are copied, in index order: Gimlet moves from 3700 to 0 and Martini from 0
    // to 1850, and the new index must carry these new positions.
    EXPECT_EQ(TempDrives::read(c / "drk00.dat"),
              drink("Gimlet", "Sour") + drink("Martini", "Cocktail"));
    EXPECT_EQ(TempDrives::read(c / "drk00.idx"),
              entry("Gimlet", true, 0) + entry("Martini", true, 1850));
    EXPECT_EQ(row24(s.at(exists), 0, 48), "Drink files exist on drive 'c'; Press <return>: ");
    // The message fills columns 0 to 47, so the cursor waits right behind it.
    EXPECT_EQ(s.at(exists).col(), 48);
}

// The index knows only the record at 0, so those at 1850 and 3700 count as the two recovered.
// Their entries are merged in by name, Gimlet before Martini and Sidecar after it.
TEST(DrinkOpen, DrinksNoEntryReachesAreIndexedAgainWithTheirNotice) {
    Session s;
    s.put("drk00.dat", drink("Martini") + drink("Gimlet"));
    s.put("drk00.idx", entry("Martini", true, 0));
    s.put("drk00.dat", drink("Martini") + drink("Gimlet") + drink("Sidecar"));
    s.key('v');
    // The notice comes as soon as the files are opened for the review, and the Enter below answers
    // it.
    const std::size_t notice = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(notice), 0, 49), "2 drinks recovered into the index: Press <return>");
    EXPECT_EQ(s.file("drk00.idx"), entry("Gimlet", true, 1850) + entry("Martini", true, 0) +
                                       entry("Sidecar", true, 3700));
}

}  // namespace
}  // namespace md::drink::test
