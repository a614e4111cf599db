#include "export/read_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/drives.h"
#include "platform/settings.h"

namespace md::exporting {

char data_drive() {
    // The programs open sys00.sys for reading and writing and fall back to drive b when that
    // fails; access() asks the same question without opening it for writing.
    const std::string name(settings_file_name);
    if (::access(name.c_str(), R_OK | W_OK) != 0) return default_drive;
    ReadOnlyFile file;
    if (file.open(name) != ReadOnlyFile::Opened::ok) return default_drive;
    std::uint8_t record[settings_size];
    if (file.read_at(0, record, settings_size) != static_cast<std::int64_t>(settings_size))
        return default_drive;
    return static_cast<char>(record[0]);
}

std::string on_drive(std::string_view name, char drive) {
    std::string patched(name);
    if (!patched.empty()) patched[0] = drive;
    return patched;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept {
    *this = std::move(other);
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
        name_ = std::move(other.name_);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        size_ = other.size_;
    }
    return *this;
}

ReadOnlyFile::Opened ReadOnlyFile::open(std::string_view name) {
    name_ = std::string(name);
    auto resolved = resolve_name(name);
    if (!resolved || resolved->kind != ResolvedName::Kind::file) {
        error_ = "names no file on a drive";
        return Opened::failed;
    }
    path_ = resolved->path;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        const int e = errno;
        error_ = std::strerror(e);
        return e == ENOENT || e == ENOTDIR ? Opened::missing : Opened::failed;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "is not a plain file";
        ::close(fd_);
        fd_ = -1;
        return Opened::failed;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    return Opened::ok;
}

std::int64_t ReadOnlyFile::read_at(std::uint64_t offset, void* buffer, std::size_t count) const {
    auto* at = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, at + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

RecordReader::RecordReader(const ReadOnlyFile& file, std::size_t record_size,
                           std::size_t window_bytes)
    : file_(file),
      record_size_(record_size),
      window_(std::max(record_size, window_bytes / record_size * record_size)) {}

const std::uint8_t* RecordReader::at(std::uint64_t offset) {
    if (offset % record_size_ != 0 || offset / record_size_ >= whole_records()) return nullptr;
    if (offset >= window_start_ && offset + record_size_ <= window_start_ + window_fill_)
        return window_.data() + (offset - window_start_);
    // A record just past the window (or a little beyond it) continues a walk forward through
    // the file: a whole window is read. Any other record is a jump, as records scattered over
    // the file by the order they were added in are: the record alone is read, so a jump costs
    // one small read instead of a window.
    const std::uint64_t window_end = window_start_ + window_fill_;
    const bool forward =
        window_fill_ != 0 && offset >= window_end && offset - window_end < window_.size();
    const std::uint64_t end = whole_records() * record_size_;
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(forward ? window_.size() : record_size_, end - offset));
    const std::int64_t got = file_.read_at(offset, window_.data(), want);
    if (got < static_cast<std::int64_t>(record_size_)) {
        // A read that fails, or a file cut shorter since it was measured.
        error_ = got < 0 ? std::strerror(errno) : "the file is shorter than it was";
        failed_ = true;
        window_fill_ = 0;
        return nullptr;
    }
    window_start_ = offset;
    window_fill_ = static_cast<std::size_t>(got) / record_size_ * record_size_;
    return window_.data();
}

}  // namespace md::exporting
