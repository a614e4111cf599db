// Drive letters. Each letter A-Z (either case) is a directory under the drives directory:
// $MERIDALE_DRIVES, else $XDG_DATA_HOME/meridale/drives, else ~/.local/share/meridale/drives.
// A drive's directory is named by its lower-case letter and is created on first use.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace md {

std::filesystem::path drives_root();

// What a program's file name stands for.
struct ResolvedName {
    enum class Kind { file, printer } kind = Kind::file;
    std::filesystem::path path;  // for files
    char drive = 0;              // lower-case drive letter, 0 for the current directory
};

// "b:inv00.dat", "A:\inv00.dat" and "sys00.sys" resolve; trailing blanks are ignored. A name
// whose drive is not a letter, or whose rest is not a plain file name (empty, "." or "..",
// or holding a further path separator), resolves to nothing, so opening it fails and no
// name can reach outside the drives directory.
std::optional<ResolvedName> resolve_name(std::string_view name);

// The directory of a drive letter (any case); nothing for a character that is no drive.
std::optional<std::filesystem::path> drive_directory(char letter);

}  // namespace md
