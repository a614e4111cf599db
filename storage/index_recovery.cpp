/*
 * Finds the records that no index entry points at and gives them entries. The two file lengths
 * decide whether there is anything to do; if so, one pass over the index marks the reached
 * records, and the keys of the others are read from the record file into the new-entry buffer. A
 * single merge then writes them, so a failure before it leaves the index file unchanged. Both
 * files must be open on entry.
 */
#include "storage/index_recovery.h"

#include <cstring>
#include <vector>

#include "platform/files.h"
#include "storage/copy_target.h"

namespace md {

namespace {

// Bytes read at once while the index and the record file are streamed.
constexpr std::size_t stream_bytes = 64 * 1024;

}  // namespace

Recovery index_unreached_records(RecordIndex& index, const IndexFileNames& names) {
    Recovery result;
    StateRecord& state = index.state();
    const IndexLayout& layout = index.layout();
    const std::int32_t record_bytes = file_seek(state.record_handle, 0, 2);
    const std::int32_t index_bytes = file_seek(state.index_handle, 0, 2);
    if (record_bytes < 0 || index_bytes < 0) {
        result.outcome = msg_access;
        return result;
    }
    // Integer division leaves out a partial record or entry at the end of either file.
    const auto records = static_cast<std::size_t>(record_bytes) / layout.record_size;
    const auto entries = static_cast<std::size_t>(index_bytes) / layout.entry_size;
    // An entry reaches at most one record, so past this test some record is surely unreached: 5
    // records and 3 entries leave at least 2.
    if (records <= entries) return result;

    // Which records the index reaches, live or deleted.
    std::vector<bool> reached(records, false);
    {
        // Rounded down to whole entries so that none straddles two reads: with 20-byte entries,
        // 65536 / 20 gives 3276 entries, or 65520 bytes.
        std::vector<std::uint8_t> chunk(stream_bytes / layout.entry_size * layout.entry_size);
        std::size_t read = 0;
        while (read < entries) {
            const std::size_t want = std::min(chunk.size() / layout.entry_size, entries - read);
            const std::int64_t got = file_read_at(
                state.index_handle, static_cast<std::int32_t>(read * layout.entry_size),
                chunk.data(), layout.entry_size, want);
            if (got != static_cast<std::int64_t>(want)) {
                result.outcome = msg_access;
                return result;
            }
            for (std::size_t i = 0; i < want; ++i) {
                IndexEntry entry;
                std::memcpy(entry.bytes.data(), chunk.data() + i * layout.entry_size,
                            layout.entry_size);
                const std::int32_t position = entry.position(layout);
                // A position that is negative, off a record boundary or past the last whole record
                // marks nothing. With 100-byte records, 300 marks record 3 counted from 0, and 350
                // is ignored. The sign is tested first because a negative value would turn huge in
                // the cast.
                if (position >= 0 &&
                    position % static_cast<std::int32_t>(layout.record_size) == 0 &&
                    static_cast<std::size_t>(position) / layout.record_size < records)
                    reached[static_cast<std::size_t>(position) / layout.record_size] = true;
            }
            read += want;
        }
    }

    // The keys of the records nothing reaches, the latest first so that it wins a shared key.
    std::vector<std::size_t> unreached;
    for (std::size_t r = records; r-- > 0;)
        if (!reached[r]) unreached.push_back(r);
    // The duplicate test below searches the index as it stands.
    if (Result measured = index.measure_index(); measured.failed()) {
        result.outcome = measured;
        return result;
    }
    // Room for every unreached record is the upper limit, since the loop below adds at most one
    // entry for each.
    if (Result allocated = index.allocate_buffer(unreached.size()); allocated.failed()) {
        result.outcome = allocated;
        return result;
    }
    std::vector<std::uint8_t> record(layout.record_size);
    for (std::size_t r : unreached) {
        const auto position = static_cast<std::int32_t>(r * layout.record_size);
        if (file_read_at(state.record_handle, position, record.data(), layout.record_size, 1) !=
            1) {
            static_cast<void>(index.release_buffer());
            result.outcome = msg_access;
            return result;
        }
        const std::uint8_t* key = record.data() + layout.record_key_offset;
        // A hit here means a later record with this key was buffered already, as the list runs
        // from the last record down.
        if (index.find_in_buffer(key)) continue;
        IndexEntry found;
        const Result lookup = index.search_index(key, found);
        if (lookup.failed()) {
            static_cast<void>(index.release_buffer());
            result.outcome = lookup;
            return result;
        }
        // The key has an entry in the index file that the search accepts, so this older or stray
        // record stays without one.
        if (lookup.found()) continue;
        index.add_entry(key, position);
    }
    result.recovered = static_cast<std::uint32_t>(index.buffer_count());
    // When every unreached record was passed over, the buffer is empty, no merge runs and the
    // result is a success with 0 recovered.
    if (result.recovered != 0) result.outcome = index.merge_index(names);
    if (result.outcome.failed()) result.recovered = 0;
    // The buffer was allocated above, so releasing it cannot fail.
    static_cast<void>(index.release_buffer());
    return result;
}

}  // namespace md
