// match_ingredients as a table over the meal program's layout and a drink-shaped one (24-byte
// ingredient fields), and the search terms taken from the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meal/record.h"
#include "recipe/selection.h"
#include "tests/meal/session.h"
#include "tests/recipe/drink_shape.h"

namespace md::recipe {
namespace {

using meal::test::Line;
using meal::test::padded;

std::vector<std::uint8_t> meal_recipe(const std::vector<std::string_view>& ingredients) {
    std::vector<Line> lines(24, Line{"", "", "", "", ""});
    for (std::size_t i = 0; i < ingredients.size(); ++i)
        lines[i == 2 ? 23 : i] = {"1", "", "", ingredients[i], ""};  // the third on line 24
    const std::string r = meal::test::recipe("Test", "", "", "2", lines);
    return {r.begin(), r.end()};
}

std::vector<std::string> terms_of(const std::vector<std::string_view>& words, std::size_t width) {
    std::vector<std::string> out;
    for (auto w : words)
        out.push_back(padded(w, width));
    return out;
}

TEST(MatchIngredients, WholeWordsInAnyCaseForEveryTerm) {
    struct Case {
        std::vector<std::string_view> ingredients;
        std::vector<std::string_view> terms;
        // The terms may be met in any order and on different lines, but each must equal a whole
        // word: tomato does not find tomatoes. An empty list of terms asks for nothing and so
        // matches.
        bool match;
    } cases[] = {
        {{"Large egg", "flour sifted"}, {"egg", "flour"}, true},
        {{"Large egg", "flour, sifted"}, {"egg", "flour"}, false},  // the comma is the word's
        {{"tomatoes"}, {"tomato"}, false},
        {{"Large egg"}, {"large egg"}, false},  // a term with a blank never matches
        {{"EGGS"}, {"eggs"}, true},
        {{"sugar", "salt", "  brown   rice"}, {"rice", "salt"}, true},  // line 24, blank runs
        {{"sugar"}, {"sugar", "salt"}, false},
        {{"abcdefghijklmno"}, {"abcdefghijklmno"}, true},  // a word filling the field
        {{"egg"}, {}, true},
    };
    for (const Case& c : cases) {
        const auto record = meal_recipe(c.ingredients);
        EXPECT_EQ(match_ingredients(record, meal::layout, terms_of(c.terms, 15)), c.match)
            << c.ingredients[0] << " / " << (c.terms.empty() ? "" : c.terms[0]);
    }
}

TEST(MatchIngredients, ADrinkComparesOverItsOwnWidth) {
    std::string r(1850, ' ');
    r.replace(45 + 13, 24, padded("Lime juice, fresh", 24));
    const std::vector<std::uint8_t> drink(r.begin(), r.end());
    EXPECT_TRUE(match_ingredients(drink, test::drink_layout, terms_of({"lime"}, 24)));
    EXPECT_FALSE(match_ingredients(drink, test::drink_layout, terms_of({"juice"}, 24)));
    // The word fresh covers bytes 12 to 16 of the field. Cut at a meal's 15 bytes it would be fre
    // and not match.
    EXPECT_TRUE(match_ingredients(drink, test::drink_layout, terms_of({"fresh"}, 24)));
}

TEST(SearchTerms, LinesFromTheFirstUpToABlankOneInLowerCase) {
    FormBuffer buffer(124, 36, ExitKeys::shared);
    buffer.set_text(static_cast<std::size_t>(line_field(meal::layout, 1, 3)), "Egg");
    buffer.set_text(static_cast<std::size_t>(line_field(meal::layout, 3, 3)), "flour");
    EXPECT_EQ(search_terms(meal::layout, buffer), terms_of({"egg"}, 15));
    buffer.set_text(static_cast<std::size_t>(line_field(meal::layout, 2, 3)), "MILK");
    EXPECT_EQ(search_terms(meal::layout, buffer), terms_of({"egg", "milk", "flour"}, 15));
}

}  // namespace
}  // namespace md::recipe
