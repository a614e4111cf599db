/*
 * Turns the file names used by the programs into host paths. resolve_name sorts a name into
 * printer, drive file or current-directory file, and gets a drive's path from drive_directory,
 * which adds a one-letter directory to drives_root. Nothing is opened or created here, and the
 * environment is read anew on each call.
 */
#include "platform/drives.h"

#include <cctype>
#include <cstdlib>

namespace md {

namespace {

std::filesystem::path env_path(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so drives_root goes on to its next choice.
    if (value == nullptr || *value == '\0') return {};
    return value;
}

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

std::filesystem::path drives_root() {
    if (auto dir = env_path("MERIDALE_DRIVES"); !dir.empty()) return dir;
    if (auto data = env_path("XDG_DATA_HOME"); !data.empty()) return data / "meridale" / "drives";
    if (auto home = env_path("HOME"); !home.empty())
        return home / ".local" / "share" / "meridale" / "drives";
    // A relative path, so without these variables the drives depend on the current directory.
    return std::filesystem::path("meridale-drives");
}

std::optional<std::filesystem::path> drive_directory(char letter) {
    auto c = static_cast<unsigned char>(letter);
    // The limit of 127 shuts out letters that a locale may add beyond ASCII.
    if (!std::isalpha(c) || c > 127) return std::nullopt;
    return drives_root() / std::string(1, static_cast<char>(std::tolower(c)));
}

std::optional<ResolvedName> resolve_name(std::string_view name) {
    // DOS ignored trailing blanks in file names.
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);

    // Used only to recognise the printer; a file name keeps its case, so "A:INV.DAT" becomes
    // INV.DAT in directory a.
    std::string lower;
    for (char c : name)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "prn") return ResolvedName{ResolvedName::Kind::printer, {}, 0};

    if (name.size() >= 2 && name[1] == ':') {
        auto dir = drive_directory(name[0]);
        if (!dir) return std::nullopt;
        std::string_view rest = name.substr(2);
        // "a:\inv00.dat" names the root of drive a, which is the drive's directory.
        if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
        // Only one leading separator was dropped, so "a:\x\y" is refused here.
        if (!is_plain_file_name(rest)) return std::nullopt;
        return ResolvedName{ResolvedName::Kind::file, *dir / std::string(rest),
                            static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])))};
    }
    if (!is_plain_file_name(name)) return std::nullopt;
    return ResolvedName{ResolvedName::Kind::file, std::filesystem::path(std::string(name)), 0};
}

}  // namespace md
