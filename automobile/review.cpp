// VIEW TRANSACTION INFORMATION: one transaction by its number, or every live one in file
// order, shown on the transaction form.
#include "automobile/state.h"
#include "automobile/tables.h"
#include "storage/bytes.h"
#include "ui/title_box.h"

namespace md::automobile {

namespace {

constexpr int view_entry = 1;

struct Review {
    Program& p;
    Console& c = p.console;
    FormBuffer& buffer = p.transaction_buffer;
    PositionalStore store{transaction_layout, p.transaction_handle};

    void blank() {
        blank_form(c, transaction_form, buffer);
        draw_type_legend(c);
        reset_transaction(p.transaction);
    }

    void prompt_line(std::string_view text) {
        c.move(24, 0);
        c.clear_to_eol();
        c.write(text, attr_reverse);
    }

    // Shows the transaction in the record buffer and waits for a key; false for Esc.
    bool show() {
        // Blanked first, so no word or unit of the record before stays beside the form.
        blank_form(c, transaction_form, buffer);
        draw_type_legend(c);
        transaction_record_to_form(p.transaction, buffer);
        show_transaction(c, buffer);
        prompt_line(continue_prompt);
        const Field& f = transaction_fields[tfield_number];
        c.move(f.row, f.input_column);
        return c.read_key() != key::esc;
    }

    void fail(Message m) { bar_error(c, view_bar, view_entry, messages[m]); }

    // The VIEW loop; returns when the user goes back to the view bar.
    void view() {
        for (;;) {
            blank();
            prompt_line(review_prompt);
            const Field& f = transaction_fields[tfield_number];
            FieldSlot slot = buffer.slot(tfield_number);
            std::unique_ptr<Cursor> cursor;
            Match match;
            for (;;) {
                c.write_at(f.row, f.input_column, "     ");
                buffer.set_text(tfield_number, "");
                c.move(f.row, f.input_column);
                edit_field(c, f, slot);
                const auto typed = typed_number(buffer.text(tfield_number, 5));
                if (!typed) return;
                if (means_all(buffer.text(tfield_number, 5))) break;
                cursor = store.find(Query{.kind = Query::Kind::number, .number = *typed});
                if (cursor->next(match, p.transaction).found()) break;
                c.short_message(transaction_not_found);
                c.beep();
                cursor.reset();
            }
            if (cursor) {
                if (!show()) return;
                continue;
            }
            // ALL: every live transaction in file order, read a chunk at a time.
            cursor = store.find(Query{.kind = Query::Kind::all});
            for (;;) {
                const Result step = cursor->next(match, p.transaction);
                if (step.not_found()) break;
                if (step.failed()) {
                    fail(step.message());
                    return;
                }
                if (!show()) return;
            }
        }
    }

    void run() {
        StateRecord& s = p.state;
        draw_title_screen(c, review_title_screen);
        draw_vehicle_line(p);
        s.selection = view_entry;
        for (;;) {
            draw_form(c, transaction_form, view_bar);
            draw_type_legend(c);
            s.bar_key = static_cast<std::uint8_t>(run_bar(c, view_bar, s.selection));
            if (s.selection != view_entry) return;
            view();
        }
    }
};

}  // namespace

void transaction_review_screen(Program& program) {
    Review review{program};
    review.run();
}

}  // namespace md::automobile
