// The record store of a plain file numbered by position (vehicles, transactions, hobbies and
// their entries): record n lives at (n - 1) x size, a new record's number is the number of
// whole records + 1, and a deleted record keeps its place with a mark written into the
// record itself. Searches read the file in chunks, so a scan over every record holds one
// fixed buffer whatever the file's length, and a file whose length is not a multiple of the
// record size is read over its whole records only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/files.h"
#include "storage/store.h"

namespace md {

// How one kind of numbered record carries its number and its deletion mark.
struct PositionalLayout {
    std::size_t record_size;
    // The highest number the record's digits (and any file name built from it) can hold.
    std::uint32_t max_number;
    bool (*is_live)(ConstRecordBytes record);
    void (*mark_deleted)(RecordBytes record);
    // Writes the number in the record's own form (two digits, a 32-bit integer, ...).
    void (*set_number)(RecordBytes record, std::uint32_t number);
    // The message a failed seek before a deletion's write shows (some programs say access,
    // others write).
    Message delete_seek_failure = msg_write;
};

// Bytes read at once by a scan.
inline constexpr std::size_t positional_chunk_bytes = 64 * 1024;

class PositionalStore : public RecordStore {
  public:
    // The store works on an open handle (mode "a" or "r") that its owner opens and closes.
    PositionalStore(const PositionalLayout& layout, Handle handle)
        : layout_(layout), handle_(handle) {}

    std::size_t record_size() const override { return layout_.record_size; }
    AppendSlot next_slot() override;
    // Writes the record, carrying the slot's number, at the slot's position. Refused (the
    // write message, nothing written) when the number would not fit.
    Result append(ConstRecordBytes record) override;
    // Kinds number, all and criteria; a number that names no live record finds nothing.
    std::unique_ptr<Cursor> find(const Query& query) override;
    Result rewrite(const Match& match, ConstRecordBytes record) override;
    Result mark_deleted(const Match& match, RecordBytes record) override;
    // The live records in file order into target.record_file + ".part" (renumbered from 1
    // when the target asks for it), flushed and closed; the result names the rename that
    // gives the copy its real name.
    CopyResult copy_live(const CopyTarget& target) override;

    // Whole records in the file into count; msg_access when it cannot be measured.
    Result whole_records(std::int32_t& count);

  private:
    const PositionalLayout& layout_;
    Handle handle_;
};

}  // namespace md
