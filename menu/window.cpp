#include "menu/window.h"

#include <algorithm>

namespace md::menu {

namespace {

// The outer rectangle clipped to the screen, so that no descriptor can reach outside the
// cells or overrun the buffer.
struct Span {
    int left, top, right, bottom;
};

Span clipped(const Window& w) {
    return {std::max(w.left, 0), std::max(w.top, 0), std::min(w.right, screen_cols - 1),
            std::min(w.bottom, screen_rows - 1)};
}

// Scrolls the inner rectangle up one row and blanks its bottom row in the window's attribute.
void scroll_inner(Screen& screen, const Window& w) {
    int left = std::max(w.inner_left, 0), right = std::min(w.inner_right, screen_cols - 1);
    int top = std::max(w.inner_top, 0), bottom = std::min(w.inner_bottom, screen_rows - 1);
    if (left > right || top > bottom) return;  // no inner cell on the screen
    for (int r = top; r < bottom; ++r)
        for (int c = left; c <= right; ++c)
            screen.at(r, c) = screen.at(r + 1, c);
    for (int c = left; c <= right; ++c)
        screen.at(bottom, c) = Cell{' ', w.attr};
}

// Starts the next row of the inner rectangle, scrolling when the cursor leaves its bottom.
void new_row(Screen& screen, Window& w) {
    w.cursor_col = w.inner_left;
    if (w.cursor_row < w.inner_bottom) {
        ++w.cursor_row;
        return;
    }
    w.cursor_row = w.inner_bottom;
    scroll_inner(screen, w);
}

}  // namespace

void window_init(Window& w) {
    int inset = std::min<int>(w.border, 2);
    w.inner_left = w.left + inset;
    w.inner_top = w.top + inset;
    w.inner_right = w.right - inset;
    w.inner_bottom = w.bottom - inset;
    w.cursor_col = w.inner_left;
    w.cursor_row = w.inner_top;
}

void window_save(const Screen& screen, const Window& w, WindowBuffer& buffer) {
    Span s = clipped(w);
    std::size_t i = 0;
    for (int r = s.top; r <= s.bottom; ++r) {
        for (int c = s.left; c <= s.right; ++c) {
            const Cell& cell = screen.at(r, c);
            buffer[i++] = cell.ch;
            buffer[i++] = cell.attr;
        }
    }
}

void window_restore(Screen& screen, const Window& w, const WindowBuffer& buffer) {
    Span s = clipped(w);
    std::size_t i = 0;
    for (int r = s.top; r <= s.bottom; ++r) {
        for (int c = s.left; c <= s.right; ++c) {
            Cell& cell = screen.at(r, c);
            cell.ch = buffer[i++];
            cell.attr = buffer[i++];
        }
    }
}

void window_clear(Screen& screen, Window& w) {
    Span s = clipped(w);
    for (int r = s.top; r <= s.bottom; ++r)
        for (int c = s.left; c <= s.right; ++c)
            screen.at(r, c) = Cell{' ', w.attr};
    w.cursor_col = w.inner_left;
    w.cursor_row = w.inner_top;
    window_place_cursor(screen, w);
}

void window_draw_border(Screen& screen, const Window& w, const BorderChars& chars) {
    if (w.border == 0) return;
    Span s = clipped(w);
    auto put = [&](int r, int c, std::uint8_t ch) { screen.at(r, c).ch = ch; };
    for (int c = s.left + 1; c < s.right; ++c) {
        put(s.top, c, chars[1]);
        put(s.bottom, c, chars[5]);
    }
    for (int r = s.top + 1; r < s.bottom; ++r) {
        put(r, s.left, chars[3]);
        put(r, s.right, chars[3]);
    }
    put(s.top, s.left, chars[0]);
    put(s.top, s.right, chars[2]);
    put(s.bottom, s.left, chars[4]);
    put(s.bottom, s.right, chars[6]);
}

void window_write(Screen& screen, Window& w, std::string_view text) {
    // A window whose border leaves no inner cells has nowhere to put text or to scroll.
    if (w.inner_left > w.inner_right || w.inner_top > w.inner_bottom) {
        window_place_cursor(screen, w);
        return;
    }
    for (char c : text) {
        if (c == '\0') break;
        if (c == '\n') continue;
        if (c == '\r') {
            new_row(screen, w);
            continue;
        }
        if (w.cursor_row >= 0 && w.cursor_row < screen_rows && w.cursor_col >= 0 &&
            w.cursor_col < screen_cols)
            screen.at(w.cursor_row, w.cursor_col) = Cell{static_cast<std::uint8_t>(c), w.attr};
        if (++w.cursor_col > w.inner_right) new_row(screen, w);
    }
    window_place_cursor(screen, w);
}

void window_place_cursor(Screen& screen, const Window& w) {
    screen.move(w.cursor_row, w.cursor_col);
}

}  // namespace md::menu
