// VIEW HOBBY INFORMATION: the entries that the criteria choose, one after the other in file
// order, shown on the entry form.
#include "hobby/criteria.h"
#include "hobby/state.h"
#include "hobby/tables.h"
#include "ui/title_box.h"

namespace md::hobby {

namespace {

constexpr int view_entry = 1;
constexpr int return_entry = 2;

struct Review {
    Program& p;
    Console& c = p.console;
    FormBuffer& buffer = p.entry_buffer;
    PositionalStore store{entry_layout, p.entry_handle};

    // A prompt at (24,0) in reverse that waits at column for a key.
    void wait_prompt(std::string_view text, int column) {
        c.move(24, 0);
        c.clear_to_eol();
        c.write(text, attr_reverse);
        c.move(24, column);
        c.beep();
        c.read_key();
    }

    // Shows the entry in the record buffer and waits for a key; false for Esc.
    bool show() {
        entry_record_to_form(p.entry, buffer);
        show_record(c, entry_form, buffer);
        c.move(24, 0);
        c.clear_to_eol();
        c.write(continue_prompt, attr_reverse);
        const Field& f = entry_fields[efield_number];
        c.move(f.row, f.input_column);
        return c.read_key() != key::esc;
    }

    // The VIEW operation; returns when the view bar is due again.
    void view() {
        for (;;) {
            const std::optional<Query> query = ask_entry_criteria(p, review_prompts);
            if (!query) return;
            auto cursor = store.find(*query);
            bool shown = false;
            Match match;
            for (;;) {
                const Result step = cursor->next(match, p.entry);
                if (step.failed()) {
                    p.state.selection = return_entry;
                    bar_error(c, view_bar, return_entry, messages[step.message()]);
                    return;
                }
                if (step.not_found()) break;
                shown = true;
                if (!show()) return;
            }
            if (shown) return;
            if (query->kind == Query::Kind::number) {
                // A number that names no live entry: the criteria are asked again.
                wait_prompt(entry_not_found, entry_not_found_cursor);
                continue;
            }
            wait_prompt(no_records_found, no_records_cursor);
            return;
        }
    }

    void run() {
        StateRecord& s = p.state;
        draw_title_screen(c, review_title_screen);
        draw_hobby_line(p);
        s.selection = view_entry;
        for (;;) {
            draw_form(c, entry_form, view_bar);
            s.bar_key = static_cast<std::uint8_t>(run_bar(c, view_bar, s.selection));
            if (s.selection != view_entry) return;
            view();
        }
    }
};

}  // namespace

void entry_review_screen(Program& program) {
    Review review{program};
    review.run();
}

}  // namespace md::hobby
