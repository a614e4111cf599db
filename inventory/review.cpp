#include "inventory/review.h"

#include "common/bar.h"
#include "common/record_index.h"
#include "common/title_box.h"
#include "inventory/item_prompt.h"
#include "inventory/record.h"
#include "inventory/tables.h"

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

    void fail(Message message) {
        unhighlight_entry(p.console, review_bar, p.state.selection);
        p.state.selection = return_entry;
        bar_error(p.console, review_bar, p.state.selection, messages[message]);
    }

    // Shows the entry's item and waits for a key; Esc ends the review.
    void show_item(const IndexEntry& entry) {
        if (!index.fetch_record(entry, p.record.data())) {
            fail(msg_access);
            return;
        }
        record_to_form(p.record, p.form_buffer);
        show_record(p.console, form, p.form_buffer);
        p.console.move(24, 0);
        p.console.clear_to_eol();
        p.console.write_at(24, 0, continue_text, attr_reverse);
        p.console.move(form_fields[0].row, form_fields[0].input_column);
        if (p.console.read_key() == key::esc) p.state.selection = return_entry;
    }

    void show_all() {
        if (!index.start_scan()) {
            fail(msg_access);
            return;
        }
        IndexEntry entry;
        while (p.state.selection != return_entry && index.next_live(entry))
            show_item(entry);
        // A read that failed before the end must not pass for the last item.
        if (p.state.selection != return_entry && index.scan_cut_short()) fail(msg_access);
    }

    // One item number (or ALL) asked for and shown. The bar key stays 13 after one item, so
    // the prompt comes back at once.
    void prompt() {
        IndexEntry entry;
        switch (ask_item_number(p, index, review_prompt_text, false, entry)) {
            case ItemAnswer::found:
                show_item(entry);
                return;
            case ItemAnswer::failed:
                fail(msg_access);
                return;
            case ItemAnswer::all:
                show_all();
                break;
            case ItemAnswer::none:
                break;
        }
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
            if (!index.measure_index()) {
                s.selection = return_entry;
                bar_error(p.console, review_bar, s.selection, messages[msg_access]);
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
