// VIEW RECIPE INFORMATION: one recipe by name, ALL (any case, whatever follows), the
// not-found text, the window paged under a recipe, Esc back to the main menu, and a record
// that does not match its entry.
#include <gtest/gtest.h>

#include <string>

#include "tests/meal/session.h"

namespace md::meal::test {
namespace {

constexpr int enter = key::enter;
constexpr int esc = key::esc;

void three_recipes(Session& s) {
    std::vector<Line> lines(24, Line{"", "", "", "", ""});
    lines[0] = {"1", "cup", "", "flour", "Mix"};
    lines[13] = {"", "", "", "fourteenth", ""};
    s.put("rcp00.dat",
          recipe("Scones", "Bake", "", "8", lines) + recipe("Gone") + recipe("Cake", "Bake"));
    s.put("rcp00.idx",
          entry("Cake", true, 2 * 1800) + entry("Gone", false, 1800) + entry("Scones", true, 0));
}

// The keys and marks are a script that is played by run; only after it can at() give the screen as
// it stood at a mark.
TEST(MealReview, OneRecipeThenThePromptAgain) {
    Session s;
    three_recipes(s);
    s.key('v');
    const std::size_t bar = s.mark();
    s.key(enter);
    const std::size_t prompt = s.mark();
    s.type("Gone");  // deleted: not found
    s.key(enter);
    const std::size_t not_found = s.mark();
    // One delete for each letter of the rejected name, so that Scones is typed into an empty
    // field.
    s.keys_of({key::del, key::del, key::del, key::del});
    s.type("Scones");
    s.key(enter);
    const std::size_t shown = s.mark();
    s.key('x');  // ignored
    s.key(key::pgdn);
    const std::size_t paged = s.mark();
    s.key(key::pgup);
    s.key(enter);
    const std::size_t again = s.mark();
    s.key(enter);  // a blank name: the review bar
    const std::size_t back = s.mark();
    // The first r leaves the review bar for the main menu, the second leaves the program.
    s.key('r');
    s.key('r');
    s.run();

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(3, 22, 37), " I N F O R M A T I O N   R E V I E W ");
    EXPECT_EQ(b.line(5).substr(26, 29), "       VIEW    RETURN        ");
    // Attribute 112 is reverse video and 7 is normal. VIEW begins seven columns after column 26,
    // so its highlight covers 33 to 36.
    EXPECT_EQ(md::test::attribute_runs(b, 5), "0-32:7 33-36:112 37-79:7");
    EXPECT_EQ(s.at(prompt).text(24, 0, 30), "Enter recipe to review or ALL ");
    EXPECT_EQ(s.at(prompt).row(), 8);
    EXPECT_EQ(s.at(prompt).col(), 3);
    EXPECT_EQ(s.at(not_found).text(24, 50, 29), "Item number not found-reenter");
    const Screen& r = s.at(shown);
    EXPECT_EQ(r.text(8, 3, 6), "Scones");
    EXPECT_EQ(r.text(8, 71, 1), "8");
    EXPECT_EQ(r.text(11, 25, 5), "flour");
    EXPECT_EQ(r.text(24, 0, 27), "Press <return> to continue ");
    EXPECT_EQ(s.at(paged).text(12, 25, 10), "fourteenth");
    EXPECT_EQ(s.at(again).text(24, 0, 29), "Enter recipe to review or ALL");
    // The prompt comes back with the last recipe's name cleared from the screen.
    EXPECT_EQ(s.at(again).text(8, 3, 6), "      ");
    EXPECT_EQ(md::test::attribute_runs(s.at(back), 5), "0-32:7 33-36:112 37-79:7");
}

TEST(MealReview, AllInAnyCaseShowsEveryLiveRecipeInNameOrder) {
    // The third word begins with "All" and so asks for every recipe; it is not looked up as a
    // name.
    for (std::string_view all : {"ALL", "all", "Allspice cake"}) {
        Session s;
        three_recipes(s);
        s.key('v');
        // On the review bar the letter v chooses VIEW just as Enter does in the test above.
        s.key('v');
        s.type(all);
        s.key(enter);
        const std::size_t first = s.mark();
        s.key(enter);
        const std::size_t second = s.mark();
        s.key(enter);  // after the last, the review bar
        const std::size_t bar = s.mark();
        s.key('r');
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(first).text(8, 3, 6), "Cake  ") << all;
        // Gone lies between Cake and Scones in the index, but it is deleted, so one Enter leads
        // straight from one to the other.
        EXPECT_EQ(s.at(second).text(8, 3, 6), "Scones") << all;
        EXPECT_EQ(md::test::attribute_runs(s.at(bar), 5), "0-32:7 33-36:112 37-79:7") << all;
    }
}

TEST(MealReview, EscUnderARecipeEndsTheReview) {
    Session s;
    three_recipes(s);
    s.key('v');
    s.key('v');
    s.type("all");
    s.key(enter);
    // Cake is on the screen and Scones is still to come; Esc drops the rest of the list and passes
    // over the review bar, so a single r ends the script.
    s.key(esc);
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();
    EXPECT_EQ(md::test::attribute_runs(s.at(menu), 8), "0-26:7 27-49:112 50-79:7");
}

// The entry leads to position 0, where the record bears another name. The name in the record has
// to agree with the entry before anything of it is shown.
TEST(MealReview, ARecordWhoseNameDiffersFromItsEntryIsUnreadable) {
    Session s;
    s.put("rcp00.dat", recipe("Something else", "Mystery"));
    s.put("rcp00.idx", entry("Scones", true, 0));
    s.key('v');
    s.key('v');
    s.type("Scones");
    s.key(enter);
    const std::size_t failed = s.mark();
    // Enter answers the message and leads to the main menu, not to the prompt, which is why one r
    // is enough here.
    s.key(enter);
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(failed).text(24, 0, 44), "Unable to access recipe file: Press <return>");
    // These ten columns of the recipe's top row must stay blank, so that nothing of the record,
    // such as Mystery, shows there.
    EXPECT_EQ(s.at(failed).text(8, 45, 10), std::string(10, ' ')) << "never shown as Scones";
}

TEST(MealReview, AnIndexWithAPartEntryIsSearchedOverItsWholeEntries) {
    Session s;
    s.put("rcp00.dat", recipe("Apple") + recipe("Pear"));
    // A part entry left at the end of the index.
    s.put("rcp00.idx", entry("Apple", true, 0) + entry("Pear", true, 1800) + "Plum    ");
    s.key('v');
    s.key('v');
    // Pear is the last whole entry, right before the eight stray bytes, so finding it shows that
    // they do not upset the search.
    s.type("Pear");
    s.key(enter);
    const std::size_t found = s.mark();
    s.key(enter);
    // No deletes are needed before this name, because the field is empty again after a recipe was
    // shown.
    s.type("Plum");
    s.key(enter);
    const std::size_t plum = s.mark();
    // Four deletes clear Plum, and Enter on the blank name returns to the review bar.
    s.keys_of({key::del, key::del, key::del, key::del, enter});
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(found).text(8, 3, 4), "Pear");
    EXPECT_EQ(s.at(plum).text(24, 50, 29), "Item number not found-reenter");
}

}  // namespace
}  // namespace md::meal::test
