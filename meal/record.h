// The recipe record (1800 bytes in rcp00.dat) as the meal program's recipe layout: its name,
// class, entree and serves, then 24 ingredient lines of quantity, measure, prepare,
// ingredient and preparation; its 40-byte name index entry; and the measure table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "recipe/layout.h"
#include "storage/record_index.h"

namespace md::meal {

inline constexpr std::size_t record_size = 1800;
using Record = std::array<std::uint8_t, record_size>;

// The 40 rows of the measure table, the end marker last (it is matched like the others).
inline constexpr recipe::Measure measures[] = {
    {"       ", 7}, {"pinch", 5}, {"dash", 4},  {"drop", 4},    {"grain", 5},  {"tbl", 3},
    {"tsp", 3},     {"cup", 3},   {"oz", 2},    {"gal", 3},     {"qt", 2},     {"lb", 2},
    {"pt", 2},      {"can", 3},   {"slice", 5}, {"stick", 5},   {"scoop", 5},  {"doz", 3},
    {"fifth", 5},   {"cube", 4},  {"stalk", 5}, {"bunch", 5},   {"whole", 5},  {"large", 5},
    {"medium", 5},  {"small", 5}, {"strip", 5}, {"ounce", 5},   {"gallon", 6}, {"quart", 5},
    {"pound", 5},   {"pint", 4},  {"dozen", 5}, {"clove", 5},   {"sprig", 5},  {"pkg", 3},
    {"env", 3},     {"box", 3},   {"loaf", 4},  {"<<<<<<<", 7},
};
static_assert(std::size(measures) == 40);

// The measure field's check, over the meal program's table.
std::string_view measure_check(FieldSlot& slot);

// Name, class, entree and serves on row 8.
inline constexpr recipe::RecipeField header_fields[] = {
    {0, 35, 3},
    {35, 10, 45},
    {45, 10, 58},
    {55, 3, 71, recipe::serves_check},
};
// Within each 72-byte line: quantity, measure, prepare, ingredient, preparation.
inline constexpr recipe::RecipeField line_fields[] = {
    {0, 6, 1, recipe::quantity_check},
    {6, 7, 8, measure_check},
    {13, 8, 16},
    {21, 15, 25},
    {36, 36, 42},
};

inline constexpr recipe::RecipeLayout layout{
    .record_size = record_size,
    .header = header_fields,
    .lines_offset = 58,
    .line_size = 72,
    .line = line_fields,
    .filler = {1786, 14},
    .filler_byte = 0,
    .screen = {" RECIPE NAME                     CLASS        ENTREE    SERVE",
               " [                                   ]     [          ] [          ] [   ]",
               "QTY    MEASURE PREPARE  INGREDIENT                   PREPARATION"},
};
static_assert(layout.lines_offset + recipe::line_count * layout.line_size == layout.filler.offset);
static_assert(layout.filler.offset + layout.filler.width == record_size);
static_assert(recipe::field_count(layout) == 124);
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

}  // namespace md::meal
