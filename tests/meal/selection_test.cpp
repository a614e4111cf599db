// SELECT MEAL SCHEDULE through key scripts: the selection menu, names a page at a time with
// their SELECTED marks and paging back, the class and entree lists with the offering of the
// records that hold a value, and the ingredient search; the schedule built is checked on the
// print screen, which shows it.
#include <gtest/gtest.h>

#include <string>

#include "meal/schedule.h"
#include "tests/meal/session.h"

namespace md::meal::test {
namespace {

constexpr int enter = key::enter;
constexpr int esc = key::esc;

// Records in file order; the index lists the live ones by name.
void put_recipes(Session& s, const std::vector<std::string>& records,
                 const std::vector<std::pair<std::string, bool>>& index_order) {
    std::string dat;
    for (const auto& r : records)
        dat += r;
    s.put("rcp00.dat", dat);
    std::string idx;
    for (const auto& [name, live] : index_order) {
        std::uint32_t at = 0;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].substr(0, 35) == padded(name, 35))
                at = static_cast<std::uint32_t>(i * 1800);
        idx += entry(name, live, at);
    }
    s.put("rcp00.idx", idx);
}

// The print screen's page of the schedule: the names on rows 9 onward, column 10.
std::vector<std::string> schedule_names(const Screen& screen) {
    std::vector<std::string> out;
    for (int row = 9; row <= 22; ++row) {
        std::string name = screen.text(row, 10, 35);
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) out.push_back(name);
    }
    return out;
}

TEST(MealSelection, ByNameMarksWhatIsSelectedAndTheScheduleHoldsIt) {
    Session s;
    put_recipes(s,
                {recipe("Bread", "", "", "6"), recipe("Apple pie", "", "", "8"), recipe("Chili")},
                {{"Apple pie", true}, {"Bread", true}, {"Chili", true}});
    s.key('s');
    const std::size_t menu = s.mark();
    s.key('n');
    const std::size_t bar = s.mark();
    s.key(enter);
    const std::size_t page = s.mark();
    s.key(enter);  // Apple pie
    const std::size_t marked = s.mark();
    s.key(key::down);
    s.key(enter);  // Chili, the last name: moving on past it ends the list
    const std::size_t after = s.mark();
    s.key('s');
    const std::size_t again = s.mark();
    s.key(enter);  // Apple pie again
    s.key('x');    // beeps
    s.key(esc);
    s.key('r');
    const std::size_t back = s.mark();
    s.key('r');
    s.key('p');
    const std::size_t printed = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    const Screen& m = s.at(menu);
    EXPECT_EQ(m.text(3, 22, 37), "S E L E C T  M E A L  S C H E D U L E");
    EXPECT_EQ(m.text(7, 27, 13), "NAME (RECIPE)");
    EXPECT_EQ(m.text(11, 27, 23), "RETURN TO PREVIOUS MENU");
    EXPECT_EQ(m.at(7, 27).attr, attr_reverse);
    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(7, 29, 22), "R E C I P E    N A M E");
    EXPECT_EQ(md::test::attribute_runs(b, 5), "0-32:7 33-38:112 39-79:7");
    EXPECT_EQ(b.text(24, 0, 39), "Press <return> to select recipe names  ");
    const Screen& p = s.at(page);
    EXPECT_EQ(p.text(9, 23, 9), "Apple pie");
    EXPECT_EQ(p.text(11, 23, 5), "Chili");
    EXPECT_EQ(p.text(24, 0, 37), "Press <return> to select recipe name ");
    EXPECT_EQ(p.at(24, 0).attr, attr_reverse);
    EXPECT_EQ(p.text(9, 13, 8), "        ");
    EXPECT_EQ(p.row(), 9);
    EXPECT_EQ(p.col(), 23);
    const Screen& k = s.at(marked);
    EXPECT_EQ(k.text(9, 13, 8), "SELECTED");
    EXPECT_EQ(k.at(9, 13).attr, attr_reverse);
    EXPECT_EQ(k.row(), 10);
    EXPECT_EQ(md::test::attribute_runs(s.at(after), 5), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(s.at(after).text(11, 13, 8), "SELECTED");
    EXPECT_EQ(s.at(again).text(9, 13, 8), "SELECTED");
    EXPECT_EQ(s.at(again).text(10, 13, 8), "        ");
    EXPECT_EQ(s.at(again).text(11, 13, 8), "SELECTED");
    EXPECT_EQ(s.at(back).at(7, 27).attr, attr_reverse);  // the menu's highlight kept
    EXPECT_EQ(s.sc.device.beeps(), 1);
    // Selected twice, both with today's date.
    EXPECT_EQ(schedule_names(s.at(printed)),
              (std::vector<std::string>{"Apple pie", "Chili", "Apple pie"}));
    EXPECT_EQ(s.at(printed).text(9, 48, 8), "07/03/86");
    EXPECT_EQ(s.at(printed).text(11, 48, 8), "07/03/86");
    EXPECT_EQ(s.at(printed).text(9, 63, 3), "8  ");  // the recipe's serves
}

TEST(MealSelection, NamesPageByFourteenAndStepBackThroughTheIndex) {
    Session s;
    std::vector<std::string> records;
    std::vector<std::pair<std::string, bool>> names;
    for (int i = 1; i <= 16; ++i) {
        const std::string name = "Recipe " + std::to_string(10 + i);
        records.push_back(recipe(name));
        names.emplace_back(name, true);
    }
    put_recipes(s, records, names);
    s.key('s');
    s.key('n');
    s.key(enter);
    s.key(key::pgdn);  // the last name of the page
    const std::size_t last = s.mark();
    s.key(key::pgdn);  // and the next page
    const std::size_t second = s.mark();
    s.key(key::up);  // back by the 2 names shown and 14: the first page
    const std::size_t first = s.mark();
    s.key(key::pgup);  // on the first name of the first page: the first page again
    const std::size_t again = s.mark();
    for (int i = 0; i < 14; ++i)
        s.key(key::down);
    const std::size_t down_past = s.mark();
    s.key(key::down);
    s.key(key::down);  // past the last name: the list ends
    const std::size_t ended = s.mark();
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(last).row(), 22);
    EXPECT_EQ(s.at(second).text(9, 23, 9), "Recipe 25");
    EXPECT_EQ(s.at(second).text(10, 23, 9), "Recipe 26");
    EXPECT_EQ(s.at(second).text(11, 23, 9), "         ");
    EXPECT_EQ(s.at(first).text(9, 23, 9), "Recipe 11");
    EXPECT_EQ(s.at(first).text(22, 23, 9), "Recipe 24");
    EXPECT_EQ(s.at(again).text(9, 23, 9), "Recipe 11");
    EXPECT_EQ(s.at(again).row(), 9);
    EXPECT_EQ(s.at(down_past).text(9, 23, 9), "Recipe 25");
    EXPECT_EQ(md::test::attribute_runs(s.at(ended), 5), "0-40:7 41-46:112 47-79:7");
}

TEST(MealSelection, ADeletedEntryEndsItsPageAndIsNotShown) {
    Session s;
    put_recipes(s, {recipe("Apple"), recipe("Bread"), recipe("Chili")},
                {{"Apple", true}, {"Bread", false}, {"Chili", true}});
    s.key('s');
    s.key('n');
    s.key(enter);
    const std::size_t first = s.mark();
    s.key(key::down);
    const std::size_t next = s.mark();
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(first).text(9, 23, 5), "Apple");
    EXPECT_EQ(s.at(first).text(10, 23, 5), "     ");
    EXPECT_EQ(s.at(next).text(9, 23, 5), "Chili");
}

TEST(MealSelection, ByClassAndEntreeOfferEveryRecordOfTheValueChosen) {
    Session s;
    // Old is deleted in the index but still in the record file: it is offered too, though
    // its class was not listed from it.
    put_recipes(
        s,
        {recipe("Cake", "Dessert", "", "8"), recipe("Stew", "Main", "Beef", "4"),
         recipe("Pie", "Dessert", "Apple", "6"), recipe("Old", "Dessert", "Pork"), recipe("Soup")},
        {{"Cake", true}, {"Old", false}, {"Pie", true}, {"Soup", true}, {"Stew", true}});
    s.key('s');
    s.key('c');
    const std::size_t bar = s.mark();
    s.key(enter);
    const std::size_t list = s.mark();
    s.key(enter);  // Dessert
    const std::size_t cake = s.mark();
    s.key('s');
    const std::size_t pie = s.mark();
    s.key(key::right);  // BYPASS
    s.key(enter);
    const std::size_t old = s.mark();
    s.key('s');  // the end of the file: the list again
    const std::size_t again = s.mark();
    s.key(esc);
    const std::size_t ended = s.mark();
    s.key('r');
    s.key('e');
    s.key(enter);
    const std::size_t entrees = s.mark();
    s.key(key::down);
    s.key(enter);  // Beef
    const std::size_t stew = s.mark();
    s.key(esc);        // ends the offering: Stew is not selected
    s.key(key::pgdn);  // the last value: the list ends
    s.key('r');
    s.key('r');
    s.key('p');
    const std::size_t printed = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(bar).text(7, 27, 27), "C L A S S I F I C A T I O N");
    EXPECT_EQ(s.at(bar).text(24, 0, 39), "Press <return> to select classification");
    const Screen& l = s.at(list);
    EXPECT_EQ(l.text(9, 35, 10), "Dessert   ");
    EXPECT_EQ(l.text(10, 35, 10), "Main      ");
    EXPECT_EQ(l.text(11, 35, 10), "          ");
    EXPECT_EQ(l.text(24, 0, 33), "Press <return> to select a class ");
    const Screen& c = s.at(cake);
    EXPECT_EQ(c.text(3, 22, 37), " I N F O R M A T I O N   R E V I E W ");
    EXPECT_EQ(c.text(8, 3, 4), "Cake");
    EXPECT_EQ(c.text(5, 33, 14), "SELECT  BYPASS");
    EXPECT_EQ(md::test::attribute_runs(c, 5), "0-32:7 33-38:112 39-79:7");
    EXPECT_EQ(c.text(24, 0, 39), "Press <return> to select this recipe   ");
    EXPECT_EQ(s.at(pie).text(8, 3, 4), "Pie ");
    EXPECT_EQ(s.at(old).text(8, 3, 4), "Old ");
    EXPECT_EQ(s.at(again).text(3, 22, 37), "S E L E C T  M E A L  S C H E D U L E");
    EXPECT_EQ(s.at(again).text(9, 35, 7), "Dessert");
    EXPECT_EQ(s.at(again).row(), 9);
    EXPECT_EQ(md::test::attribute_runs(s.at(ended), 5), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(s.at(entrees).text(7, 34, 11), "E N T R E E");
    EXPECT_EQ(s.at(entrees).text(9, 35, 5), "Apple");
    EXPECT_EQ(s.at(entrees).text(10, 35, 5), "Beef ");
    EXPECT_EQ(s.at(entrees).text(11, 35, 4), "    ");  // only a deleted recipe has Pork
    EXPECT_EQ(s.at(stew).text(8, 3, 4), "Stew");
    EXPECT_EQ(schedule_names(s.at(printed)), (std::vector<std::string>{"Cake", "Old"}));
}

TEST(MealSelection, ByIngredientsFindsWholeWordsAndSaysWhenNothingMatches) {
    Session s;
    put_recipes(
        s,
        {recipe("Pancakes", "", "", "4",
                {{"2", "", "", "Large egg", ""}, {"1", "cup", "", "flour sifted", ""}}),
         recipe("Crepes", "", "", "4",
                {{"2", "", "", "egg", ""}, {"1", "cup", "", "flour, sifted", ""}}),
         recipe("Muffins", "", "", "4", {{"1", "cup", "", "Flour", ""}, {"3", "", "", "EGG", ""}})},
        {{"Crepes", true}, {"Muffins", true}, {"Pancakes", true}});
    s.key('s');
    s.key('i');
    const std::size_t bar = s.mark();
    s.key(enter);
    const std::size_t typing = s.mark();
    s.type("Egg");
    s.key(enter);
    s.type("flour");
    s.key(key::end);
    const std::size_t pancakes = s.mark();
    s.key(key::pgdn);
    const std::size_t paged = s.mark();
    s.key('s');
    const std::size_t muffins = s.mark();
    s.key('b');
    const std::size_t over = s.mark();
    s.key(enter);
    s.type("zucchini");
    s.key(key::down);  // lines 2-12 blank
    for (int i = 0; i < 11; ++i)
        s.key(key::down);  // past line 12: locate
    const std::size_t none = s.mark();
    s.key(enter);
    const std::size_t step1 = s.mark();
    s.key(esc);  // back to the selection menu
    s.key('r');
    s.key('p');
    const std::size_t printed = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(bar).text(3, 22, 37), " I N F O R M A T I O N   R E V I E W ");
    EXPECT_EQ(s.at(bar).text(5, 33, 14), "ENTER   RETURN");
    EXPECT_EQ(s.at(typing).text(24, 0, 40), "Enter ingredients; Press <end> to locate");
    EXPECT_EQ(s.at(typing).row(), 11);
    EXPECT_EQ(s.at(typing).col(), 25);
    const Screen& p = s.at(pancakes);
    EXPECT_EQ(p.text(8, 3, 8), "Pancakes");
    // The ingredients were folded to lower case for the search, and are shown so.
    EXPECT_EQ(p.text(11, 25, 9), "large egg");
    EXPECT_EQ(md::test::attribute_runs(p, 5), "0-32:7 33-38:112 39-79:7");
    EXPECT_EQ(s.at(paged).text(11, 25, 9), "         ");  // lines 13-24
    EXPECT_EQ(s.at(muffins).text(8, 3, 7), "Muffins");
    EXPECT_EQ(s.at(over).text(5, 33, 5), "ENTER");  // searched to the end: step 1 again
    EXPECT_EQ(s.at(over).text(11, 25, 3), "   ");
    EXPECT_EQ(s.at(none).text(24, 0, 40), "Unable to find a recipe; Press <return>:");
    EXPECT_EQ(s.at(none).at(24, 0).attr, attr_reverse);
    EXPECT_EQ(s.at(step1).text(11, 25, 8), "        ");
    EXPECT_EQ(schedule_names(s.at(printed)), (std::vector<std::string>{"Pancakes"}));
}

TEST(ScheduleList, FiftyEntriesAtMostEachWithTodaysDate) {
    md::test::ScriptedConsole sc;
    sc.device.set_date({1986, 3, 3});
    ScheduleList list(sc.console);
    list.clear();
    for (int i = 0; i < 51; ++i)
        list.add(1800 * i);
    EXPECT_EQ(list.size(), 50u);
    EXPECT_TRUE(list.full());
    EXPECT_TRUE(list.holds(1800 * 49));
    EXPECT_FALSE(list.holds(1800 * 50));
    EXPECT_EQ(std::string(list[0].date.data(), 8), "03/03/86");
    EXPECT_EQ(std::string(list[0].served.data(), 3), "   ");
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(std::string(schedule_date({1986, 11, 12}).data(), 8), "11/12/86");
}

}  // namespace
}  // namespace md::meal::test
