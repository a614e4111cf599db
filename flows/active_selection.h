// The selection of the active record of a numbered file (the active vehicle, the active
// hobby): everything from the bar row down is cleared, the selection bar (SELECT, RETURN) and
// the list's title are drawn, and SELECT lists the live records a page of 14 at a time in
// file order. Enter on a row hands that record to the program, which opens the file that
// belongs to it (and closes the one of the record chosen before); a row the program took
// gets the mark. When the list ends, RETURN is highlighted and SELECT may list again.
//
// Only records whose number fits the layout's digits are offered: a record beyond them (a
// file grown by something else) would name a file that its number cannot spell.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/files.h"
#include "storage/message.h"
#include "storage/positional_store.h"
#include "storage/state.h"
#include "ui/bar.h"
#include "ui/console.h"
#include "ui/pick_list.h"
#include "ui/tables.h"

namespace md {

struct SelectionTables {
    Bar bar;           // entry 1 SELECT, entry 2 RETURN
    PlacedText title;  // the list's title, attribute 7
    PickListLayout list;
    std::span<const PickColumn> columns;  // what a row shows of its record
    MessageTable messages;                // the access message when the file cannot be read
};

// Enter on a row: the row's record and its number. True when the record is now the active
// one (the row gets the mark); the program has shown any failure itself. Either way the
// list ends.
using ChooseRecord = std::function<bool(ConstRecordBytes record, std::uint32_t number)>;

// The selection screen, from its bar to RETURN. file is the open handle of the numbered file.
void run_selection_screen(Console& console, StateRecord& state, const PositionalLayout& layout,
                          Handle file, const SelectionTables& tables, const ChooseRecord& choose);

// Puts a record's two-digit number in place of the "00" of each name, at offset (the names
// of the files that belong to the active record).
void name_files_for(std::span<std::string> names, std::size_t offset, std::uint32_t number);

}  // namespace md
