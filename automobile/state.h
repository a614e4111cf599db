// The automobile program's state for its whole run: the open files, the active vehicle, the
// reporting period, the record and form buffers and the main menu's selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "automobile/record.h"
#include "automobile/report.h"
#include "storage/result.h"
#include "storage/state.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::automobile {

struct Program {
    explicit Program(Console& c);

    Console& console;
    StateRecord state;
    // Vehicle file, then the transaction data, index and temp names of the last selected
    // vehicle (only the data file is opened).
    std::vector<std::string> names;
    std::uint16_t menu_selection = 0;

    Handle vehicle_handle = 0;      // open from the first menu choice to the end
    Handle transaction_handle = 0;  // open while a vehicle is active
    // The active vehicle's record; meaningful while transaction_handle is open.
    VehicleRecord active_vehicle{};
    bool has_active_vehicle() const { return transaction_handle != 0; }

    Period period;  // empty until DATES sets it

    VehicleRecord vehicle{};
    TransactionRecord transaction{};
    FormBuffer vehicle_buffer{vehicle_field_count, vehicle_slot_width};
    FormBuffer transaction_buffer{transaction_field_count, transaction_slot_width};
};

// Runs the main menu until the user leaves the program.
void run(Program& program);

// Closes the active vehicle's transaction file, if one is open; there is then no active
// vehicle. A failed close shows the close message and gives Shown::failure.
Shown close_transaction_file(Program& program);

// Writes the active vehicle's year, make and model on row 5.
void draw_vehicle_line(Program& program);

// The screens, one per source file.
void selection_screen(Program& program);
void setup_screen(Program& program);
void transaction_update_screen(Program& program);
void transaction_review_screen(Program& program);
void expense_report_screen(Program& program);
void compress_screen(Program& program);

}  // namespace md::automobile
