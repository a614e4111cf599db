// The state record that a program's shell hands to every sub-screen.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace md {

struct StateRecord {
    std::uint8_t bar_key = 0;       // last key read on a main bar; stays 13 while an action repeats
    std::uint8_t sub_bar_key = 0;   // last key read on a sub-bar
    Handle record_handle = 0;       // 0 while the record file is not open
    Handle index_handle = 0;        // 0 while the index file is not open
    std::uint16_t count = 0;        // entries in the new-entry buffer
    std::uint16_t print_mode = 0;   // on print screens: 1 first record, 0 further, 9 finish
    std::uint16_t btree_index = 0;  // the B-tree package's number of the open index; 0: none
    std::uint16_t selection = 0;    // selected entry of the active bar
    std::int32_t status = 0;        // result of the last file operation
    bool done = false;              // the current action is over and the screen must be redrawn
    std::int32_t index_size = 0;    // length of the index file, taken when the screen was drawn
    std::int32_t probe_position = 0;  // offset of the index entry last read by a lookup
};

}  // namespace md
