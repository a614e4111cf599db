/*
 * Runs a menu program from its first screen to its last: a loop draws the title and entries, takes
 * a choice, opens the data files, runs the chosen sub-screen, and ends on the last entry or a
 * failed opening. The other functions are steps that a program can put behind the loop's open and
 * close hooks. They share the two handles in StateRecord, where 0 means not open. With an index
 * the order is fixed: finish a stopped copy, open both files, recover unreached records.
 */
#include "flows/shell.h"

#include <cstdio>
#include <string_view>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "storage/copy_target.h"
#include "ui/menu_loop.h"
#include "ui/title_box.h"

namespace md {

namespace {

// Takes the lock of the program's set of files before they are first opened; a failure,
// shown, when another program holds it. A lock that cannot be had at all (a drive that
// cannot be written) leaves the opening to report what it finds, as before.
Shown lock_files(Console& console, FileSetLock& lock, std::string_view locked_file) {
    if (locked_file.empty() || lock.held()) return Shown::nothing;
    if (lock.take(locked_file) != FileSetLock::Take::in_use) return Shown::nothing;
    console.error_prompt(files_in_use_message);
    return Shown::failure;
}

}  // namespace

void run_main_menu(Console& console, const ShellTables& tables, const ShellHooks& hooks,
                   std::uint16_t& selected) {
    FileSetLock lock;  // from the first open to the end of the menu
    const MenuLoop menu{tables.menu, tables.hot_letters};
    const auto last = static_cast<int>(tables.menu.size() - 1);
    // The caller's value may lie outside this menu: with five entries last is 4, so 4 is kept and
    // 7 becomes 0.
    int chosen = selected > last ? 0 : selected;
    for (;;) {
        if (hooks.draw_title)
            hooks.draw_title(console);
        else if (tables.title != nullptr)
            draw_title_screen(console, *tables.title);
        else
            draw_main_title_box(console, tables.version, tables.program_title);
        draw_menu_entries(console, menu, chosen);
        choose_menu_entry(console, menu, chosen);
        // Stored before the hooks run, so a sub-screen sees the current choice and can replace it;
        // chosen is read back from selected afterwards.
        selected = static_cast<std::uint16_t>(chosen);

        // Tested before the files are opened, so leaving at once opens and locks nothing.
        // close_files is then called without an earlier open and must cope with that.
        if (chosen == last) {
            if (hooks.close_files) hooks.close_files();
            return;
        }
        // Called on each choice but the last entry, so the hook must accept files that are already
        // open.
        if (hooks.open_files) {
            if (lock_files(console, lock, hooks.locked_file) == Shown::failure) return;
            // Opening may take a while (a copy finished, records indexed again): the choice
            // is shown first.
            console.present();
            if (hooks.open_files() == Shown::failure) return;
        }
        hooks.run_entry(chosen);
        // A sub-screen may move the highlight (to the entry that must be chosen first).
        chosen = selected > last ? 0 : selected;
    }
}

std::vector<std::string> data_file_names(std::span<const std::string_view> defaults) {
    std::vector<std::string> names(defaults.begin(), defaults.end());
    if (auto drive = read_data_drive()) patch_drive(names, *drive);
    return names;
}

Shown open_program_file(Console& console, Handle& handle, std::string_view name,
                        MessageTable messages) {
    if (handle != 0) return Shown::nothing;
    handle = file_open(name, "a");
    if (handle != 0) return Shown::nothing;
    console.error_prompt(messages[msg_open]);
    return Shown::failure;
}

Shown close_program_file(Console& console, StateRecord& state, Handle& handle,
                         MessageTable messages) {
    if (handle == 0) return Shown::nothing;
    state.status = file_close(handle);
    // Cleared before the status is looked at, so that a later call does not pass the released
    // handle to the file layer again.
    handle = 0;
    if (state.status != -1) return Shown::nothing;
    console.error_prompt(messages[msg_close]);
    return Shown::failure;
}

Shown open_data_files(Console& console, StateRecord& state, std::string_view record_file,
                      std::string_view index_file, MessageTable messages) {
    // When the second open fails the record file stays open; a later call finds its handle set and
    // tries the index alone.
    if (open_program_file(console, state.record_handle, record_file, messages) == Shown::failure)
        return Shown::failure;
    return open_program_file(console, state.index_handle, index_file, messages);
}

void close_data_files(Console& console, StateRecord& state, MessageTable messages) {
    static_cast<void>(close_program_file(console, state, state.record_handle, messages));
    static_cast<void>(close_program_file(console, state, state.index_handle, messages));
}

Shown recover_at_open(Console& console, StateRecord& state, const IndexLayout& layout,
                      const IndexFileNames& names, MessageTable messages, RecordNoun noun) {
    RecordIndex index(layout, state);
    const Recovery recovery = index_unreached_records(index, names);
    if (recovery.outcome.failed()) {
        console.error_prompt(messages[static_cast<std::size_t>(recovery.outcome.message())]);
    } else if (recovery.recovered != 0) {
        const std::string_view word = recovery.recovered == 1 ? noun.one : noun.many;
        char text[96];
        // The noun is a string_view and need not end in a zero byte, so its length goes along as
        // the precision. Three records with the noun "items" give "3 items recovered into the
        // index".
        std::snprintf(text, sizeof text, "%u %.*s recovered into the index: Press <return>",
                      static_cast<unsigned>(recovery.recovered), static_cast<int>(word.size()),
                      word.data());
        console.error_prompt(text);
    }
    return open_program_file(console, state.index_handle, names.index_file, messages);
}

Shown open_indexed_files(Console& console, StateRecord& state, const IndexLayout& layout,
                         const IndexFileNames& names, MessageTable messages, RecordNoun noun) {
    // An index that is already open is left alone. The result is dropped because the opening below
    // goes on in either case.
    if (state.index_handle == 0)
        static_cast<void>(finish_stopped_copy(std::string(names.record_file),
                                              std::string(names.index_file), layout.record_size,
                                              layout.entry_size));
    if (open_data_files(console, state, names.record_file, names.index_file, messages) ==
        Shown::failure)
        return Shown::failure;
    return recover_at_open(console, state, layout, names, messages, noun);
}

}  // namespace md
