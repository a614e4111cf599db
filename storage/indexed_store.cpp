#include "storage/indexed_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "storage/copy_target.h"

namespace md {

namespace {

// Reads index entries a chunk at a time. A failed read ends the entries like the end of file;
// the caller tells the two apart by the number of entries taken.
class EntryReader {
  public:
    EntryReader(Handle handle, std::size_t entry_size)
        : handle_(handle),
          entry_size_(entry_size),
          chunk_(copy_stream_bytes / entry_size * entry_size) {}

    bool next(IndexEntry& entry) {
        if (next_ == items_) {
            items_ = file_read(chunk_.data(), entry_size_, chunk_.size() / entry_size_, handle_);
            next_ = 0;
            if (items_ == 0) return false;
        }
        entry.bytes.fill(0);
        std::memcpy(entry.bytes.data(), chunk_.data() + next_ * entry_size_, entry_size_);
        ++next_;
        ++taken_;
        return true;
    }
    std::size_t taken() const { return taken_; }

  private:
    Handle handle_;
    std::size_t entry_size_;
    std::vector<std::uint8_t> chunk_;
    std::size_t items_ = 0;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
};

// Reads records of the old record file. A record that follows the one read before it is
// taken from a window read ahead of it, so records stored in key order are read a window at a
// time; a record elsewhere costs one seek and one read of itself alone, as scattered records
// gain nothing from a window.
class RecordReader {
  public:
    RecordReader(Handle handle, std::size_t record_size)
        : handle_(handle),
          size_(static_cast<std::int64_t>(record_size)),
          window_(copy_stream_bytes / record_size * record_size) {}

    // 1 when the record was read, else the failed operation's result (-1 or 0).
    std::int32_t read(std::int32_t position, std::uint8_t* record) {
        if (position < 0) return -1;
        const std::int64_t at = position;
        if (at >= window_start_ && at + size_ <= window_start_ + window_length_) {
            std::memcpy(record, window_.data() + (at - window_start_),
                        static_cast<std::size_t>(size_));
            return 1;
        }
        const bool follows = at == window_start_ + window_length_ && at == file_position_;
        if (at != file_position_) {
            file_position_ = -1;
            if (file_seek(handle_, position, 0) == -1) return -1;
        }
        const std::size_t want = follows ? window_.size() / static_cast<std::size_t>(size_) : 1;
        const std::size_t got =
            file_read(window_.data(), static_cast<std::size_t>(size_), want, handle_);
        window_start_ = at;
        window_length_ = static_cast<std::int64_t>(got) * size_;
        // A short read ends at the end of the file, where the position is not known exactly.
        file_position_ = got == want ? at + window_length_ : -1;
        if (got == 0) return 0;
        std::memcpy(record, window_.data(), static_cast<std::size_t>(size_));
        return 1;
    }

  private:
    Handle handle_;
    std::int64_t size_;
    std::vector<std::uint8_t> window_;
    std::int64_t window_start_ = 0;
    std::int64_t window_length_ = 0;
    std::int64_t file_position_ = -1;  // -1 while not known
};

// The one match of a key: the buffer first, then the index file; the record is fetched
// under the fetch rule (its key must equal the entry's).
class KeyCursor : public Cursor {
  public:
    KeyCursor(RecordIndex& index, std::string key) : index_(index), key_(std::move(key)) {
        key_.resize(max_entry_size, '\0');
    }

    Result next(Match& match, RecordBytes record) override {
        if (done_) return Result::nothing_found();
        done_ = true;
        const IndexLayout& layout = index_.layout();
        Found where = Found::file;
        const Result lookup = index_.find_key(reinterpret_cast<const std::uint8_t*>(key_.data()),
                                              match.entry, &where);
        if (!lookup.found()) return lookup;
        match.in_buffer = where == Found::buffer;
        match.position = match.entry.position(layout);
        match.number = 0;
        // A damaged disk: the entry points past the end of the record file or at another record.
        return index_.fetch_record(match.entry, record.data());
    }

  private:
    RecordIndex& index_;
    std::string key_;
    bool done_ = false;
};

// Every live entry of the index file in key order, each record fetched under the fetch rule.
class AllCursor : public Cursor {
  public:
    explicit AllCursor(RecordIndex& index) : index_(index), started_(index_.start_scan()) {}

    Result next(Match& match, RecordBytes record) override {
        if (started_.failed()) return started_;
        // A read that failed before the end must not pass for the last record.
        const Result entry = index_.next_live(match.entry);
        if (!entry.found()) return entry;
        match.in_buffer = false;
        match.position = match.entry.position(index_.layout());
        return index_.fetch_record(match.entry, record.data());
    }

  private:
    RecordIndex& index_;
    Result started_;
};

class FailedCursor : public Cursor {
  public:
    Result next(Match&, RecordBytes) override { return msg_access; }
};

}  // namespace

void IndexedStore::finish_stopped_copy(const CopyTarget& target) {
    const IndexLayout& layout = index_.layout();
    static_cast<void>(md::finish_stopped_copy(target.record_file, target.index_file,
                                              layout.record_size, layout.entry_size));
}

Result IndexedStore::begin_flow() {
    if (Result measured = index_.measure_index(); measured.failed()) return measured;
    if (!index_.buffer_allocated()) return index_.allocate_buffer(capacity_);
    return {};
}

Result IndexedStore::end_flow() {
    Result result;
    if (index_.buffer_count() != 0) result = index_.merge_index(files_);
    if (index_.buffer_allocated()) {
        const Result released = index_.release_buffer();
        if (result.succeeded()) result = released;
    }
    index_.state().count = 0;
    return result;
}

Result IndexedStore::room_left() const {
    if (index_.buffer_count() >= capacity_) return msg_memory_full;
    return {};
}

AppendSlot IndexedStore::next_slot() {
    AppendSlot slot;
    // The new record goes after the last whole record: a piece left at the end by a write
    // that failed is written over, so every record stays at a multiple of the record size.
    std::int32_t end = -1;
    if (index_.append_position(end).failed()) end = -1;
    const auto size = static_cast<std::int32_t>(record_size());
    slot_position_ = end == -1 ? -1 : end - end % size;
    if (slot_position_ != end && slot_position_ != -1 &&
        file_seek(index_.state().record_handle, slot_position_, 0) != slot_position_)
        slot_position_ = -1;
    if (slot_position_ == -1) {
        slot.outcome = msg_access;
        return slot;
    }
    slot.position = slot_position_;
    slot.number =
        static_cast<std::uint32_t>(slot_position_ / static_cast<std::int32_t>(record_size())) + 1;
    return slot;
}

Result IndexedStore::key_in_use(ConstRecordBytes key) {
    std::array<std::uint8_t, max_entry_size> bytes{};
    std::memcpy(bytes.data(), key.data(), std::min(key.size(), bytes.size()));
    return index_.key_in_use(bytes.data());
}

Result IndexedStore::append(ConstRecordBytes record) {
    if (slot_position_ < 0) return msg_access;
    // Written at the slot's place whatever moved the file's position since the slot was
    // taken (the duplicate test reads only the index).
    if (file_seek(index_.state().record_handle, slot_position_, 0) != slot_position_)
        return msg_access;
    if (Result written = index_.write_record(record.data()); written.failed()) return written;
    index_.add_entry(record.data() + index_.layout().record_key_offset, slot_position_);
    slot_position_ = -1;
    return {};
}

Result IndexedStore::append_many(ConstRecordBytes records, std::size_t& appended) {
    appended = 0;
    const std::size_t size = record_size();
    const std::size_t count = records.size() / size;
    if (count == 0) return {};
    if (!index_.buffer_allocated() || index_.buffer_count() + count > capacity_)
        return msg_memory_full;
    const AppendSlot slot = next_slot();
    if (slot.outcome.failed()) return slot.outcome;
    slot_position_ = -1;
    const Handle handle = index_.state().record_handle;
    const std::int64_t written = file_write_at(handle, slot.position, records.data(), size, count);
    std::size_t stored = count;
    Result outcome;
    if (written != static_cast<std::int64_t>(count)) {
        // Whatever whole records the failed write left are records like any other: indexed
        // now, as the recovery at open would index them.
        outcome = written == -1 ? Result(msg_access) : Result(msg_write);
        const std::int32_t end = file_seek(handle, 0, 2);
        stored = end <= slot.position
                     ? 0
                     : std::min(count, static_cast<std::size_t>(end - slot.position) / size);
    }
    index_.state().status = static_cast<std::int32_t>(stored);
    for (std::size_t i = 0; i < stored; ++i)
        index_.add_entry(records.data() + i * size + index_.layout().record_key_offset,
                         slot.position + static_cast<std::int32_t>(i * size));
    appended = stored;
    return outcome;
}

std::unique_ptr<Cursor> IndexedStore::find(const Query& query) {
    switch (query.kind) {
        case Query::Kind::key:
            return std::make_unique<KeyCursor>(index_, query.key);
        case Query::Kind::all:
            return std::make_unique<AllCursor>(index_);
        default:
            return std::make_unique<FailedCursor>();
    }
}

Result IndexedStore::rewrite(const Match& match, ConstRecordBytes record) {
    const IndexLayout& layout = index_.layout();
    std::vector<std::uint8_t> bytes(record.begin(), record.end());
    std::memcpy(bytes.data() + layout.record_key_offset, match.entry.key(), layout.key_size);
    return index_.rewrite_record(bytes.data(), match.position);
}

Result IndexedStore::mark_deleted(const Match& match, RecordBytes) {
    return index_.mark_deleted(match.entry);
}

CopyResult IndexedStore::copy_live(const CopyTarget& target) {
    CopyResult result;
    StateRecord& state = index_.state();
    const IndexLayout& layout = index_.layout();
    TargetFile records(partial_name(target.record_file));
    TargetFile entries_out(partial_name(target.index_file));

    // The old index's length tells a failed read from its end during the copy.
    const std::int32_t index_length = file_seek(state.index_handle, 0, 2);
    state.status = index_length == -1 ? -1 : file_seek(state.index_handle, 0, 0);
    if (state.status == -1) {
        result.outcome = msg_access;
        result.source_positioned = false;
        return result;
    }

    EntryReader entries(state.index_handle, layout.entry_size);
    RecordReader old_records(state.record_handle, layout.record_size);
    std::vector<std::uint8_t> record(layout.record_size);
    IndexEntry entry;
    IndexEntry previous_live;
    bool have_previous = false;
    std::int32_t position = 0;
    for (;;) {
        if (!entries.next(entry)) {
            if (entries.taken() < static_cast<std::size_t>(index_length) / layout.entry_size)
                // A failed read, not the end: the copy would lack the rest of the records.
                result.outcome = msg_access;
            else if (records.created()) {
                if (Result flushed = records.flush(); flushed.failed())
                    result.outcome = flushed;
                else
                    result.outcome = entries_out.flush();
            }
            break;
        }
        if (!records.created()) {
            if (Result created = records.create(); created.failed()) {
                result.outcome = created;
                break;
            }
            if (Result created = entries_out.create(); created.failed()) {
                result.outcome = created;
                break;
            }
        }
        if (!entry.live(layout)) continue;
        // The copy's index takes the live entries in the old one's order, so they must come
        // in key order, one per key; otherwise the copy could not be searched.
        if (have_previous && layout.compare(entry.key(), previous_live.key()) <= 0) {
            result.outcome = msg_access;
            break;
        }
        previous_live = entry;
        have_previous = true;

        state.status = old_records.read(entry.position(layout), record.data());
        // The fetch rule: a record is copied only when it carries its entry's key, so a
        // damaged pair never becomes a copy whose index points at the wrong records.
        if (state.status != 1 || std::memcmp(record.data() + layout.record_key_offset, entry.key(),
                                             layout.key_size) != 0) {
            result.outcome = msg_access;
            break;
        }

        IndexEntry copied;
        copied.set(layout, entry.key(), entry.flag(layout), position);
        if (records.put(record.data(), record.size()).failed() ||
            entries_out.put(copied.bytes.data(), layout.entry_size).failed()) {
            result.outcome = msg_write;
            break;
        }
        position += static_cast<std::int32_t>(layout.record_size);
        ++result.copied;
    }

    result.created = records.created();
    if (result.outcome.succeeded() && result.created) {
        const Result closed_records = records.close();
        const Result closed_index = entries_out.close();
        if (closed_records.failed() || closed_index.failed()) result.outcome = msg_close;
    }
    if (result.outcome.failed() || !result.created) {
        records.discard();
        entries_out.discard();
        return result;
    }
    // The record file takes its name first and the index last, so a stop between the two
    // leaves a record file that the next open indexes again rather than an index without
    // its records.
    result.renames.push_back({records.name(), target.record_file});
    result.renames.push_back({entries_out.name(), target.index_file});
    return result;
}

}  // namespace md
