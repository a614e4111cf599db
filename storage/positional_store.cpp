/*
 * Turns record numbers into byte positions in a flat file and reads, appends, rewrites, flags and
 * copies records there through one handle. Searches hand back a cursor whose steps fill a Match,
 * and the position in that Match is what rewriting and deletion later write to. Cursors and store
 * share the handle's file position, so each operation seeks before it reads or writes instead of
 * relying on where the last one ended. Copying runs the same scan over the live records into a
 * partial file and leaves the final rename to the caller.
 */
#include "storage/positional_store.h"

#include "storage/copy_target.h"

#include <algorithm>
#include <vector>

namespace md {

namespace {

// One record looked up by its number: read at (n - 1) x size, found when it is live.
class NumberCursor : public Cursor {
  public:
    NumberCursor(const PositionalLayout& layout, Handle handle, std::uint32_t number)
        : layout_(layout), handle_(handle), number_(number) {}

    // Yields at most one record: done_ is set before any check, so a second step finds nothing
    // whatever the first one met.
    Result next(Match& match, RecordBytes record) override {
        const Result none = Result::nothing_found();
        if (done_) return none;
        done_ = true;
        if (number_ == 0 || number_ > layout_.max_number) return none;
        const auto size = static_cast<std::int64_t>(layout_.record_size);
        const std::int64_t offset = (static_cast<std::int64_t>(number_) - 1) * size;
        // The whole record must lie below the 32-bit limit, or the cast would wrap. With 100-byte
        // records, number 21474837 gives offset 2147483600, above 2147483547, and is not found.
        if (offset > INT32_MAX - size) return none;
        const auto position = static_cast<std::int32_t>(offset);
        if (file_seek(handle_, position, 0) != position) return none;
        if (file_read(record.data(), layout_.record_size, 1, handle_) != 1) return none;
        if (!layout_.is_live(record)) return none;
        match = Match{};
        match.position = position;
        match.number = number_;
        return {};
    }

  private:
    const PositionalLayout& layout_;
    Handle handle_;
    std::uint32_t number_;
    bool done_ = false;
};

// Every live record (or every one that accept takes) in file order. The file is measured
// once and read a chunk at a time from the cursor's own offset, so a rewrite between two
// steps does not move the scan, and a read that stops before the measured end is a failure,
// never the end of the file.
class ScanCursor : public Cursor {
  public:
    // At least one record goes into a chunk, even if a record is larger than the chunk size;
    // 100-byte records go 655 at a time.
    ScanCursor(const PositionalLayout& layout, Handle handle,
               std::function<bool(ConstRecordBytes)> accept)
        : layout_(layout),
          handle_(handle),
          accept_(std::move(accept)),
          per_chunk_(std::max<std::size_t>(1, positional_chunk_bytes / layout.record_size)) {}

    Result next(Match& match, RecordBytes record) override {
        if (failed_) return msg_access;
        // -1 means not measured yet. The first step fixes the record count, so records appended
        // during the scan are not visited; 1050 bytes of 100-byte records count as 10.
        if (total_ < 0) {
            const std::int32_t size = file_seek(handle_, 0, 2);
            if (size < 0) return fail();
            total_ = size / static_cast<std::int32_t>(layout_.record_size);
        }
        const std::size_t rs = layout_.record_size;
        while (index_ < static_cast<std::uint32_t>(total_)) {
            // The chunk holds records chunk_first_ up to, but not including, chunk_first_ +
            // chunk_count_. Both start at 0, so the first step reads.
            if (index_ >= chunk_first_ + chunk_count_) {
                if (!read_chunk()) return fail();
            }
            const std::uint8_t* bytes = chunk_.data() + (index_ - chunk_first_) * rs;
            // Moves on before the tests, so a skipped record is not met again; the old value still
            // gives the position and number below.
            const std::uint32_t at = index_++;
            ConstRecordBytes view{bytes, rs};
            if (!layout_.is_live(view)) continue;
            // An empty accept takes every live record; a given one never sees a deleted record.
            if (accept_ && !accept_(view)) continue;
            std::copy_n(bytes, rs, record.begin());
            match = Match{};
            match.position = static_cast<std::int32_t>(at * rs);
            match.number = at + 1;
            return {};
        }
        return Result::nothing_found();
    }

  private:
    // Makes the failure lasting: later steps report it again instead of resuming past records that
    // were not read.
    Result fail() {
        failed_ = true;
        return msg_access;
    }

    bool read_chunk() {
        const std::size_t rs = layout_.record_size;
        // The last chunk is cut to the records left, so a short read can only mean failure. With
        // 700 records and 655 per chunk, the second read wants 45.
        const std::size_t want =
            std::min<std::size_t>(per_chunk_, static_cast<std::uint32_t>(total_) - index_);
        if (chunk_.size() < per_chunk_ * rs) chunk_.resize(per_chunk_ * rs);
        const auto position = static_cast<std::int32_t>(index_ * rs);
        // Seeks for every chunk, since the caller may have moved the shared handle with a rewrite
        // since the last one.
        if (file_seek(handle_, position, 0) != position) return false;
        if (file_read(chunk_.data(), rs, want, handle_) != want) return false;
        chunk_first_ = index_;
        chunk_count_ = static_cast<std::uint32_t>(want);
        return true;
    }

    const PositionalLayout& layout_;
    Handle handle_;
    std::function<bool(ConstRecordBytes)> accept_;
    std::size_t per_chunk_;
    std::vector<std::uint8_t> chunk_;
    std::int32_t total_ = -1;
    std::uint32_t index_ = 0;
    std::uint32_t chunk_first_ = 0;
    std::uint32_t chunk_count_ = 0;
    bool failed_ = false;
};

// A cursor that finds nothing (a query kind this store does not offer).
class EmptyCursor : public Cursor {
  public:
    Result next(Match&, RecordBytes) override { return Result::nothing_found(); }
};

bool write_at(Handle handle, std::int32_t position, ConstRecordBytes record) {
    return file_seek(handle, position, 0) == position &&
           file_write(record.data(), record.size(), 1, handle) == 1;
}

}  // namespace

// Leaves the handle at the end of the file, so callers must seek before reading or writing. A
// partial record at the end is dropped by the division.
Result PositionalStore::whole_records(std::int32_t& count) {
    const std::int32_t size = file_seek(handle_, 0, 2);
    if (size < 0) return msg_access;
    count = size / static_cast<std::int32_t>(layout_.record_size);
    return {};
}

AppendSlot PositionalStore::next_slot() {
    AppendSlot slot;
    std::int32_t records = 0;
    slot.outcome = whole_records(records);
    if (slot.outcome.failed()) return slot;
    slot.number = static_cast<std::uint32_t>(records) + 1;
    // Counted from whole records, not from the file's end: 250 bytes of 100-byte records give
    // number 3 at position 200, over the partial tail.
    slot.position = records * static_cast<std::int32_t>(layout_.record_size);
    slot.full = slot.number > layout_.max_number;
    return slot;
}

Result PositionalStore::append(ConstRecordBytes record) {
    const AppendSlot slot = next_slot();
    if (slot.outcome.failed()) return slot.outcome;
    if (slot.full) return msg_write;
    // Works on a copy because the number is written into it; the caller's record stays as it was.
    // A short record is filled with blanks, a longer one cut.
    std::vector<std::uint8_t> copy(record.begin(), record.end());
    copy.resize(layout_.record_size, ' ');
    layout_.set_number(copy, slot.number);
    if (!write_at(handle_, slot.position, copy)) return msg_write;
    return {};
}

// The cursors refer to the layout and use the handle without owning either, so both must outlast
// them.
std::unique_ptr<Cursor> PositionalStore::find(const Query& query) {
    switch (query.kind) {
        case Query::Kind::number:
            return std::make_unique<NumberCursor>(layout_, handle_, query.number);
        case Query::Kind::all:
            return std::make_unique<ScanCursor>(layout_, handle_, nullptr);
        case Query::Kind::criteria:
            return std::make_unique<ScanCursor>(layout_, handle_, query.accept);
        default:
            return std::make_unique<EmptyCursor>();
    }
}

// The record must hold at least record_size bytes; any beyond that are not written.
Result PositionalStore::rewrite(const Match& match, ConstRecordBytes record) {
    if (!write_at(handle_, match.position, record.first(layout_.record_size))) return msg_write;
    return {};
}

Result PositionalStore::mark_deleted(const Match& match, RecordBytes record) {
    // The caller's buffer is marked before the write, so it carries the mark even when the file
    // could not be changed.
    layout_.mark_deleted(record);
    if (file_seek(handle_, match.position, 0) != match.position) return layout_.delete_seek_failure;
    if (file_write(record.data(), layout_.record_size, 1, handle_) != 1) return msg_write;
    return {};
}

CopyResult PositionalStore::copy_live(const CopyTarget& target) {
    CopyResult result;
    const std::size_t rs = layout_.record_size;
    // Measure the source before anything is created: a source that cannot be positioned
    // leaves the target drive untouched.
    std::int32_t records = 0;
    if (whole_records(records).failed() || file_seek(handle_, 0, 0) != 0) {
        result.outcome = msg_access;
        result.source_positioned = false;
        return result;
    }
    const std::string partial = partial_name(target.record_file);
    const Handle out = file_open(partial, "w");
    if (out == 0) {
        result.outcome = msg_open;
        return result;
    }
    result.created = true;

    std::vector<std::uint8_t> pending;
    pending.reserve(positional_chunk_bytes);
    // Nothing pending counts as success, so a source without live records still gives an empty
    // copy.
    auto send = [&] {
        if (pending.empty()) return true;
        const bool ok = file_write(pending.data(), 1, pending.size(), out) == pending.size();
        pending.clear();
        return ok;
    };

    ScanCursor scan(layout_, handle_, nullptr);
    std::vector<std::uint8_t> record(rs);
    Match match;
    Result outcome;
    for (;;) {
        const Result step = scan.next(match, record);
        // Running out of records is the normal end and is told apart from a failed read, which
        // must not pass a shortened copy off as complete.
        if (step.not_found()) break;
        if (step.failed()) {
            outcome = step;
            break;
        }
        ++result.copied;
        // The running count becomes the number, matching the record's new place: live records 1, 3
        // and 4 become 1, 2 and 3.
        if (target.renumber) layout_.set_number(record, result.copied);
        pending.insert(pending.end(), record.begin(), record.end());
        // Sends as soon as another record would not fit, which keeps pending within its reserved
        // size: 655 records of 100 bytes make 65500, and one more would pass 65536.
        if (pending.size() + rs > positional_chunk_bytes && !send()) {
            outcome = msg_write;
            break;
        }
    }
    if (outcome.succeeded() && !send()) outcome = msg_write;
    if (outcome.succeeded() && file_flush(out) != 0) outcome = msg_write;
    // Closes after a failure too, before the partial file is deleted; a close error is reported
    // only if nothing failed earlier.
    const bool closed = file_close(out) == 0;
    if (outcome.succeeded() && !closed) outcome = msg_close;
    if (outcome.failed()) {
        file_delete(partial);
        result.outcome = outcome;
        return result;
    }
    result.renames.push_back(PendingRename{partial, target.record_file});
    return result;
}

}  // namespace md
