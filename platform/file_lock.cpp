#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/drives.h"

namespace md {

FileSetLock::Take FileSetLock::take(std::string_view file_name) {
    if (held()) return Take::taken;
    const auto resolved = resolve_name(file_name);
    if (!resolved || resolved->kind != ResolvedName::Kind::file) return Take::unavailable;
    const std::filesystem::path& file = resolved->path;
    // The drive's directory is created as opening a file on it for writing would.
    if (resolved->drive != 0) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const std::filesystem::path lock_path =
        file.parent_path() / ("." + file.filename().string() + ".lock");
    // Close-on-exec, so that a printer command started meanwhile cannot keep the lock.
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Take::unavailable;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Take::in_use : Take::unavailable;
    }
    fd_ = fd;
    return Take::taken;
}

void FileSetLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the open file lets the lock go
    fd_ = -1;
}

}  // namespace md
