/*
 * Builds and reads the one record that carries the data drive letter, and rewrites file names to
 * point at that drive.
 */
#include "platform/settings.h"

#include "platform/files.h"

namespace md {

SettingsRecord make_settings_record(char drive) {
    SettingsRecord record{};
    record[0] = static_cast<std::uint8_t>(drive);
    for (std::size_t i = 1; i < 70; ++i)
        record[i] = ' ';
    return record;  // bytes 70-127 stay zero
}

std::optional<char> read_data_drive() {
    Handle handle = file_open(settings_file_name, "r");
    if (handle == 0) return std::nullopt;
    SettingsRecord record{};
    std::size_t items = file_read(record.data(), settings_size, 1, handle);
    file_close(handle);
    // The 128 bytes are asked for as one item, so a shorter file gives 0 items and no drive.
    if (items != 1) return std::nullopt;
    return static_cast<char>(record[0]);
}

void patch_drive(std::span<std::string> names, char drive) {
    for (auto& name : names)
        if (!name.empty()) name[0] = drive;
}

}  // namespace md
