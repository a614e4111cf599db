// scale_recipe as a table: serves and number served, a line's quantity and measure, and the
// line as printed after scaling (single-precision results), including the mends for large
// whole numbers and for what cannot be divided.
#include "meal/scaling.h"

#include <gtest/gtest.h>

#include <string>

#include "meal/record.h"
#include "tests/meal/session.h"

namespace md::meal::test {
namespace {

struct Case {
    std::string_view serves;
    std::string_view served;
    std::string_view quantity;
    std::string_view measure;
    std::string_view scaled_quantity;
    std::string_view scaled_measure;
};

// Line 1 of a recipe with the serves, scaled for the number served.
std::pair<std::string, std::string> scaled(const Case& c) {
    const std::string bytes =
        recipe("Test", "", "", c.serves, {{c.quantity, c.measure, "", "flour", ""}});
    Record r{};
    std::copy(bytes.begin(), bytes.end(), r.begin());
    scale_recipe(r, padded(c.served, 3));
    const std::string out(r.begin(), r.end());
    return {out.substr(58, 6), out.substr(64, 7)};
}

TEST(ScaleRecipe, EveryEdgeCaseAsPrinted) {
    const Case cases[] = {
        // cups to teaspoons and back to the handiest measure
        {"4", "2", "1 1/2", "cup", "3/4   ", "CUP    "},
        {"4", "8", "2", "tbl", "1/4   ", "CUP    "},
        {"2", "3", "1", "tsp", "1  1/2", "tsp    "},    // below 3 teaspoons: as typed
        {"4", "6", "1/4", "cup", "6     ", "TBL    "},  // 0.375 cup is not offered
        {"1", "3", "2", "tbl", "6     ", "TBL    "},
        {"3", "1", "1", "tsp", "1/3   ", "tsp    "},
        {"1", "1 ", "1", "tsp", "1     ", "tsp    "},   // ratio 1
        {"1", "4", "13", "tsp", "52    ", "tsp    "},   // 1.083 cups, 52/3 not whole
        {"1", "1 ", "50", "tsp", "50    ", "tsp    "},  // 1.04 cups, 50/3 not whole
        {"1", "1 ", "51", "tsp", "17    ", "TBL    "},  // 51/3 = 17
        {"1", "1 ", "30", "tsp", "10    ", "TBL    "},  // 0.625 cup is not offered
        {"4", "8", "1", "cups", "2     ", "CUPs   "},   // only three characters replaced
        {"4", "8", "1", "tbls", "2     ", "TBLs   "},
        {"4", "1", "1/8", "cups", "1  1/2", "TSPs   "},
        {"4", "8", "1", "Cup", "2     ", "CUP    "},  // upper-cased to compare
        // fractions, rounded down to the table, and the whole number beside them
        {"10", "1", "1", "lb", "1/8   ", "lb     "},  // 0.1
        {"10", "1", "3", "lb", "1/4   ", "lb     "},  // 0.3
        {"3", "2", "1", "lb", "2/3   ", "lb     "},
        {"1", "1 ", "12 3/4", "lb", "12 3/4", "lb     "},
        {"2", "4", "1 1/4", "lb", "2  1/2", "lb     "},
        {"2", "4", "2 1/2", "lb", "5     ", "lb     "},
        {"1", "1 ", "11/2", "lb", "5  1/2", "lb     "},  // N/D: no whole number
        {"4", "2", "99", "oz", "49 1/2", "oz     "},
        // single precision: (21 + 6/7) x 7/3 rounds to 51 exactly, a whole number of
        // tablespoons (unrounded it is 50.9999983 teaspoons, whose third is not whole)
        {"3", "7", "21 6/7", "tsp", "17    ", "TBL    "},
        // 0 served: every quantity to blanks, spoons and cups as teaspoons
        {"4", "0", "2", "tbl", "      ", "TSP    "},
        {"4", "0", "2", "lb", "      ", "lb     "},
        {"4", "", "2", "cup", "      ", "TSP    "},
        // mend: a whole number of three to six digits in full, its fraction dropped
        {"1", "2", "250", "lb", "500   ", "lb     "},
        {"2", "3", "99", "lb", "148   ", "lb     "},
        {"1", "2", "123456", "lb", "246912", "lb     "},
        {"1", "9", "111111", "lb", "999999", "lb     "},
        // mend: more than six places is shown not to fit
        {"1", "10", "123456", "lb", "******", "lb     "},
        {"1", "999", "123456", "lb", "******", "lb     "},
        // mend: what cannot be divided prints unscaled
        {"", "4", "2", "cup", "2     ", "cup    "},
        {"0", "4", "2", "cup", "2     ", "cup    "},
        {"4", "8", "1/0", "cup", "1/0   ", "cup    "},
    };
    for (const Case& c : cases) {
        const auto [q, m] = scaled(c);
        EXPECT_EQ(q, c.scaled_quantity)
            << c.serves << " -> " << c.served << ": " << c.quantity << " " << c.measure;
        EXPECT_EQ(m, c.scaled_measure)
            << c.serves << " -> " << c.served << ": " << c.quantity << " " << c.measure;
    }
}

TEST(ScaleRecipe, BlankQuantitiesAndEveryOtherByteStayAsTheyWere) {
    std::vector<Line> lines(24, Line{"", "", "", "", ""});
    lines[0] = {"", "cup", "chopped", "onion", "Fry"};
    lines[23] = {"2", "tbl", "", "butter", "Melt"};
    const std::string bytes = recipe("Soup", "Main", "Beef", "2", lines);
    Record r{};
    std::copy(bytes.begin(), bytes.end(), r.begin());
    EXPECT_TRUE(scale_recipe(r, "4  "));
    // 2 tbl for 2 scaled to 4 is 12 teaspoons, a quarter cup; nothing else changes.
    std::string expected = bytes;
    expected.replace(58 + 23 * 72, 13, "1/4   CUP    ");
    EXPECT_EQ(std::string(r.begin(), r.end()), expected);

    Record blank_serves{};
    const std::string unscaled = recipe("Soup", "", "", "", lines);
    std::copy(unscaled.begin(), unscaled.end(), blank_serves.begin());
    EXPECT_FALSE(scale_recipe(blank_serves, "4  "));
    EXPECT_EQ(std::string(blank_serves.begin(), blank_serves.end()), unscaled);
}

TEST(ScaleRecipe, TheRatioIsReadFromTheLeadingDigits) {
    float ratio = 0;
    EXPECT_TRUE(scaling_ratio("4  ", " 6 ", ratio));
    EXPECT_EQ(ratio, 1.5f);
    EXPECT_TRUE(scaling_ratio("3  ", "1  ", ratio));
    EXPECT_EQ(ratio, 1.0f / 3.0f);
    EXPECT_FALSE(scaling_ratio("   ", "4  ", ratio));
    EXPECT_FALSE(scaling_ratio("0  ", "4  ", ratio));
    EXPECT_EQ(leading_number("12a"), 12);
    EXPECT_EQ(leading_number("   "), 0);
}

}  // namespace
}  // namespace md::meal::test
