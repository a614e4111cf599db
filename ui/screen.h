// The screen model: 25 x 80 cells of a code page 437 character and an attribute byte, plus
// the one text cursor. Every console operation the programs use is a method here; the model
// does no I/O, so every screen can be checked cell by cell in tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace md {

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;

// Attributes the programs use.
inline constexpr std::uint8_t attr_normal = 7;
inline constexpr std::uint8_t attr_reverse = 112;
inline constexpr std::uint8_t attr_blink = 143;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = attr_normal;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A saved rectangle of cells (rows top..bottom, columns left..right, inclusive).
struct SavedRect {
    int top = 0, left = 0, bottom = -1, right = -1;
    std::vector<Cell> cells;
};

class Screen {
  public:
    Screen() { cells_.fill(Cell{}); }

    void move(int row, int col);
    void clear_screen();
    void clear_to_eol();
    // Writes text up to its end or its first NUL. The attributed form sets each cell's
    // attribute; the plain form keeps the attribute already in the cell.
    void write(std::string_view text, std::uint8_t attr);
    void write(std::string_view text);
    void put(std::uint8_t ch);
    void hide_cursor() { cursor_visible_ = false; }
    void show_cursor() { cursor_visible_ = true; }

    SavedRect save(int top, int left, int bottom, int right) const;
    void restore(const SavedRect& rect);

    int row() const { return row_; }
    int col() const { return col_; }
    bool cursor_visible() const { return cursor_visible_; }
    const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
    Cell& at(int row, int col) { return cells_[index(row, col)]; }

    // Test and debugging views: len characters of a row from col (as bytes), a whole row.
    std::string text(int row, int col, int len) const;
    std::string line(int row) const { return text(row, 0, screen_cols); }

  private:
    static int index(int row, int col) { return row * screen_cols + col; }
    void emit(std::uint8_t ch, const std::uint8_t* attr);
    void newline();

    std::array<Cell, screen_rows * screen_cols> cells_{};
    int row_ = 0;
    int col_ = 0;
    bool cursor_visible_ = true;
    bool wrap_pending_ = false;  // the last character went into column 79
};

}  // namespace md
