// The household inventory's main menu, messages and file names.
#pragma once

#include <array>
#include <string_view>

#include "flows/shell.h"
#include "storage/message.h"
#include "ui/tables.h"

namespace md::inventory {

inline constexpr std::string_view version = "Version 2.0";
inline constexpr std::string_view program_title = "H O U S E H O L D   I N V E N T O R Y";
static_assert(program_title.size() == 37);

inline constexpr MenuEntry main_menu[] = {
    {"UPDATE INVENTORY INFORMATION", 8, 27}, {"VIEW INVENTORY INFORMATION", 9, 27},
    {"PRINT INVENTORY LIST", 10, 27},        {"COMPRESS INVENTORY INFORMATION", 11, 27},
    {"RETURN TO MAIN MENU", 12, 27},
};
enum MenuChoice { menu_update = 0, menu_view, menu_print, menu_compress, menu_return };

inline constexpr auto main_hot_letters = hot_letter_pairs("UuVvPpCcRr");

inline constexpr std::string_view message_texts[] = {
    "Unable to open inventory file: Press <return>  ",
    "Unable to close inventory file: Press <return> ",
    "Unable to write inventory file: Press <return> ",
    "Unable to access inventory file: Press <return>",
    "Unable to allocate memory: Press <return>      ",
    "Unable to deallocate memory: Press <return>    ",
    "Dynamic memory full: Press <return>            ",
};
static_assert(all_of_length(message_texts, 47));
inline constexpr MessageTable messages{message_texts};

// Record file, index file and temp index, on drive b until the settings say otherwise.
inline constexpr std::array<std::string_view, 3> default_file_names = {"b:inv00.dat", "b:inv00.idx",
                                                                       "b:inv00.tmp"};
enum FileName { record_file = 0, index_file = 1, temp_index = 2 };

inline constexpr ShellTables shell_tables{version, program_title, main_menu, main_hot_letters};

}  // namespace md::inventory
