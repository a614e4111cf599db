// The household inventory program's state for the whole run: the state record, the file
// names, the record and form buffers and the print screen's page state; and its screens, one
// per source file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flows/report.h"
#include "flows/update_flow.h"
#include "flows/view_loop.h"
#include "inventory/record.h"
#include "storage/record_index.h"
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

// The names of the files the store merges, and the views of the program's form and record
// buffers that the screens share (they refer to the program and live no longer).
IndexFileNames index_files(const Program& program);
UpdateForm update_form(Program& program);
// The review and print screens' view of the form: ITEM NUMBER asks for an item or ALL.
ViewForm view_form(Program& program);

// The screens, one per source file.
void update_inventory(Program& program);  // UPDATE INVENTORY INFORMATION
void review_screen(Program& program);     // VIEW INVENTORY INFORMATION
void print_screen(Program& program);      // PRINT INVENTORY LIST
void compress_screen(Program& program);   // COMPRESS INVENTORY INFORMATION
// The compress screen over open files whose handles are in the state record.
void compress_files(Console& console, StateRecord& state, const IndexFileNames& files);

}  // namespace md::inventory
