#include "ui/screen.h"

#include <algorithm>

namespace md {

void Screen::move(int row, int col) {
    wrap_pending_ = false;
    row_ = std::clamp(row, 0, screen_rows - 1);
    col_ = std::clamp(col, 0, screen_cols - 1);
}

void Screen::clear_screen() {
    cells_.fill(Cell{});
}

void Screen::clear_to_eol() {
    for (int c = col_; c < screen_cols; ++c)
        at(row_, c) = Cell{};
}

// Moves to column 0 of the next row, scrolling everything up one row from the bottom row.
void Screen::newline() {
    wrap_pending_ = false;
    col_ = 0;
    if (row_ < screen_rows - 1) {
        ++row_;
        return;
    }
    std::copy(cells_.begin() + screen_cols, cells_.end(), cells_.begin());
    std::fill(cells_.end() - screen_cols, cells_.end(), Cell{});
}

void Screen::emit(std::uint8_t ch, const std::uint8_t* attr) {
    if (ch == '\n') {
        newline();
        return;
    }
    // A character after column 79 continues on the next row. The wrap waits for that
    // character, so text that ends in column 79 of row 24 does not scroll the screen.
    if (wrap_pending_) newline();
    wrap_pending_ = false;
    Cell& cell = at(row_, col_);
    cell.ch = ch;
    if (attr != nullptr) cell.attr = *attr;
    if (col_ == screen_cols - 1)
        wrap_pending_ = true;
    else
        ++col_;
}

void Screen::write(std::string_view text, std::uint8_t attr) {
    for (char c : text) {
        if (c == '\0') break;
        emit(static_cast<std::uint8_t>(c), &attr);
    }
}

void Screen::write(std::string_view text) {
    for (char c : text) {
        if (c == '\0') break;
        emit(static_cast<std::uint8_t>(c), nullptr);
    }
}

void Screen::put(std::uint8_t ch) {
    emit(ch, nullptr);
}

SavedRect Screen::save(int top, int left, int bottom, int right) const {
    SavedRect rect{top, left, bottom, right, {}};
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            rect.cells.push_back(at(r, c));
    return rect;
}

void Screen::restore(const SavedRect& rect) {
    auto it = rect.cells.begin();
    for (int r = rect.top; r <= rect.bottom; ++r)
        for (int c = rect.left; c <= rect.right; ++c)
            at(r, c) = *it++;
}

std::string Screen::text(int row, int col, int len) const {
    std::string out;
    for (int c = col; c < col + len && c < screen_cols; ++c)
        out.push_back(static_cast<char>(at(row, c).ch));
    return out;
}

}  // namespace md
