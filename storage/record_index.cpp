#include "storage/record_index.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/files.h"
#include "platform/memory.h"

namespace md {

namespace {

std::int32_t get_int32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void put_int32(std::uint8_t* p, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Bytes moved per read or write while the merge and the scan stream the index.
constexpr std::size_t stream_bytes = 256 * 1024;

// A search range wider than this is one of the first few, whose probes every search of the
// index repeats: the file layer is asked to keep those entries. Within it, the probe lies in
// the middle of the range, so the reads that follow lie within half of it (and an entry) on
// either side: the file layer reads that block once and answers the last probes from it.
constexpr std::int32_t nearby_range = 2 * 1024;

// A search range at most this wide (and wider than nearby_range) is a stretch: the first search
// into it reads it whole, in one read, and has the file layer keep its probes and hold its bytes,
// so that this search reads nothing more and later ones into it read only their last block.
// The opening of the index keeps the probes of the ranges wider than a stretch, each read on its
// own: for a large index they are few (255 for 1,000,000 items), far fewer bytes than the index.
constexpr std::int32_t stretch_range = 32 * 1024;
static_assert(stretch_range + max_entry_size <= stretch_bytes_limit);

// The probe of [lo, hi) as search_index makes it: the middle entry.
std::int32_t middle_probe(std::int32_t lo, std::int32_t hi, std::int32_t e) {
    return ((hi / e - lo / e) / 2 + lo / e) * e;
}

// The probes that searches make in [lo, hi) of an index of size bytes while their range is
// wider than down_to, level by level (so that the first levels come first when not all can be
// kept), at most room of them.
std::vector<std::int32_t> probes_within(std::int32_t lo, std::int32_t hi, std::int32_t size,
                                        std::int32_t e, std::int32_t down_to, std::size_t room) {
    std::vector<std::int32_t> probes;
    std::vector<std::pair<std::int32_t, std::int32_t>> level = {{lo, hi}}, next;
    while (!level.empty() && probes.size() < room) {
        next.clear();
        for (const auto& [l, h] : level) {
            if (h - l <= down_to || probes.size() == room) continue;
            const std::int32_t probe = middle_probe(l, h, e);
            if (std::int64_t{probe} + e > std::int64_t{size}) continue;
            probes.push_back(probe);
            // A greater key (or a deleted entry) continues in [l, probe), a smaller one in
            // [probe, h).
            if (probe != h) next.emplace_back(l, probe);
            if (probe != l) next.emplace_back(probe, h);
        }
        level.swap(next);
    }
    return probes;
}

// Writes entries to a file through a fixed buffer; remembers the first failure.
class EntryWriter {
  public:
    EntryWriter(Handle handle, std::size_t entry_size)
        : handle_(handle),
          entry_size_(entry_size),
          buffer_(stream_bytes / entry_size * entry_size) {}

    void put(const IndexEntry& entry) { put_run(entry.bytes.data(), 1); }
    // Entries that lie back to back.
    void put_run(const std::uint8_t* entries, std::size_t count) {
        const std::size_t bytes = count * entry_size_;
        if (used_ + bytes > buffer_.size()) flush();
        if (bytes > buffer_.size()) {
            if (!failed_ && file_write(entries, entry_size_, count, handle_) != count)
                failed_ = true;
            return;
        }
        std::memcpy(buffer_.data() + used_, entries, bytes);
        used_ += bytes;
    }
    bool flush() {
        if (used_ > 0 && !failed_) {
            std::size_t items = used_ / entry_size_;
            if (file_write(buffer_.data(), entry_size_, items, handle_) != items) failed_ = true;
        }
        used_ = 0;
        return !failed_;
    }
    bool failed() const { return failed_; }

  private:
    Handle handle_;
    std::size_t entry_size_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace

int compare_int32_keys(const std::uint8_t* a, const std::uint8_t* b) {
    std::int32_t x = get_int32(a);
    std::int32_t y = get_int32(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

std::int32_t IndexEntry::position(const IndexLayout& l) const {
    return get_int32(bytes.data() + l.position_offset);
}

void IndexEntry::set(const IndexLayout& l, const std::uint8_t* key, std::uint8_t flag,
                     std::int32_t position) {
    bytes.fill(0);
    std::memcpy(bytes.data(), key, l.key_size);
    bytes[l.flag_offset] = flag;
    put_int32(bytes.data() + l.position_offset, position);
}

Result RecordIndex::measure_index() {
    state_.status = file_seek(state_.index_handle, 0, 2);
    if (state_.status == -1) return msg_access;
    state_.index_size = state_.status;
    keep_first_probes();
    return {};
}

std::size_t RecordIndex::probe_room() const {
    return std::min(kept_reads_limit, kept_bytes_limit / layout_.entry_size);
}

void RecordIndex::keep_first_probes() {
    // The probes that every search of an index of this size makes while its range is wider than
    // a stretch. An index no larger than a stretch is read whole now, as a search would.
    const auto e = static_cast<std::int32_t>(layout_.entry_size);
    const std::int32_t size = state_.index_size;
    if (size <= stretch_range) {
        keep_stretch(0, size);
        return;
    }
    const auto probes = probes_within(0, size, size, e, stretch_range, probe_room());
    static_cast<void>(file_keep(state_.index_handle, probes, layout_.entry_size));
}

void RecordIndex::keep_stretch(std::int32_t lo, std::int32_t hi) {
    const auto e = static_cast<std::int32_t>(layout_.entry_size);
    const auto probes = probes_within(lo, hi, state_.index_size, e, nearby_range, probe_room());
    // An entry beyond hi, so that a probe at the end of the index finds the file's end held.
    static_cast<void>(file_keep_stretch(state_.index_handle, lo,
                                        static_cast<std::size_t>(hi - lo + e), probes,
                                        layout_.entry_size));
}

Result RecordIndex::search_index(const std::uint8_t* key, IndexEntry& entry) {
    const auto e = static_cast<std::int32_t>(layout_.entry_size);
    std::int32_t hi = state_.index_size;
    std::int32_t lo = 0;
    bool in_stretch = false;
    for (;;) {
        // The probe is the middle entry of [lo, hi); a probe that repeats a bound ends it.
        std::int32_t probe = middle_probe(lo, hi, e);
        if (!in_stretch && hi - lo <= stretch_range) {
            // Entering a stretch: read it whole unless a search did so before.
            in_stretch = true;
            if (hi - lo > nearby_range &&
                !file_kept(state_.index_handle, probe, layout_.entry_size))
                keep_stretch(lo, hi);
        }
        const ReadHint hint = hi - lo > nearby_range ? ReadHint::keep : ReadHint::nearby;
        entry.bytes.fill(0);
        state_.status = static_cast<std::int32_t>(file_read_at(
            state_.index_handle, probe, entry.bytes.data(), layout_.entry_size, 1, hint));
        if (state_.status == -1) return msg_access;
        if (state_.status == 0) {
            // Nothing read: the end of the index, or a read that failed where the index holds
            // a whole entry. The latter must not pass for "not found".
            const bool inside = std::int64_t{probe} + e <= std::int64_t{state_.index_size};
            if (inside) return msg_access;
            return Result::nothing_found();
        }
        state_.probe_position = probe;
        int order = layout_.compare(entry.key(), key);
        if (order == 0 && entry.live(layout_)) return {};
        if (order < 0) {
            if (probe == lo) return Result::nothing_found();
            lo = probe;
        } else {
            // A greater key, or a deleted entry: a live one can only lie before it.
            if (probe == hi) return Result::nothing_found();
            hi = probe;
        }
    }
}

std::optional<std::size_t> RecordIndex::find_in_buffer(const std::uint8_t* key) const {
    if (!allocated_) return std::nullopt;
    for (std::size_t i = 0; i < state_.count && i < buffer_.size(); ++i) {
        const IndexEntry& b = buffer_[i];
        if (b.live(layout_) && layout_.compare(b.key(), key) == 0) return i;
    }
    return std::nullopt;
}

Result RecordIndex::find_key(const std::uint8_t* key, IndexEntry& entry, Found* where) {
    if (auto i = find_in_buffer(key)) {
        entry = buffer_[*i];
        if (where != nullptr) *where = Found::buffer;
        return {};
    }
    if (where != nullptr) *where = Found::file;
    return search_index(key, entry);
}

Result RecordIndex::key_in_use(const std::uint8_t* key) {
    IndexEntry entry;
    const Result result = search_index(key, entry);
    if (!result.not_found()) return result;
    if (find_in_buffer(key)) return {};
    return Result::nothing_found();
}

Result RecordIndex::append_position(std::int32_t& position) {
    state_.status = file_seek(state_.record_handle, 0, 2);
    if (state_.status == -1) return msg_access;
    position = state_.status;
    return {};
}

Result RecordIndex::write_record(const std::uint8_t* record) {
    state_.status =
        static_cast<std::int32_t>(file_write(record, layout_.record_size, 1, state_.record_handle));
    if (state_.status != 1) return msg_write;
    return {};
}

Result RecordIndex::rewrite_record(const std::uint8_t* record, std::int32_t position) {
    state_.status = static_cast<std::int32_t>(
        file_write_at(state_.record_handle, position, record, layout_.record_size, 1));
    if (state_.status == -1) return msg_access;
    if (state_.status != 1) return msg_write;
    return {};
}

Result RecordIndex::fetch_record(const IndexEntry& entry, std::uint8_t* record) {
    // Records fetched in file order (ALL over records stored in key order) are read ahead by
    // the file layer.
    state_.status = static_cast<std::int32_t>(file_read_at(
        state_.record_handle, entry.position(layout_), record, layout_.record_size, 1));
    if (state_.status != 1) return msg_access;
    if (std::memcmp(record + layout_.record_key_offset, entry.key(), layout_.key_size) != 0)
        return msg_access;
    return {};
}

Result RecordIndex::mark_deleted(const IndexEntry& entry) {
    if (auto i = find_in_buffer(entry.key())) {
        buffer_[*i].set_flag(layout_, flag_deleted);
        return {};
    }
    IndexEntry deleted = entry;
    deleted.set_flag(layout_, flag_deleted);
    state_.status = static_cast<std::int32_t>(file_write_at(
        state_.index_handle, state_.probe_position, deleted.bytes.data(), layout_.entry_size, 1));
    if (state_.status == -1) return msg_access;
    if (state_.status != 1) return msg_write;
    return {};
}

Result RecordIndex::allocate_buffer(std::size_t capacity) {
    if (!memory_available(capacity * layout_.entry_size)) return msg_allocate;
    try {
        buffer_.assign(capacity, IndexEntry{});
    } catch (const std::bad_alloc&) {
        return msg_allocate;
    }
    capacity_ = capacity;
    allocated_ = true;
    state_.count = 0;
    return {};
}

Result RecordIndex::release_buffer() {
    if (!allocated_) return msg_deallocate;
    buffer_.clear();
    buffer_.shrink_to_fit();
    allocated_ = false;
    capacity_ = 0;
    state_.count = 0;
    return {};
}

void RecordIndex::add_entry(const std::uint8_t* key, std::int32_t position) {
    if (!allocated_ || state_.count >= capacity_) return;
    buffer_[state_.count].set(layout_, key, flag_live, position);
    ++state_.count;
}

bool RecordIndex::in_sort_order(std::span<const std::uint32_t> order) const {
    // A stable sort has one outcome: each place once, the entries in order, and equal ones
    // as they were added.
    const std::size_t count = state_.count;
    if (order.size() != count) return false;
    std::vector<bool> seen(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t at = order[i];
        if (at >= count || seen[at]) return false;
        seen[at] = true;
        if (i == 0) continue;
        const IndexEntry& before = buffer_[order[i - 1]];
        const IndexEntry& entry = buffer_[at];
        const int by_key = layout_.compare(before.key(), entry.key());
        if (by_key > 0) return false;
        if (by_key == 0 && (before.flag(layout_) > entry.flag(layout_) ||
                            (before.flag(layout_) == entry.flag(layout_) && order[i - 1] > at)))
            return false;
    }
    return true;
}

Result RecordIndex::merge_index(const IndexFileNames& names, std::span<const std::uint32_t> order) {
    if (state_.count == 0 || !allocated_) return {};

    Handle temp = file_open(names.temp_index, "w");
    if (temp == 0) return msg_open;
    // Every failure from here leaves the old index as it was and removes the temp index.
    auto fail = [&](Message message) -> Result {
        file_close(temp);
        file_delete(names.temp_index);
        return message;
    };

    // The old index's length tells a failed read from its end while it is streamed.
    const std::int32_t old_size = file_seek(state_.index_handle, 0, 2);
    state_.status = old_size == -1 ? -1 : file_seek(state_.index_handle, 0, 0);
    if (state_.status == -1) return fail(msg_access);

    const std::size_t count = state_.count;
    const bool ordered = !order.empty() && in_sort_order(order);
    if (!ordered)
        std::stable_sort(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count),
                         [&](const IndexEntry& a, const IndexEntry& b) {
                             int by_key = layout_.compare(a.key(), b.key());
                             if (by_key != 0) return by_key < 0;
                             return a.flag(layout_) < b.flag(layout_);
                         });
    // The new entries in key order.
    const auto new_entry = [&](std::size_t i) -> const IndexEntry& {
        return buffer_[ordered ? order[i] : i];
    };

    // The old index is streamed through a fixed buffer, so memory does not grow with it. The
    // old entries that go before the next new one are found by a binary search of the chunk
    // and copied as one run.
    const std::size_t e = layout_.entry_size;
    std::vector<std::uint8_t> old_chunk(stream_bytes / e * e);
    std::size_t old_items = 0;
    std::size_t old_next = 0;
    std::size_t old_read = 0;
    auto refill = [&]() {
        old_items = file_read(old_chunk.data(), e, old_chunk.size() / e, state_.index_handle);
        old_next = 0;
        old_read += old_items;
        return old_items > 0;
    };
    auto old_key = [&](std::size_t i) { return old_chunk.data() + i * e; };

    EntryWriter out(temp, e);
    std::size_t next_new = 0;
    bool have_old = refill();
    while (next_new < count && have_old) {
        // With equal keys the new entry goes first: the run holds the old keys below it.
        const std::uint8_t* key = new_entry(next_new).key();
        std::size_t lo = old_next;
        std::size_t hi = old_items;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (layout_.compare(old_key(mid), key) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        out.put_run(old_key(old_next), lo - old_next);
        old_next = lo;
        if (old_next == old_items) {
            have_old = refill();
        } else {
            out.put(new_entry(next_new++));
        }
    }
    while (next_new < count)
        out.put(new_entry(next_new++));
    while (have_old) {
        out.put_run(old_key(old_next), old_items - old_next);
        have_old = refill();
    }
    // An old index cut short by a failed read would lose every entry after it.
    if (old_read < static_cast<std::size_t>(old_size) / e) return fail(msg_access);
    if (!out.flush() || file_flush(temp) == -1) return fail(msg_write);

    state_.status = file_close(temp);
    if (state_.status == -1) {
        file_delete(names.temp_index);
        return msg_close;
    }

    // The temp index is complete and on disk: close the old index and put the new one in its
    // place with one rename, so that no moment exists without a whole index file.
    state_.status = file_close(state_.index_handle);
    state_.index_handle = 0;
    if (state_.status == -1) {
        file_delete(names.temp_index);
        return msg_close;
    }
    state_.status = file_rename(names.temp_index, names.index_file);
    if (state_.status == -1) {
        file_delete(names.temp_index);
        return msg_access;
    }
    return {};
}

Result RecordIndex::start_scan() {
    // The index's length tells a failed read from its end.
    const std::int32_t size = file_seek(state_.index_handle, 0, 2);
    state_.status = size == -1 ? -1 : file_seek(state_.index_handle, 0, 0);
    scan_chunk_.resize(stream_bytes / layout_.entry_size * layout_.entry_size);
    scan_items_ = 0;
    scan_next_ = 0;
    scan_entries_ = size == -1 ? 0 : static_cast<std::size_t>(size) / layout_.entry_size;
    scan_taken_ = 0;
    if (state_.status == -1) return msg_access;
    return {};
}

Result RecordIndex::next_live(IndexEntry& entry) {
    const std::size_t e = layout_.entry_size;
    for (;;) {
        if (scan_next_ == scan_items_) {
            scan_items_ =
                file_read(scan_chunk_.data(), e, scan_chunk_.size() / e, state_.index_handle);
            scan_next_ = 0;
            // A read that failed before the end must not pass for the last entry.
            if (scan_items_ == 0) {
                if (scan_taken_ < scan_entries_) return msg_access;
                return Result::nothing_found();
            }
        }
        entry.bytes.fill(0);
        std::memcpy(entry.bytes.data(), scan_chunk_.data() + scan_next_ * e, e);
        ++scan_next_;
        ++scan_taken_;
        if (entry.live(layout_)) return {};
    }
}

}  // namespace md
