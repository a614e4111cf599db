// PRINT MEAL SCHEDULE/SHOPPING LIST through key scripts: the schedule page with its dates and
// numbers served, their checks and moves, the meal schedule printed in date order with a
// recipe scaled, the shopping list after the Y/N question, the recipe index, an empty
// schedule and a printer that cannot be had. The printer is a file; it drops the NUL bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <string>
#include <vector>

#include "meal/schedule.h"
#include "tests/meal/session.h"

namespace md::meal::test {
namespace {

constexpr int enter = key::enter;
constexpr int esc = key::esc;

struct Printing : Session {
    std::filesystem::path printer = drives.root() / "printer.txt";
    Printing() { ::setenv("MERIDALE_PRINTER", printer.c_str(), 1); }
    ~Printing() { ::unsetenv("MERIDALE_PRINTER"); }

    std::vector<std::string> printed() const {
        const std::string all = TempDrives::read(printer);
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.push_back(all.substr(start, end - start));
        EXPECT_EQ(start, all.size()) << "the output ends inside a line";
        return out;
    }

    // Apple (serves 4), Bread (serves 2), Chili (serves 6), in the index by name.
    void three_recipes() {
        put("rcp00.dat",
            recipe("Apple pie", "Dessert", "Fruit", "4",
                   {{"1", "cup", "", "Flour", ""}, {"2", "", "", "apples", "Peel"}}) +
                recipe("Bread", "Baked", "", "2", {{"3", "cup", "", "flour", ""}}) +
                recipe("Chili", "Main", "Beef", "6", {{"2", "lb", "ground", "beef", ""}}));
        put("rcp00.idx",
            entry("Apple pie", true, 0) + entry("Bread", true, 1800) + entry("Chili", true, 3600));
    }
    // The three selected by name, in index order.
    void select_all() {
        key('s');
        key('n');
        keys_of({enter, enter, enter, enter});  // SELECT, then each name; the list ends
        key('r');
        key('r');
    }
};

TEST(MealPrintMenu, DatesAndNumbersServedThenTheScheduleInDateOrderAndTheShoppingList) {
    Printing s;
    s.three_recipes();
    s.select_all();
    s.key('p');
    const std::size_t page = s.mark();
    s.key('d');
    const std::size_t dates = s.mark();
    s.type("7/5/86");
    s.key(enter);
    s.type("8");  // Apple pie for 8
    s.key(enter);
    s.type("13/01/86");  // rejected: the field is edited again
    const std::size_t rejected = s.mark();
    s.type("07/04/86");
    const std::size_t served = s.mark();
    s.type("x");  // rejected
    s.key(key::backspace);
    s.key(key::left);  // stays
    s.key(enter);      // Bread: served blank, accepted
    s.key(esc);        // Chili keeps today's date
    s.key('s');
    const std::size_t question = s.mark();
    s.key('q');  // asks again
    s.key('y');
    const std::size_t after = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    const Screen& p = s.at(page);
    EXPECT_EQ(p.text(3, 22, 35), "  I N F O R M A T I O N   P R I N T");
    EXPECT_EQ(p.text(7, 10, 11), "RECIPE NAME");
    EXPECT_EQ(p.text(7, 46, 11), "SCHED. DATE");
    EXPECT_EQ(p.text(7, 60, 10), "NO. SERVED");
    EXPECT_EQ(p.text(5, 24, 34), "DATES  EDIT   SPRINT IPRINT RETURN");
    EXPECT_EQ(md::test::attribute_runs(p, 5), "0-23:7 24-29:112 30-79:7");
    EXPECT_EQ(p.text(9, 10, 9), "Apple pie");
    EXPECT_EQ(p.text(9, 48, 8), "07/03/86");
    EXPECT_EQ(p.text(9, 63, 3), "4  ");
    EXPECT_EQ(p.text(10, 63, 3), "2  ");
    EXPECT_EQ(s.at(dates).text(24, 0, 36), "Optionally change dates & No. served");
    EXPECT_EQ(s.at(dates).row(), 9);
    EXPECT_EQ(s.at(dates).col(), 48);
    EXPECT_EQ(s.at(rejected).text(24, 50, 19), "Enter date MM/DD/YY");
    EXPECT_EQ(s.at(rejected).row(), 10);
    EXPECT_EQ(s.at(rejected).col(), 48);
    EXPECT_EQ(s.at(served).row(), 10);
    EXPECT_EQ(s.at(served).col(), 63);
    EXPECT_EQ(s.at(question).text(12, 17, 48), "Do you wish to produce the Shopping List (Y/N) :");
    EXPECT_EQ(s.at(question).at(12, 17).attr, attr_reverse);
    // Sorted by date: Chili (today), Bread, Apple pie; the first page comes again.
    EXPECT_EQ(s.at(after).text(9, 10, 5), "Chili");
    EXPECT_EQ(s.at(after).text(10, 10, 5), "Bread");
    EXPECT_EQ(s.at(after).text(11, 48, 8), "07/05/86");

    const std::vector<std::string> lines = s.printed();
    ASSERT_EQ(lines.size(), 3u * 66);  // two schedule pages and one of the shopping list
    EXPECT_EQ(lines[0].substr(0, 14), "DATE:  7-03-86");
    EXPECT_EQ(lines[5], "   07/03/86   " + padded("Chili", 35) + " " + padded("Main", 10) + " " +
                            padded("Beef", 10) + "   6  ");
    EXPECT_EQ(lines[8], padded("2", 6) + "  " + padded("lb", 7) + "  " + padded("ground", 8) +
                            "  " + padded("beef", 15) + " " + std::string(36, ' '));
    EXPECT_EQ(lines[35].substr(0, 25), "   07/04/86   Bread      ");
    EXPECT_EQ(lines[35].substr(74), "2  ");  // the recipe's serves filled in
    EXPECT_EQ(lines[66 + 5].substr(0, 23), "   07/05/86   Apple pie");
    EXPECT_EQ(lines[66 + 5].substr(74), "8  ");
    // Scaled from 4 to 8: 1 cup is 96 teaspoons, 2 cups; 2 apples are 4.
    EXPECT_EQ(lines[66 + 8].substr(0, 15), "2       CUP    ");
    EXPECT_EQ(lines[66 + 9].substr(0, 15), "4              ");
    EXPECT_EQ(lines[66 + 33], "");
    // The shopping list sorted as bytes: Flour, apples, beef, flour, no two alike, so each
    // is marked; its quantities and measures as printed, scaled.
    const std::size_t shop = 132;
    EXPECT_EQ(lines[shop + 1], "                        S H O P P I N G   L I S T");
    EXPECT_EQ(lines[shop + 7], "______ " + padded("Flour", 15) + " " + padded("2", 6) + " " +
                                   padded("CUP", 7) + " " + std::string(8, ' ') + " " +
                                   padded("Apple pie", 33));
    EXPECT_EQ(lines[shop + 8].substr(0, 12), "______ apple");
    EXPECT_EQ(lines[shop + 9].substr(0, 11), "______ beef");
    EXPECT_EQ(lines[shop + 10].substr(0, 27), "______ flour           3   ");
    EXPECT_EQ(lines[shop + 11], "");
}

TEST(MealPrintMenu, MovesOnALaterPageStayWithinIt) {
    Printing s;
    std::string dat, idx;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "Recipe " + std::to_string(10 + i);
        dat += recipe(name, "", "", "2");
        idx += entry(name, true, static_cast<std::uint32_t>(i * 1800));
    }
    s.put("rcp00.dat", dat);
    s.put("rcp00.idx", idx);
    s.key('s');
    s.key('n');
    s.key(enter);
    for (int i = 0; i < 15; ++i)
        s.key(enter);  // 15 selected, the cursor on the 16th
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('p');
    s.key('e');
    const std::size_t edit = s.mark();
    s.key(key::end);
    const std::size_t last = s.mark();
    s.key(key::end);  // past the page: the next page
    const std::size_t second = s.mark();
    s.key('d');
    s.key(key::shift_tab);  // the first field of a later page stays
    const std::size_t stayed = s.mark();
    s.key(key::up);
    const std::size_t up = s.mark();
    s.key(key::tab);
    s.key(key::shift_tab);
    s.key(key::shift_tab);
    const std::size_t back = s.mark();
    s.key(key::pgdn);
    s.key(key::pgdn);  // past the page: the first page again
    const std::size_t first = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(edit).text(24, 0, 28), "Edit dates and number served");
    EXPECT_EQ(s.at(last).row(), 22);
    EXPECT_EQ(s.at(last).col(), 63);
    EXPECT_EQ(s.at(second).text(9, 10, 9), "Recipe 24");
    EXPECT_EQ(s.at(second).text(10, 10, 9), "         ");
    for (std::size_t at : {stayed, up, back}) {
        EXPECT_EQ(s.at(at).row(), 9);
        EXPECT_EQ(s.at(at).col(), 48);
    }
    EXPECT_EQ(s.at(first).text(9, 10, 9), "Recipe 10");
    EXPECT_TRUE(s.printed().empty());
}

// A recipe on a page not yet shown still has a blank number served when the schedule is
// printed; it is printed for the recipe's own serves, unscaled, as the page would have shown
// it, never scaled to nothing.
TEST(MealPrintMenu, ARecipeOnAPageNotShownPrintsForItsOwnServes) {
    Printing s;
    std::string dat, idx;
    for (int i = 0; i < 15; ++i) {
        const std::string name = "Recipe " + std::to_string(10 + i);
        dat += recipe(name, "", "", "2", {{"1", "cup", "", "flour", ""}});
        idx += entry(name, true, static_cast<std::uint32_t>(i * 1800));
    }
    s.put("rcp00.dat", dat);
    s.put("rcp00.idx", idx);
    s.key('s');
    s.key('n');
    s.key(enter);
    for (int i = 0; i < 15; ++i)
        s.key(enter);  // all 15; the last ends the list
    s.key('r');
    s.key('r');
    s.key('p');
    s.key('s');
    s.key('n');  // no shopping list
    s.key('r');
    s.key('r');
    s.run();
    const std::vector<std::string> lines = s.printed();
    ASSERT_EQ(lines.size(), 8u * 66);
    const std::size_t last = 7 * 66;  // the 15th recipe, alone on page 8
    EXPECT_EQ(lines[last + 5].substr(0, 23), "   07/03/86   Recipe 24");
    EXPECT_EQ(lines[last + 5].substr(74), "2  ");
    EXPECT_EQ(lines[last + 8].substr(0, 15), "1       cup    ");
}

TEST(MealPrintMenu, AnEmptyScheduleUsesTheBarOnceAndTheIndexPrintsAllTheSame) {
    Printing s;
    s.three_recipes();
    s.key('p');
    s.key('s');  // SPRINT: RETURN is highlighted, a key, the main menu
    const std::size_t highlighted = s.mark();
    s.key('x');
    s.key('p');
    s.key('i');
    const std::size_t main_menu = s.mark();
    s.key('r');
    s.run();
    EXPECT_EQ(md::test::attribute_runs(s.at(highlighted), 5), "0-51:7 52-57:112 58-79:7");
    EXPECT_EQ(s.at(main_menu).text(7, 27, 25), "UPDATE RECIPE INFORMATION");
    const std::vector<std::string> lines = s.printed();
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0].substr(59), "       Page: 001 ");
    EXPECT_EQ(lines[4], "                         R E C I P E   I N D E X");
    EXPECT_EQ(lines[6], "   " + padded("Apple pie", 35) + "   " + padded("Bread", 35) + "  ");
    EXPECT_EQ(lines[8].substr(0, 8), "   Chili");
    // The notice was shown while the index was printed, not only at the next key.
    const auto& presents = s.sc.device.presents();
    EXPECT_TRUE(std::any_of(presents.begin(), presents.end(), [](const md::Screen& shown) {
        return shown.text(24, 0, 29) == "Recipe Index List in progress";
    }));
}

TEST(MealPrintMenu, APrinterThatCannotBeOpenedShowsTheOpenMessageAndPrintsNothing) {
    Printing s;
    ::setenv("MERIDALE_PRINTER", (s.drives.root() / "no-such-dir" / "p.txt").c_str(), 1);
    s.three_recipes();
    s.select_all();
    s.key('p');
    s.key('s');
    const std::size_t refused = s.mark();
    s.key(enter);
    const std::size_t back = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(refused).text(24, 0, 44), "Unable to open recipe file: Press <return>  ");
    EXPECT_EQ(s.at(back).text(9, 10, 9), "Apple pie");  // not sorted: nothing was printed
    EXPECT_FALSE(std::filesystem::exists(s.drives.root() / "no-such-dir"));
}

TEST(MealPrintMenu, ARecordThatCannotBeReadForThePageEndsThePrintMenu) {
    Printing s;
    s.three_recipes();
    // Chili's entry points past the end of the record file.
    s.put("rcp00.idx",
          entry("Apple pie", true, 0) + entry("Bread", true, 1800) + entry("Chili", true, 9000));
    s.select_all();
    s.key('p');
    const std::size_t failed = s.mark();
    s.key(enter);
    const std::size_t main_menu = s.mark();
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(failed).text(24, 0, 44), "Unable to access recipe file: Press <return>");
    EXPECT_EQ(md::test::attribute_runs(s.at(failed), 5), "0-51:7 52-57:112 58-79:7");
    EXPECT_EQ(s.at(main_menu).text(7, 27, 25), "UPDATE RECIPE INFORMATION");
    EXPECT_TRUE(s.printed().empty());
}

TEST(MealPrintMenu, APrinterThatStopsTakingDataIsReportedAtTheCloseAndNoListFollows) {
    Printing s;
    s.three_recipes();
    set_file_fault_hook(
        [](FileOp op, std::string_view name) { return op == FileOp::write && name == "prn"; });
    s.select_all();
    s.key('p');
    s.key('s');
    const std::size_t reported = s.mark();
    s.key(enter);
    const std::size_t page = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(reported).text(24, 0, 44), "Unable to close recipe file: Press <return> ");
    EXPECT_EQ(s.at(page).text(9, 10, 5), "Apple");  // the first page again
    EXPECT_EQ(s.at(page).text(12, 17, 10), "          ");
}

TEST(ScheduleChecks, DatesAndNumbersServed) {
    struct Case {
        std::string_view typed;
        std::string_view stored;  // empty: rejected
    } dates[] = {
        {"1/5/86", "01/05/86"},
        {"01/05/86", "01/05/86"},
        {"12/31/99", "12/31/99"},
        {"2/31/86", "02/31/86"},
        {"13/01/86", ""},
        {"01/32/86", ""},
        {"00/10/86", ""},
        {"1/5", ""},
        {"1/5/8", ""},
        {"", ""},
        {"1/5/86/", ""},
        {" 1/5/86", ""},
    };
    for (const Case& c : dates) {
        std::string text = padded(c.typed, 36);
        std::uint8_t exit_key = 0;
        std::uint16_t used = used_length(text);
        FieldSlot slot{text, exit_key, used};
        const bool accepted = validate_schedule_date(slot).empty();
        EXPECT_EQ(accepted, !c.stored.empty()) << c.typed;
        if (accepted) {
            EXPECT_EQ(text.substr(0, 8), c.stored) << c.typed;
        }
    }
    for (auto [typed, ok] :
         {std::pair{"12 ", true}, {"   ", true}, {" 4 ", true}, {"4x ", false}, {"-1 ", false}}) {
        std::string text = padded(typed, 36);
        std::uint8_t exit_key = 0;
        std::uint16_t used = 3;
        FieldSlot slot{text, exit_key, used};
        EXPECT_EQ(validate_number_served(slot).empty(), ok) << typed;
    }
}

TEST(ScheduleChecks, SortByDateYearFirst) {
    std::vector<ScheduleEntry> entries;
    for (std::string_view d : {"12/01/86", "01/02/87", "07/04/86", "01/01/86", "07/04/86"}) {
        ScheduleEntry e{};
        std::copy(d.begin(), d.end(), e.date.begin());
        e.position = static_cast<std::int32_t>(entries.size());
        entries.push_back(e);
    }
    sort_by_date(entries);
    std::vector<std::int32_t> order;
    for (const auto& e : entries)
        order.push_back(e.position);
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 2, 4, 0, 1}));
}

}  // namespace
}  // namespace md::meal::test
