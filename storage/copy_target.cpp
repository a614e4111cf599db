/*
 * Carries a copy from its first byte to its real names. A TargetFile collects bytes in one buffer
 * and passes them to the file system in large writes, and commit_copy then renames the closed
 * files in list order, undoing its work when a rename fails. Closing does not write out what the
 * buffer holds, so a copy built with put needs flush before close. finish_stopped_copy completes a
 * commit that stopped after the record file's rename, judging the pair by file lengths alone.
 */
#include "storage/copy_target.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/drives.h"

namespace md {

// Pattern "b:inv00.dat  " with drive 'd' gives "d:inv00.dat". An all-blank pattern ends up empty,
// and the second test keeps name[0] from being written then.
std::string target_name(std::string_view pattern, char drive) {
    std::string name(pattern);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (!name.empty()) name[0] = drive;
    return name;
}

std::string partial_name(const std::string& name) {
    return name + ".part";
}

std::string scratch_name(const std::string& name) {
    return name + ".sort";
}

bool file_exists(const std::string& name) {
    Handle h = file_open(name, "r");
    if (h != 0) {
        static_cast<void>(file_close(h));  // only looked at; nothing was written
        return true;
    }
    // The open failed, so the directory entry itself is examined. symlink_status does not follow
    // links, so a link whose target is gone still counts as holding the name.
    auto resolved = resolve_name(name);
    if (!resolved || resolved->kind != ResolvedName::Kind::file) return false;
    std::error_code ec;
    auto type = std::filesystem::symlink_status(resolved->path, ec).type();
    return type != std::filesystem::file_type::not_found &&
           type != std::filesystem::file_type::none;
}

Result TargetFile::create() {
    handle_ = file_open(name_, "w");
    // The whole buffer at once (and filled, so all of it is resident), so memory is the same
    // for a small copy as for a large one.
    if (handle_ != 0) buffer_.assign(copy_stream_bytes, 0);
    // The same object can be created again after a close, as copy_live does when its scratch file
    // fails; bytes held from the first attempt must not reach the new file.
    held_ = 0;
    if (handle_ == 0) return msg_open;
    return {};
}

Result TargetFile::create_in_place() {
    handle_ = file_open(name_, "a");
    held_ = 0;
    if (handle_ == 0) return msg_open;
    buffer_.assign(copy_stream_bytes, 0);
    // A leftover of an earlier run under the name is cut away.
    if (file_truncate(handle_, 0) != 0 || file_seek(handle_, 0, 0) != 0) return msg_open;
    return {};
}

// Items are one byte long, so the returned count is a byte count and a short write is a failure.
// The offset is narrowed to 32 bits and must stay below 2 GiB.
bool TargetFile::write_at(std::size_t offset, const std::uint8_t* bytes, std::size_t size) {
    return file_write_at(handle_, static_cast<std::int32_t>(offset), bytes, 1, size) ==
           static_cast<std::int64_t>(size);
}

bool TargetFile::read_at(std::size_t offset, std::uint8_t* bytes, std::size_t size) {
    return file_read_at(handle_, static_cast<std::int32_t>(offset), bytes, 1, size) ==
           static_cast<std::int64_t>(size);
}

Result TargetFile::put(const std::uint8_t* bytes, std::size_t size) {
    // Held bytes go out first, which keeps the file in put order: with 1048500 held, 100 more
    // would pass 1048576, so the 1048500 are sent and the 100 start an empty buffer.
    if (held_ + size > buffer_.size() && !send()) return msg_write;
    if (size > buffer_.size()) {
        if (file_write(bytes, 1, size, handle_) != size) return msg_write;
        return {};
    }
    std::copy_n(bytes, size, buffer_.begin() + static_cast<std::ptrdiff_t>(held_));
    held_ += size;
    return {};
}

Result TargetFile::flush() {
    if (!send() || file_flush(handle_) != 0) return msg_write;
    return {};
}

Result TargetFile::close() {
    if (handle_ == 0) return {};
    int result = file_close(handle_);
    // Cleared even when the close failed, so the destructor or discard does not close the handle a
    // second time.
    handle_ = 0;
    closed_ = true;
    if (result != 0) return msg_close;
    return {};
}

void TargetFile::discard() {
    // Only what this run wrote is removed; whether it closed cleanly no longer matters.
    static_cast<void>(close());
    // closed_ is set only once a handle was open, so a file under this name that this object never
    // opened is left alone.
    if (closed_) static_cast<void>(file_delete(name_));
}

bool TargetFile::send() {
    if (held_ == 0) return true;
    const bool ok = file_write(buffer_.data(), 1, held_, handle_) == held_;
    // The count is reset after a failed write too: those bytes are gone, and the copy has to be
    // given up.
    held_ = 0;
    return ok;
}

Result commit_copy(CopyResult& copy) {
    for (std::size_t i = 0; i < copy.renames.size(); ++i) {
        if (file_rename(copy.renames[i].partial, copy.renames[i].real) == 0) continue;
        // If the second of two renames fails, the first file is removed under its real name and
        // the second under its partial one. The list is then emptied, so a later discard_copy
        // finds nothing to delete.
        for (std::size_t j = 0; j < i; ++j)
            static_cast<void>(file_delete(copy.renames[j].real));
        for (std::size_t j = i; j < copy.renames.size(); ++j)
            static_cast<void>(file_delete(copy.renames[j].partial));
        copy.renames.clear();
        return msg_access;
    }
    copy.renames.clear();
    return {};
}

void discard_copy(CopyResult& copy) {
    for (const auto& r : copy.renames)
        static_cast<void>(file_delete(r.partial));
    copy.renames.clear();
}

namespace {

// The length of a file, or -1 when it cannot be opened or measured.
std::int64_t file_length(const std::string& name) {
    const Handle h = file_open(name, "r");
    if (h == 0) return -1;
    const std::int32_t end = file_seek(h, 0, 2);
    static_cast<void>(file_close(h));  // only measured; nothing was written
    return end;
}

}  // namespace

Result finish_stopped_copy(const std::string& record_file, const std::string& index_file,
                           std::size_t record_size, std::size_t entry_size) {
    const std::string partial_index = partial_name(index_file);
    if (file_exists(index_file) || !file_exists(partial_index) ||
        file_exists(partial_name(record_file)))
        return Result::nothing_found();
    const std::int64_t records = file_length(record_file);
    const std::int64_t entries = file_length(partial_index);
    const auto rs = static_cast<std::int64_t>(record_size);
    const auto es = static_cast<std::int64_t>(entry_size);
    // Both sizes are divisors and must not be zero. A 500-byte record file with 100-byte records
    // matches a 60-byte index of 12-byte entries, 5 to 5; a 48-byte index holds 4 and is refused.
    if (records < 0 || entries < 0 || records % rs != 0 || entries % es != 0 ||
        records / rs != entries / es)
        return Result::nothing_found();
    if (file_rename(partial_index, index_file) != 0) return msg_access;
    return {};
}

}  // namespace md
