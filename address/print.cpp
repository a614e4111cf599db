#include "address/print.h"

#include <string>

#include "address/names.h"
#include "address/state.h"
#include "address/tables.h"
#include "ui/title_box.h"

namespace md::address {

namespace {

constexpr char nul = '\0';

std::string_view field(const Record& record, FormField f) {
    return get_text(record, record_fields[f]);
}

// Joins the pieces of a line, a NUL byte standing wherever the template has one.
std::string pieces(std::initializer_list<std::string_view> parts) {
    std::string line;
    for (std::string_view part : parts)
        line += part;
    return line;
}

constexpr std::string_view n{&nul, 1};

}  // namespace

void address_list_heading(PageFrame& frame) {
    frame.line(pieces({"DATE: ", n, frame.date(), n, std::string(16, ' '), n,
                       "M E R I D A L E              ", n, "        PAGE", n,
                       format_value("%3d", frame.page()), n, " "}));
    frame.heading_gap();
    frame.line(pieces({n, std::string(22, ' '), n, program_title, n, n, "   "}));
    frame.heading_gap();
    frame.line(pieces({std::string(21, ' '), n, "I N F O R M A T I O N   P R I N T", n, "  "}));
    frame.heading_gap();
}

void address_block(PageFrame& frame, const Record& r) {
    frame.line(pieces({"     NAME ", n, field(r, field_name)}));
    frame.line(pieces({"  ADDRESS ", n, field(r, field_address)}));
    frame.line(pieces({"     CITY ", n, field(r, field_city), "    STATE ", n,
                       field(r, field_state), "    ZIP ", n, field(r, field_zip)}));
    frame.line(pieces({"    PHONE (",
                       n,
                       field(r, field_area_code),
                       ") ",
                       n,
                       field(r, field_exchange),
                       "-",
                       n,
                       field(r, field_number),
                       "      BIRTHDATE ",
                       n,
                       field(r, field_birth_month),
                       "/",
                       n,
                       field(r, field_birth_day),
                       "/",
                       n,
                       field(r, field_birth_year),
                       "   ANNIVERSARY ",
                       n,
                       field(r, field_anniversary_month),
                       "/",
                       n,
                       field(r, field_anniversary_day),
                       "/",
                       n,
                       field(r, field_anniversary_year)}));
    frame.line(pieces({" COMMENTS ", n, field(r, field_comments)}));
    frame.empty_line();
}

namespace {

struct Print {
    Program& p;
    bool printer_failed = false;  // the printer could not be opened: the run does nothing more

    // Shows "Printing in process " and prints the record's block; keys typed meanwhile are
    // dropped, and Esc among them stops the run after this record.
    bool print_step() {
        Console& c = p.console;
        StateRecord& s = p.state;
        c.move(24, 0);
        c.clear_to_eol();
        c.write(printing_text, attr_reverse);
        c.move(24, 19);
        if (s.count == print_first) {
            p.report.start_run(c.today());
            s.count = print_next;
            if (p.printer.open().failed()) {
                printer_failed = true;
                // The address book shows its access message for a printer it cannot have.
                bar_failure(p, print_bar, msg_access);
                return false;
            }
        }
        p.report.block([&](PageFrame& frame) { address_block(frame, p.record); });
        if (c.esc_typed()) {
            s.selection = return_entry;
            return false;
        }
        return true;
    }

    // One prompt and its run, which starts at page 1. A run stopped by Esc or a failure
    // still completes the page it printed on.
    void prompt() {
        StateRecord& s = p.state;
        s.count = print_first;
        const NameAnswer answer = ask_name(p, print_prompt);
        if (answer == NameAnswer::empty) {
            s.bar_key = 0;
            s.done = true;
            return;
        }
        printer_failed = false;
        walk_names(p, answer, print_bar, [this] { return print_step(); });
        if (!printer_failed && p.report.printed()) {
            s.count = print_finish;
            p.report.finish();
            // A printer that stopped taking data is told when it is closed.
            if (const Result closed = p.printer.close(); closed.failed())
                bar_failure(p, print_bar, closed.message());
        } else {
            // Nothing was printed, or the failure has been shown already.
            static_cast<void>(p.printer.close());
        }
        if (answer == NameAnswer::all) {
            s.bar_key = 0;
            s.done = true;
        }
    }
};

}  // namespace

void print_screen(Program& p) {
    StateRecord& s = p.state;
    Print print{p};
    s.selection = act_entry;
    draw_title_screen(p.console, sub_title_screen(review_program_line, print_title));
    for (;;) {
        s.done = false;
        draw_form(p.console, form, print_bar);
        s.bar_key = static_cast<std::uint8_t>(run_bar(p.console, print_bar, s.selection));
        if (s.selection == return_entry) return;
        do {
            print.prompt();
        } while (s.bar_key == key::enter && s.selection != return_entry);
        if (s.bar_key == key::enter) return;  // Esc or a failure during a name search
    }
}

}  // namespace md::address
