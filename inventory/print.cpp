#include "inventory/print.h"

#include <array>

#include "common/bar.h"
#include "common/record_index.h"
#include "common/title_box.h"
#include "inventory/item_prompt.h"
#include "inventory/record.h"
#include "inventory/tables.h"

namespace md::inventory {

namespace {

constexpr std::string_view print_title = "  I N F O R M A T I O N   P R I N T  ";
static_assert(print_title.size() == 37);

constexpr BarEntry print_bar_entries[] = {
    blank_bar_entry(26),
    {"PRINT", "Press <return> to print                ", 33},
    {"RETURN", "Press <return> to exit this menu       ", 41},
    blank_bar_entry(49),
};
constexpr auto print_hot_letters = hot_letter_pairs("PpRr", 1);
constexpr Bar print_bar{print_bar_entries, print_hot_letters, 6, 1, 2, BarKind::main};

constexpr int print_entry = 1;
constexpr int return_entry = 2;

constexpr std::string_view print_prompt_text = "Enter item number to print or ALL";

// The labels of the printed item block, one per form field; each is followed by the field's
// text as the form shows it.
constexpr std::array<std::string_view, form_field_count> print_labels = {
    "     ITEM NUMBER: ", "ITEM DESCRIPTION: ", "        MODEL ID: ", "   SERIAL NUMBER: ",
    "      INSURED BY: ", "CURRENT LOCATION: ", "  PURCHASED FROM: ", "   PURCHASE DATE: ",
    "   PURCHASE COST: ", "    MARKET VALUE: ", "  VALUATION DATE: ", " WARR. EXP. DATE: ",
    "        COMMENTS: ",
};

struct Print {
    Program& p;
    RecordIndex index{index_layout, p.state};

    void fail(Message message) {
        unhighlight_entry(p.console, print_bar, p.state.selection);
        p.state.selection = return_entry;
        bar_error(p.console, print_bar, p.state.selection, messages[message]);
    }

    // Shows the entry's item on the form and prints its block.
    void print_item(const IndexEntry& entry) {
        if (!index.fetch_record(entry, p.record.data())) {
            fail(msg_access);
            return;
        }
        record_to_form(p.record, p.form_buffer);
        show_record(p.console, form, p.form_buffer);
        p.console.move(form_fields[0].row, form_fields[0].input_column);
        p.report.print_record(p.state.count, p.console.today(), [&](ReportFrame& frame) {
            std::string line;
            for (std::size_t i = 0; i < print_labels.size(); ++i) {
                line = print_labels[i];
                line += p.form_buffer.text(i, static_cast<std::size_t>(form_fields[i].length));
                frame.line(line);
            }
            frame.empty_line();
        });
    }

    void print_all() {
        if (!index.start_scan()) {
            fail(msg_access);
            return;
        }
        IndexEntry entry;
        while (p.state.selection != return_entry && index.next_live(entry))
            print_item(entry);
        // A read that failed before the end must not pass for the last item.
        if (p.state.selection != return_entry && index.scan_cut_short()) fail(msg_access);
    }

    // Asks once for an item number or ALL and prints it. A run stopped by a failure still
    // completes the page it printed on, so the paper stays at the top of a page.
    void prompt() {
        IndexEntry entry;
        switch (ask_item_number(p, index, print_prompt_text, true, entry)) {
            case ItemAnswer::found:
                p.state.count = print_first;
                print_item(entry);
                p.report.finish(p.state.count);
                return;
            case ItemAnswer::failed:
                fail(msg_access);
                return;
            case ItemAnswer::all:
                p.state.count = print_first;
                print_all();
                p.report.finish(p.state.count);
                break;
            case ItemAnswer::none:
                break;
        }
        p.state.bar_key = 0;
        p.state.done = true;
    }

    void run() {
        StateRecord& s = p.state;
        s.selection = print_entry;
        s.done = false;
        draw_sub_title_box(p.console, program_title, print_title);
        draw_form(p.console, form, print_bar);
        if (!p.report.open_printer()) {
            s.selection = return_entry;
            bar_error(p.console, print_bar, s.selection, messages[msg_open]);
            return;
        }
        if (!index.measure_index()) {
            s.selection = return_entry;
            bar_error(p.console, print_bar, s.selection, messages[msg_access]);
        } else {
            s.bar_key = static_cast<std::uint8_t>(run_bar(p.console, print_bar, s.selection));
            if (s.selection == print_entry) {
                prompt();
                s.selection = return_entry;
            }
        }
        // Every visit prints at most once; the printer is given up when the screen is left.
        unhighlight_entry(p.console, print_bar, print_entry);
        if (p.report.close_printer() == -1)
            bar_error(p.console, print_bar, s.selection, messages[msg_close]);
    }
};

}  // namespace

const ReportFormat report_format{
    "                   H O U S E H O L D   I N V E N T O R Y ",
    "                      I N F O R M A T I O N   P R I N T ",
    4,
};

void print_screen(Program& program) {
    Print print{program};
    print.run();
}

}  // namespace md::inventory
