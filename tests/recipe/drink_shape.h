// A drink-shaped recipe layout for the tests: 1850-byte records of a name and a type and 24
// lines of 73 bytes at offset 45 (quantity, measure, ingredient, preparation), no serves. It
// shows that a second program plugs in with its description alone.
#pragma once

#include "recipe/layout.h"

namespace md::test {

inline constexpr recipe::Measure drink_measures[] = {{"       ", 7}, {"jigger", 6}, {"cups", 3}};
inline std::string_view drink_measure_check(FieldSlot& slot) {
    return recipe::validate_measure(slot.chars(7), drink_measures);
}
inline constexpr recipe::RecipeField drink_header[] = {{0, 35, 3}, {35, 10, 54}};
inline constexpr recipe::RecipeField drink_line[] = {
    {0, 6, 1, recipe::quantity_check}, {6, 7, 8, drink_measure_check}, {13, 24, 16}, {37, 36, 42}};
inline constexpr recipe::RecipeLayout drink_layout{
    .record_size = 1850,
    .header = drink_header,
    .lines_offset = 45,
    .line_size = 73,
    .line = drink_line,
    .filler = {1797, 53},
    .filler_byte = ' ',
    .screen = {" DRINK  NAME                               TYPE",
               " [                                   ]              [          ]",
               "QTY    MEASURE INGREDIENT                            PREPARATION"},
};
static_assert(recipe::field_count(drink_layout) == 98);

}  // namespace md::test
