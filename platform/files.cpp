#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/drives.h"
#include "platform/printer.h"

namespace md {

namespace {

// Reads asked to be kept (ReadHint::keep): their bytes by offset, in an open-addressing table
// of a fixed size that is filled until it holds its limit and emptied only when the file
// changes. The limits keep its memory the same whatever the size of the file.
class KeptReads {
  public:
    static constexpr std::size_t byte_limit = kept_bytes_limit;
    static constexpr std::size_t size_limit = 512;  // bytes of one kept read
    static constexpr std::size_t count_limit = kept_reads_limit;

    // The bytes kept at offset when at least want of them are kept, else null.
    const std::uint8_t* find(std::int64_t offset, std::size_t want) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = slot_of(offset);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.offset < 0) return nullptr;
            if (s.offset == offset) return s.length >= want ? bytes_.data() + s.at : nullptr;
        }
    }
    bool full(std::size_t size) const {
        return count_ == count_limit || bytes_.size() + size > byte_limit;
    }
    // known_new: the caller knows that nothing is kept at offset.
    void add(std::int64_t offset, const std::uint8_t* data, std::size_t size,
             bool known_new = false) {
        if (size == 0 || size > size_limit || full(size) || offset > INT32_MAX ||
            (!known_new && find(offset, 1) != nullptr))
            return;
        // Twice as many slots as entries, so that a search meets an empty slot soon.
        if (slots_.empty()) slots_.assign(2 * count_limit, Slot{});
        std::size_t i = slot_of(offset);
        while (slots_[i].offset >= 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] =
            Slot{static_cast<std::int32_t>(offset), static_cast<std::uint32_t>(bytes_.size()),
                 static_cast<std::uint16_t>(size)};
        bytes_.insert(bytes_.end(), data, data + size);
        used_.push_back(static_cast<std::uint32_t>(i));
        ++count_;
    }
    // Bytes written at offset: every kept read they overlap takes them, so what is kept stays
    // what the file holds.
    void patch(std::int64_t offset, const std::uint8_t* data, std::size_t size) {
        const std::int64_t end = offset + static_cast<std::int64_t>(size);
        for (std::uint32_t i : used_) {
            const Slot& s = slots_[i];
            const std::int64_t from = std::max<std::int64_t>(s.offset, offset);
            const std::int64_t to = std::min<std::int64_t>(s.offset + s.length, end);
            if (from < to)
                std::memcpy(bytes_.data() + s.at + (from - s.offset), data + (from - offset),
                            static_cast<std::size_t>(to - from));
        }
    }
    std::size_t count() const { return count_; }
    // How many more reads of size bytes the table takes.
    std::size_t room(std::size_t size) const {
        if (size == 0 || size > size_limit || bytes_.size() > byte_limit) return 0;
        return std::min(count_limit - count_, (byte_limit - bytes_.size()) / size);
    }
    // Empties the table but keeps its memory: a file that is written often (a B-tree during
    // inserts) would otherwise clear and allocate the whole table at every write.
    void clear() {
        for (std::uint32_t i : used_)
            slots_[i] = Slot{};
        used_.clear();
        bytes_.clear();
        count_ = 0;
    }
    // Gives the memory back, when the handle is closed.
    void release() {
        slots_ = {};
        used_ = {};
        bytes_ = {};
        count_ = 0;
    }

  private:
    struct Slot {
        std::int32_t offset = -1;  // -1: an empty slot
        std::uint32_t at : 22 = 0;
        std::uint32_t length : 10 = 0;
    };
    static_assert(byte_limit <= (1u << 22) && size_limit < (1u << 10));
    std::size_t slot_of(std::int64_t offset) const {
        auto h = static_cast<std::uint64_t>(offset) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> used_;  // the slots in use, so that clear() visits only those
    std::vector<std::uint8_t> bytes_;
    std::size_t count_ = 0;
};

// Bytes read from the file beyond what was asked, to answer the next reads from memory.
struct ReadWindow {
    static constexpr std::size_t ahead_bytes = 128 * 1024;  // read ahead of reads in sequence
    static constexpr std::size_t nearby_bytes = 1280;       // either side of a nearby read
    static constexpr std::size_t direct_bytes = 16 * 1024;  // reads this large go straight in

    std::vector<std::uint8_t> bytes;
    std::int64_t start = 0;
    std::size_t length = 0;
    bool at_end = false;  // the read that filled it met the end of the file

    void clear() {
        length = 0;
        at_end = false;
    }
};

struct OpenFile {
    int fd = -1;
    std::string name;                     // as the program gave it, for the fault hook
    std::filesystem::path path;           // for fsync of the directory after a rename
    std::unique_ptr<PrinterJob> printer;  // set for "prn"
    std::int64_t position = 0;            // where the next read or write without offset goes
    dev_t device = 0;                     // the file's identity, to find every handle on it
    ino_t inode = 0;
    std::int64_t last_end = -1;  // end of the last read, to notice reads in sequence
    ReadWindow window;
    KeptReads kept;

    void forget_reads() {
        window.clear();
        kept.clear();
        last_end = -1;
    }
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

OpenFile* lookup(Handle handle) {
    auto& slots = table().slots;
    if (handle <= 0 || static_cast<std::size_t>(handle) > slots.size()) return nullptr;
    OpenFile& f = slots[static_cast<std::size_t>(handle - 1)];
    if (f.fd < 0 && !f.printer) return nullptr;
    return &f;
}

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

// The file behind f is about to change: every handle on it forgets what it has read.
void file_changes(const OpenFile& f) {
    for (OpenFile& other : table().slots) {
        if (other.fd >= 0 && other.device == f.device && other.inode == f.inode)
            other.forget_reads();
    }
}

// The file behind f now holds bytes at offset: every handle on it drops its read window and
// brings what it keeps up to date.
void file_written(const OpenFile& f, std::int64_t offset, const std::uint8_t* bytes,
                  std::size_t size) {
    for (OpenFile& other : table().slots) {
        if (other.fd >= 0 && other.device == f.device && other.inode == f.inode) {
            other.window.clear();
            other.last_end = -1;
            other.kept.patch(offset, bytes, size);
        }
    }
}

// pread until want bytes or the end of the file; the bytes read, or -1 on failure (also after
// some bytes came, as a read that fails partway fails as a whole).
std::int64_t read_fully(int fd, std::uint8_t* bytes, std::size_t want, std::int64_t at) {
    std::size_t got = 0;
    while (got < want) {
        ssize_t n = ::pread(fd, bytes + got, want - got, static_cast<off_t>(at) + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

// Fills the window with [from, from + length) of the file. False when the read failed.
bool fill_window(OpenFile& f, std::int64_t from, std::size_t length) {
    ReadWindow& w = f.window;
    if (w.bytes.size() < length) w.bytes.resize(length);
    const std::int64_t got = read_fully(f.fd, w.bytes.data(), length, from);
    if (got < 0) {
        w.clear();
        return false;
    }
    w.start = from;
    w.length = static_cast<std::size_t>(got);
    w.at_end = static_cast<std::size_t>(got) < length;
    return true;
}

// Answers a read of want bytes at `at` from the window: the bytes copied (fewer only at the end
// of the file), or -1 when the window does not hold them.
std::int64_t from_window(const ReadWindow& w, std::int64_t at, std::uint8_t* bytes,
                         std::size_t want) {
    if (w.length == 0 && !w.at_end) return -1;
    const std::int64_t end = w.start + static_cast<std::int64_t>(w.length);
    if (at < w.start) return -1;
    if (at > end) return w.at_end ? 0 : -1;  // past the end of the file
    const auto held = static_cast<std::size_t>(end - at);
    if (held < want && !w.at_end) return -1;
    const std::size_t n = std::min(held, want);
    if (n > 0) std::memcpy(bytes, w.bytes.data() + (at - w.start), n);
    return static_cast<std::int64_t>(n);
}

// Reads want bytes at `at` for f, from what it keeps when it can, else from the file: the bytes
// read (fewer only at the end of the file), or -1 when the read failed.
std::int64_t read_bytes(OpenFile& f, std::int64_t at, std::uint8_t* bytes, std::size_t want,
                        ReadHint hint) {
    std::int64_t got = -1;
    if (hint != ReadHint::nearby) {
        if (const std::uint8_t* kept = f.kept.find(at, want)) {
            std::memcpy(bytes, kept, want);
            got = static_cast<std::int64_t>(want);
        }
    }
    if (got < 0) got = from_window(f.window, at, bytes, want);
    if (got < 0) {
        const bool in_sequence = at == f.last_end;
        if (hint == ReadHint::keep && want <= KeptReads::size_limit && !f.kept.full(want)) {
            got = read_fully(f.fd, bytes, want, at);
            if (got == static_cast<std::int64_t>(want)) f.kept.add(at, bytes, want);
        } else if (hint == ReadHint::nearby && want <= ReadWindow::nearby_bytes) {
            const std::int64_t from =
                std::max<std::int64_t>(0, at - static_cast<std::int64_t>(ReadWindow::nearby_bytes));
            const auto length =
                static_cast<std::size_t>(at - from) + want + ReadWindow::nearby_bytes;
            got = fill_window(f, from, length) ? from_window(f.window, at, bytes, want) : -1;
        } else if (in_sequence && want < ReadWindow::direct_bytes) {
            got = fill_window(f, at, ReadWindow::ahead_bytes)
                      ? from_window(f.window, at, bytes, want)
                      : -1;
        } else {
            got = read_fully(f.fd, bytes, want, at);
        }
    }
    if (got >= 0) f.last_end = at + got;
    return got;
}

// Reads count items at f's position and moves the position past the bytes read.
std::size_t read_items(OpenFile& f, std::uint8_t* bytes, std::size_t size, std::size_t count,
                       ReadHint hint) {
    const std::int64_t got = read_bytes(f, f.position, bytes, size * count, hint);
    if (got < 0) return 0;
    f.position += got;
    return static_cast<std::size_t>(got) / size;
}

// Writes count items at f's position and moves the position past the bytes written; count, or
// 0 when not all of them were written.
std::size_t write_items(OpenFile& f, const std::uint8_t* bytes, std::size_t size,
                        std::size_t count) {
    const std::size_t want = size * count;
    const std::int64_t start = f.position;
    std::size_t done = 0;
    while (done < want) {
        ssize_t n = ::pwrite(f.fd, bytes + done, want - done, static_cast<off_t>(f.position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // What the file now holds there is not known: nothing read of it is kept.
            file_changes(f);
            return 0;
        }
        done += static_cast<std::size_t>(n);
        f.position += n;
    }
    file_written(f, start, bytes, want);
    return count;
}

// The position a seek asks for, or -1 when it is before the start of the file.
std::int64_t seek_target(OpenFile& f, std::int64_t offset, int origin) {
    std::int64_t base = 0;
    if (origin == 1) {
        base = f.position;
    } else if (origin == 2) {
        struct stat st {};
        if (::fstat(f.fd, &st) != 0) return -1;
        base = st.st_size;
    } else if (origin != 0) {
        return -1;
    }
    const std::int64_t target = base + offset;
    return target < 0 ? -1 : target;
}
}  // namespace

void set_file_fault_hook(FileFaultHook hook) {
    table().hook = std::move(hook);
}

Handle file_open(std::string_view name, std::string_view mode) {
    auto resolved = resolve_name(name);
    const bool printer = resolved && resolved->kind == ResolvedName::Kind::printer;
    // A printer open refused before the printer is tried has no reason of the printer's.
    if (printer) forget_printer_failure();
    if (mode != "r" && mode != "w" && mode != "a") return 0;
    if (fault(FileOp::open, name)) return 0;
    if (!resolved) return 0;

    if (printer) {
        if (mode != "w") return 0;
        auto job = std::make_unique<PrinterJob>();
        if (!job->open()) return 0;
        OpenFile printer;
        printer.name = std::string(name);
        printer.printer = std::move(job);
        return take_slot(std::move(printer));
    }

    // Creating a file on a drive creates the drive's directory; reading creates nothing.
    if (mode != "r" && resolved->drive != 0) {
        std::error_code ec;
        std::filesystem::create_directories(resolved->path.parent_path(), ec);
    }
    int flags = O_CLOEXEC;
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
    OpenFile file;
    file.fd = fd;
    file.name = std::string(name);
    file.path = resolved->path;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    if (mode == "a") file.position = st.st_size;
    // A truncated file is a changed file for every other handle on it.
    if (mode == "w") file_changes(file);
    return take_slot(std::move(file));
}

int file_close(Handle handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr) return -1;
    bool failed = fault(FileOp::close, f->name);
    int result = 0;
    if (f->printer) {
        result = f->printer->close();
        f->printer.reset();
    } else {
        result = ::close(f->fd) == 0 ? 0 : -1;
        f->fd = -1;
        f->forget_reads();
        f->window.bytes = {};
        f->kept.release();
    }
    return failed ? -1 : result;
}

std::size_t file_read(void* buffer, std::size_t size, std::size_t count, Handle handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer || size == 0 || count == 0) return 0;
    if (fault(FileOp::read, f->name)) return 0;
    return read_items(*f, static_cast<std::uint8_t*>(buffer), size, count, ReadHint::none);
}

std::size_t file_write(const void* buffer, std::size_t size, std::size_t count, Handle handle) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || size == 0 || count == 0) return 0;
    if (fault(FileOp::write, f->name)) return 0;
    if (f->printer) return f->printer->write(buffer, size * count) ? count : 0;
    return write_items(*f, static_cast<const std::uint8_t*>(buffer), size, count);
}

std::int64_t file_read_at(Handle handle, std::int32_t offset, void* buffer, std::size_t size,
                          std::size_t count, ReadHint hint) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer || offset < 0) return -1;
    if (fault(FileOp::seek, f->name)) return -1;
    f->position = offset;
    if (size == 0 || count == 0) return 0;
    if (fault(FileOp::read, f->name)) return 0;
    return static_cast<std::int64_t>(
        read_items(*f, static_cast<std::uint8_t*>(buffer), size, count, hint));
}

std::int64_t file_write_at(Handle handle, std::int32_t offset, const void* buffer, std::size_t size,
                           std::size_t count) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer || offset < 0) return -1;
    if (fault(FileOp::seek, f->name)) return -1;
    f->position = offset;
    if (size == 0 || count == 0) return 0;
    if (fault(FileOp::write, f->name)) return 0;
    return static_cast<std::int64_t>(
        write_items(*f, static_cast<const std::uint8_t*>(buffer), size, count));
}

namespace {

// The offsets that the kept reads of f still take, in the order given, then sorted and without
// duplicates.
std::vector<std::int32_t> offsets_to_keep(const OpenFile& f, std::span<const std::int32_t> offsets,
                                          std::size_t size) {
    std::vector<std::int32_t> wanted;
    const bool none_kept = f.kept.count() == 0;
    const std::size_t room = f.kept.room(size);
    for (std::int32_t offset : offsets) {
        if (wanted.size() == room) break;
        if (offset >= 0 && (none_kept || f.kept.find(offset, size) == nullptr))
            wanted.push_back(offset);
    }
    if (!std::is_sorted(wanted.begin(), wanted.end())) std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    return wanted;
}

// Keeps size bytes at each of wanted[next...] that lies whole within the got bytes read at from;
// the index of the first offset left.
std::size_t keep_from_block(OpenFile& f, std::span<const std::int32_t> wanted, std::size_t next,
                            const std::uint8_t* block, std::int64_t from, std::int64_t got,
                            std::size_t size, bool known_new) {
    const std::int64_t end = from + got;
    while (next < wanted.size() && wanted[next] < from)
        ++next;
    while (next < wanted.size() && wanted[next] + static_cast<std::int64_t>(size) <= end) {
        f.kept.add(wanted[next], block + (wanted[next] - from), size, known_new);
        ++next;
    }
    return next;
}

}  // namespace

std::size_t file_keep(Handle handle, std::span<const std::int32_t> offsets, std::size_t size) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer || size == 0 || size > KeptReads::size_limit) return 0;
    const bool none_kept = f->kept.count() == 0;
    const std::vector<std::int32_t> wanted = offsets_to_keep(*f, offsets, size);
    // One read takes the offsets that follow one another closer than a read costs in copied
    // bytes, up to a block; an offset farther from the last one starts a read of its own.
    constexpr std::int64_t block_bytes = 64 * 1024;
    constexpr std::int64_t apart_bytes = 4 * 1024;
    const auto entry = static_cast<std::int64_t>(size);
    // The read-ahead window's buffer serves as the block, and is left empty.
    f->window.clear();
    std::vector<std::uint8_t>& block = f->window.bytes;
    std::size_t next = 0;
    while (next < wanted.size()) {
        const std::int64_t from = wanted[next];
        std::size_t last = next;
        while (last + 1 < wanted.size() && wanted[last + 1] - wanted[last] <= apart_bytes &&
               wanted[last + 1] + entry - from <= block_bytes)
            ++last;
        const auto length = static_cast<std::size_t>(wanted[last] + entry - from);
        if (block.size() < length) block.resize(length);
        const std::int64_t got = read_fully(f->fd, block.data(), length, from);
        if (got < 0) break;
        next = keep_from_block(*f, wanted, next, block.data(), from, got, size, none_kept);
        if (got < static_cast<std::int64_t>(length)) break;  // the end of the file
    }
    return f->kept.count();
}

std::size_t file_keep_stretch(Handle handle, std::int32_t from, std::size_t length,
                              std::span<const std::int32_t> offsets, std::size_t size) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer || from < 0 || length > stretch_bytes_limit) return 0;
    if (!fill_window(*f, from, length)) return f->kept.count();
    f->last_end = -1;
    if (size == 0 || size > KeptReads::size_limit) return f->kept.count();
    const bool none_kept = f->kept.count() == 0;
    const std::vector<std::int32_t> wanted = offsets_to_keep(*f, offsets, size);
    static_cast<void>(keep_from_block(*f, wanted, 0, f->window.bytes.data(), from,
                                      static_cast<std::int64_t>(f->window.length), size,
                                      none_kept));
    return f->kept.count();
}

bool file_kept(Handle handle, std::int32_t offset, std::size_t size) {
    const OpenFile* f = lookup(handle);
    return f != nullptr && offset >= 0 && f->kept.find(offset, size) != nullptr;
}

std::int32_t file_seek(Handle handle, std::int32_t offset, int origin) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer) return -1;
    if (fault(FileOp::seek, f->name)) return -1;
    const std::int64_t target = seek_target(*f, offset, origin);
    if (target < 0) return -1;
    f->position = target;
    if (target > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(target);
}

int file_truncate(Handle handle, std::int32_t length) {
    OpenFile* f = lookup(handle);
    if (f == nullptr || f->printer || length < 0) return -1;
    if (fault(FileOp::truncate, f->name)) return -1;
    file_changes(*f);
    int result;
    do {
        result = ::ftruncate(f->fd, length);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : -1;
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
