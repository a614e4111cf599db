#include "inventory/review.h"

#include "flows/view_loop.h"
#include "inventory/record.h"
#include "inventory/tables.h"
#include "inventory/update.h"
#include "storage/indexed_store.h"
#include "storage/record_index.h"
#include "ui/bar.h"
#include "ui/title_box.h"

namespace md::inventory {

namespace {

constexpr std::string_view review_title = " I N F O R M A T I O N   R E V I E W ";
static_assert(review_title.size() == 37);

constexpr BarEntry review_bar_entries[] = {
    blank_bar_entry(26),
    {"VIEW", "Press <return> to view                 ", 33},
    {"RETURN", "Press <return> to exit this menu       ", 41},
    blank_bar_entry(49),
};
constexpr auto review_hot_letters = hot_letter_pairs("VvRr", 1);
constexpr Bar review_bar{review_bar_entries, review_hot_letters, 6, 1, 2, BarKind::main};

constexpr int view_entry = 1;
constexpr int return_entry = 2;

constexpr std::string_view review_prompt_text = "Enter item number to review or ALL";
constexpr std::string_view continue_text = "Press <return> to continue";

struct Review {
    Program& p;
    RecordIndex index{index_layout, p.state};
    IndexedStore store{index, index_files(p), new_entry_capacity};

    void fail(Message message) {
        unhighlight_entry(p.console, review_bar, p.state.selection);
        p.state.selection = return_entry;
        bar_error(p.console, review_bar, p.state.selection, messages[message]);
    }

    // Shows the fetched item and waits for a key; false on Esc, which ends the review.
    bool show_item() {
        record_to_form(p.record, p.form_buffer);
        show_record(p.console, form, p.form_buffer);
        p.console.move(24, 0);
        p.console.clear_to_eol();
        p.console.write_at(24, 0, continue_text, attr_reverse);
        p.console.move(form_fields[0].row, form_fields[0].input_column);
        if (p.console.read_key() != key::esc) return true;
        p.state.selection = return_entry;
        return false;
    }

    // One item number (or ALL) asked for and shown. The bar key stays 13 after one item, so
    // the prompt comes back at once.
    void prompt() {
        const ViewForm view = view_form(p);
        const ViewPrompt ask{.prompt = review_prompt_text,
                             .not_found = "Item number not found-reenter",
                             .clear_message = false,
                             .check_key = true};
        ViewSearch search = ask_for_matches(p.console, store, view, ask, p.record);
        if (search.answer == ViewAnswer::failed) {
            fail(search.failure);
            return;
        }
        if (walk_matches(search, p.record, [this](const Match&) { return show_item(); }) ==
            WalkEnd::failed) {
            fail(search.failure);
            return;
        }
        if (search.answer == ViewAnswer::found && !search.all) return;
        p.state.bar_key = 0;
        p.state.done = true;
    }

    void run() {
        StateRecord& s = p.state;
        s.selection = view_entry;
        draw_sub_title_box(p.console, program_title, review_title);
        for (;;) {
            s.done = false;
            draw_form(p.console, form, review_bar);
            if (const Result measured = index.measure_index(); measured.failed()) {
                s.selection = return_entry;
                bar_error(p.console, review_bar, s.selection, messages[measured.message()]);
                return;
            }
            s.bar_key = static_cast<std::uint8_t>(run_bar(p.console, review_bar, s.selection));
            if (s.selection == return_entry) return;
            do {
                prompt();
            } while (s.bar_key == key::enter && s.selection != return_entry);
            if (s.selection == return_entry) return;
        }
    }
};

}  // namespace

void review_screen(Program& program) {
    Review review{program};
    review.run();
}

}  // namespace md::inventory
