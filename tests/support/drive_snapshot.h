// Every file under a directory with its bytes and modification time, so that a test can say
// that an operation left a drive exactly as it was.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/scripted.h"

namespace md::test {

struct SnapshotFile {
    std::string bytes;
    std::filesystem::file_time_type modified;
    std::filesystem::perms permissions;
    bool operator==(const SnapshotFile&) const = default;
};

using DriveSnapshot = std::map<std::string, SnapshotFile>;

inline DriveSnapshot snapshot(const std::filesystem::path& dir) {
    DriveSnapshot files;
    if (!std::filesystem::exists(dir)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        files[std::filesystem::relative(entry.path(), dir).string()] = {
            entry.is_regular_file() ? TempDrives::read(entry.path()) : std::string(),
            entry.last_write_time(), entry.status().permissions()};
    return files;
}

}  // namespace md::test
