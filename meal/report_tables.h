// The meal program's printed pages as data: the meal schedule's page head, recipe line and
// ingredient line, the recipe index's head, and the shopping list's head and item line.
// Pieces are separated by NUL bytes, which the printer sends and which take no column.
#pragma once

#include <string_view>

#include "recipe/print.h"

namespace md::meal {

using namespace std::string_view_literals;
using recipe::line_piece;
using recipe::piece;
using recipe::record_piece;
using recipe::value_piece;

// The date line of the meal schedule and the shopping list, without a page number.
inline constexpr recipe::LinePiece schedule_date_line[] = {
    piece("DATE: \0"sv),
    value_piece(recipe::date_value, 8),
    piece("\0               \0M E R I D A L E              \0             \0  \0  "sv),
};
static_assert(recipe::line_width(schedule_date_line) == 81);

// The recipe index's date line, with the page number.
inline constexpr const auto& index_date_line = recipe::paged_date_line;

inline constexpr std::string_view meal_schedule_title =
    "                        M E A L   S C H E D U L E";
using recipe::information_print_title;
static_assert(meal_schedule_title.size() == 49);

inline constexpr std::string_view schedule_titles[] = {meal_schedule_title, information_print_title,
                                                       ""};
inline constexpr std::string_view schedule_column_heading =
    "SCHEDULE DATE RECIPE NAME                         CLASS      ENTREE     SERVES\0"sv;
static_assert(schedule_column_heading.size() == 79);

// The schedule entry's date and number served are the recipe line's values.
inline constexpr std::size_t entry_date_value = 0;
inline constexpr std::size_t entry_served_value = 1;
inline constexpr recipe::LinePiece schedule_recipe_line[] = {
    piece("   \0"sv), value_piece(entry_date_value, 8),
    piece("   \0"sv), record_piece({0, 35}),
    piece(" \0"sv),   record_piece({35, 10}),
    piece(" \0"sv),   record_piece({45, 10}),
    piece("   \0"sv), value_piece(entry_served_value, 3),
};
static_assert(recipe::line_width(schedule_recipe_line) == 82);

inline constexpr std::string_view schedule_ingredient_heading =
    "QTY     MEASURE  PREPARE   INGREDIENT                   PREPARATION";
static_assert(schedule_ingredient_heading.size() == 67);

inline constexpr recipe::LinePiece schedule_ingredient_line[] = {
    line_piece(0, 6), piece("\0  \0"sv),  line_piece(6, 7), piece("  \0"sv),    line_piece(13, 8),
    piece("  \0"sv),  line_piece(21, 15), piece(" \0"sv),   line_piece(36, 36),
};
static_assert(recipe::line_width(schedule_ingredient_line) == 84);

inline constexpr recipe::RecipeListReport meal_schedule_report{
    .date_line = schedule_date_line,
    .titles = schedule_titles,
    .column_heading = schedule_column_heading,
    .recipe_line = schedule_recipe_line,
    .ingredient_heading = schedule_ingredient_heading,
    .ingredient_line = schedule_ingredient_line,
    .blocks_per_page = 2,
};

inline constexpr std::string_view recipe_index_titles[] = {
    meal_schedule_title, information_print_title, "",
    "                         R E C I P E   I N D E X", ""};
static_assert(recipe_index_titles[3].size() == 48);

inline constexpr recipe::NameIndexReport recipe_index_report{
    .date_line = index_date_line,
    .titles = recipe_index_titles,
    .name_lines_per_page = 27,
};

// The shopping list.
inline constexpr int shopping_items_per_page = 51;
inline constexpr std::string_view shopping_head[] = {
    "                        S H O P P I N G   L I S T",
    information_print_title,
    "",
    "PURCH.                 RECIPE\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv,
    " QTY   INGREDIENT       QTY   MEASURE PREPARE  RECIPE NAME\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv,
    "",
};
static_assert(shopping_head[0].size() == 49 && shopping_head[3].size() == 79 &&
              shopping_head[4].size() == 79);

inline constexpr std::string_view purchase_mark = "______";
inline constexpr std::string_view no_purchase_mark = "      ";
// The item line's values: the purchase mark, and the entry's quantity and measure.
inline constexpr recipe::LinePiece shopping_item_line[] = {
    value_piece(0, 6), piece(" \0"sv), line_piece(21, 15),    piece(" \0"sv),
    value_piece(1, 6), piece(" \0"sv), value_piece(2, 7),     piece(" \0"sv),
    line_piece(13, 8), piece(" \0"sv), record_piece({0, 33}),
};
static_assert(recipe::line_width(shopping_item_line) == 85);

}  // namespace md::meal
