// PRINT EXPENSE REPORT: the reporting period, and the report on the screen or the printer.
#include "automobile/report.h"
#include "automobile/state.h"
#include "automobile/tables.h"
#include "flows/print_screen.h"
#include "ui/title_box.h"

namespace md::automobile {

namespace {

// Thirteen rows from row 9 take rows 9 to 21, which keeps the report lines clear of the prompt on
// row 24.
constexpr PagerLayout pager_layout{
    .first_row = 9,
    .rows = 13,
    .prompt = {continue_prompt, 24, 0},
    .prompt_attr = attr_normal,
    .esc_stops = false,
};

// Built from the Program alone. p must stay declared before c, because members are initialized in
// declaration order and c is bound through p.
struct ReportScreen {
    Program& p;
    Console& c = p.console;

    // One date of the period: an eight-position field edited until the date check takes
    // it (an empty field is taken as eight blanks).
    std::string ask_date(int row) {
        // The label is empty because set_period writes it; only the row differs between the two
        // dates.
        const Field field{"", row, 0, date_input_column, 8, date_check};
        // A buffer of its own, outside the loop, so a rejected date is still there to correct and
        // the program's form buffers are untouched.
        FormBuffer buffer(1, 8);
        // Clears the date a previous visit to DATES left on the screen.
        c.write_at(row, date_input_column, "        ");
        FieldSlot slot = buffer.slot(0);
        do {
            c.move(row, date_input_column);
            edit_field(c, field, slot);
            check_field(c, field, slot);
        } while (slot.exit_key == exit_rejected);
        return std::string(buffer.text(0, 8));
    }

    void set_period() {
        c.prompt_line(start_date_help);
        c.write_at(start_date_row, 0, start_date_label);
        p.period.start = ask_date(start_date_row);
        c.prompt_line(end_date_help);
        // The row is cleared from column 0 before the label goes in, so older text cannot remain
        // beside it.
        c.move(end_date_row, 0);
        c.clear_to_eol();
        c.write_at(end_date_row, 0, end_date_label);
        p.period.end = ask_date(end_date_row);
    }

    // Shared by screen and printer: only the sink differs. The store reads through the active
    // vehicle's open transaction handle.
    ReportRun run_report(LineSink& sink) {
        c.prompt_line(report_in_progress);
        c.present();  // the notice shows while the report is written
        PositionalStore store(transaction_layout, p.transaction_handle);
        PageFrame frame = expense_report_frame(sink, p.active_vehicle);
        return write_expense_report(frame, store, p.period, p.active_vehicle, c.today());
    }

    void to_screen() {
        PagerSink pager(c, pager_layout);
        const ReportRun run = run_report(pager);
        if (run.outcome.failed())
            bar_error(c, report_bar, report_screen, messages[run.outcome.message()]);
    }

    void to_printer() {
        PrinterSink printer;
        // The first callback hands back the read outcome, the second shows a message under PRINT;
        // the returned value is therefore dropped.
        static_cast<void>(print_on_printer(
            printer, [this](LineSink& sink) { return run_report(sink).outcome; },
            [this](Message m, std::string_view note) {
                bar_error(c, report_bar, report_print, messages[m], note);
            }));
    }

    // DATES returns to the bar with SCREEN selected, while one report, on screen or printer, ends
    // the visit.
    void run() {
        StateRecord& s = p.state;
        draw_title_screen(c, report_title_screen);
        draw_vehicle_line(p);
        draw_bar(c, report_bar);
        s.selection = report_dates;
        for (;;) {
            s.bar_key = static_cast<std::uint8_t>(run_bar(c, report_bar, s.selection));
            switch (s.selection) {
                case report_dates:
                    set_period();
                    // Must come before the selection changes, since it is the old entry that loses
                    // its highlight.
                    unhighlight_entry(c, report_bar, s.selection);
                    s.selection = report_screen;
                    break;
                case report_screen:
                    to_screen();
                    return;
                case report_print:
                    to_printer();
                    return;
                default:
                    return;
            }
        }
    }
};

}  // namespace

void expense_report_screen(Program& program) {
    ReportScreen screen{program};
    screen.run();
}

}  // namespace md::automobile
