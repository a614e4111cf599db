// Title boxes: the double-line box with the suite and program titles that heads every screen.
#pragma once

#include <string_view>

#include "common/console.h"
#include "common/tables.h"

namespace md {

// Box characters of code page 437.
inline constexpr std::uint8_t box_top_left = 201;
inline constexpr std::uint8_t box_top_right = 187;
inline constexpr std::uint8_t box_bottom_left = 200;
inline constexpr std::uint8_t box_bottom_right = 188;
inline constexpr std::uint8_t box_horizontal = 205;
inline constexpr std::uint8_t box_vertical = 186;

inline constexpr std::string_view suite_title = "           M E R I D A L E           ";
static_assert(suite_title.size() == 37);

// Draws the box's border and its texts (plain characters). Does not clear the screen.
void draw_title_box(Console& console, const TitleBox& box);

// The common main-menu box: clear screen, version at (0,65), suite title (3,22), program
// title (4,22), border rows 2-5, columns 14-67.
void draw_main_title_box(Console& console, std::string_view version,
                         std::string_view program_title);

// The common sub-screen box: clear screen, suite title (2,22), program title (3,22), screen
// title (4,22), border rows 1-5, columns 14-67.
void draw_sub_title_box(Console& console, std::string_view program_title,
                        std::string_view screen_title);

}  // namespace md
