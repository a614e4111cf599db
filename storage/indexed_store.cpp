#include "storage/indexed_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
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
    // From the first entry again, after the handle was positioned at the start.
    void restart() {
        items_ = 0;
        next_ = 0;
        taken_ = 0;
    }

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

Result IndexedStore::end_flow_in_order(std::span<const std::uint32_t> order) {
    Result result;
    if (index_.buffer_count() != 0) result = index_.merge_index(files_, order);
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
    static_cast<void>(index_at(records.data() + index_.layout().record_key_offset, size, stored,
                               slot.position));  // room: above
    appended = stored;
    return outcome;
}

Result IndexedStore::index_keys(ConstRecordBytes keys, std::int32_t position) {
    const std::size_t width = index_.layout().key_size;
    return index_at(keys.data(), width, keys.size() / width, position);
}

// count keys stride bytes apart, of records one after another from position.
Result IndexedStore::index_at(const std::uint8_t* key, std::size_t stride, std::size_t count,
                              std::int32_t position) {
    if (!index_.buffer_allocated() || index_.buffer_count() + count > capacity_)
        return msg_memory_full;
    const std::size_t size = record_size();
    for (std::size_t i = 0; i < count; ++i)
        index_.add_entry(key + i * stride, position + static_cast<std::int32_t>(i * size));
    return {};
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

namespace {

// What one pass over the index finds before the copy starts.
struct CopyPlan {
    std::size_t live = 0;
    // Live records that do not follow the one before them in the file: each costs a read of
    // its own when the records are copied one at a time.
    std::size_t jumps = 0;
    // Live records starting in each chunk of the old record file.
    std::vector<std::uint32_t> per_chunk;
};

// Reads the whole index (positioned at its start) and checks what the copy relies on: a read
// that fails before the end, live entries out of key order (the copy's index could not be
// searched) and positions before the start of the file stop the copy with msg_access.
Result plan_copy(EntryReader& entries, const IndexLayout& layout, std::size_t index_entries,
                 std::size_t chunk_bytes, CopyPlan& plan) {
    IndexEntry entry;
    IndexEntry previous_live;
    bool have_previous = false;
    std::int64_t follows = 0;
    while (entries.next(entry)) {
        if (!entry.live(layout)) continue;
        if (have_previous && layout.compare(entry.key(), previous_live.key()) <= 0)
            return msg_access;
        const std::int32_t at = entry.position(layout);
        if (at < 0) return msg_access;
        if (at != follows) ++plan.jumps;
        follows = static_cast<std::int64_t>(at) + static_cast<std::int64_t>(layout.record_size);
        const std::size_t chunk = static_cast<std::size_t>(at) / chunk_bytes;
        if (chunk >= plan.per_chunk.size()) plan.per_chunk.resize(chunk + 1, 0);
        ++plan.per_chunk[chunk];
        ++plan.live;
        previous_live = entry;
        have_previous = true;
    }
    if (entries.taken() < index_entries) return msg_access;
    return {};
}

constexpr std::size_t pair_bytes = 8;               // a record's old position and its place
constexpr std::size_t slot_bytes = 4;               // a record's place in its window
constexpr std::size_t pair_read_bytes = 64 * 1024;  // pairs read back at a time
constexpr std::size_t part_read_bytes = 1024 * 1024;

// The sizes of the copy of scattered records. Each window of the copy's record file first
// receives its records in the order they are met in the old file, and the scratch file their
// places in the window; the scratch also holds the pairs of old position and place in the
// copy, grouped by the chunk of the old file that holds the record.
struct ScatterSizes {
    std::size_t per_window = 0;  // records
    std::size_t windows = 0;
    std::size_t chunks = 0;
    std::size_t pair_cap = 0;    // bytes held for each chunk's pairs
    std::size_t record_cap = 0;  // bytes held for each window's records
    std::size_t slot_cap = 0;    // and for their places
    std::size_t slots_at = 0;    // where the places start in the scratch
    std::size_t part_read = 0;   // bytes of a window read back at a time
    std::size_t arena = 0;       // memory for all of it, whatever the number of records

    // False when the copy does not fit this way (a file would pass 2 GiB, or the held bytes
    // could not take one record each).
    bool fit(const ScatterGeometry& g, std::size_t record_size, const CopyPlan& plan) {
        per_window = std::max<std::size_t>(1, g.window_bytes / record_size);
        windows = (plan.live + per_window - 1) / per_window;
        chunks = plan.per_chunk.size();
        if (windows == 0 || chunks == 0) return false;
        pair_cap = g.pair_bytes / chunks / pair_bytes * pair_bytes;
        record_cap = g.bucket_bytes / windows / record_size * record_size;
        slot_cap = record_cap / record_size * slot_bytes;
        slots_at = plan.live * pair_bytes;
        part_read = std::max<std::size_t>(1, part_read_bytes / record_size) * record_size;
        arena = std::max(
            {g.pair_bytes,
             windows * (record_cap + slot_cap) + g.chunk_bytes + record_size + pair_read_bytes,
             per_window * (record_size + slot_bytes) + part_read});
        const auto limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
        return pair_cap >= pair_bytes && record_cap >= record_size &&
               slots_at + plan.live * slot_bytes <= limit && plan.live * record_size <= limit;
    }
};

// The copy of records stored out of key order. The index is read once for the pairs, the old
// record file once a chunk at a time, each record written into its window of the copy; then
// each window is read back, put in order, checked record by record against the index read
// again (the fetch rule), and written back in place with its entries. A scratch file that
// fails (it cannot be made, written or read back, as on a drive without room for it), or a
// window that cannot be read back, sets scratch_failed and leaves the targets to be written
// again record by record; any other failure is the copy's.
class ScatteredCopy {
  public:
    ScatteredCopy(StateRecord& state, EntryReader& entries, const IndexLayout& layout,
                  const ScatterGeometry& geometry, const CopyPlan& plan, const ScatterSizes& sizes,
                  std::vector<std::uint8_t>& arena)
        : state_(state),
          entries_(entries),
          layout_(layout),
          g_(geometry),
          plan_(plan),
          z_(sizes),
          arena_(arena) {}
    ScatteredCopy(const ScatteredCopy&) = delete;
    ScatteredCopy& operator=(const ScatteredCopy&) = delete;
    ~ScatteredCopy() { remove_scratch(); }

    Result run(const std::string& scratch_file, std::size_t index_entries, TargetFile& records,
               TargetFile& entries_out, std::uint32_t& copied) {
        scratch_name_ = scratch_file;
        scratch_ = file_open(scratch_name_, "a");
        if (scratch_ == 0) return scratch_failed();
        opened_ = true;
        if (file_truncate(scratch_, 0) != 0) return scratch_failed();
        Result r = write_pairs(index_entries);
        if (r.succeeded() && !failed_) r = distribute(records);
        if (r.succeeded() && !failed_)
            r = order_windows(index_entries, records, entries_out, copied);
        return r;
    }
    bool scratch_failed_midway() const { return failed_; }
    // Closes and removes the scratch file; one that cannot be removed is a leftover that the
    // next copy writes over.
    void remove_scratch() {
        if (scratch_ != 0) static_cast<void>(file_close(scratch_));
        if (opened_) static_cast<void>(file_delete(scratch_name_));
        scratch_ = 0;
        opened_ = false;
    }

  private:
    Result scratch_failed() {
        failed_ = true;
        return {};
    }
    static std::int32_t at(std::size_t offset) { return static_cast<std::int32_t>(offset); }

    // The pairs of old position and place in the copy, by chunk of the old record file.
    Result write_pairs(std::size_t index_entries) {
        if (file_seek(state_.index_handle, 0, 0) == -1) return msg_access;
        chunk_start_.assign(z_.chunks + 1, 0);
        for (std::size_t c = 0; c < z_.chunks; ++c)
            chunk_start_[c + 1] = chunk_start_[c] + plan_.per_chunk[c];
        std::vector<std::size_t> held(z_.chunks, 0), written(z_.chunks, 0);  // pairs
        auto send = [&](std::size_t c) {
            if (held[c] == 0) return true;
            const std::size_t bytes = held[c] * pair_bytes;
            const bool ok = file_write_at(scratch_, at((chunk_start_[c] + written[c]) * pair_bytes),
                                          arena_.data() + c * z_.pair_cap, 1,
                                          bytes) == static_cast<std::int64_t>(bytes);
            written[c] += held[c];
            held[c] = 0;
            return ok;
        };
        EntryReader& entries = entries_;
        entries.restart();
        IndexEntry entry;
        std::uint32_t place = 0;
        while (entries.next(entry)) {
            if (!entry.live(layout_)) continue;
            const std::int32_t position = entry.position(layout_);
            const std::size_t c =
                position < 0 ? z_.chunks : static_cast<std::size_t>(position) / g_.chunk_bytes;
            // The index is not what the plan read: the copy cannot go on.
            if (place == plan_.live || c >= z_.chunks || written[c] + held[c] >= plan_.per_chunk[c])
                return msg_access;
            if ((held[c] + 1) * pair_bytes > z_.pair_cap && !send(c)) return scratch_failed();
            std::uint8_t* pair = arena_.data() + c * z_.pair_cap + held[c] * pair_bytes;
            const auto from = static_cast<std::uint32_t>(position);
            std::memcpy(pair, &from, 4);
            std::memcpy(pair + 4, &place, 4);
            ++held[c];
            ++place;
        }
        if (entries.taken() < index_entries || place != plan_.live) return msg_access;
        for (std::size_t c = 0; c < z_.chunks; ++c)
            if (!send(c)) return scratch_failed();
        return {};
    }

    // Each chunk of the old record file read once, its records written into their windows.
    Result distribute(TargetFile& records) {
        const std::size_t rs = layout_.record_size;
        std::uint8_t* held_records = arena_.data();
        std::uint8_t* held_slots = held_records + z_.windows * z_.record_cap;
        std::uint8_t* chunk = held_slots + z_.windows * z_.slot_cap;
        std::uint8_t* pairs = chunk + g_.chunk_bytes + rs;
        held_.assign(z_.windows, 0);
        written_.assign(z_.windows, 0);  // records
        // 1 when sent, 0 when the copy failed, -1 when the scratch did.
        auto send = [&](std::size_t w) {
            if (held_[w] == 0) return 1;
            const std::size_t first = w * z_.per_window + written_[w];
            const std::size_t n = held_[w];
            written_[w] += n;
            held_[w] = 0;
            if (!records.write_at(first * rs, held_records + w * z_.record_cap, n * rs)) return 0;
            if (file_write_at(scratch_, at(z_.slots_at + first * slot_bytes),
                              held_slots + w * z_.slot_cap, slot_bytes,
                              n) != static_cast<std::int64_t>(n))
                return -1;
            return 1;
        };
        for (std::size_t c = 0; c < z_.chunks; ++c) {
            if (plan_.per_chunk[c] == 0) continue;
            const std::size_t from = c * g_.chunk_bytes;
            // Every record that starts in the chunk ends in what is read.
            const std::int64_t got =
                file_read_at(state_.record_handle, at(from), chunk, 1, g_.chunk_bytes + rs - 1);
            if (got < 0) {
                state_.status = -1;
                return msg_access;
            }
            std::size_t left = plan_.per_chunk[c];
            std::size_t next = chunk_start_[c];
            while (left > 0) {
                const std::size_t n = std::min(left, pair_read_bytes / pair_bytes);
                if (file_read_at(scratch_, at(next * pair_bytes), pairs, pair_bytes, n) !=
                    static_cast<std::int64_t>(n))
                    return scratch_failed();
                for (std::size_t i = 0; i < n; ++i) {
                    std::uint32_t position = 0;
                    std::uint32_t place = 0;
                    std::memcpy(&position, pairs + i * pair_bytes, 4);
                    std::memcpy(&place, pairs + i * pair_bytes + 4, 4);
                    const std::size_t offset = position - from;
                    // Past the end of the old file: the record cannot be read.
                    if (offset + rs > static_cast<std::size_t>(got)) {
                        state_.status = 0;
                        return msg_access;
                    }
                    const std::size_t w = place / z_.per_window;
                    if ((held_[w] + 1) * rs > z_.record_cap) {
                        const int sent = send(w);
                        if (sent == 0) return msg_write;
                        if (sent < 0) return scratch_failed();
                    }
                    const auto slot = static_cast<std::uint32_t>(place - w * z_.per_window);
                    std::memcpy(held_slots + w * z_.slot_cap + held_[w] * slot_bytes, &slot, 4);
                    std::memcpy(held_records + w * z_.record_cap + held_[w] * rs, chunk + offset,
                                rs);
                    ++held_[w];
                }
                left -= n;
                next += n;
            }
        }
        for (std::size_t w = 0; w < z_.windows; ++w) {
            const int sent = send(w);
            if (sent == 0) return msg_write;
            if (sent < 0) return scratch_failed();
        }
        state_.status = 1;
        return {};
    }

    // Each window read back and put in order, checked record by record against the index
    // read again, and written back in place; the entries follow one by one.
    Result order_windows(std::size_t index_entries, TargetFile& records, TargetFile& entries_out,
                         std::uint32_t& copied) {
        const std::size_t rs = layout_.record_size;
        std::uint8_t* window = arena_.data();
        std::uint8_t* slots = window + z_.per_window * rs;
        std::uint8_t* part = slots + z_.per_window * slot_bytes;
        if (file_seek(state_.index_handle, 0, 0) == -1) return msg_access;
        EntryReader& entries = entries_;
        entries.restart();
        IndexEntry entry;
        std::int32_t position = 0;
        for (std::size_t w = 0; w < z_.windows; ++w) {
            const std::size_t first = w * z_.per_window;
            const std::size_t n = std::min(z_.per_window, plan_.live - first);
            if (written_[w] != n) return msg_access;
            if (file_read_at(scratch_, at(z_.slots_at + first * slot_bytes), slots, slot_bytes,
                             n) != static_cast<std::int64_t>(n))
                return scratch_failed();
            for (std::size_t done = 0; done < n;) {
                const std::size_t m = std::min(z_.part_read / rs, n - done);
                if (!records.read_at((first + done) * rs, part, m * rs)) return scratch_failed();
                for (std::size_t i = 0; i < m; ++i) {
                    std::uint32_t slot = 0;
                    std::memcpy(&slot, slots + (done + i) * slot_bytes, 4);
                    if (slot >= n) return msg_access;
                    std::memcpy(window + slot * rs, part + i * rs, rs);
                }
                done += m;
            }
            for (std::size_t slot = 0; slot < n; ++slot) {
                do {
                    if (!entries.next(entry)) return msg_access;
                } while (!entry.live(layout_));
                // The fetch rule: a record is copied only when it carries its entry's key.
                if (std::memcmp(window + slot * rs + layout_.record_key_offset, entry.key(),
                                layout_.key_size) != 0)
                    return msg_access;
                IndexEntry renumbered;
                renumbered.set(layout_, entry.key(), entry.flag(layout_), position);
                if (entries_out.put(renumbered.bytes.data(), layout_.entry_size).failed())
                    return msg_write;
                position += static_cast<std::int32_t>(rs);
            }
            if (!records.write_at(first * rs, window, n * rs)) return msg_write;
            copied += static_cast<std::uint32_t>(n);
        }
        // Only deleted entries may follow the last live one.
        while (entries.next(entry))
            if (entry.live(layout_)) return msg_access;
        if (entries.taken() < index_entries) return msg_access;
        return {};
    }

    StateRecord& state_;
    EntryReader& entries_;  // the old index's, positioned again for each pass
    const IndexLayout& layout_;
    const ScatterGeometry& g_;
    const CopyPlan& plan_;
    const ScatterSizes& z_;
    std::vector<std::uint8_t>& arena_;
    std::string scratch_name_;
    Handle scratch_ = 0;
    bool opened_ = false;
    bool failed_ = false;
    std::vector<std::size_t> chunk_start_;  // pairs before each chunk's
    std::vector<std::size_t> held_;         // records held for each window
    std::vector<std::size_t> written_;      // records of each window in the copy
};

// The live records in index order, one at a time: records that follow one another in the
// file are read a window at a time. The index is read from its start; the targets are created
// at the first entry.
Result copy_in_order(StateRecord& state, EntryReader& entries, const IndexLayout& layout,
                     std::size_t index_entries, TargetFile& records, TargetFile& entries_out,
                     std::uint32_t& copied) {
    entries.restart();
    RecordReader old_records(state.record_handle, layout.record_size);
    std::vector<std::uint8_t> record(layout.record_size);
    IndexEntry entry;
    IndexEntry previous_live;
    bool have_previous = false;
    std::int32_t position = 0;
    for (;;) {
        if (!entries.next(entry)) {
            if (entries.taken() < index_entries)
                // A failed read, not the end: the copy would lack the rest of the records.
                return msg_access;
            if (!records.created()) return {};
            if (Result flushed = records.flush(); flushed.failed()) return flushed;
            return entries_out.flush();
        }
        if (!records.created()) {
            if (Result created = records.create(); created.failed()) return created;
            if (Result created = entries_out.create(); created.failed()) return created;
        }
        if (!entry.live(layout)) continue;
        // The copy's index takes the live entries in the old one's order, so they must come
        // in key order, one per key; otherwise the copy could not be searched.
        if (have_previous && layout.compare(entry.key(), previous_live.key()) <= 0)
            return msg_access;
        previous_live = entry;
        have_previous = true;

        state.status = old_records.read(entry.position(layout), record.data());
        // The fetch rule: a record is copied only when it carries its entry's key, so a
        // damaged pair never becomes a copy whose index points at the wrong records.
        if (state.status != 1 || std::memcmp(record.data() + layout.record_key_offset, entry.key(),
                                             layout.key_size) != 0)
            return msg_access;

        IndexEntry copied_entry;
        copied_entry.set(layout, entry.key(), entry.flag(layout), position);
        if (records.put(record.data(), record.size()).failed() ||
            entries_out.put(copied_entry.bytes.data(), layout.entry_size).failed())
            return msg_write;
        position += static_cast<std::int32_t>(layout.record_size);
        ++copied;
    }
}

}  // namespace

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
    const std::size_t index_entries = static_cast<std::size_t>(index_length) / layout.entry_size;

    // One pass over the index first, which tells how the records lie in the old file. Records
    // stored mostly in key order are copied one at a time, reading ahead; records scattered
    // over the file would cost a read each that way, and go through the scratch file instead.
    EntryReader entries(state.index_handle, layout.entry_size);
    CopyPlan plan;
    result.outcome = plan_copy(entries, layout, index_entries, geometry_.chunk_bytes, plan);
    if (result.outcome.succeeded() && file_seek(state.index_handle, 0, 0) == -1)
        result.outcome = msg_access;
    if (result.outcome.failed()) return result;

    ScatterSizes sizes;
    if (plan.live >= 2 && plan.jumps * 4 > plan.live &&
        sizes.fit(geometry_, layout.record_size, plan)) {
        // The whole arena is filled at once, so memory is the same for a small copy as for a
        // large one.
        std::vector<std::uint8_t> arena(sizes.arena, 0);
        ScatteredCopy scattered(state, entries, layout, geometry_, plan, sizes, arena);
        result.outcome = records.create_in_place();
        if (result.outcome.succeeded()) result.outcome = entries_out.create();
        if (result.outcome.succeeded())
            result.outcome = scattered.run(scratch_name(target.record_file), index_entries, records,
                                           entries_out, result.copied);
        if (result.outcome.succeeded() && !scattered.scratch_failed_midway()) {
            scattered.remove_scratch();
            if (Result flushed = records.flush(); flushed.failed())
                result.outcome = flushed;
            else
                result.outcome = entries_out.flush();
        } else if (result.outcome.succeeded()) {
            // The scratch file failed: the copy is written again, record by record.
            scattered.remove_scratch();
            result.copied = 0;
            static_cast<void>(records.close());
            static_cast<void>(entries_out.close());
            result.outcome = records.create();
            if (result.outcome.succeeded()) result.outcome = entries_out.create();
            if (result.outcome.succeeded() && file_seek(state.index_handle, 0, 0) == -1)
                result.outcome = msg_access;
            if (result.outcome.succeeded())
                result.outcome = copy_in_order(state, entries, layout, index_entries, records,
                                               entries_out, result.copied);
        }
    } else {
        result.outcome = copy_in_order(state, entries, layout, index_entries, records, entries_out,
                                       result.copied);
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
