// The file layer. Handles are small positive numbers and 0 is no file; every operation
// reports failure only through its result, as the programs expect:
//   open -> 0, read/write -> fewer items than asked, seek/close/delete/rename/flush -> -1.
// Every read and write is positioned (pread, pwrite) at a position the layer keeps itself, so
// a seek costs no system call. What a handle has read may be kept in memory (read-ahead, the
// reads asked to be kept); a write through this layer to the same file brings the kept reads
// it overlaps up to date and drops the rest, a truncation, a truncating open and closing the
// handle drop it all. The programs own their files alone, so nothing else changes them meanwhile.
// Names are resolved through the drive mapping (see drives.h): "b:inv00.dat" is inv00.dat in
// the directory of drive b, a name without a drive lives in the current directory, and "prn"
// opened with mode "w" is the printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace md {

using Handle = int;

// Modes: "r" existing file, read and write, at its start; "w" create or truncate, write only;
// "a" read and write at the end, created when missing.
Handle file_open(std::string_view name, std::string_view mode);
int file_close(Handle handle);
// Whole items read (bytes read / size); 0 at end of file and on any failure.
std::size_t file_read(void* buffer, std::size_t size, std::size_t count, Handle handle);
// count on success, 0 on failure.
std::size_t file_write(const void* buffer, std::size_t size, std::size_t count, Handle handle);
// How a positioned read is likely to be followed, so that the file layer can answer the next
// reads from memory. Reads that follow one another in the file are read ahead in large blocks
// whatever the hint.
enum class ReadHint {
    none,    // nothing known
    keep,    // the same small read will be asked again (the first probes of a binary search)
    nearby,  // the next reads lie within 1 KiB and a little of this one (the last probes of a
             // search); what was kept is not looked at
};

// Reads count items of size bytes at offset, as a seek to offset and a read would, and leaves
// the position after the bytes read; the bytes come from one system call, or from memory. It
// passes the fault hook as a seek and then as a read. Whole items read (0 at the end of the
// file and on a failed read), or -1 when the offset cannot be reached.
std::int64_t file_read_at(Handle handle, std::int32_t offset, void* buffer, std::size_t size,
                          std::size_t count, ReadHint hint = ReadHint::none);
// The most that one handle keeps of the reads asked to be kept: reads, and their bytes.
inline constexpr std::size_t kept_reads_limit = 8192;
inline constexpr std::size_t kept_bytes_limit = 256 * 1024;

// Keeps size bytes at each offset as a read with ReadHint::keep would (in the order given,
// as many as the kept reads take; duplicates and offsets past the end are left out), reading
// them in one pass over the file: offsets that lie close together a block at a time, one that
// lies apart on its own. A search whose first probes are always the same asks for them at once
// this way, so that even its first lookup finds them in memory. It passes no fault hook: it
// changes nothing that the program sees, and each read that takes kept bytes still passes the
// hook. The number of reads kept now.
std::size_t file_keep(Handle handle, std::span<const std::int32_t> offsets, std::size_t size);
// Reads the length bytes at from (at most stretch_bytes_limit) in one system call, keeps size
// bytes at each of the offsets that lie within them as file_keep does, and holds the bytes read
// as the read window, so that the reads within them that follow come from memory. A search
// reads the stretch of the index where its last probes lie this way, once: that search and every
// later one into the same stretch then read nothing more of it. It passes no fault hook. The
// number of reads kept now.
inline constexpr std::size_t stretch_bytes_limit = 128 * 1024;
std::size_t file_keep_stretch(Handle handle, std::int32_t from, std::size_t length,
                              std::span<const std::int32_t> offsets, std::size_t size);
// Whether size bytes at offset are kept (by file_keep, file_keep_stretch or a ReadHint::keep
// read).
bool file_kept(Handle handle, std::int32_t offset, std::size_t size);
// Writes count items of size bytes at offset, as a seek and a write would, in one system call.
// It passes the fault hook as a seek and then as a write. count on success, 0 on a failed
// write, -1 when the offset cannot be reached.
std::int64_t file_write_at(Handle handle, std::int32_t offset, const void* buffer, std::size_t size,
                           std::size_t count);
// origin 0 = from the start, 1 = from the current position, 2 = from the end. Returns the new
// position, or -1 when it fails or does not fit in 32 bits.
std::int32_t file_seek(Handle handle, std::int32_t offset, int origin);
// Cuts the file to length bytes (or extends it with zero bytes); the position stays where it
// is. It passes the fault hook as a truncate. 0 or -1.
int file_truncate(Handle handle, std::int32_t length);
// Forces the file's data to the disk (fsync), so that a later rename cannot expose a
// half-written file after a crash. 0 or -1.
int file_flush(Handle handle);
int file_delete(std::string_view name);
// Replaces new_name atomically when it exists. 0 or -1.
int file_rename(std::string_view old_name, std::string_view new_name);
// Closes every open handle; used on the way out after a signal.
void file_close_all();

// Test hook: called before each operation with the operation and the file name (the name the
// handle was opened with); returning true makes that operation fail as the device would.
enum class FileOp { open, close, read, write, seek, flush, remove, rename, truncate };
using FileFaultHook = std::function<bool(FileOp op, std::string_view name)>;
void set_file_fault_hook(FileFaultHook hook);

}  // namespace md
