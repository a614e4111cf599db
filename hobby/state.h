// The hobbies program's state for its whole run: the open files, the active hobby, the
// reporting period, the B-tree package of the report index, the record and form buffers and
// the main menu's selection.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "hobby/record.h"
#include "storage/result.h"
#include "storage/state.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::hobby {

// The reporting period: start and end item dates as YYMMDD text. All zero bytes until DATES
// sets it, so that nothing lies in the period.
struct Period {
    std::array<char, 6> start{};
    std::array<char, 6> end{};
};

struct Program {
    explicit Program(Console& c);

    Console& console;
    StateRecord state;
    // The hobby list, then the entry data file and report index of the last selected hobby.
    std::vector<std::string> names;
    std::uint16_t menu_selection = 0;

    Handle list_handle = 0;      // open from the first menu choice to the end
    Handle entry_handle = 0;     // open while a hobby is active
    HobbyRecord active_hobby{};  // meaningful while entry_handle is open
    bool has_active_hobby() const { return entry_handle != 0; }

    Period period;
    BtreePackage btree;

    HobbyRecord hobby{};
    EntryRecord entry{};
    FormBuffer hobby_buffer{hobby_field_count, hobby_slot_width};
    FormBuffer entry_buffer{entry_field_count, entry_slot_width};
};

// Runs the main menu until the user leaves the program.
void run(Program& program);

// Closes the active hobby's entry file, if one is open; there is then no active hobby.
// msg_close when the close failed; the caller shows it (or its own message).
Result close_entry_file(Program& program);

// Writes the active hobby's name and owner on row 5.
void draw_hobby_line(Program& program);

// The screens, one per source file.
void selection_screen(Program& program);
void setup_screen(Program& program);
void entry_update_screen(Program& program);
void entry_review_screen(Program& program);
void report_screen(Program& program);
void compress_screen(Program& program);

}  // namespace md::hobby
