/*
 * Gives the program stdio-like calls on small integer handles, over POSIX descriptors and printer
 * jobs. Opening resolves a name to a path or the printer and stores the result in a process-wide
 * slot table; the other handle calls look the slot up and branch on which of the two it holds. The
 * fault hook is asked before the system is touched, so a set hook can make an operation fail.
 * Nothing here locks, so the table must not be used by several threads at once.
 */
#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/drives.h"
#include "common/printer.h"

namespace md {

namespace {

struct OpenFile {
    int fd = -1;
    std::string name;                     // as the program gave it, for the fault hook
    std::filesystem::path path;           // for fsync of the directory after a rename
    std::unique_ptr<PrinterJob> printer;  // set for "prn"
};

// The process-wide handle table, as the operating system keeps one; handle n is slot n - 1.
struct FileTable {
    std::vector<OpenFile> slots;
    FileFaultHook hook;
};

FileTable& table() {
    static FileTable t;
    return t;
}

bool fault(FileOp op, std::string_view name) {
    const auto& hook = table().hook;
    return hook && hook(op, name);
}

// Zero, negative, past-the-end and closed handles all give null; handle 1 is slot 0. The pointer
// is good only until the next take_slot, which may grow the vector and move its elements.
OpenFile* lookup(Handle handle) {
    auto& slots = table().slots;
    if (handle <= 0 || static_cast<std::size_t>(handle) > slots.size()) return nullptr;
    OpenFile& f = slots[static_cast<std::size_t>(handle - 1)];
    if (f.fd < 0 && !f.printer) return nullptr;
    return &f;
}

// Reuses the lowest free slot before growing, so a closed handle's number can come back for
// another file; callers must drop a handle once it is closed.
Handle take_slot(OpenFile file) {
    auto& slots = table().slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].fd < 0 && !slots[i].printer) {
            slots[i] = std::move(file);
            return static_cast<Handle>(i + 1);
        }
    }
    slots.push_back(std::move(file));
    return static_cast<Handle>(slots.size());
}

void sync_directory(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void set_file_fault_hook(FileFaultHook hook) {
    table().hook = std::move(hook);
}

Handle file_open(std::string_view name, std::string_view mode) {
    if (mode != "r" && mode != "w" && mode != "a") return 0;
    if (fault(FileOp::open, name)) return 0;
    auto resolved = resolve_name(name);
    if (!resolved) return 0;

    if (resolved->kind == ResolvedName::Kind::printer) {
        if (mode != "w") return 0;
        auto job = std::make_unique<PrinterJob>();
        if (!job->open()) return 0;
        return take_slot(OpenFile{-1, std::string(name), {}, std::move(job)});
    }

    // Creating a file on a drive creates the drive's directory; reading creates nothing.
    if (mode != "r" && resolved->drive != 0) {
        // The error code keeps this from throwing; if the directory is still missing, the open
        // below fails and 0 is returned.
        std::error_code ec;
        std::filesystem::create_directories(resolved->path.parent_path(), ec);
    }
    int flags = O_CLOEXEC;
    // Mode "r" also allows writing, so records can be changed in place, but it neither creates nor
    // truncates; a file without write permission cannot be opened.
    if (mode == "r") flags |= O_RDWR;
    if (mode == "w") flags |= O_WRONLY | O_CREAT | O_TRUNC;
    if (mode == "a") flags |= O_RDWR | O_CREAT;
    int fd = ::open(resolved->path.c_str(), flags, 0644);
    if (fd < 0) return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    // The end is only the starting position: without O_APPEND, a later seek moves where the next
    // write lands.
    if (mode == "a" && ::lseek(fd, 0, SEEK_END) < 0) {
        ::close(fd);
        return 0;
    }
    return take_slot(OpenFile{fd, std::string(name), resolved->path, nullptr});
}

int file_close(Handle handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr) return -1;
    // A fault from the hook only changes the result: the descriptor or job is still closed and the
    // slot freed.
    bool failed = fault(FileOp::close, f->name);
    int result = 0;
    if (f->printer) {
        result = f->printer->close();
        f->printer.reset();
    } else {
        result = ::close(f->fd) == 0 ? 0 : -1;
        f->fd = -1;
    }
    return failed ? -1 : result;
}

std::size_t file_read(void* buffer, std::size_t size, std::size_t count, Handle handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer || size == 0 || count == 0) return 0;
    if (fault(FileOp::read, f->name)) return 0;
    std::size_t want = size * count;
    std::size_t got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < want) {
        ssize_t n = ::read(f->fd, bytes + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 0;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Only whole items count: with size 128, 300 bytes before end of file give 2, though the last
    // 44 are in the buffer too.
    return got / size;
}

std::size_t file_write(const void* buffer, std::size_t size, std::size_t count, Handle handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || size == 0 || count == 0) return 0;
    if (fault(FileOp::write, f->name)) return 0;
    std::size_t want = size * count;
    if (f->printer) return f->printer->write(buffer, want) ? count : 0;
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < want) {
        ssize_t n = ::write(f->fd, bytes + done, want - done);
        if (n < 0 && errno == EINTR) continue;
        // A zero return counts as failure too, otherwise the loop could spin without progress;
        // bytes written by earlier passes stay in the file.
        if (n <= 0) return 0;
        done += static_cast<std::size_t>(n);
    }
    return count;
}

std::int32_t file_seek(Handle handle, std::int32_t offset, int origin) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer) return -1;
    if (fault(FileOp::seek, f->name)) return -1;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return -1;
    off_t pos = ::lseek(f->fd, offset, whence);
    // Positions are handed back as 32-bit values, so one above 2147483647 is reported as -1 rather
    // than cut.
    if (pos < 0 || pos > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(pos);
}

int file_flush(Handle handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr) return -1;
    if (fault(FileOp::flush, f->name)) return -1;
    if (f->printer) return 0;
    return ::fsync(f->fd) == 0 ? 0 : -1;
}

int file_delete(std::string_view name) {
    if (fault(FileOp::remove, name)) return -1;
    auto resolved = resolve_name(name);
    if (!resolved || resolved->kind != ResolvedName::Kind::file) return -1;
    return ::unlink(resolved->path.c_str()) == 0 ? 0 : -1;
}

int file_rename(std::string_view old_name, std::string_view new_name) {
    if (fault(FileOp::rename, old_name)) return -1;
    auto from = resolve_name(old_name);
    auto to = resolve_name(new_name);
    if (!from || !to || from->kind != ResolvedName::Kind::file ||
        to->kind != ResolvedName::Kind::file)
        return -1;
    if (::rename(from->path.c_str(), to->path.c_str()) != 0) return -1;
    // A rename changes the directory, so the new name is sure to outlast a power loss only once
    // the directory itself is synced.
    sync_directory(to->path);
    return 0;
}

void file_close_all() {
    auto& slots = table().slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].fd >= 0 || slots[i].printer) file_close(static_cast<Handle>(i + 1));
    }
}

}  // namespace md
