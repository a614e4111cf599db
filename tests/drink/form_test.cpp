// The drink program's measure table and the moves of its 98-field form, as tables of cases.
#include <gtest/gtest.h>

#include <string>

#include "drink/record.h"
#include "recipe/form.h"

namespace md::drink {
namespace {

using recipe::leave_form;
using recipe::next_move;
using recipe::window_for;

TEST(DrinkMeasures, PluralsAndAbbreviationsByTheirOwnRows) {
    // The accepted column covers plurals, abbreviations with a period, a digit typed against the
    // word ("2dashes") and an all-blank field. Cut-off words such as "jig" and "bott" are refused,
    // and so is " cup", because of its leading blank.
    struct Case {
        const char* typed;
        bool accepted;
    } const cases[] = {
        {"       ", true}, {"cupful", true},   {"cups", true},    {"CUP", true},
        {"jiggers", true}, {"jigger", true},   {"ponies", true},  {"pony", true},
        {"bottles", true}, {"dashes", true},   {"2dashes", true}, {"oz.", true},
        {"ounces", true},  {"gallons", true},  {"gal.", true},    {"quarts", true},
        {"pt.", true},     {"fifths", true},   {"tenths", true},  {"lumps", true},
        {"cubes", true},   {"tbls", true},     {"tsp.", true},    {"twists", true},
        {"glasses", true}, {"drops", true},    {"pinches", true}, {"whole", true},
        {"<<<<<<<", true}, {"jig", false},     {"pon", false},    {"bott", false},
        {"quar", false},   {"tenth.", true},   {" cup", false},   {"lb", false},
        {"slice", false},  {"tumbler", false}, {"can", false},    {"dozen", false},
    };
    for (const Case& c : cases) {
        std::string field(c.typed);
        // Pads the text to the 7 characters of the form's measure field, so "cup" is checked as
        // "cup" and four blanks. No case is longer than 7, so nothing is cut off.
        field.resize(7, ' ');
        // An empty result means the measure was accepted.
        EXPECT_EQ(recipe::validate_measure(field, measures).empty(), c.accepted) << c.typed;
    }
}

TEST(DrinkForm, MovesByTheKeyThatEndedTheField) {
    constexpr int enter = key::enter, tab = key::tab, right = key::right, stab = key::shift_tab,
                  up = key::up, down = key::down;
    struct Case {
        const char* what;
        int field;
        // Either a key code or one of the exit codes: exit_filled when the field ended by being
        // full, exit_rejected when its value was refused.
        int key;
        // When changing, the name is out of reach: Home stops at the type, and Shift-Tab from the
        // type or Up from ingredient 1 leaves the form instead of going to field 0.
        bool changing;
        int next;
    } const cases[] = {
        {"Enter on the name", 0, enter, false, 1},
        {"Tab on the type to quantity 1", 1, tab, false, 2},
        {"Right on a quantity to its measure", 2, right, false, 3},
        {"filled measure to the ingredient", 3, exit_filled, false, 4},
        {"Enter on ingredient 1 to quantity 2", 4, enter, false, 6},
        {"Enter on ingredient 24 to preparation 1", 96, enter, false, 5},
        {"Enter on preparation 1 to preparation 2", 5, enter, false, 9},
        {"Enter on preparation 23 to preparation 24", 93, enter, false, 97},
        {"Enter on preparation 24 completes the form", 97, enter, false, leave_form},
        {"filled preparation 24 completes the form", 97, exit_filled, false, leave_form},
        {"Shift-Tab from quantity 1 to the type", 2, stab, false, 1},
        {"Shift-Tab from quantity 2 to ingredient 1", 6, stab, false, 4},
        {"Shift-Tab from preparation 5 to preparation 4", 21, stab, false, 17},
        {"Shift-Tab from preparation 1 to ingredient 1", 5, stab, false, 4},
        {"Shift-Tab from the type to the name", 1, stab, false, 0},
        {"Shift-Tab from the type when changing leaves", 1, stab, true, leave_form},
        {"Home", 50, key::home, false, 0},
        {"Home when changing goes to the type", 50, key::home, true, 1},
        {"End", 3, key::end, false, 5},
        {"PgUp", 70, key::pgup, false, 2},
        {"PgDn", 3, key::pgdn, false, 94},
        {"Up from preparation 1 leaves", 5, up, false, leave_form},
        {"Up from a line-2 measure to the line-1 measure", 7, up, false, 3},
        {"Up from ingredient 1 to the name", 4, up, false, 0},
        {"Up from ingredient 1 when changing leaves", 4, up, true, leave_form},
        {"Up from measure 1 leaves", 3, up, false, leave_form},
        {"Up from quantity 1 leaves", 2, up, false, leave_form},
        {"Up from the type leaves", 1, up, false, leave_form},
        {"Up from preparation 13 to preparation 12", 53, up, false, 49},
        {"Down from the name", 0, down, false, 2},
        {"Down from the type", 1, down, false, 2},
        {"Down from quantity 12 to quantity 13", 46, down, false, 50},
        {"Down from quantity 24 to preparation 1", 94, down, false, 5},
        {"Down from ingredient 24 to preparation 1", 96, down, false, 5},
        {"Down from preparation 24 to preparation 1", 97, down, false, 5},
        {"Down from preparation 23 to preparation 24", 93, down, false, 97},
        {"Left at the first position stays", 30, key::left, false, 30},
        {"a rejected value stays", 3, exit_rejected, false, 3},
        {"Esc leaves", 30, key::esc, false, leave_form},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_move(layout, c.field, c.key, c.changing), c.next) << c.what;
}

TEST(DrinkForm, TheWindowFollowsTheLineOfTheField) {
    struct Case {
        int field;
        int first_line;
    } const cases[] = {
        {0, 1}, {1, 1}, {2, 1}, {5, 1}, {46, 1}, {49, 1}, {50, 2}, {53, 2}, {94, 13}, {97, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_for(layout, c.field), c.first_line) << "field " << c.field;
}

}  // namespace
}  // namespace md::drink
