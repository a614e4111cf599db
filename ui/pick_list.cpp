/*
 * Runs a paged list on the console: run reads one key at a time, moves the cursor within the page
 * or asks the PickSource for another page, and returns a PickEnd when the list stops. Page loads
 * go through take, which either shows the new page or sets the end reason and returns false. That
 * false travels back through down or up to run, which then returns the reason. The source holds
 * the row data and the marks; the list keeps just the row count and the cursor's row, both of
 * which refer to the page shown last.
 */
#include "ui/pick_list.h"

#include <algorithm>

namespace md {

namespace {

struct PickList {
    Console& c;
    const PickListLayout& layout;
    PickSource& source;
    int count = 0;    // rows of the page shown
    int current = 0;  // the cursor's row in the page

    void place_cursor() { c.move(layout.first_row + current, layout.cursor_column); }

    void write_mark(int i) {
        if (source.marked(i))
            c.write_at(layout.first_row + i, layout.mark_column, layout.mark, attr_reverse);
    }

    void show_page() {
        for (int r = layout.clear_from_row; r < screen_rows; ++r) {
            c.move(r, 0);
            c.clear_to_eol();
        }
        // Comes after the clearing, which runs to the bottom row and would wipe the prompt.
        c.write_at(24, 0, layout.prompt, attr_reverse);
        for (int i = 0; i < count; ++i) {
            source.draw_row(c, i, layout.first_row + i);
            write_mark(i);
        }
        // Last, so that the cursor ends on the current row wherever the drawing before it left it.
        place_cursor();
    }

    // Takes a freshly loaded page: shown with the cursor on its first row. False when the
    // list ends here.
    bool take(int loaded, PickEnd& end) {
        // Tested before the check below, which would also catch pick_failed (-1) and report it as
        // exhausted. Both early returns leave count and current alone, so they still describe the
        // page on screen.
        if (loaded == pick_failed) {
            end = PickEnd::failed;
            return false;
        }
        if (loaded <= 0) {
            end = PickEnd::exhausted;
            return false;
        }
        // Rows beyond the layout are cut off: 20 loaded with 14 rows in the layout gives a count
        // of 14.
        count = std::min(loaded, layout.rows);
        current = 0;
        show_page();
        return true;
    }

    bool down(PickEnd& end) {
        if (current + 1 < count) {
            ++current;
            place_cursor();
            return true;
        }
        return take(source.next_page(), end);
    }

    bool up(PickEnd& end) {
        if (current > 0) {
            --current;
            place_cursor();
            return true;
        }
        return take(source.previous_page(), end);
    }

    PickEnd run() {
        PickEnd end = PickEnd::exhausted;
        if (!take(source.first_page(), end)) return end;
        for (;;) {
            const int k = c.read_key();
            bool goes_on = true;
            switch (k) {
                case key::down:
                    goes_on = down(end);
                    break;
                case key::up:
                    goes_on = up(end);
                    break;
                case key::pgup:
                    if (current == 0) {
                        goes_on = up(end);
                    } else {
                        current = 0;
                        place_cursor();
                    }
                    break;
                case key::pgdn:
                    if (current == count - 1) {
                        goes_on = down(end);
                    } else {
                        current = count - 1;
                        place_cursor();
                    }
                    break;
                case key::esc:
                    return PickEnd::esc;
                case key::enter: {
                    const PickStep step = source.choose(c, current);
                    switch (step) {
                        case PickStep::stay:
                            write_mark(current);
                            place_cursor();
                            break;
                        // On the last row this loads the next page; if there is none, the list
                        // ends with exhausted, not chosen.
                        case PickStep::next_row:
                            write_mark(current);
                            goes_on = down(end);
                            break;
                        case PickStep::redraw:
                            show_page();
                            break;
                        case PickStep::end:
                            write_mark(current);
                            return PickEnd::chosen;
                    }
                    break;
                }
                default:
                    c.beep();
                    break;
            }
            if (!goes_on) return end;
        }
    }
};

}  // namespace

PickEnd run_pick_list(Console& console, const PickListLayout& layout, PickSource& source) {
    PickList list{console, layout, source};
    return list.run();
}

void draw_pick_columns(Console& console, int row, std::span<const std::uint8_t> record,
                       std::span<const PickColumn> columns) {
    for (const PickColumn& c : columns) {
        // Keeps the view below inside the record: offset 10 with width 5 needs 15 bytes, so a
        // 14-byte record skips the column.
        if (c.offset + c.width > record.size()) continue;
        const std::string_view text(reinterpret_cast<const char*>(record.data()) + c.offset,
                                    c.width);
        console.write_at(row, c.column, text);
    }
}

}  // namespace md
