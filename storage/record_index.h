// The record file and its sorted index. Records of one fixed size are appended to the record
// file and rewritten in place; the index file holds fixed-size entries (key, flag, position)
// sorted by key, live before deleted for equal keys, and is searched on disk by binary search,
// one entry per probe. Entries of records added during an update flow collect in the
// new-entry buffer and are merged into a new index when the flow ends.
//
// The entry layout and the key order are parameters, so the inventory's 9-byte numeric
// entries and the 40-byte name entries of the recipe programs share this code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "storage/result.h"
#include "storage/state.h"

namespace md {

inline constexpr std::uint8_t flag_live = 32;
inline constexpr std::uint8_t flag_deleted = 255;
inline constexpr std::size_t max_entry_size = 40;

struct IndexLayout {
    std::size_t entry_size;         // bytes per entry
    std::size_t key_size;           // the key is the entry's first key_size bytes
    std::size_t flag_offset;        // flag_live or flag_deleted
    std::size_t position_offset;    // 32-bit little-endian record offset
    std::size_t record_size;        // bytes per record
    std::size_t record_key_offset;  // where a record holds its key (key_size bytes)
    // Key order: negative, zero or positive as a sorts before, with or after b.
    int (*compare)(const std::uint8_t* a, const std::uint8_t* b);
};

// Key orders in use: signed 32-bit little-endian numbers, and texts as unsigned bytes.
int compare_int32_keys(const std::uint8_t* a, const std::uint8_t* b);
template <std::size_t N>
int compare_text_keys(const std::uint8_t* a, const std::uint8_t* b) {
    for (std::size_t i = 0; i < N; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// One index entry's bytes, interpreted through a layout.
struct IndexEntry {
    std::array<std::uint8_t, max_entry_size> bytes{};

    const std::uint8_t* key() const { return bytes.data(); }
    std::uint8_t flag(const IndexLayout& l) const { return bytes[l.flag_offset]; }
    bool live(const IndexLayout& l) const { return flag(l) == flag_live; }
    std::int32_t position(const IndexLayout& l) const;
    void set(const IndexLayout& l, const std::uint8_t* key, std::uint8_t flag,
             std::int32_t position);
    void set_flag(const IndexLayout& l, std::uint8_t flag) { bytes[l.flag_offset] = flag; }
};

// Where find_key found its entry.
enum class Found { buffer, file };

// The names of a program's record file, index file and temp index.
struct IndexFileNames {
    std::string_view record_file;
    std::string_view index_file;
    std::string_view temp_index;
};

// The record file, index file and new-entry buffer of one program. It works on the handles
// of the program's state record, which the shell opens, and records every file result in its
// status field.
class RecordIndex {
  public:
    RecordIndex(const IndexLayout& layout, StateRecord& state) : layout_(layout), state_(state) {}

    const IndexLayout& layout() const { return layout_; }

    // Seeks to the end of the index file; the position becomes the index size. msg_access on
    // failure. The entries that every search's first probes read are then read and kept by the
    // file layer (unless it keeps them already); a search reads the stretch of the index where
    // its last probes lie once, whole, so that lookups read about one block of the index each
    // from the first one.
    Result measure_index();

    // Binary search of the index file for a live entry with the key: found, not found, or
    // msg_access. The entry read last is left in entry and its offset in the state's probe
    // position. Nothing read within the measured index size is a failed read, not "not found".
    Result search_index(const std::uint8_t* key, IndexEntry& entry);

    // Buffer first (while an update flow runs), then the index file.
    Result find_key(const std::uint8_t* key, IndexEntry& entry, Found* where = nullptr);
    // The index file first, then the buffer: is the key taken by a live entry?
    Result key_in_use(const std::uint8_t* key);

    // Seeks the record file to its end, which is the new record's position; msg_access on
    // failure.
    Result append_position(std::int32_t& position);
    // Writes one record at the record file's current position; msg_write on failure.
    Result write_record(const std::uint8_t* record);
    // Seeks to the position and writes the record over the old one; msg_access or msg_write.
    Result rewrite_record(const std::uint8_t* record, std::int32_t position);
    // Reads the entry's record; accepted only when one whole record was read and its key
    // equals the entry's key, otherwise msg_access.
    Result fetch_record(const IndexEntry& entry, std::uint8_t* record);

    // Flags the key's entry deleted: the live buffer entry if there is one, else the entry
    // last found in the file, written back at the probe position. msg_access or msg_write.
    Result mark_deleted(const IndexEntry& entry);

    // The new-entry buffer, zero-filled, for capacity entries; msg_allocate when it cannot be
    // had.
    Result allocate_buffer(std::size_t capacity);
    bool buffer_allocated() const { return allocated_; }
    std::size_t buffer_capacity() const { return capacity_; }
    // Entries collected in the buffer so far (the state record's count).
    std::size_t buffer_count() const { return state_.count; }
    StateRecord& state() { return state_; }
    // Releases the buffer; msg_deallocate when there was none.
    Result release_buffer();
    // Adds key, flag 32 and position as the next buffer entry; the state's count grows.
    void add_entry(const std::uint8_t* key, std::int32_t position);
    // Index of the live buffer entry with the key; nothing when no live entry has it.
    std::optional<std::size_t> find_in_buffer(const std::uint8_t* key) const;

    // Sorts the buffer's entries and merges them with the old index into the temp index,
    // which then replaces the index file in one rename. The index file is closed (its handle
    // becomes 0) whenever the merge got that far. The message of the first failure (an old
    // index that cannot be read to its end is one); on a failure the old index file is left
    // as it was and the temp index is removed.
    //
    // order, when not empty, is the sorted order worked out beforehand (on another thread,
    // while the entries' records were being checked, say): each buffer entry's place in the
    // buffer, in the order the sort puts them in (by key, live before deleted, else as they
    // were added). It is taken in place of the sort only after it is checked to be exactly
    // that; any other order is set aside and the buffer is sorted as always.
    Result merge_index(const IndexFileNames& names, std::span<const std::uint32_t> order = {});

    // Reads the index file from its start (msg_access when it cannot be positioned there):
    // each next_live gives the next live entry (found), until the end (not found) or a read
    // that failed before the end (msg_access).
    Result start_scan();
    Result next_live(IndexEntry& entry);

  private:
    // Is order the buffer's entries as merge_index's sort puts them?
    bool in_sort_order(std::span<const std::uint32_t> order) const;
    void keep_first_probes();
    void keep_stretch(std::int32_t lo, std::int32_t hi);
    std::size_t probe_room() const;

    const IndexLayout& layout_;
    StateRecord& state_;
    std::vector<IndexEntry> buffer_;
    std::size_t capacity_ = 0;
    bool allocated_ = false;
    // The scan reads the index a chunk at a time; nothing else moves the index file's position
    // while a scan runs.
    std::vector<std::uint8_t> scan_chunk_;
    std::size_t scan_items_ = 0;
    std::size_t scan_next_ = 0;
    std::size_t scan_entries_ = 0;  // whole entries in the index when the scan started
    std::size_t scan_taken_ = 0;    // entries read so far, live or not
};

}  // namespace md
