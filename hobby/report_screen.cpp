// PRINT HOBBY REPORTS: the reporting period (DATES), the choice of a report and the building
// of its temporary B-tree index (SELECT), and the printing of the report in the index's order
// (PRINT). The temporary index lives from SELECT to PRINT, RETURN or the next SELECT.
#include "flows/print_screen.h"
#include "hobby/report.h"
#include "hobby/state.h"
#include "hobby/tables.h"
#include "ui/menu_loop.h"
#include "ui/title_box.h"

namespace md::hobby {

namespace {

// Where each typed part goes in a YYMMDD date.
constexpr std::size_t period_part_offsets[] = {2, 4, 0};

struct ReportScreen {
    explicit ReportScreen(Program& program) : p(program) {}

    Program& p;
    Console& c = p.console;
    StateRecord& s = p.state;
    std::uint16_t index = 0;  // the open temporary index, 0 when there is none
    int report = 0;           // the report the index was built for
    PrinterSink printer;

    void clear_rows_from(int row) {
        for (int r = row; r < screen_rows; ++r) {
            c.move(r, 0);
            c.clear_to_eol();
        }
    }

    void prompt(std::string_view text) { c.prompt_line(text); }

    // A failure of SELECT or PRINT: its message with RETURN highlighted.
    void fail(Message m) { bar_failure(c, report_bar, s.selection, report_return, messages[m]); }

    // Closes and removes the temporary index, if there is one.
    void drop_index() {
        if (index == 0) return;
        IndexOperation op;
        op.operation = btree_operation::close;
        op.index_number = index;
        p.btree.call(op);
        index = 0;
        file_delete(p.names[report_index_file]);
    }

    // One date of the period, its three parts edited in turn.
    void edit_date(int row, std::array<char, 6>& date, std::string_view filler) {
        for (int part = 0; part < 3;) {
            const Field f{"", row, 0, period_part_columns[part], 2};
            char text[2] = {' ', ' '};
            std::uint8_t exit_key = 0;
            std::uint16_t used = 0;
            FieldSlot slot{std::span<char>(text, 2), exit_key, used};
            c.write_at(row, f.input_column, "  ");
            c.move(row, f.input_column);
            edit_field(c, f, slot);
            if (!complete_period_part(text, filler)) {
                c.beep();
                continue;
            }
            c.write_at(row, f.input_column, std::string_view(text, 2));
            const std::size_t at = period_part_offsets[part];
            date[at] = text[0];
            date[at + 1] = text[1];
            if (exit_key == key::left || exit_key == key::up || exit_key == key::shift_tab)
                part = 0;
            else
                ++part;
        }
    }

    void dates() {
        clear_rows_from(7);
        for (const PlacedText& label : period_labels)
            c.write_at(label.row, label.column, label.text);
        prompt(start_period_prompt);
        edit_date(period_labels[0].row, p.period.start, "00");
        prompt(end_period_prompt);
        edit_date(period_labels[1].row, p.period.end, "99");
        s.selection = report_select;
    }

    // Builds the chosen report's index over the live entries in file order.
    void build(int chosen) {
        const ReportIndex built =
            build_report_index(p.btree, p.entry_handle, chosen, p.names[report_index_file]);
        if (built.result.failed()) {
            fail(built.result.message());
            return;
        }
        index = built.index_number;
        report = chosen;
        s.selection = report_print;
    }

    void select() {
        drop_index();
        clear_rows_from(7);
        c.write_at(reports_title.row, reports_title.column, reports_title.text);
        prompt(select_report_prompt);
        const MenuLoop menu{report_menu, report_hot_letters, attr_normal, attr_reverse, true};
        int chosen = 0;
        draw_menu_entries(c, menu, chosen);
        if (choose_menu_entry(c, menu, chosen) == menu_left) {
            s.selection = report_print;
            return;
        }
        build(chosen);
    }

    // PRINT; the screen is left afterwards, whatever happened. The index is dropped once
    // the report is written; a printer that cannot be had, or stopped taking data, is told
    // with the open message.
    void print() {
        static_cast<void>(print_on_printer(
            printer,
            [&](LineSink& sink) -> Result {
                prompt(print_in_progress);
                if (index != 0)
                    print_from_index(sink, p.btree, index, p.entry_handle, c.today(), report,
                                     p.active_hobby, p.period);
                drop_index();
                return {};
            },
            [&](Message, std::string_view note) {
                bar_failure(c, report_bar, s.selection, report_return, messages[msg_open], note);
            }));
    }

    void run() {
        draw_title_screen(c, report_title_screen);
        draw_hobby_line(p);
        draw_bar(c, report_bar);
        s.selection = report_dates;
        for (;;) {
            s.bar_key = static_cast<std::uint8_t>(run_bar(c, report_bar, s.selection));
            unhighlight_entry(c, report_bar, s.selection);
            switch (s.selection) {
                case report_dates:
                    dates();
                    break;
                case report_select:
                    select();
                    break;
                case report_print:
                    print();
                    return;
                default:
                    drop_index();
                    static_cast<void>(printer.close());
                    return;
            }
        }
    }
};

}  // namespace

void report_screen(Program& program) {
    ReportScreen screen{program};
    screen.run();
    // However the screen was left, no temporary index stays open.
    screen.drop_index();
}

}  // namespace md::hobby
