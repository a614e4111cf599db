#include "menu/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/scripted.h"

namespace md::menu {
namespace {

using md::test::attribute_runs;
using md::test::render;

Window make_window(int left, int top, int right, int bottom, std::uint8_t border,
                   std::uint8_t attr = 31) {
    Window w{
        .left = left, .top = top, .right = right, .bottom = bottom, .attr = attr, .border = border};
    window_init(w);
    return w;
}

TEST(Window, InitSetsInnerRectangleFromBorderWidth) {
    struct Case {
        std::uint8_t border;
        int inset;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}}) {
        Window w = make_window(10, 5, 40, 15, c.border);
        SCOPED_TRACE(c.border);
        EXPECT_EQ(w.inner_left, 10 + c.inset);
        EXPECT_EQ(w.inner_top, 5 + c.inset);
        EXPECT_EQ(w.inner_right, 40 - c.inset);
        EXPECT_EQ(w.inner_bottom, 15 - c.inset);
        EXPECT_EQ(w.cursor_col, w.inner_left);
        EXPECT_EQ(w.cursor_row, w.inner_top);
    }
}

TEST(Window, ClearBlanksOuterRectangleInItsAttributeAndHomesBothCursors) {
    Screen screen;
    screen.move(0, 0);
    for (int r = 0; r < screen_rows; ++r)
        screen.write(std::string(80, 'x'), 7);
    Window w = make_window(14, 8, 67, 10, 1);
    w.cursor_col = 30;
    window_clear(screen, w);
    for (int r = 8; r <= 10; ++r)
        EXPECT_EQ(attribute_runs(screen, r), "0-13:7 14-67:31 68-79:7") << r;
    EXPECT_EQ(screen.text(8, 13, 56), "x" + std::string(54, ' ') + "x");
    EXPECT_EQ(screen.line(7), std::string(80, 'x'));
    EXPECT_EQ(screen.line(11), std::string(80, 'x'));
    EXPECT_EQ(w.cursor_col, 15);
    EXPECT_EQ(w.cursor_row, 9);
    EXPECT_EQ(screen.row(), 9);
    EXPECT_EQ(screen.col(), 15);
}

TEST(Window, BorderGoesRoundOuterRectangleWithoutChangingAttributes) {
    Screen screen;
    Window w = make_window(2, 1, 7, 4, 1);
    screen.at(1, 2).attr = 112;
    window_draw_border(screen, w, double_border);
    EXPECT_EQ(screen.text(1, 2, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(screen.text(2, 2, 6), "\xBA    \xBA");
    EXPECT_EQ(screen.text(3, 2, 6), "\xBA    \xBA");
    EXPECT_EQ(screen.text(4, 2, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(screen.at(1, 2).attr, 112);
    EXPECT_EQ(attribute_runs(screen, 4), "0-79:7");

    Screen plain;
    Window none = make_window(2, 1, 7, 4, 0);
    window_draw_border(plain, none, double_border);
    EXPECT_EQ(render(plain), render(Screen{}));
}

TEST(Window, WriteWrapsInsideInnerRectangleAndHandlesReturns) {
    Screen screen;
    Window w = make_window(10, 2, 15, 6, 1, 116);  // inner: columns 11-14, rows 3-5
    window_write(screen, w, "abcdef\rgh");
    EXPECT_EQ(screen.text(3, 10, 6), " abcd ");
    EXPECT_EQ(screen.text(4, 10, 6), " ef   ");
    EXPECT_EQ(screen.text(5, 10, 6), " gh   ");
    EXPECT_EQ(attribute_runs(screen, 3), "0-10:7 11-14:116 15-79:7");
    EXPECT_EQ(screen.col(), 13);
    // The line feed is skipped; "ij" fills the last inner row, so the cursor goes past it
    // and the inner rectangle scrolls up one row.
    window_write(screen, w, "\nij");
    EXPECT_EQ(w.cursor_row, 5);
    EXPECT_EQ(w.cursor_col, 11);
    EXPECT_EQ(screen.text(3, 10, 6), " ef   ");
    EXPECT_EQ(screen.text(4, 10, 6), " ghij ");
    EXPECT_EQ(screen.text(5, 10, 6), "      ");
    EXPECT_EQ(attribute_runs(screen, 5), "0-10:7 11-14:116 15-79:7");
    EXPECT_EQ(screen.row(), 5);
    EXPECT_EQ(screen.col(), 11);
}

// A window too small to have an inner rectangle has no room for text: writing into it
// changes no cell, neither its border nor any cell outside the screen.
TEST(Window, WriteInWindowWithoutInnerRowsChangesNothing) {
    Screen screen;
    Window strip = make_window(10, 5, 20, 6, 1);  // inner rows 6-5: none
    window_draw_border(screen, strip, double_border);
    const Screen drawn = screen;
    window_write(screen, strip, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(render(screen), render(drawn));
    EXPECT_EQ(attribute_runs(screen, 5), "0-79:7");

    // A one-row window on the top row: its inner bottom row lies above the screen. The
    // screen is on the heap so that a sanitizer sees any write before its cells.
    auto top = std::make_unique<Screen>();
    Window line = make_window(0, 0, 9, 0, 1);
    window_write(*top, line, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(render(*top), render(Screen{}));

    // A window wholly above the screen has inner cells, but none of them on the screen.
    Window above = make_window(0, -6, 9, -2, 1);
    window_write(*top, above, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(render(*top), render(Screen{}));
}

TEST(Window, WriteStartsAtWindowCursorAndStopsAtNul) {
    Screen screen;
    Window w = make_window(0, 0, 79, 23, 1, 31);
    w.cursor_row = 13;
    w.cursor_col = 30;
    window_place_cursor(screen, w);
    EXPECT_EQ(screen.row(), 13);
    EXPECT_EQ(screen.col(), 30);
    window_write(screen, w, std::string_view("MENU\0tail", 9));
    EXPECT_EQ(screen.text(13, 30, 8), "MENU    ");
    EXPECT_EQ(screen.col(), 34);
}

TEST(Window, SaveAndRestoreCoverOnlyTheWindowRows) {
    Screen screen;
    Window w = make_window(0, 0, 79, 23, 1);
    screen.move(0, 0);
    screen.write("top", 31);
    screen.move(23, 77);
    screen.write("end", 116);
    WindowBuffer buffer{};
    window_save(screen, w, buffer);
    // Cells are stored as character and attribute, row by row: 24 rows of 80.
    EXPECT_EQ(buffer[0], 't');
    EXPECT_EQ(buffer[1], 31);
    EXPECT_EQ(buffer[2 * (23 * 80 + 79)], 'd');
    EXPECT_EQ(buffer[2 * (23 * 80 + 79) + 1], 116);
    EXPECT_EQ(buffer[2 * 24 * 80], 0);

    Screen before = screen;
    screen.clear_screen();
    screen.move(24, 0);
    screen.write("message", 11);
    window_restore(screen, w, buffer);
    for (int r = 0; r < 24; ++r) {
        EXPECT_EQ(screen.line(r), before.line(r)) << r;
        EXPECT_EQ(attribute_runs(screen, r), attribute_runs(before, r)) << r;
    }
    EXPECT_EQ(screen.text(24, 0, 7), "message");
    EXPECT_EQ(screen.at(24, 0).attr, 11);
}

}  // namespace
}  // namespace md::menu
