// Reading the data drive without the means to change it: every file is opened O_RDONLY, so
// an export cannot write a byte of it whatever goes wrong. Names resolve through the drive
// mapping the programs use ("b:inv00.dat"); a drive directory that does not exist is not
// created.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace md::exporting {

// The data drive as the record programs choose it: byte 0 of sys00.sys in the current
// directory when that file holds its 128 bytes and could be opened for reading and writing
// (it is only read here), else drive b.
char data_drive();

// The name with its drive letter in place of the first character.
std::string on_drive(std::string_view name, char drive);

class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;

    enum class Opened { ok, missing, failed };
    // Opens a program's file name. On failure error() says why in a few words.
    Opened open(std::string_view name);

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }
    std::uint64_t size() const { return size_; }

    // Reads up to count bytes at offset; the bytes read (fewer only at the end of the file),
    // or -1 on a failed read (errno says why). It changes nothing in the object, so several
    // threads may read one file at once.
    std::int64_t read_at(std::uint64_t offset, void* buffer, std::size_t count) const;

  private:
    int fd_ = -1;
    std::string name_;
    std::filesystem::path path_;
    std::string error_;
    std::uint64_t size_ = 0;
};

// Fixed-size records of a file, read through one window of memory: records that follow one
// another (or lie close ahead) come from the window, so walking a file forward costs one read
// per window; a jump elsewhere reads only the record asked for.
class RecordReader {
  public:
    RecordReader(const ReadOnlyFile& file, std::size_t record_size,
                 std::size_t window_bytes = 1 << 20);

    // Whole records in the file.
    std::uint64_t whole_records() const { return file_.size() / record_size_; }
    // Bytes after the last whole record (a damaged file's part record).
    std::uint64_t part_bytes() const { return file_.size() % record_size_; }

    // The record at a byte offset (a multiple of the record size within the whole records),
    // or nullptr when the offset is outside them or the read failed (failed() then says so).
    const std::uint8_t* at(std::uint64_t offset);
    bool failed() const { return failed_; }
    // Why the read failed.
    const std::string& error() const { return error_; }

  private:
    const ReadOnlyFile& file_;
    std::size_t record_size_;
    std::vector<std::uint8_t> window_;
    std::uint64_t window_start_ = 0;
    std::size_t window_fill_ = 0;
    bool failed_ = false;
    std::string error_;
};

}  // namespace md::exporting
