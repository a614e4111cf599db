// The pick list: a page of up to 14 rows (vehicles, hobbies, recipe and drink names, the
// class, entree and type lists) with a cursor that the user moves over the rows and pages:
//
//   Down    next row; past the last row the next page (the list ends when there is none)
//   Up      previous row; on the first row the previous page (what that is belongs to the
//           program: the first page again, a step back in the index, the page before)
//   PgUp    the first row; on the first row as Up
//   PgDn    the last row; on the last row as Down
//   Esc     ends the list
//   Enter   the program's choice on the current row; it says how the list goes on
//   others  beep
//
// Showing a page clears the rows from clear_from_row to the bottom of the screen, writes the
// prompt on row 24 in reverse, has the program write each row, writes the mark ("SELECTED",
// reverse) on the rows that carry it and puts the cursor at the first row. A page that
// comes back empty is not shown: the screen stays as it was and the list ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/console.h"

namespace md {

struct PickListLayout {
    int first_row = 9;        // row of the page's first line
    int rows = 14;            // lines on a full page
    int cursor_column;        // the cursor stands at this column of the current row
    int mark_column;          // where the mark of a chosen row goes
    std::string_view prompt;  // row 24, column 0, reverse, while a page is shown
    std::string_view mark = "SELECTED";
    int clear_from_row = 9;  // first row cleared before a page is shown
};

// How the list goes on after Enter.
enum class PickStep {
    stay,      // the cursor stays on the row
    next_row,  // the cursor moves on as with Down
    redraw,    // the program drew over the screen: the page is shown again, same row
    end,       // the list ends
};

// The result of a page load that could not read its data.
inline constexpr int pick_failed = -1;

// What the program gives the list: its pages, how a row looks and what Enter does. The
// page loads return the number of rows now loaded (at most the layout's rows), 0 when there
// is no such page (the rows loaded before are then kept), or pick_failed.
class PickSource {
  public:
    virtual ~PickSource() = default;
    virtual int first_page() = 0;
    // The page after the current one, continuing from where the last load stopped.
    virtual int next_page() = 0;
    // The page shown for Up on the first row; the first page again unless the program says
    // otherwise.
    virtual int previous_page() { return first_page(); }
    // Writes row i of the loaded page at screen row (the list has cleared the row).
    virtual void draw_row(Console& console, int i, int row) = 0;
    // Whether row i carries the mark; asked when a page is shown and after every choice.
    virtual bool marked(int /*i*/) const { return false; }
    // Enter on row i.
    virtual PickStep choose(Console& console, int i) = 0;
};

enum class PickEnd {
    exhausted,  // no page before or after the one shown, or no row at all
    esc,        // Esc
    chosen,     // a choice ended the list
    failed,     // a page could not be read; the program shows its message
};

// Runs the list from the first page until it ends.
PickEnd run_pick_list(Console& console, const PickListLayout& layout, PickSource& source);

// A field of a row's record shown at a column: the bytes [offset, offset + width) of the
// record, as stored (blanks included).
struct PickColumn {
    int column;
    std::size_t offset;
    std::size_t width;
};

// Writes the columns of a record on a screen row (for draw_row); a column that lies beyond
// the record's bytes is left out.
void draw_pick_columns(Console& console, int row, std::span<const std::uint8_t> record,
                       std::span<const PickColumn> columns);

}  // namespace md
