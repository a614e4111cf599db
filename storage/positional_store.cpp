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

    Step next(Match& match, RecordBytes record) override {
        if (done_) return Step::end;
        done_ = true;
        if (number_ == 0 || number_ > layout_.max_number) return Step::end;
        const auto size = static_cast<std::int64_t>(layout_.record_size);
        const std::int64_t offset = (static_cast<std::int64_t>(number_) - 1) * size;
        if (offset > INT32_MAX - size) return Step::end;
        const auto position = static_cast<std::int32_t>(offset);
        if (file_seek(handle_, position, 0) != position) return Step::end;
        if (file_read(record.data(), layout_.record_size, 1, handle_) != 1) return Step::end;
        if (!layout_.is_live(record)) return Step::end;
        match = Match{};
        match.position = position;
        match.number = number_;
        return Step::match;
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
    ScanCursor(const PositionalLayout& layout, Handle handle,
               std::function<bool(ConstRecordBytes)> accept)
        : layout_(layout),
          handle_(handle),
          accept_(std::move(accept)),
          per_chunk_(std::max<std::size_t>(1, positional_chunk_bytes / layout.record_size)) {}

    Step next(Match& match, RecordBytes record) override {
        if (failed_) return Step::failed;
        if (total_ < 0) {
            const std::int32_t size = file_seek(handle_, 0, 2);
            if (size < 0) return fail();
            total_ = size / static_cast<std::int32_t>(layout_.record_size);
        }
        const std::size_t rs = layout_.record_size;
        while (index_ < static_cast<std::uint32_t>(total_)) {
            if (index_ >= chunk_first_ + chunk_count_) {
                if (!read_chunk()) return fail();
            }
            const std::uint8_t* bytes = chunk_.data() + (index_ - chunk_first_) * rs;
            const std::uint32_t at = index_++;
            ConstRecordBytes view{bytes, rs};
            if (!layout_.is_live(view)) continue;
            if (accept_ && !accept_(view)) continue;
            std::copy_n(bytes, rs, record.begin());
            match = Match{};
            match.position = static_cast<std::int32_t>(at * rs);
            match.number = at + 1;
            return Step::match;
        }
        return Step::end;
    }

  private:
    Step fail() {
        failed_ = true;
        return Step::failed;
    }

    bool read_chunk() {
        const std::size_t rs = layout_.record_size;
        const std::size_t want =
            std::min<std::size_t>(per_chunk_, static_cast<std::uint32_t>(total_) - index_);
        if (chunk_.size() < per_chunk_ * rs) chunk_.resize(per_chunk_ * rs);
        const auto position = static_cast<std::int32_t>(index_ * rs);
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
    Step next(Match&, RecordBytes) override { return Step::end; }
};

bool write_at(Handle handle, std::int32_t position, ConstRecordBytes record) {
    return file_seek(handle, position, 0) == position &&
           file_write(record.data(), record.size(), 1, handle) == 1;
}

}  // namespace

std::int32_t PositionalStore::whole_records() {
    const std::int32_t size = file_seek(handle_, 0, 2);
    if (size < 0) return -1;
    return size / static_cast<std::int32_t>(layout_.record_size);
}

AppendSlot PositionalStore::next_slot() {
    AppendSlot slot;
    const std::int32_t records = whole_records();
    if (records < 0) {
        slot.failure = msg_access;
        return slot;
    }
    slot.number = static_cast<std::uint32_t>(records) + 1;
    slot.position = records * static_cast<std::int32_t>(layout_.record_size);
    slot.full = slot.number > layout_.max_number;
    return slot;
}

Failure PositionalStore::append(ConstRecordBytes record) {
    const AppendSlot slot = next_slot();
    if (slot.failure) return slot.failure;
    if (slot.full) return msg_write;
    std::vector<std::uint8_t> copy(record.begin(), record.end());
    copy.resize(layout_.record_size, ' ');
    layout_.set_number(copy, slot.number);
    if (!write_at(handle_, slot.position, copy)) return msg_write;
    return {};
}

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

Failure PositionalStore::rewrite(const Match& match, ConstRecordBytes record) {
    if (!write_at(handle_, match.position, record.first(layout_.record_size))) return msg_write;
    return {};
}

Failure PositionalStore::mark_deleted(const Match& match, RecordBytes record) {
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
    if (whole_records() < 0 || file_seek(handle_, 0, 0) != 0) {
        result.failure = msg_access;
        result.source_positioned = false;
        return result;
    }
    const std::string partial = partial_name(target.record_file);
    const Handle out = file_open(partial, "w");
    if (out == 0) {
        result.failure = msg_open;
        return result;
    }
    result.created = true;

    std::vector<std::uint8_t> pending;
    pending.reserve(positional_chunk_bytes);
    auto send = [&] {
        if (pending.empty()) return true;
        const bool ok = file_write(pending.data(), 1, pending.size(), out) == pending.size();
        pending.clear();
        return ok;
    };

    ScanCursor scan(layout_, handle_, nullptr);
    std::vector<std::uint8_t> record(rs);
    Match match;
    Failure failure;
    for (;;) {
        const Cursor::Step step = scan.next(match, record);
        if (step == Cursor::Step::end) break;
        if (step == Cursor::Step::failed) {
            failure = msg_access;
            break;
        }
        ++result.copied;
        if (target.renumber) layout_.set_number(record, result.copied);
        pending.insert(pending.end(), record.begin(), record.end());
        if (pending.size() + rs > positional_chunk_bytes && !send()) {
            failure = msg_write;
            break;
        }
    }
    if (!failure && !send()) failure = msg_write;
    if (!failure && file_flush(out) != 0) failure = msg_write;
    const bool closed = file_close(out) == 0;
    if (!failure && !closed) failure = msg_close;
    if (failure) {
        file_delete(partial);
        result.failure = failure;
        return result;
    }
    result.renames.push_back(PendingRename{partial, target.record_file});
    return result;
}

}  // namespace md
