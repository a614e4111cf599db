// Recovery at open for a record file with a sorted index. Records are appended before their
// entries reach the index (the entries wait in the new-entry buffer until the update flow
// ends), so a merge that failed, or a program that was killed or lost its power before the
// flow ended, leaves records that no index entry reaches; an index file that was lost leaves
// every record so. When the record file holds more whole records than the index holds
// entries, those records are indexed again from the keys they carry, and the user is told how
// many. The check costs two file sizes when nothing is missing.
#pragma once

#include <cstdint>

#include "storage/record_index.h"
#include "storage/result.h"
#include "storage/state.h"
#include "storage/store.h"

namespace md {

struct Recovery {
    Result outcome;
    std::uint32_t recovered = 0;  // records indexed again
};

// Indexes every whole record that no entry of the index reaches, as a live entry (a record
// whose key already has a live entry, or which a later unreached record with the same key
// supersedes, is left out, so that keys stay unique). The new entries are merged into the
// index the way an update flow's are; the index file is then closed (its handle 0) and must
// be opened again. Nothing is changed when nothing is missing or when a step fails.
Recovery index_unreached_records(RecordIndex& index, const IndexFileNames& names);

}  // namespace md
