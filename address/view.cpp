#include "address/names.h"
#include "address/state.h"
#include "address/tables.h"
#include "ui/title_box.h"

namespace md::address {

namespace {

// One prompt: a name is looked for and its records shown one at a time; Esc ends the
// screen. ALL shows every record and brings the bar back (with RETURN after Esc).
void prompt(Program& p) {
    StateRecord& s = p.state;
    const NameAnswer answer = ask_name(p, view_prompt);
    if (answer == NameAnswer::empty) {
        s.bar_key = 0;
        s.done = true;
        return;
    }
    walk_names(p, answer, view_bar, [&p] {
        Console& c = p.console;
        c.move(24, 0);
        c.clear_to_eol();
        c.write(continue_text, attr_reverse);
        c.move(form_fields[field_name].row, form_fields[field_name].input_column);
        if (c.read_key() != key::esc) return true;
        p.state.selection = return_entry;
        return false;
    });
    if (answer == NameAnswer::all) {
        s.bar_key = 0;
        s.done = true;
    }
}

}  // namespace

void view_screen(Program& p) {
    StateRecord& s = p.state;
    s.selection = act_entry;
    draw_title_screen(p.console, sub_title_screen(review_program_line, view_title));
    for (;;) {
        s.done = false;
        draw_form(p.console, form, view_bar);
        s.bar_key = static_cast<std::uint8_t>(run_bar(p.console, view_bar, s.selection));
        if (s.selection == return_entry) return;
        do {
            prompt(p);
        } while (s.bar_key == key::enter && s.selection != return_entry);
        if (s.bar_key == key::enter) return;  // Esc or a failure during a name search
    }
}

}  // namespace md::address
