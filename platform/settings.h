// The system settings file "sys00.sys" in the current directory: 128 bytes, byte 0 the data
// drive letter as typed, then 69 blanks and 58 zero bytes. The menu program writes it; every
// record program reads byte 0 at start and puts it in place of the "b" of its file names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace md {

inline constexpr std::string_view settings_file_name = "sys00.sys";
inline constexpr std::size_t settings_size = 128;
inline constexpr char default_drive = 'b';

using SettingsRecord = std::array<std::uint8_t, settings_size>;

// The record the menu program writes for a drive character.
SettingsRecord make_settings_record(char drive);

// Byte 0 of the settings file, or nothing when the file is missing, cannot be opened for
// reading and writing, or holds fewer than 128 bytes. Byte 0 is not tested.
std::optional<char> read_data_drive();

// Puts the drive character in place of the first character of each name.
void patch_drive(std::span<std::string> names, char drive);

}  // namespace md
