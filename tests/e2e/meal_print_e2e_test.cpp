// mdmeal on a real pseudo-terminal: three recipes selected by name, their dates and numbers
// served set on the print screen, the meal schedule printed in date order with a recipe
// scaled, and the shopping list after it; the printer file as the printer receives it (the
// NUL bytes of the templates dropped).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

// Checks how recipes travel from the data files through selection and the print screen to the
// printer file. Place writes three recipes and their index before mdmeal starts; the tests then
// select by name or by ingredient, print, and leave the program before reading the printer output.
// This function cuts that output at each CR LF, so that pages can be addressed as blocks of 66
// lines: index 66 + 5 is the sixth line of the second page. Blank lines are kept as empty strings,
// as the line numbers depend on them.
std::vector<std::string> printed_lines(const fs::path& file) {
    const std::string all = slurp(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(all.substr(start, end - start));
    // After the loop, start is just past the last CR LF; any other value than the file size means
    // a last line without its line end.
    EXPECT_EQ(start, all.size());
    return lines;
}

// A recipe record with one ingredient line.
std::string meal_record(std::string_view name, std::string_view serves, std::string_view quantity,
                        std::string_view measure, std::string_view ingredient) {
    // One ingredient line is 6 + 7 + 8 + 15 + 36 = 72 characters, the same width as each of the 23
    // blank lines that follow it in the record.
    std::string line = padded(quantity, 6) + padded(measure, 7) + std::string(8, ' ') +
                       padded(ingredient, 15) + std::string(36, ' ');
    // The whole record is 35 + 20 + 3 + 24 * 72 + 14 = 1800 bytes. The positions in the index rest
    // on this length.
    return padded(name, 35) + std::string(20, ' ') + padded(serves, 3) + line +
           std::string(23 * 72, ' ') + std::string(14, '\0');
}

// The position is the byte offset of the record in rcp00.dat, not its number: the third recipe is
// at 2 * 1800 = 3600.
std::string meal_entry(std::string_view name, std::int32_t position) {
    std::string e = padded(name, 35) + " ";
    le32(e, position);
    return e;
}

struct Place : TempRoot {
    Place() : TempRoot("meridale-meal-print-e2e") {
        const fs::path b = root / "drives" / "b";
        fs::create_directories(b);
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before a test starts the program. The index names stand in the same order as
        // the records.
        std::ofstream(b / "rcp00.dat", std::ios::binary)
            << meal_record("Apple pie", "4", "1", "cup", "flour")
            << meal_record("Bread", "2", "3", "cup", "Flour")
            << meal_record("Chili", "6", "2", "lb", "beef");
        std::ofstream(b / "rcp00.idx", std::ios::binary)
            << meal_entry("Apple pie", 0) << meal_entry("Bread", 1800) << meal_entry("Chili", 3600);
    }
};

TEST(MealPrintEndToEnd, ThreeRecipesSelectedDatedPrintedAndShopped) {
    Place place;
    PtyProgram p(place.options_for(bin_dir / "mdmeal"));
    ASSERT_TRUE(p.wait_for_text(12, 27, "RETURN TO MAIN MENU", patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());

    p.send("s");
    ASSERT_TRUE(p.wait_for_text(3, 22, "S E L E C T  M E A L  S C H E D U L E", patience))
        << p.render();
    p.send("n");
    p.send(keys::enter);
    ASSERT_TRUE(p.wait_for_text(11, 23, "Chili", patience)) << p.render();
    // Each return selects the recipe under the highlight and moves on; these two take Apple pie
    // and Bread, in rows 9 and 10.
    p.send(keys::enter);
    p.send(keys::enter);
    ASSERT_TRUE(p.wait_for_text(10, 13, "SELECTED", patience)) << p.render();
    EXPECT_TRUE(p.cell(9, 13).reverse);
    p.send(keys::enter);  // Chili, the last: the list ends
    ASSERT_TRUE(p.wait_quiet());
    p.send("r");
    ASSERT_TRUE(p.wait_for_text(11, 27, "RETURN TO PREVIOUS MENU", patience)) << p.render();
    p.send("r");
    ASSERT_TRUE(p.wait_for_text(12, 27, "RETURN TO MAIN MENU", patience)) << p.render();

    p.send("p");
    ASSERT_TRUE(p.wait_for_text(11, 10, "Chili", patience)) << p.render();
    EXPECT_EQ(p.text(9, 63, 1), "4");
    p.send("d");
    ASSERT_TRUE(p.wait_for_text(24, 0, "Optionally change dates & No. served", patience))
        << p.render();
    // Eight characters fill the date, so no return is sent before the number served. For Bread and
    // Chili the return that follows leaves the number as it was, 2 and 6.
    p.send("07/05/86");  // filled: on to the number served
    p.send("8");
    p.send(keys::enter);
    p.send("07/04/86");
    p.send(keys::enter);
    p.send("07/06/86");
    p.send(keys::enter);  // past the page: the first page again
    ASSERT_TRUE(p.wait_for_text(11, 48, "07/06/86", patience)) << p.render();
    EXPECT_EQ(p.text(9, 63, 3), "8  ");

    p.send("s");
    ASSERT_TRUE(
        p.wait_for_text(12, 17, "Do you wish to produce the Shopping List (Y/N) :", patience))
        << p.render();
    p.send("y");
    // Bread has the earliest date and now stands in row 9, where Apple pie was before printing, so
    // the old screen cannot satisfy this wait.
    ASSERT_TRUE(p.wait_for_text(9, 10, "Bread", patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
    p.send("r");
    ASSERT_TRUE(p.wait_for_text(12, 27, "RETURN TO MAIN MENU", patience)) << p.render();
    p.send("r");
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);

    const std::vector<std::string> lines = printed_lines(place.printer());
    // Two pages of schedule, with two recipes on the first and Chili on the second, then one page
    // of shopping list from index 132.
    ASSERT_EQ(lines.size(), 3u * 66);
    EXPECT_EQ(lines[1], "                        M E A L   S C H E D U L E");
    // In date order: Bread, Apple pie (scaled from 4 to 8), Chili.
    EXPECT_EQ(lines[5].substr(0, 19), "   07/04/86   Bread");
    EXPECT_EQ(lines[5].substr(74), "2  ");
    EXPECT_EQ(lines[8].substr(0, 15), "3       cup    ");
    EXPECT_EQ(lines[35].substr(0, 23), "   07/05/86   Apple pie");
    // 1 cup for 4 becomes 1 * 8 / 4 = 2 for 8. The scaled line prints its measure in upper case,
    // while Bread, not scaled, keeps "cup" above.
    EXPECT_EQ(lines[38].substr(0, 15), "2       CUP    ");
    EXPECT_EQ(lines[66 + 5].substr(0, 19), "   07/06/86   Chili");
    // The shopping list: Flour, beef, flour (upper case first), each marked.
    EXPECT_EQ(lines[133], "                        S H O P P I N G   L I S T");
    // Flour and flour differ in case, so they stay two items and their quantities are not added
    // up. The amount for flour is the scaled one.
    EXPECT_EQ(lines[139].substr(0, 29), "______ Flour           3     ");
    EXPECT_EQ(lines[140].substr(0, 29), "______ beef            2     ");
    EXPECT_EQ(lines[141].substr(0, 36), "______ flour           2      CUP   ");
    EXPECT_EQ(lines[142], "");
}

TEST(MealPrintEndToEnd, AnIngredientSearchWithTheEndKeyThenTheRecipeIndex) {
    Place place;
    PtyProgram p(place.options_for(bin_dir / "mdmeal"));
    ASSERT_TRUE(p.wait_for_text(12, 27, "RETURN TO MAIN MENU", patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
    p.send("s");
    p.send("i");
    ASSERT_TRUE(p.wait_for_text(5, 33, "ENTER", patience)) << p.render();
    p.send(keys::enter);
    ASSERT_TRUE(p.wait_for_text(24, 0, "Enter ingredients; Press <end> to locate", patience))
        << p.render();
    // The search ignores case: it finds "flour" in Apple pie and "Flour" in Bread, and passes over
    // Chili, which has only beef.
    p.send("FLOUR");
    p.send(keys::end);
    ASSERT_TRUE(p.wait_for_text(8, 3, "Apple pie", patience)) << p.render();
    // This key passes over Apple pie without selecting it; the later "s" selects Bread, which is
    // why Bread is in the first row of the print screen.
    p.send("b");
    ASSERT_TRUE(p.wait_for_text(8, 3, "Bread", patience)) << p.render();
    p.send("s");  // the end of the file: a new search may be typed
    ASSERT_TRUE(p.wait_for_text(8, 3, "     ", patience)) << p.render();
    p.send(keys::esc);
    ASSERT_TRUE(p.wait_for_text(11, 27, "RETURN TO PREVIOUS MENU", patience)) << p.render();
    p.send("r");
    p.send("p");
    ASSERT_TRUE(p.wait_for_text(9, 10, "Bread", patience)) << p.render();
    p.send("i");
    ASSERT_TRUE(p.wait_for_text(24, 0, "Press <return> to print recipe index", patience))
        << p.render();
    ASSERT_TRUE(p.wait_quiet());
    p.send("r");
    ASSERT_TRUE(p.wait_for_text(12, 27, "RETURN TO MAIN MENU", patience)) << p.render();
    p.send("r");
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value());

    const std::vector<std::string> lines = printed_lines(place.printer());
    // A single page: only the index was printed, no schedule.
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0].substr(59), "       Page: 001 ");
    // The index runs across in two columns of 35 and lists all three recipes, though only Bread
    // was selected.
    EXPECT_EQ(lines[6], "   " + padded("Apple pie", 35) + "   " + padded("Bread", 35) + "  ");
    EXPECT_EQ(lines[8], "   " + padded("Chili", 35) + std::string(40, ' '));
}

}  // namespace
}  // namespace md::test
