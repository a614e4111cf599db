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
#include "flows/view_loop.h"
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

// The form as the review and print screens see it: NAME asks for a full or partial name, or
// ALL (review.cpp).
ViewForm name_view_form(Program& program);

// The screens of the main menu entries, one per source file.
void update_screen(Program& program);
void view_screen(Program& program);
void print_screen(Program& program);
void compress_screen(Program& program);

// The printed address list (print.cpp): the heading of a page (the date line, the program
// title and the report title, each followed by an empty line) and the six lines of one
// record (name, address, city/state/ZIP, phone and dates, comments, an empty line). Several
// lines are built of pieces separated by NUL bytes, which are sent with the line and take no
// column on paper.
void address_list_heading(PageFrame& frame);
void address_block(PageFrame& frame, const Record& record);

}  // namespace md::address
