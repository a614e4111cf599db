// The name and address program's state for the whole run: the state record, the file names,
// the one B-tree package and the store over it, the record and form buffers, and the page
// state of the address list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "address/record.h"
#include "btree/btree.h"
#include "flows/report.h"
#include "storage/btree_store.h"
#include "storage/state.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::address {

struct Program {
    explicit Program(Console& c);

    Console& console;
    StateRecord state;
    std::vector<std::string> names;  // record file, index file, scratch file, temp index
    std::uint16_t menu_selection = 0;
    BtreePackage package;
    BtreeNameStore store;
    Record record{};  // the one record buffer
    FormBuffer form_buffer{form_field_count, form_slot_width};
    PrinterSink printer;
    PageFrame report;  // the address list's page state, kept for the whole run
};

// Runs the main menu until the user leaves the program.
void run(Program& program);

// The screens of the main menu entries.
void update_screen(Program& program);
void view_screen(Program& program);
void print_screen(Program& program);
void compress_screen(Program& program);

}  // namespace md::address
