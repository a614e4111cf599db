// UPDATE RECIPE INFORMATION through real key scripts from the main menu: the screens as
// drawn, ADD, CHANGE and DELETE with their texts, the files byte for byte, and the
// new-entry buffer's limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/meal/session.h"

namespace md::meal::test {
namespace {

constexpr int enter = key::enter;
constexpr int esc = key::esc;
constexpr int up = key::up;

std::string row24(const Screen& s, int col, int n) {
    return s.text(24, col, n);
}

// The key script is queued whole and run() then plays it, so the checks come last. A mark() taken
// just before a key names the screen on which that key is read: menu is what 'u' was pressed on,
// bar what 'a' was pressed on.
TEST(MealUpdate, MainMenuAndUpdateScreenAsDrawn) {
    Session s;
    const std::size_t menu = s.mark();
    s.key('u');
    const std::size_t bar = s.mark();
    s.key('a');
    const std::size_t form = s.mark();
    s.key(esc);
    const std::size_t sub = s.mark();
    // Each 'r' leaves one level: the ADD bar, the update bar, then the main menu, which ends the
    // program.
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    const Screen& m = s.at(menu);
    EXPECT_EQ(m.text(0, 69, 11), "Version 2.0");
    EXPECT_EQ(m.text(1, 22, 37), "           M E R I D A L E           ");
    EXPECT_EQ(m.text(2, 15, 51), "M E A L  S C H E D U L E / S H O P P I N G  L I S T");
    EXPECT_EQ(m.at(0, 13).ch, 201);
    EXPECT_EQ(m.at(0, 67).ch, 187);
    EXPECT_EQ(m.at(3, 13).ch, 200);
    EXPECT_EQ(m.at(3, 67).ch, 188);
    EXPECT_EQ(m.at(1, 13).ch, 186);
    EXPECT_EQ(m.at(2, 67).ch, 186);
    EXPECT_EQ(m.text(7, 27, 25), "UPDATE RECIPE INFORMATION");
    EXPECT_EQ(m.text(10, 27, 33), "PRINT MEAL SCHEDULE/SHOPPING LIST");
    EXPECT_EQ(m.text(12, 27, 19), "RETURN TO MAIN MENU");
    // A run reads as first column, last column, attribute. The 25 letters of the entry start at
    // column 27, so the highlight 112 covers 27 to 51.
    EXPECT_EQ(md::test::attribute_runs(m, 7), "0-26:7 27-51:112 52-79:7");

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(3, 22, 37), " I N F O R M A T I O N   U P D A T E ");
    EXPECT_EQ(b.at(4, 13).ch, 200);
    EXPECT_EQ(b.at(3, 67).ch, 186);
    EXPECT_EQ(b.text(0, 69, 11), std::string(11, ' ')) << "no version on sub-screens";
    EXPECT_EQ(b.line(5).substr(26, 29), "ADD    CHANGE  DELETE  RETURN");
    // The highlight is six cells wide even for ADD: 26-31 is three letters and three blanks.
    // CHANGE starts at 33, DELETE at 41 and RETURN at 49, which is how later tests tell the chosen
    // entry.
    EXPECT_EQ(md::test::attribute_runs(b, 5), "0-25:7 26-31:112 32-79:7");
    EXPECT_EQ(row24(b, 0, 39), "Press <return> and enter new data      ");
    EXPECT_EQ(b.text(7, 14, 20), " RECIPE NAME        ");
    EXPECT_EQ(b.at(6, 0).ch, 201);

    const Screen& f = s.at(form);
    EXPECT_EQ(f.line(5).substr(30, 21), "ADD    EDIT    RETURN");
    EXPECT_EQ(row24(f, 0, 27), "Add new recipe information ");
    EXPECT_EQ(md::test::attribute_runs(f, 24), "0-25:112 26-79:7");
    EXPECT_EQ(f.row(), 8);
    EXPECT_EQ(f.col(), 3);

    // After Esc the sub-bar has ADD highlighted, from column 30. The next check uses sub + 1, the
    // screen one key later, because marks count key reads.
    EXPECT_EQ(md::test::attribute_runs(s.at(sub), 5), "0-29:7 30-35:112 36-79:7");
    // RETURN on the sub-bar brings the update bar back with ADD highlighted.
    EXPECT_EQ(md::test::attribute_runs(s.at(sub + 1), 5), "0-25:7 26-31:112 32-79:7");
}

// Bread is record 0, so the added recipes land at 1800, 3600 and 5400: a record is 58 header
// bytes, 24 lines of 72 and 14 zeros, 1800 in all. The data file keeps the order of adding while
// the index is sorted by name.
TEST(MealUpdate, AddedRecipesAreAppendedAndMergedInNameOrder) {
    Session s;
    s.put("rcp00.dat", recipe("Bread"));
    s.put("rcp00.idx", entry("Bread", true, 0));
    s.key('u');
    s.key('a');
    s.type("Soup");
    s.key(enter);
    s.type("Starter");
    s.key(enter);
    s.type("Hot");
    s.key(enter);
    s.type("4");
    s.key(enter);
    s.type("2");  // line 1: quantity, measure, prepare, ingredient
    s.key(enter);
    s.type("Cups");
    s.key(enter);
    s.type("diced");
    s.key(enter);
    s.type("carrot");
    s.key(key::end);  // the first preparation
    s.type("Simmer for an hour");
    s.key(key::pgdn);  // quantity of line 24
    s.type("1 1/2");
    s.key(enter);
    s.type("tsp.");
    s.key(esc);
    // Esc merely leaves the fields; it is this 'a' on the sub-bar that stores the form.
    s.key('a');
    const std::size_t next_form = s.mark();
    s.type("apple pie");
    s.key(esc);
    s.key('a');
    // Differs from the previous name in the case of one letter and is accepted, so the duplicate
    // check tells case apart.
    s.type("Apple pie");
    s.key(esc);
    s.key('a');
    s.key(esc);
    s.key('r');
    s.key('r');
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();

    // A new blank form follows each ADD at once, with lines 1-12 in the window.
    const Screen& n = s.at(next_form);
    EXPECT_EQ(n.text(8, 3, 35), std::string(35, ' '));
    EXPECT_EQ(n.text(11, 1, 6), "      ");
    EXPECT_EQ(n.text(11, 42, 6), "      ");
    EXPECT_EQ(n.row(), 8);
    EXPECT_EQ(n.col(), 3);
    EXPECT_EQ(s.at(menu).text(7, 27, 25), "UPDATE RECIPE INFORMATION");

    std::vector<Line> lines(24, Line{"", "", "", "", ""});
    lines[0] = {"2", "Cups", "diced", "carrot", "Simmer for an hour"};
    lines[23] = {"1 1/2", "tsp.", "", "", ""};
    EXPECT_EQ(s.file("rcp00.dat"), recipe("Bread") + recipe("Soup", "Starter", "Hot", "4", lines) +
                                       recipe("apple pie") + recipe("Apple pie"));
    // Upper case before lower case.
    EXPECT_EQ(s.file("rcp00.idx"), entry("Apple pie", true, 3 * 1800) + entry("Bread", true, 0) +
                                       entry("Soup", true, 1800) +
                                       entry("apple pie", true, 2 * 1800));
    EXPECT_FALSE(std::filesystem::exists(s.path("rcp00.tmp")));
}

// Three refusals are checked: an empty name, a name live in the index, and one added earlier in
// the same flow. After each the form stays up with the cursor on the name, so the script goes on
// typing there.
TEST(MealUpdate, NameErrorsOnAddLeadBackToTheName) {
    Session s;
    s.put("rcp00.dat", recipe("Stew") + recipe("Hash"));
    s.put("rcp00.idx", entry("Hash", false, 1800) + entry("Stew", true, 0));
    s.key('u');
    s.key('a');
    s.key(esc);
    s.key('a');  // blank name
    const std::size_t blank = s.mark();
    s.type("Stew");
    s.key(esc);
    s.key('a');  // in the index
    const std::size_t in_file = s.mark();
    // Typing overwrites from the first cell, so these four letters replace the four of Stew
    // exactly and no deletes are needed.
    s.type("Hash");  // only a deleted entry: accepted
    s.key(esc);
    s.key('a');
    s.type("Hash");  // added earlier in this flow
    s.key(esc);
    s.key('a');
    const std::size_t in_buffer = s.mark();
    s.key(key::home);
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    for (std::size_t at : {blank, in_file, in_buffer}) {
        EXPECT_EQ(s.at(at).row(), 8) << at;
        EXPECT_EQ(s.at(at).col(), 3) << at;
    }
    EXPECT_EQ(row24(s.at(blank), 50, 18), "Enter recipe name ");
    EXPECT_EQ(row24(s.at(in_file), 50, 30), "Duplicate recipe name-reenter ");
    EXPECT_EQ(row24(s.at(in_buffer), 50, 30), "Duplicate recipe name-reenter ");
    // The new Hash gets position 3600, after the two records already there; the deleted record is
    // neither reused nor dropped from the index. Of two entries with equal names the new one comes
    // first.
    EXPECT_EQ(s.file("rcp00.idx"),
              entry("Hash", true, 2 * 1800) + entry("Hash", false, 1800) + entry("Stew", true, 0));
    EXPECT_EQ(s.file("rcp00.dat").size(), 3u * 1800);
}

// The index finds a record by its name and is not rewritten by CHANGE, so an edited name would no
// longer match its entry. Home and Shift-Tab are tried as ways to reach the name field.
TEST(MealUpdate, ChangeRewritesInPlaceAndNeverReachesTheName) {
    Session s;
    const std::vector<Line> lines = {{"1", "lb", "", "beef", "Brown the meat"}};
    const std::string index = entry("Hash", true, 1800) + entry("Stew", true, 0);
    s.put("rcp00.dat", recipe("Stew", "Main", "Beef", "6", lines) + recipe("Hash"));
    s.put("rcp00.idx", index);
    s.key('u');
    s.key('c');
    const std::size_t prompt = s.mark();
    s.type("Ragout");
    s.key(enter);
    const std::size_t not_found = s.mark();
    // The refused name stays in the field. Ragout has six letters and Stew four, so the field is
    // emptied first, or the last two letters would remain behind Stew.
    s.keys_of({key::home, key::del, key::del, key::del, key::del, key::del, key::del});
    s.type("Stew");
    s.key(enter);
    const std::size_t shown = s.mark();
    s.key(key::home);  // Home goes to the class, not the name
    const std::size_t home = s.mark();
    s.key(key::shift_tab);  // before the class: the form is left
    const std::size_t sub = s.mark();
    s.key('e');
    const std::size_t edit = s.mark();
    // Dinner covers the four letters of Main. The two Enters pass class and entree, leaving Beef
    // as it was, and 8 replaces the 6 in serves.
    s.type("Dinner");
    s.key(enter);
    s.key(enter);
    s.type("8");
    s.key(esc);
    s.key('c');
    const std::size_t again = s.mark();
    s.key(enter);  // a blank name: back to the update bar
    const std::size_t back = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(prompt), 0, 28), "Enter recipe name to change ");
    EXPECT_EQ(md::test::attribute_runs(s.at(prompt), 5), "0-32:7 33-38:112 39-79:7");
    EXPECT_EQ(row24(s.at(not_found), 50, 25), "Recipe not found-reenter ");
    EXPECT_EQ(s.at(not_found).text(8, 3, 6), "Ragout") << "the typed name stays";

    const Screen& f = s.at(shown);
    EXPECT_EQ(f.text(8, 3, 4), "Stew");
    EXPECT_EQ(f.text(8, 71, 3), "6  ");
    EXPECT_EQ(f.text(11, 1, 30), "1      lb               beef  ");
    EXPECT_EQ(f.text(11, 42, 14), "Brown the meat");
    EXPECT_EQ(f.line(5).substr(30, 21), "CHANGE  EDIT   RETURN");
    EXPECT_EQ(row24(f, 0, 19), "Change recipe data ");
    EXPECT_EQ(f.row(), 8);
    EXPECT_EQ(f.col(), 45) << "the field loop starts at CLASS";
    EXPECT_EQ(s.at(home).col(), 45);
    EXPECT_EQ(s.at(sub).row(), 5);
    EXPECT_EQ(s.at(sub).col(), 30);
    EXPECT_EQ(row24(s.at(edit), 0, 17), "Edit recipe data ");
    EXPECT_EQ(s.at(edit).col(), 45);
    EXPECT_EQ(row24(s.at(again), 0, 27), "Enter recipe name to change");
    EXPECT_EQ(s.at(again).text(8, 3, 4), "    ");
    EXPECT_EQ(md::test::attribute_runs(s.at(back), 5), "0-32:7 33-38:112 39-79:7");

    EXPECT_EQ(s.file("rcp00.dat"), recipe("Stew", "Dinner", "Beef", "8", lines) + recipe("Hash"));
    EXPECT_EQ(s.file("rcp00.idx"), index) << "CHANGE does not touch the index";
}

TEST(MealUpdate, DeletePagesTheWindowAndFlagsTheEntry) {
    Session s;
    std::vector<Line> lines(24, Line{"", "", "", "", ""});
    lines[0] = {"", "", "", "first", ""};
    lines[12] = {"", "", "", "thirteenth", ""};
    s.put("rcp00.dat", recipe("Stew", "", "", "", lines) + recipe("Hash"));
    s.put("rcp00.idx", entry("Hash", true, 1800) + entry("Stew", true, 0));
    s.key('u');
    s.key('d');
    const std::size_t prompt = s.mark();
    s.type("Pie");
    s.key(enter);
    const std::size_t not_found = s.mark();
    s.keys_of({key::del, key::del, key::del});
    s.type("Stew");
    s.key(enter);
    const std::size_t confirm = s.mark();
    s.key(key::pgdn);
    const std::size_t paged = s.mark();
    s.key(key::pgup);
    const std::size_t back_up = s.mark();
    // Confirms the delete and leads straight to the next name prompt. Stew is then looked up
    // again: its entry is still in the index, but with the flag off it counts as not found.
    s.key('d');
    s.type("Stew");  // deleted now
    s.key(enter);
    const std::size_t gone = s.mark();
    s.keys_of({key::del, key::del, key::del, key::del});
    s.type("Hash");
    s.key(enter);
    s.key('c');  // CANCEL: nothing written
    const std::size_t cancelled = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(prompt), 0, 27), "Enter recipe name to delete");
    EXPECT_EQ(row24(s.at(not_found), 50, 29), "Recipe name not found-reenter");
    const Screen& c = s.at(confirm);
    EXPECT_EQ(c.line(5).substr(34, 14), "DELETE  CANCEL");
    EXPECT_EQ(md::test::attribute_runs(c, 5), "0-33:7 34-39:112 40-79:7");
    EXPECT_EQ(c.text(11, 25, 5), "first");
    EXPECT_EQ(s.at(paged).text(11, 25, 10), "thirteenth");
    EXPECT_EQ(s.at(back_up).text(11, 25, 5), "first");
    EXPECT_EQ(row24(s.at(gone), 50, 29), "Recipe name not found-reenter");
    EXPECT_EQ(md::test::attribute_runs(s.at(cancelled), 5), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(s.file("rcp00.idx"), entry("Hash", true, 1800) + entry("Stew", false, 0));
}

// Fifty adds fill the new-entry buffer. The fiftieth is stored and indexed too, but the message
// comes up in place of another blank form.
TEST(MealUpdate, TheFiftiethAddEndsTheFlowWithEveryRecipeIndexed) {
    Session s;
    s.key('u');
    s.key('a');
    std::string index;
    for (int i = 0; i < 50; ++i) {
        // Starting at 100 gives each name three digits, so name order and order of adding agree:
        // entry i is expected at i * 1800, the last at 49 * 1800 = 88200.
        const std::string name = "Recipe " + std::to_string(100 + i);
        s.type(name);
        s.key(esc);
        s.key('a');
    }
    const std::size_t full = s.mark();
    s.key(enter);
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(full), 0, 47), "Dynamic memory full: Press <return>            ");
    EXPECT_EQ(md::test::attribute_runs(s.at(full), 5), "0-44:7 45-50:112 51-79:7");
    EXPECT_EQ(s.at(menu).text(7, 27, 25), "UPDATE RECIPE INFORMATION");
    std::string want;
    for (int i = 0; i < 50; ++i)
        want +=
            entry("Recipe " + std::to_string(100 + i), true, static_cast<std::uint32_t>(i) * 1800);
    EXPECT_EQ(s.file("rcp00.idx"), want);
}

// Toast is stored before the fault strikes at Jam. It must still get its index entry although the
// flow stops on the error, or its record could not be found by name afterwards.
TEST(MealUpdate, AWriteThatFailsEndsTheFlowAndKeepsWhatWasAdded) {
    Session s;
    s.key('u');
    s.key('a');
    s.type("Toast");
    s.key(esc);
    s.key('a');
    s.type("Jam");
    s.key(esc);
    s.key('a');
    const std::size_t failed = s.mark();
    s.key(enter);
    s.key('r');
    int writes = 0;
    // Returning true makes the operation fail. Because && stops at the first false test, the
    // counter rises just for writes to the data file, so the second of those, the record of Jam,
    // fails while index writes pass. The lambda refers to the local counter, so the hook is
    // removed right after the run.
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        return op == FileOp::write && name.find("rcp00.dat") != std::string_view::npos &&
               ++writes == 2;
    });
    s.run();
    set_file_fault_hook(nullptr);

    EXPECT_EQ(row24(s.at(failed), 0, 44), "Unable to write recipe file: Press <return> ");
    EXPECT_EQ(s.file("rcp00.dat"), recipe("Toast"));
    EXPECT_EQ(s.file("rcp00.idx"), entry("Toast", true, 0));
}

TEST(MealUpdate, ABufferThatCannotBeHadEndsTheFlowBeforeAnything) {
    Session s;
    // Refuses requests of 2000 bytes or more, the room for fifty index entries of 40 bytes;
    // smaller ones go through. The message therefore appears on 'u' itself, before ADD, CHANGE or
    // DELETE can be chosen.
    set_memory_fault_hook([](std::size_t bytes) { return bytes >= 50 * 40; });
    s.key('u');
    const std::size_t refused = s.mark();
    s.key(enter);
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();
    EXPECT_EQ(row24(s.at(refused), 0, 47), "Unable to allocate memory: Press <return>      ");
    EXPECT_EQ(md::test::attribute_runs(s.at(refused), 5), "0-48:7 49-54:112 55-79:7");
    EXPECT_EQ(s.at(menu).text(7, 27, 25), "UPDATE RECIPE INFORMATION");
    EXPECT_EQ(s.file("rcp00.idx"), "");
}

TEST(MealUpdate, KeysOutsideThePrintableCharactersNeverReachARecord) {
    Session s;
    s.key('u');
    s.key('a');
    // Codes 12 and 14 are control characters and the hexadecimal ones lie above ASCII. 0x81 sits
    // between P and i to show that a refused key leaves no gap: the stored name is exactly Pie.
    s.keys_of({0xe9, 0x80, 0xff, 12, 14, 'P', 0x81, 'i', 'e'});
    s.key(esc);
    s.key('a');
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.file("rcp00.dat"), recipe("Pie"));
}

TEST(MealUpdate, EditOnTheAddBarShowsLinesOneToTwelveAgain) {
    Session s;
    s.key('u');
    s.key('a');
    s.type("Flan");
    s.key(key::pgdn);  // quantity of line 24, lines 13-24 shown
    s.type("3");
    s.key(key::tab);
    s.type("cups");
    s.key(esc);
    const std::size_t sub = s.mark();
    s.key('e');
    const std::size_t edit = s.mark();
    s.key(key::pgdn);
    const std::size_t again = s.mark();
    s.key(esc);
    s.key('a');
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(sub).text(22, 1, 14), "3      cups   ");
    const Screen& e = s.at(edit);
    EXPECT_EQ(row24(e, 0, 28), "Edit new recipe information ");
    EXPECT_EQ(e.text(22, 1, 14), std::string(14, ' ')) << "line 12 on the last row again";
    EXPECT_EQ(e.row(), 8);
    EXPECT_EQ(e.col(), 3);
    EXPECT_EQ(s.at(again).text(22, 1, 14), "3      cups   ");
    std::vector<Line> lines(24, Line{"", "", "", "", ""});
    lines[23] = {"3", "cups", "", "", ""};
    EXPECT_EQ(s.file("rcp00.dat"), recipe("Flan", "", "", "", lines));
}

}  // namespace
}  // namespace md::meal::test
