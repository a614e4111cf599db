#include "address/state.h"
#include "address/tables.h"
#include "ui/bar.h"
#include "ui/title_box.h"

namespace md::address {

// COMPRESS NAME & ADDRESS FILE: the file is compressed in place. The live records and a new
// index of them are written beside the old files and flushed, and only then is each renamed
// over its old file, so a failure at any step leaves the old pair or the new one. A failure
// shows its message and the main menu comes back; the next choice opens what is closed.
void compress_screen(Program& p) {
    Console& c = p.console;
    StateRecord& s = p.state;
    s.done = false;
    draw_title_screen(c, compress_title_screen);
    draw_bar(c, compress_bar);
    s.selection = act_entry;
    s.bar_key = static_cast<std::uint8_t>(run_bar(c, compress_bar, s.selection));
    if (s.selection == return_entry) return;

    c.write_at(compress_in_progress.row, compress_in_progress.column, compress_in_progress.text,
               attr_reverse);
    c.move(compress_in_progress.row, compress_in_progress.column);
    c.beep();
    const CompressResult result = p.store.compress_in_place();
    if (result.outcome.failed()) {
        unhighlight_entry(c, compress_bar, s.selection);
        s.selection = return_entry;
        c.error_prompt(messages[result.outcome.message()]);
        return;
    }
    c.move(compress_in_progress.row, compress_in_progress.column);
    c.clear_to_eol();
    c.write_at(compress_completed.row, compress_completed.column, compress_completed.text,
               attr_normal);
    unhighlight_entry(c, compress_bar, s.selection);
    s.selection = return_entry;
    highlight_entry(c, compress_bar, s.selection);
    c.read_key();
}

}  // namespace md::address
