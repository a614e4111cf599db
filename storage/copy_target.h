// The pieces every compress copy is written with: target names on a chosen drive, the
// partial names a copy is written under, the exists test, a buffered target file, and the
// renames that give a finished copy its real names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "storage/store.h"

namespace md {

// Bytes moved per read or write while a copy streams its files: large enough that a copy of
// records stored in order runs close to a plain copy of the files.
inline constexpr std::size_t copy_stream_bytes = 1024 * 1024;

// The target name for a drive: the placeholder first character of the pattern becomes the
// letter, and the blanks that pad some programs' names are dropped.
std::string target_name(std::string_view pattern, char drive);

// A copy is written under the target name with ".part" added and renamed to the real name
// only when it is complete, so the real names never hold a partial copy, whatever stops the
// run.
std::string partial_name(const std::string& name);
// A scratch file that a copy writes beside its partial files and removes before it ends
// (".sort" added to the target name); one left by a run that was stopped is only a
// leftover, which the next copy writes over.
std::string scratch_name(const std::string& name);

// True when something of that name is there, even a file that cannot be opened: the
// finished copy takes the name by a rename, which would replace it.
bool file_exists(const std::string& name);

// One target file, written through a fixed buffer: create fails with msg_open, put and flush
// with msg_write, close with msg_close.
class TargetFile {
  public:
    explicit TargetFile(std::string name) : name_(std::move(name)) {}
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;
    ~TargetFile() { static_cast<void>(close()); }

    Result create();
    // Created so that it can also be read back and written at chosen offsets, for a copy that
    // puts its records in order in place: msg_open.
    Result create_in_place();
    bool created() const { return handle_ != 0 || closed_; }
    Result put(const std::uint8_t* bytes, std::size_t size);
    // Positioned, past the buffer (for a file created in place, which puts nothing in it):
    // false on a failure.
    bool write_at(std::size_t offset, const std::uint8_t* bytes, std::size_t size);
    bool read_at(std::size_t offset, std::uint8_t* bytes, std::size_t size);
    // Writes what is held and forces it to the disk.
    Result flush();
    Result close();
    // Removes the file this run wrote; a file that cannot be removed is only a leftover
    // under the partial name, which a later run replaces.
    void discard();
    const std::string& name() const { return name_; }

  private:
    bool send();

    std::string name_;
    Handle handle_ = 0;
    bool closed_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t held_ = 0;  // bytes of buffer_ not yet written
};

// Renames each finished copy to its real name, in order. When a later rename fails, the
// names already given are taken back (the real files removed), so the target holds the
// whole copy or none of it. msg_access on a failure.
Result commit_copy(CopyResult& copy);
// Removes every file of the copy that is still under its partial name.
void discard_copy(CopyResult& copy);

// A copy of a record file and its index gets its real names record file first, index last.
// A stop between the two renames leaves the record file under its real name and the index
// under its partial name. finish_stopped_copy gives that index its real name when nothing
// holds the name yet, no partial record file is left, and the index has one entry per whole
// record of the record file, as every copy has; otherwise it changes nothing (a missing index
// is then built again from the records when the files are opened). Found when a stopped copy
// was finished (the index has its real name now), not found when no copy stopped between its
// renames here, msg_access when the rename failed (the files are as they were).
Result finish_stopped_copy(const std::string& record_file, const std::string& index_file,
                           std::size_t record_size, std::size_t entry_size);

}  // namespace md
