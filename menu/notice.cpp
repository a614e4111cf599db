/*
 * Paints the table of notice lines over a cleared screen window, each line in the attribute its
 * look selects, then holds the screen until a key arrives.
 */
#include "menu/screens.h"
#include "menu/tables.h"
#include "menu/window.h"

namespace md::menu {

void show_notice(Console& console, MenuState& state) {
    window_clear(console.screen(), state.screen_window);
    for (const NoticeLine& line : notice_lines) {
        switch (line.look) {
            case NoticeLine::normal:
                console.write_at(line.row, line.column, line.text, state.attrs.normal);
                break;
            case NoticeLine::highlight:
                console.write_at(line.row, line.column, line.text, state.attrs.highlight);
                break;
            case NoticeLine::plain:
                // Keeps the attribute the clear left, like the address block always has.
                console.write_at(line.row, line.column, line.text);
                break;
        }
    }
    console.write_at(notice_continue_row, notice_continue_col, notice_continue,
                     state.attrs.message);
    console.read_key();
    // The prompt sits on row 24, below the screen window's last row 23, so no clear or restore of
    // that window would remove it.
    console.move(24, 0);
    console.clear_to_eol();
}

}  // namespace md::menu
