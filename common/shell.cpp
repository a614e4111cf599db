/*
 * Loops a record program's main menu: draw the title and entries, take a choice, run its
 * sub-screen, draw again. The choice travels through selected, which both the loop and a
 * sub-screen may write. Open files are tracked by the handles in StateRecord, where 0 means
 * closed, so a repeated open or close skips what is done.
 */
#include "common/shell.h"

#include "common/menu_loop.h"
#include "common/settings.h"
#include "common/title_box.h"

namespace md {

void run_main_menu(Console& console, const ShellTables& tables, const ShellHooks& hooks,
                   std::uint16_t& selected) {
    const MenuLoop menu{tables.menu, tables.hot_letters};
    const auto last = static_cast<int>(tables.menu.size() - 1);
    // With five entries last is 4, so a selected of 7 falls back to entry 0.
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
        // Stored before run_entry, so a sub-screen's own change to selected is kept.
        selected = static_cast<std::uint16_t>(chosen);

        if (chosen == last) {
            if (hooks.close_files) hooks.close_files();
            return;
        }
        if (hooks.open_files && !hooks.open_files()) return;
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

bool open_data_files(Console& console, StateRecord& state, std::string_view record_file,
                     std::string_view index_file, MessageTable messages) {
    for (auto [handle, name] : {std::pair{&state.record_handle, record_file},
                                std::pair{&state.index_handle, index_file}}) {
        // After a failed index open the record handle stays set, so a retry opens just the index.
        if (*handle != 0) continue;
        *handle = file_open(name, "a");
        if (*handle == 0) {
            console.error_prompt(messages[msg_open]);
            return false;
        }
    }
    return true;
}

void close_data_files(Console& console, StateRecord& state, MessageTable messages) {
    for (Handle* handle : {&state.record_handle, &state.index_handle}) {
        if (*handle == 0) continue;
        // The handle is cleared even when the close fails, so a later call skips it.
        state.status = file_close(*handle);
        *handle = 0;
        if (state.status == -1) console.error_prompt(messages[msg_close]);
    }
}

}  // namespace md
