// Title boxes: the double-line box with the suite and program titles that heads every screen.
// Where the box stands and where its lines go differ from program to program and from screen
// to screen, so a title screen is a table value (TitleScreen); the common geometry of the
// main menu and of sub-screens comes from main_title_screen and sub_title_screen.
#pragma once

#include <array>
#include <string_view>

#include "ui/console.h"
#include "ui/tables.h"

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

// A whole title screen: the box's rows and columns, up to three lines written inside it as
// plain text before the border (a line with an empty text is left out), and the version text
// of a main menu, written with attribute 7 (none when empty).
struct TitleScreen {
    int top;
    int bottom;
    int left;
    int right;
    std::array<PlacedText, 3> lines{};
    PlacedText version{};
};

// Clears the screen, writes the version text and draws the box with its lines.
void draw_title_screen(Console& console, const TitleScreen& title);

// The common main-menu screen: version at (0,65), suite title (3,22), program title (4,22),
// border rows 2-5, columns 14-67.
constexpr TitleScreen main_title_screen(std::string_view version, std::string_view program_title) {
    return {2, 5, 14, 67, {{{suite_title, 3, 22}, {program_title, 4, 22}, {}}}, {version, 0, 65}};
}

// The common sub-screen: suite title (2,22), program title (3,22), screen title (4,22),
// border rows 1-5, columns 14-67.
constexpr TitleScreen sub_title_screen(std::string_view program_title,
                                       std::string_view screen_title) {
    return {1, 5, 14, 67, {{{suite_title, 2, 22}, {program_title, 3, 22}, {screen_title, 4, 22}}}};
}

// The common main-menu box: clear screen, version at (0,65), suite title (3,22), program
// title (4,22), border rows 2-5, columns 14-67.
void draw_main_title_box(Console& console, std::string_view version,
                         std::string_view program_title);

// The common sub-screen box: clear screen, suite title (2,22), program title (3,22), screen
// title (4,22), border rows 1-5, columns 14-67.
void draw_sub_title_box(Console& console, std::string_view program_title,
                        std::string_view screen_title);

}  // namespace md
