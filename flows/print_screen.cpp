#include "flows/print_screen.h"

namespace md {

void run_print_screen(Console& console, StateRecord& state, const PrintScreen& print,
                      PrintScreenOps& ops) {
    const RecordScreen& screen = print.screen;
    RecordBarLoop loop(console, state, screen, ops);
    PrinterSink& printer = ops.printer();
    PageFrame& frame = ops.frame();
    bool printer_failed = false;  // the printer could not be opened: the screen ends

    auto act = [&] {
        state.print_mode = print_first;
        bool opened = true;   // the printer could be had for this run
        bool behind = false;  // the form does not show the record printed last yet
        auto show_behind = [&] {
            ops.show_printed(console);
            const ViewForm form = ops.view_form();
            const Field& key = form.form.fields[static_cast<std::size_t>(form.key_field)];
            console.move(key.row, key.input_column);
        };
        const Walk walk = loop.prompt_and_walk([&](const Field&) {
            if (print.show_each)
                ops.show_record(console);
            else
                behind = true;
            if (!print.progress_text.empty()) {
                console.prompt_line(print.progress_text);
                console.move(24, print.progress_column);
            }
            const bool first = state.print_mode == print_first;
            if (first) {
                frame.start_run(console.today());
                state.print_mode = print_next;
                if (print.opening == PrinterOpening::at_first_record && printer.open().failed()) {
                    opened = false;
                    loop.fail(print.open_failure, printer_open_note());
                    return false;
                }
            }
            frame.block([&](PageFrame& f) { ops.print_block(f); });
            // The run is seen as it goes: the screen is shown after its first record and
            // then at the rate the console allows, a form that is behind brought up to date.
            if (first || console.present_due()) {
                if (behind) show_behind();
                console.present();
            }
            if (!print.esc_stops || !console.esc_typed()) return true;
            // RETURN is selected at once when the walk is not to bring the bar back as it is.
            const AfterWalk stopped =
                loop.walking_all() ? screen.rules.all_stopped : screen.rules.key_stopped;
            if (stopped != AfterWalk::bar)
                state.selection = static_cast<std::uint16_t>(screen.return_entry);
            return false;
        });
        // A run stopped by Esc or a failure still completes the page it printed on.
        const bool printed = opened && frame.printed();
        if (state.print_mode != print_first) {
            state.print_mode = print_finish;
            frame.finish();
        }
        if (behind) show_behind();
        if (walk.result.failed()) loop.fail(walk.result.message());
        if (!print.once_a_visit) {
            // A printer that stopped taking data is told when it is closed.
            const Result closed = printer.close();
            if (printed && closed.failed()) loop.fail(closed.message());
        }
        return loop.next_after(walk);
    };
    auto open_at_screen = [&] {
        if (print.opening != PrinterOpening::at_screen || printer.open().succeeded()) return true;
        state.selection = static_cast<std::uint16_t>(screen.return_entry);
        bar_error(console, screen.bar, state.selection, screen.messages[print.open_failure],
                  printer_open_note());
        printer_failed = true;
        return false;
    };
    loop.run(act, open_at_screen, print.once_a_visit);
    if (printer_failed || !print.once_a_visit) return;
    // Every visit prints at most once; the printer is given up when the screen is left.
    unhighlight_entry(console, screen.bar, screen.act_entry);
    if (const Result closed = printer.close(); closed.failed())
        bar_error(console, screen.bar, state.selection, screen.messages[closed.message()]);
}

Shown print_on_printer(PrinterSink& printer, const std::function<Result(LineSink&)>& write,
                       const ShowFailure& show_failure) {
    if (const Result opened = printer.open(); opened.failed()) {
        show_failure(opened.message(), printer_open_note());
        return Shown::failure;
    }
    const Result written = write(printer);
    if (written.failed()) show_failure(written.message(), {});
    // A printer that stopped taking data is found out here.
    if (const Result closed = printer.close(); closed.failed()) {
        show_failure(closed.message(), {});
        return Shown::failure;
    }
    return written.failed() ? Shown::failure : Shown::nothing;
}

}  // namespace md
