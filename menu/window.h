// Text windows for the menu program: a rectangle of the screen with an optional border, its
// own attribute and its own text cursor. The menu uses two of them (the whole-screen frame
// and the box round the menu title) and these seven operations on them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/screen.h"

namespace md::menu {

struct Window {
    // Outer rectangle, border included (inclusive).
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::uint8_t attr = attr_normal;  // for clearing and for text written into the window
    std::uint8_t word_wrap = 0;       // kept for the descriptor's layout; the menu never wraps
    std::uint8_t page = 0;
    std::uint8_t border = 0;  // 0 none; 1 or 2 = inner rectangle that many cells inside
    // Filled by window_init.
    int inner_left = 0;
    int inner_top = 0;
    int inner_right = 0;
    int inner_bottom = 0;
    // Where the next character written by window_write goes.
    int cursor_col = 0;
    int cursor_row = 0;
};

// A full screen of character/attribute pairs, two bytes a cell, row by row.
inline constexpr std::size_t window_buffer_size = 2 * screen_rows * screen_cols;
using WindowBuffer = std::array<std::uint8_t, window_buffer_size>;

// The border characters in the order draw_border takes them: top-left, top, top-right,
// sides, bottom-left, bottom, bottom-right.
using BorderChars = std::array<std::uint8_t, 7>;
inline constexpr BorderChars double_border{201, 205, 187, 186, 200, 205, 188};

// Sets the inner rectangle from the outer one and the border width (above 2 counts as 2) and
// puts the window cursor at the inner top-left.
void window_init(Window& w);
// Copies the cells of the outer rectangle into the buffer and back, row by row.
void window_save(const Screen& screen, const Window& w, WindowBuffer& buffer);
void window_restore(Screen& screen, const Window& w, const WindowBuffer& buffer);
// Blanks the outer rectangle in the window's attribute; window and screen cursor go to the
// inner top-left.
void window_clear(Screen& screen, Window& w);
// Writes the border characters round the outer rectangle without changing attributes; does
// nothing for a window without a border.
void window_draw_border(Screen& screen, const Window& w, const BorderChars& chars);
// Writes text (up to a NUL) at the window cursor in the window's attribute, wrapping inside
// the inner rectangle and scrolling it up past its bottom row. A carriage return starts a new
// row, a line feed is skipped. The screen cursor follows the window cursor. A window without
// inner cells takes no text.
void window_write(Screen& screen, Window& w, std::string_view text);
// Moves the screen cursor to the window cursor.
void window_place_cursor(Screen& screen, const Window& w);

}  // namespace md::menu
