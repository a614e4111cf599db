// The program shell of a record program: the main menu loop, opening the data files on the
// first choice that needs them, running the chosen sub-screen and closing the files at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/index_recovery.h"
#include "storage/message.h"
#include "storage/result.h"
#include "storage/state.h"
#include "ui/console.h"
#include "ui/tables.h"
#include "ui/title_box.h"

namespace md {

struct ShellTables {
    std::string_view version;
    std::string_view program_title;
    std::span<const MenuEntry> menu;  // the last entry is RETURN TO MAIN MENU
    std::span<const HotLetter> hot_letters;
    // The main menu's title screen; the common one (version and program title above) when
    // not given.
    const TitleScreen* title = nullptr;
};

// What a program plugs into the shell.
struct ShellHooks {
    // Draws the title box of the main menu screen, when the program draws more than a title
    // screen of its tables holds.
    std::function<void(Console&)> draw_title;
    // Makes sure the data files are open; Shown::failure when they cannot be (the hook has
    // shown why) and the program must end.
    std::function<Shown()> open_files;
    // Closes the data files at the end of the program.
    std::function<void()> close_files;
    // Runs the sub-screen of a menu entry (never the last one).
    std::function<void(int entry)> run_entry;
    // The first data file of the program's set. Before the files are first opened, the set
    // is locked against other programs through it (see platform/file_lock.h), and it stays
    // locked until the main menu ends, whatever closes and renames the files meanwhile.
    // Empty: nothing is locked.
    std::string_view locked_file;
};

// On row 24 when another program has the set of files open; the program then ends as after
// a failed open, having changed nothing.
inline constexpr std::string_view files_in_use_message =
    "Files in use by another program: Press <return>";

// Runs the main menu until RETURN TO MAIN MENU, a failed open or files in use by another
// program. selected is the highlighted
// entry; it survives every return from a sub-screen, and a sub-screen may change it (the
// menu is drawn again with that entry highlighted).
void run_main_menu(Console& console, const ShellTables& tables, const ShellHooks& hooks,
                   std::uint16_t& selected);

// The program's data file names with the drive letter from the settings file in place of
// their first character (they stay on drive "b:" when there is no usable settings file).
std::vector<std::string> data_file_names(std::span<const std::string_view> defaults);

// Opens one of the program's files with mode "a" when its handle is 0; a failure shows
// message 0.
Shown open_program_file(Console& console, Handle& handle, std::string_view name,
                        MessageTable messages);

// Closes one of the program's files when its handle is not 0; the handle becomes 0 either
// way (the file layer has released it). A failed close shows message 1.
Shown close_program_file(Console& console, StateRecord& state, Handle& handle,
                         MessageTable messages);

// Opens the record file and then the index file with mode "a" where their handles are 0.
// On a failure shows message 0 and returns Shown::failure.
Shown open_data_files(Console& console, StateRecord& state, std::string_view record_file,
                      std::string_view index_file, MessageTable messages);

// Closes whichever of the two files is open; a failed close shows message 1.
void close_data_files(Console& console, StateRecord& state, MessageTable messages);

// How a program's recovery notice names its records: "1 item", "2 items".
struct RecordNoun {
    std::string_view one;
    std::string_view many;
};

// The program's step after its data files are opened: runs the recovery and, when records
// were recovered, says so on row 24 ("2 items recovered into the index: Press <return>", with
// the program's noun) and waits for a key; a failure shows its message from
// the message table. The index file is opened again (mode "a") when the recovery closed it;
// Shown::failure when it cannot be (message 0), as for any data file that cannot be opened.
Shown recover_at_open(Console& console, StateRecord& state, const IndexLayout& layout,
                      const IndexFileNames& names, MessageTable messages, RecordNoun noun);

// The whole opening step of a program with a sorted index: a copy stopped between its two
// renames (the index still under its partial name) is finished before the index is opened,
// so that it is never created empty beside its records; then both files are opened (created
// when missing) and the records that no entry reaches are indexed again. Shown::failure when
// a file cannot be opened (message 0 shown).
Shown open_indexed_files(Console& console, StateRecord& state, const IndexLayout& layout,
                         const IndexFileNames& names, MessageTable messages, RecordNoun noun);

}  // namespace md
