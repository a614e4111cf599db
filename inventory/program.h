// The household inventory program: its state for the whole run and its entry point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flows/report.h"
#include "inventory/record.h"
#include "storage/state.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::inventory {

struct Program {
    explicit Program(Console& c);

    Console& console;
    StateRecord state;
    std::vector<std::string> names;  // record file, index file, temp index
    std::uint16_t menu_selection = 0;
    Record record{};  // the one record buffer
    FormBuffer form_buffer{form_field_count, form_slot_width};
    ReportFrame report;  // the print screen's page state, kept for the whole run
};

// Runs the main menu until the user leaves the program.
void run(Program& program);

}  // namespace md::inventory
