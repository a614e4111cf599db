// The compress screen: writes a fresh copy of a program's files onto another drive, holding
// only the live records, through the record store's copy. The old files are only read. The
// copy is written under partial names (the target name and ".part") and takes its real names
// only once it is complete and on the disk; a copy that fails is removed, so a later attempt
// on the same drive is not refused. Each program gives its texts, positions, the target file
// names and how its own files are closed afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "storage/message.h"
#include "storage/result.h"
#include "storage/state.h"
#include "storage/store.h"
#include "ui/bar.h"
#include "ui/console.h"
#include "ui/tables.h"

namespace md {

struct CompressTables {
    std::string_view program_title;  // the title box's program line
    std::string_view screen_title;   // "      F I L E   C O M P R E S S      "
    Bar bar;                         // the compress bar: entry 1 COMPRS, entry 2 RETURN
    MessageTable messages;

    std::span<const PlacedText> notes;  // written with attribute 7 before the drive prompt
    std::string_view drive_prompt;      // written at (prompt_row, prompt_column)
    int prompt_row;
    int prompt_column;
    bool cancel_with_x;       // "x", "X" or Esc as the drive starts the screen again
    bool esc_leaves = false;  // Esc as the drive leaves the screen, as RETURN does

    // Target names with a placeholder first character that becomes the typed drive letter,
    // for example " :\inv00.dat"; the index name is empty for stores without an index. Both
    // are looked at by the exists test.
    std::string_view target_record_file;
    std::string_view target_index_file;
    bool renumber;

    std::string_view files_exist;   // on row 24 when a target file is already there
    int files_exist_letter_column;  // where the drive letter goes between its quotes
    int files_exist_cursor_column;

    PlacedText in_progress;  // in reverse video
    PlacedText completed;
    std::uint8_t completed_attr;
    PlacedText replace_disk;  // blinking
};

struct CompressHooks {
    // Draws the title box (and anything beside it); the common sub-screen box when not set.
    std::function<void(Console&)> draw_title;
    // Closes the program's files after a copy was attempted; Shown::failure when a close
    // failed (the hook has shown the message). The next menu choice opens them again.
    std::function<Shown()> close_files;
};

// The compress sub-screen, from its bar to the end; returns to the main menu.
void run_compress(Console& console, StateRecord& state, RecordStore& store,
                  const CompressTables& tables, const CompressHooks& hooks);

// Closes one of the program's data files for close_files; its handle is given up either
// way, since the file layer has released it. A failed close shows message 1 in the bar.
Shown close_after_compress(Console& console, const CompressTables& tables, StateRecord& state,
                           Handle& handle);
// The same for the state record's record file and then its index file; both are given up
// either way.
Shown close_data_files_after_compress(Console& console, const CompressTables& tables,
                                      StateRecord& state);

}  // namespace md
