#include "common/shell.h"

#include "common/settings.h"
#include "common/title_box.h"

namespace md {

namespace {

void write_entry(Console& console, const MenuEntry& entry, std::uint8_t attr) {
    console.write_at(entry.row, entry.column, entry.text, attr);
    console.move(entry.row, entry.column);
}

}  // namespace

void run_main_menu(Console& console, const ShellTables& tables, const ShellHooks& hooks,
                   std::uint16_t& selected) {
    const auto last = static_cast<std::uint16_t>(tables.menu.size() - 1);
    if (selected > last) selected = 0;
    for (;;) {
        if (hooks.draw_title)
            hooks.draw_title(console);
        else
            draw_main_title_box(console, tables.version, tables.program_title);
        for (const auto& entry : tables.menu)
            console.write_at(entry.row, entry.column, entry.text, attr_normal);
        write_entry(console, tables.menu[selected], attr_reverse);

        for (bool chosen = false; !chosen;) {
            int k = console.read_key();
            int hot = hot_letter_index(tables.hot_letters, k);
            if (hot >= 0) {
                write_entry(console, tables.menu[selected], attr_normal);
                selected = static_cast<std::uint16_t>(hot);
                write_entry(console, tables.menu[selected], attr_reverse);
                chosen = true;
            } else if (k == key::down || k == key::up) {
                write_entry(console, tables.menu[selected], attr_normal);
                if (k == key::down)
                    selected = selected == last ? 0 : static_cast<std::uint16_t>(selected + 1);
                else
                    selected = selected == 0 ? last : static_cast<std::uint16_t>(selected - 1);
                write_entry(console, tables.menu[selected], attr_reverse);
            } else if (k == key::enter) {
                chosen = true;
            } else {
                console.beep();
            }
        }

        if (selected == last) {
            if (hooks.close_files) hooks.close_files();
            return;
        }
        if (hooks.open_files && !hooks.open_files()) return;
        hooks.run_entry(selected);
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
        state.status = file_close(*handle);
        *handle = 0;
        if (state.status == -1) console.error_prompt(messages[msg_close]);
    }
}

}  // namespace md
