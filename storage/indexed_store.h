// The record store of a record file with a sorted index and a new-entry buffer (the
// inventory, recipes and drinks): records are found by their key through the index, added
// records collect their entries in the buffer until the update flow ends and merges them, and
// deletion flags the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "storage/record_index.h"
#include "storage/store.h"

namespace md {

// How the copy of records stored out of key order is cut up. It goes through a scratch file
// on the target drive: the old record file is read once, a chunk at a time, each record sent
// to the scratch part of the window of the copy it belongs to; then each window is put
// together from its part and written. The defaults serve every program; the tests use small
// ones to cross the boundaries with few records. Memory stays the same whatever the number of
// records: about window_bytes + chunk_bytes + bucket_bytes.
struct ScatterGeometry {
    std::size_t window_bytes = 4 * 1024 * 1024;  // of the copy, put together at a time
    std::size_t chunk_bytes = 1024 * 1024;       // of the old record file, read at a time
    std::size_t bucket_bytes = 4 * 1024 * 1024;  // records held for the scratch, all windows
    std::size_t pair_bytes = 1024 * 1024;        // record positions held for the scratch
};

class IndexedStore : public RecordStore {
  public:
    IndexedStore(RecordIndex& index, IndexFileNames files, std::size_t buffer_capacity)
        : index_(index), files_(files), capacity_(buffer_capacity) {}

    RecordIndex& index() { return index_; }

    std::size_t record_size() const override { return index_.layout().record_size; }

    // Measures the index (each time the update bar is shown) and allocates the new-entry
    // buffer once: msg_access or msg_allocate.
    Result begin_flow() override;
    // Merges the buffer's entries into the index and releases the buffer.
    Result end_flow() override { return end_flow_in_order({}); }
    // The same with the entries' sorted order worked out beforehand (see merge_index).
    Result end_flow_in_order(std::span<const std::uint32_t> order);
    Result room_left() const override;

    AppendSlot next_slot() override;
    Result key_in_use(ConstRecordBytes key) override;
    Result append(ConstRecordBytes record) override;
    // Appends the records (one after another, record_size() bytes each) as that many appends
    // in turn would, in one write from the position of the number of whole records, and
    // indexes them in the new-entry buffer, which must have room for them all (else
    // msg_memory_full, nothing written). appended says how many are stored: after a failed
    // write, the whole records that reached the file are stored and indexed, the others not.
    Result append_many(ConstRecordBytes records, std::size_t& appended);
    // Indexes records that are in the record file already, one after another from position,
    // by their keys (each as its record holds it, one after another), as append_many indexes
    // those it writes: in the new-entry buffer, which must have room for them all (else
    // msg_memory_full, nothing indexed).
    Result index_keys(ConstRecordBytes keys, std::int32_t position);

    // Query kinds key (the buffer first, then the index) and all (live entries in key order).
    std::unique_ptr<Cursor> find(const Query& query) override;

    // The record keeps the key it was found by, so its entry keeps pointing at it.
    Result rewrite(const Match& match, ConstRecordBytes record) override;
    Result mark_deleted(const Match& match, RecordBytes record) override;

    // The live records in key order with a new index whose positions point into the copy;
    // an empty index creates no target files.
    CopyResult copy_live(const CopyTarget& target) override;
    void finish_stopped_copy(const CopyTarget& target) override;
    void set_scatter_geometry(const ScatterGeometry& geometry) { geometry_ = geometry; }

  private:
    Result index_at(const std::uint8_t* key, std::size_t stride, std::size_t count,
                    std::int32_t position);

    RecordIndex& index_;
    IndexFileNames files_;
    std::size_t capacity_;
    std::int32_t slot_position_ = -1;
    ScatterGeometry geometry_;
};

}  // namespace md
