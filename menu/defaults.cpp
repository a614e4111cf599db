#include <optional>
#include <string>
#include <string_view>

#include "menu/screens.h"
#include "menu/tables.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace md::menu {

namespace {

void draw_title_box(Console& console, const Attributes& attrs) {
    for (std::size_t i = 0; i < defaults_title.size(); ++i)
        console.write_at(defaults_title_row + static_cast<int>(i), defaults_title_col,
                         defaults_title[i], attrs.normal);
    // The box is written as plain characters, so it keeps the attribute of the cleared cells.
    auto put_at = [&](int row, int col, std::uint8_t ch) {
        console.move(row, col);
        console.put(ch);
    };
    for (int c = 15; c <= 66; ++c) {
        put_at(1, c, 205);
        put_at(5, c, 205);
    }
    for (int r = 2; r <= 4; ++r) {
        put_at(r, 67, 186);
        put_at(r, 14, 186);
    }
    put_at(1, 14, 201);
    put_at(1, 67, 187);
    put_at(5, 67, 188);
    put_at(5, 14, 200);
}

// Reads drive keys until one is confirmed with Y; "N" asks for the drive again and any
// other answer beeps and is erased.
void ask_drive(Console& console, MenuState& state) {
    const Attributes& attrs = state.attrs;
    console.write_at(drive_prompt_row, drive_prompt_col, drive_prompt, attrs.normal);
    for (;;) {
        const int drive = console.read_key();
        state.settings[0] = static_cast<std::uint8_t>(drive);
        console.put(static_cast<std::uint8_t>(drive));
        console.write_at(confirm_row, confirm_col, confirm_prompt, attrs.normal);
        console.move(confirm_row, confirm_drive_col);
        console.put(static_cast<std::uint8_t>(drive));
        for (;;) {
            console.move(confirm_row, confirm_answer_col);
            const int answer = console.read_key();
            console.put(static_cast<std::uint8_t>(answer));
            if (answer == 'Y' || answer == 'y') return;
            if (answer == 'N' || answer == 'n') {
                console.write_at(confirm_row, confirm_col, std::string(confirm_blank_width, ' '),
                                 attrs.normal);
                console.write_at(drive_prompt_row, drive_col, " ");
                console.move(drive_prompt_row, drive_col);
                break;
            }
            console.beep();
            console.write_at(confirm_row, confirm_answer_col, " ");
        }
    }
}

// Writes the settings record to a new file and renames it over the settings file, so a
// failure at any step leaves the old settings as they were. Returns the message to show.
std::optional<std::string_view> store_settings(const SettingsRecord& record) {
    const Handle handle = file_open(settings_temp_name, "w");
    if (handle == 0) return msg_open_settings;
    auto discard = [&](std::string_view message) {
        file_close(handle);
        file_delete(settings_temp_name);
        return message;
    };
    if (file_write(record.data(), 1, record.size(), handle) != record.size())
        return discard(msg_write_settings);
    if (file_flush(handle) != 0) return discard(msg_write_settings);
    if (file_close(handle) != 0) {
        file_delete(settings_temp_name);
        return msg_close_settings;
    }
    if (file_rename(settings_temp_name, settings_file_name) != 0) {
        file_delete(settings_temp_name);
        return msg_write_settings;
    }
    return std::nullopt;
}

}  // namespace

void set_system_defaults(Console& console, MenuState& state) {
    console.clear_screen();
    draw_title_box(console, state.attrs);
    ask_drive(console, state);
    if (auto failure = store_settings(state.settings)) {
        console.write_at(24, 0, *failure, state.attrs.message);
        console.beep();
        console.read_key();
    }
}

}  // namespace md::menu
