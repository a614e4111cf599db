// The print screen of a record program, and the printer frame of a report chosen on a bar.
//
// The print screen is the review screen's bar loop (review_screen.h) with a print step: each
// record found is printed as a block of the program's page frame. The print mode of the state
// record follows the run: 1 before its first record, 0 once it has started, 9 when it is
// finished. A run that printed nothing completes no page.
//
// The printer frame runs one report on the printer: open, write, close, each failure shown
// the program's way (on its bar); a printer that stopped taking data is told at the close.
#pragma once

#include <functional>
#include <string_view>

#include "flows/report.h"
#include "flows/review_screen.h"

namespace md {

enum class PrinterOpening {
    at_screen,        // when the screen is drawn; a failure ends the screen (the open message)
    at_first_record,  // by the first record of each run; a failure stops the walk
};

struct PrintScreen {
    RecordScreen screen;
    PrinterOpening opening = PrinterOpening::at_screen;
    Message open_failure = msg_open;  // shown when the printer cannot be opened
    // At (24,0) in reverse while a record is printed, the cursor then at progress_column;
    // empty: row 24 keeps the prompt.
    std::string_view progress_text;
    int progress_column = 0;
    bool esc_stops = false;  // Esc typed while a record prints stops the walk after it
    // Each record is shown on the form as it is printed; otherwise the form shows the last
    // one printed once the run is over.
    bool show_each = true;
    // The action runs one prompt and the screen ends; the printer is closed when the screen
    // is left. Otherwise the printer is closed after each run that printed.
    bool once_a_visit = false;
};

class PrintScreenOps : public RecordScreenOps {
  public:
    virtual PrinterSink& printer() = 0;
    virtual PageFrame& frame() = 0;
    // Writes the block of the record in the record buffer.
    virtual void print_block(PageFrame& frame) = 0;
    // Shows the record printed last, once a run is over (show_each false).
    virtual void show_printed(Console& console) { show_record(console); }
};

void run_print_screen(Console& console, StateRecord& state, const PrintScreen& print,
                      PrintScreenOps& ops);

// How a failure of the printer frame is shown: the message, and a note of what failed to
// show beside it (bar_error), empty but for a printer that could not be opened.
using ShowFailure = std::function<void(Message, std::string_view note)>;

// Opens the printer (a failure shows message 0 with what failed beside it, and nothing is
// written), runs write on it
// (a failure it returns is shown) and closes the printer (a printer that did not take
// everything, or could not be closed, shows message 1). Shown::failure when anything failed.
Shown print_on_printer(PrinterSink& printer, const std::function<Result(LineSink&)>& write,
                       const ShowFailure& show_failure);

}  // namespace md
