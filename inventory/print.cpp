#include "inventory/print.h"

#include <array>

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
    IndexedStore store{index, index_files(p), new_entry_capacity};
    bool form_behind = false;  // the form does not show the item printed last yet
    std::string line{};        // the line being built, kept for its capacity

    void fail(Message message) {
        unhighlight_entry(p.console, print_bar, p.state.selection);
        p.state.selection = return_entry;
        bar_error(p.console, print_bar, p.state.selection, messages[message]);
    }

    // Prints the item in the record buffer. Its block is built from the form buffer (the
    // texts the form shows) straight into the printer's buffer; the form on the screen is
    // brought up to date once the run ends, since nothing shows the screen before then.
    void print_item() {
        record_to_form(p.record, p.form_buffer);
        form_behind = true;
        p.report.print_record(p.state.count, p.console.today(), [&](ReportFrame& frame) {
            for (std::size_t i = 0; i < print_labels.size(); ++i) {
                line.assign(print_labels[i]);
                line.append(p.form_buffer.text(i, static_cast<std::size_t>(form_fields[i].length)));
                frame.line(line);
            }
            frame.empty_line();
        });
    }

    void show_printed_item() {
        if (!form_behind) return;
        show_record(p.console, form, p.form_buffer);
        p.console.move(form_fields[0].row, form_fields[0].input_column);
        form_behind = false;
    }

    // Asks once for an item number or ALL and prints it. A run stopped by a failure still
    // completes the page it printed on, so the paper stays at the top of a page.
    void prompt() {
        const ViewForm view = view_form(p);
        const ViewPrompt ask{.prompt = print_prompt_text,
                             .not_found = "Item number not found-reenter",
                             .clear_message = true,
                             .check_key = true};
        ViewSearch search = ask_for_matches(p.console, store, view, ask, p.record);
        if (search.answer == ViewAnswer::failed) {
            fail(search.failure);
            return;
        }
        if (search.answer == ViewAnswer::found) {
            p.state.count = print_first;
            const WalkEnd end = walk_matches(search, p.record, [this](const Match&) {
                print_item();
                return true;
            });
            p.report.finish(p.state.count);
            show_printed_item();
            if (end == WalkEnd::failed) {
                fail(search.failure);
                return;
            }
            if (!search.all) return;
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
        if (const Result opened = p.report.open_printer(); opened.failed()) {
            s.selection = return_entry;
            bar_error(p.console, print_bar, s.selection, messages[opened.message()]);
            return;
        }
        if (const Result measured = index.measure_index(); measured.failed()) {
            s.selection = return_entry;
            bar_error(p.console, print_bar, s.selection, messages[measured.message()]);
        } else {
            s.bar_key = static_cast<std::uint8_t>(run_bar(p.console, print_bar, s.selection));
            if (s.selection == print_entry) {
                prompt();
                s.selection = return_entry;
            }
        }
        // Every visit prints at most once; the printer is given up when the screen is left.
        unhighlight_entry(p.console, print_bar, print_entry);
        if (const Result closed = p.report.close_printer(); closed.failed())
            bar_error(p.console, print_bar, s.selection, messages[closed.message()]);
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
