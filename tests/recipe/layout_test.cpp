// The recipe layout description: the descriptor table of both tracks, where each field lies
// in the record, the field checks as tables of inputs, and the name order.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "meal/record.h"
#include "recipe/layout.h"
#include "tests/recipe/drink_shape.h"

namespace md::recipe {
namespace {

using meal::layout;
using test::drink_layout;

// These tests hold the layout functions to tables of known answers: descriptor, field_count,
// record_field and reset_record for two record shapes, then the serves, quantity and measure
// checks, then compare_names. The meal layout comes from the program itself and the drink layout
// from the test support header, and both go through the same functions, so a result that fitted
// just one shape would show. The cases share no state, and a failing row names its field number or
// its quoted input.
struct DescriptorCase {
    int field;
    FieldDescriptor want;
};

void expect_descriptors(const RecipeLayout& l, std::span<const DescriptorCase> cases) {
    for (const auto& c : cases) {
        const FieldDescriptor d = descriptor(l, c.field);
        EXPECT_EQ(d.next, c.want.next) << "field " << c.field;
        EXPECT_EQ(d.previous, c.want.previous) << "field " << c.field;
        EXPECT_EQ(d.row, c.want.row) << "field " << c.field;
        EXPECT_EQ(d.column, c.want.column) << "field " << c.field;
        EXPECT_EQ(d.length, c.want.length) << "field " << c.field;
    }
}

TEST(RecipeLayout, MealDescriptorsRunOnTwoTracks) {
    const DescriptorCase cases[] = {
        {0, {1, 0, 8, 3, 35}},   {1, {1, 1, 8, 45, 10}},       {2, {1, 1, 8, 58, 10}},
        {3, {1, 1, 8, 71, 3}},   {4, {1, 1, 11, 1, 6}},        {5, {1, 1, 11, 8, 7}},
        {6, {1, 1, 11, 16, 8}},  {7, {2, 1, 11, 25, 15}},      {8, {5, 1, 11, 42, 36}},
        {9, {1, 2, 12, 1, 6}},   {13, {5, 5, 12, 42, 36}},     {59, {1, 2, 22, 1, 6}},
        {64, {1, 2, 22, 1, 6}},  {117, {2, 1, 22, 25, 15}},    {118, {5, 5, 22, 42, 36}},
        {119, {1, 2, 22, 1, 6}}, {122, {-114, 1, 22, 25, 15}}, {123, {1, 5, 22, 42, 36}},
    };
    expect_descriptors(layout, cases);
    // Four heading fields and 24 lines of five give 4 + 24 * 5 = 124, so the last field is 123.
    EXPECT_EQ(field_count(layout), 124);
}

// A drink has two heading fields and four fields a line, so the same rules give other distances:
// field 4 steps 2 to field 6, field 5 steps 4 to field 9, and field 96 steps back 91 to field 5.
TEST(RecipeLayout, DrinkDescriptorsComeFromItsOwnDescription) {
    const DescriptorCase cases[] = {
        {0, {1, 0, 8, 3, 35}},    {1, {1, 1, 8, 54, 10}},  {2, {1, 1, 11, 1, 6}},
        {3, {1, 1, 11, 8, 7}},    {4, {2, 1, 11, 16, 24}}, {5, {4, 1, 11, 42, 36}},
        {6, {1, 2, 12, 1, 6}},    {9, {4, 4, 12, 42, 36}}, {96, {-91, 1, 22, 16, 24}},
        {97, {1, 4, 22, 42, 36}},
    };
    expect_descriptors(drink_layout, cases);
}

TEST(RecipeLayout, FieldsLieWhereTheRecordHoldsThem) {
    struct Case {
        const RecipeLayout* l;
        int field;
        std::size_t offset;
        std::size_t width;
    };
    const Case cases[] = {
        {&layout, 0, 0, 35},
        {&layout, 3, 55, 3},
        {&layout, 4, 58, 6},
        {&layout, 8, 58 + 36, 36},
        {&layout, 9, 58 + 72, 6},
        {&layout, 122, 58 + 72 * 23 + 21, 15},
        {&layout, 123, 58 + 72 * 23 + 36, 36},
        {&drink_layout, 1, 35, 10},
        {&drink_layout, 4, 45 + 13, 24},
        {&drink_layout, 97, 45 + 73 * 23 + 37, 36},
    };
    for (const auto& c : cases) {
        const TextField f = record_field(*c.l, c.field);
        EXPECT_EQ(f.offset, c.offset) << "field " << c.field;
        EXPECT_EQ(f.width, c.width) << "field " << c.field;
    }
}

TEST(RecipeLayout, ResetRecordBlanksTextAndWritesTheFiller) {
    std::array<std::uint8_t, 1800> meal{};
    // Starting from 'x' shows any byte the reset leaves untouched. The text ends at 58 + 24 * 72 =
    // 1786, and the last 14 bytes must become NUL, not blank.
    meal.fill('x');
    reset_record(layout, meal);
    EXPECT_EQ(std::string(meal.begin(), meal.begin() + 1786), std::string(1786, ' '));
    EXPECT_EQ(std::string(meal.begin() + 1786, meal.end()), std::string(14, '\0'));
    std::array<std::uint8_t, 1850> drink{};
    // A drink's fields end at 45 + 24 * 73 = 1797, yet the blanks must run on to 1850.
    reset_record(drink_layout, drink);
    EXPECT_EQ(std::string(drink.begin(), drink.end()), std::string(1850, ' '));
}

TEST(RecipeChecks, Serves) {
    // Digits start in the first position and only blanks may follow them; an empty field passes.
    const std::pair<std::string_view, bool> cases[] = {
        {"   ", true},  {"4  ", true},  {"12 ", true},  {"120", true},
        {" 4 ", false}, {"4 2", false}, {"a  ", false}, {"4a ", false},
    };
    for (auto [field, ok] : cases)
        EXPECT_EQ(validate_serves(field).empty(), ok) << "'" << field << "'";
    EXPECT_EQ(validate_serves("x  "), "Enter number served");
}

TEST(RecipeChecks, Quantity) {
    // A whole number may fill all six positions. A fraction needs a digit on both sides of the
    // slash and just one below it, so 1/16 fails. After a whole number and a blank the upper part
    // is one digit too: 1 1/2 passes, 1 12/3 does not.
    const std::pair<std::string_view, bool> cases[] = {
        {"      ", true},  {"2     ", true},  {"12    ", true},  {"250   ", true},
        {"123456", true},  {"1/2   ", true},  {"3/4   ", true},  {"11/2  ", true},
        {"1 1/2 ", true},  {"12 3/4", true},  {"1     ", true},  {" 1    ", false},
        {"1 2   ", false}, {"1/2 a ", false}, {"100/3 ", false}, {"1/16  ", false},
        {"1/    ", false}, {"1 12/3", false}, {"12a   ", false}, {"1234 5", false},
        {"1 1/23", false}, {"/2    ", false}, {"1-2   ", false},
    };
    for (auto [field, ok] : cases)
        EXPECT_EQ(validate_quantity(field).empty(), ok) << "'" << field << "'";
    EXPECT_EQ(validate_quantity("x     "), "Enter quantity - n..n (n/n)");
}

TEST(RecipeChecks, MeasureFoldsCaseDropsDigitsAndComparesLeadingCharacters) {
    // With its digits dropped, 2cup is judged as cup and 12 as a blank field, so both pass. A
    // leading blank is not skipped, and too short a beginning such as cu or medi fails.
    const std::pair<std::string_view, bool> cases[] = {
        {"       ", true},  {"cup    ", true},  {"Cups   ", true},  {"CUP    ", true},
        {"2cup   ", true},  {"tsp.   ", true},  {"pinches", true},  {"slices ", true},
        {"mediu  ", true},  {"medium ", true},  {"gallon ", true},  {"<<<<<<<", true},
        {"oz     ", true},  {" cup   ", false}, {"cu     ", false}, {"galon  ", true},
        {"medi   ", false}, {"spoon  ", false}, {"12     ", true},  {"ga     ", false},
    };
    for (auto [field, ok] : cases)
        EXPECT_EQ(validate_measure(field, meal::measures).empty(), ok) << "'" << field << "'";
    EXPECT_EQ(validate_measure("spoon  ", meal::measures), "Unknown measure - reenter");
    // Another program's table decides for its own fields.
    EXPECT_TRUE(validate_measure("jiggers", test::drink_measures).empty());
    EXPECT_FALSE(validate_measure("jiggers", meal::measures).empty());
}

TEST(RecipeNames, CompareAsUnsignedBytesOverAllThirtyFiveBytes) {
    // compare_names gets bare pointers with no length, so both names are filled to 35 bytes before
    // the call.
    auto name = [](std::string_view s) {
        std::string n(s);
        n.resize(35, ' ');
        return n;
    };
    auto cmp = [&](std::string_view a, std::string_view b) {
        const std::string x = name(a), y = name(b);
        return compare_names(reinterpret_cast<const std::uint8_t*>(x.data()),
                             reinterpret_cast<const std::uint8_t*>(y.data()));
    };
    EXPECT_EQ(cmp("Soup", "Soup"), 0);
    EXPECT_EQ(cmp("Soup", "soup"), -1);  // upper case before lower case
    EXPECT_EQ(cmp("zebra", "Apple"), 1);
    EXPECT_EQ(cmp("Pie", "Pie crust"), -1);  // a blank before any letter
    EXPECT_EQ(cmp("Caf\xe9", "Cafe"), 1);    // bytes above 127 after the letters
    const std::string a = name("x") + "";
    std::string b = a;
    // The names differ at index 34 alone, a blank against 'z', so a comparison that stopped one
    // byte early would give 0.
    b[34] = 'z';  // the last byte counts too
    EXPECT_EQ(compare_names(reinterpret_cast<const std::uint8_t*>(a.data()),
                            reinterpret_cast<const std::uint8_t*>(b.data())),
              -1);
}

}  // namespace
}  // namespace md::recipe
