// File compress: writes fresh copies of a program's record file and index file onto another
// drive, holding only the live records in key order, with an index whose positions point
// into the new record file. The old files are only read. The copies are written under
// partial names (the target name and ".part") and take their real names only once they are
// complete and on the disk; a copy that fails is removed, so a later attempt on the same
// drive is not refused. Each program gives its texts, the target file names and its index
// layout.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/bar.h"
#include "common/console.h"
#include "common/record_index.h"
#include "common/state.h"
#include "common/tables.h"

namespace md {

struct CompressTables {
    std::string_view program_title;  // the title box's program line
    std::string_view screen_title;   // "      F I L E   C O M P R E S S      "
    Bar bar;                         // the compress bar: entry 1 COMPRS, entry 2 RETURN
    MessageTable messages;
    const IndexLayout& layout;

    std::string_view drive_prompt;  // written at (prompt_row, prompt_column)
    int prompt_row;
    int prompt_column;

    // Target names with a placeholder first character that becomes the typed drive letter,
    // for example " :\inv00.dat".
    std::string_view target_record_file;
    std::string_view target_index_file;

    std::string_view files_exist;   // on row 24 when a target file is already there
    int files_exist_letter_column;  // where the drive letter goes between its quotes
    int files_exist_cursor_column;

    std::string_view in_progress;  // at (10,5) in reverse video
    std::string_view completed;    // at (10,10)
    std::uint8_t completed_attr;
    std::string_view replace_disk;  // at (12,10), blinking
};

// The compress sub-screen, from its bar to the end; returns to the main menu. After a copy
// was attempted the program's data files are closed (their handles become 0), so the next
// menu choice opens them again.
void run_compress(Console& console, StateRecord& state, const CompressTables& tables);

}  // namespace md
