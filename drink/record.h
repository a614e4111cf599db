// The drink record (1850 bytes in drk00.dat) as the drink program's recipe layout: its name
// and type, then 24 ingredient lines of quantity, measure, ingredient and preparation, then
// 53 blanks; its 40-byte name index entry; and the measure table with its plural forms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "recipe/layout.h"
#include "storage/record_index.h"

namespace md::drink {

inline constexpr std::size_t record_size = 1850;
using Record = std::array<std::uint8_t, record_size>;

// The 55 rows of the measure table, the end marker last (it is matched like the others).
// "cups" compares three characters, so cupful is a measure too.
inline constexpr recipe::Measure measures[] = {
    {"       ", 7}, {"dash", 4},   {"dashes", 6}, {"cup", 3},     {"cups", 3},   {"oz", 2},
    {"oz.", 3},     {"ozs", 3},    {"ounce", 5},  {"ounces", 6},  {"gallon", 6}, {"gallons", 7},
    {"gal", 3},     {"gal.", 4},   {"gals", 4},   {"qt", 2},      {"qt.", 3},    {"qts", 3},
    {"quart", 5},   {"quarts", 6}, {"pint", 4},   {"pints", 5},   {"pt", 2},     {"pt.", 3},
    {"pts", 3},     {"fifth", 5},  {"fifths", 6}, {"tenth", 5},   {"tenths", 6}, {"jigger", 6},
    {"jiggers", 7}, {"pony", 4},   {"ponies", 6}, {"whole", 5},   {"lumps", 5},  {"lump", 4},
    {"cube", 4},    {"cubes", 5},  {"tbl.", 4},   {"tbl", 3},     {"tbls", 4},   {"tsp", 3},
    {"tsp.", 4},    {"tsps", 4},   {"twist", 5},  {"twists", 6},  {"glass", 5},  {"glasses", 7},
    {"drop", 4},    {"drops", 5},  {"pinch", 5},  {"pinches", 7}, {"bottle", 6}, {"bottles", 7},
    {"<<<<<<<", 7},
};
static_assert(std::size(measures) == 55);

// The measure field's check, over the drink program's table.
std::string_view measure_check(FieldSlot& slot);

// Name and type on row 8.
inline constexpr recipe::RecipeField header_fields[] = {
    {0, 35, 3},
    {35, 10, 54},
};
// Within each 73-byte line: quantity, measure, ingredient, preparation.
inline constexpr recipe::RecipeField line_fields[] = {
    {0, 6, 1, recipe::quantity_check},
    {6, 7, 8, measure_check},
    {13, 24, 16},
    {37, 36, 42},
};

inline constexpr TextField type_field{35, 10};

inline constexpr recipe::RecipeLayout layout{
    .record_size = record_size,
    .header = header_fields,
    .lines_offset = 45,
    .line_size = 73,
    .line = line_fields,
    .filler = {1797, 53},
    .filler_byte = ' ',
    .screen = {" DRINK  NAME                               TYPE",
               " [                                   ]              [          ]",
               "QTY    MEASURE INGREDIENT                            PREPARATION"},
};
static_assert(layout.lines_offset + recipe::line_count * layout.line_size == layout.filler.offset);
static_assert(layout.filler.offset + layout.filler.width == record_size);
static_assert(recipe::field_count(layout) == 98);
// The brackets of row 8 stand just around each header field's input area.
static_assert([] {
    for (const auto& f : header_fields) {
        const auto open = static_cast<std::size_t>(f.column - 2);
        const auto close = static_cast<std::size_t>(f.column) - 1 + f.width;
        if (layout.screen.brackets[open] != '[' || layout.screen.brackets[close] != ']')
            return false;
    }
    return true;
}());

inline constexpr IndexLayout index_layout = recipe::name_index_layout(record_size);

}  // namespace md::drink
