// The drink program's printed pages as data: the drink list's page head, drink line and
// ingredient line, and the drink index's head. Pieces are separated by NUL bytes, which the
// printer sends and which take no column.
#pragma once

#include <string_view>

#include "drink/record.h"
#include "recipe/print.h"

namespace md::drink {

using namespace std::string_view_literals;
using recipe::line_piece;
using recipe::piece;
using recipe::record_piece;

inline constexpr std::string_view mixed_drink_title =
    "                          M I X E D   D R I N K\0\0"sv;
static_assert(mixed_drink_title.size() == 49);

// The drink list: its date line carries its own page number, as the drink index's does.
inline constexpr std::string_view list_titles[] = {mixed_drink_title,
                                                   recipe::information_print_title, ""};
inline constexpr std::string_view list_column_heading =
    "              RECIPE NAME                         TYPE";
static_assert(list_column_heading.size() == 54);

inline constexpr recipe::LinePiece drink_line[] = {
    piece("              \0"sv),
    record_piece({0, 35}),
    piece(" \0"sv),
    record_piece(type_field),
};
static_assert(recipe::line_width(drink_line) == 62);

inline constexpr std::string_view ingredient_heading =
    "QTY     MEASURE  INGREDIENT                          PREPARATION\0"sv;
static_assert(ingredient_heading.size() == 65);

inline constexpr recipe::LinePiece ingredient_line[] = {
    line_piece(0, 6),   piece("  \0"sv), line_piece(6, 7),   piece("  \0"sv),
    line_piece(13, 24), piece(" \0"sv),  line_piece(37, 36),
};
static_assert(recipe::line_width(ingredient_line) == 81);

inline constexpr recipe::RecipeListReport drink_list_report{
    .date_line = recipe::paged_date_line,
    .titles = list_titles,
    .column_heading = list_column_heading,
    .recipe_line = drink_line,
    .ingredient_heading = ingredient_heading,
    .ingredient_line = ingredient_line,
    .blocks_per_page = 2,
};

inline constexpr std::string_view drink_index_titles[] = {
    mixed_drink_title, recipe::information_print_title, "",
    "                          D R I N K   I N D E X\0"sv, ""};
static_assert(drink_index_titles[3].size() == 48);

inline constexpr recipe::NameIndexReport drink_index_report{
    .date_line = recipe::paged_date_line,
    .titles = drink_index_titles,
    .name_lines_per_page = 27,
};

}  // namespace md::drink
