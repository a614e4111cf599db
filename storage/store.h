// Record stores: one interface over the three kinds of record file in the suite, so that the
// update flow, the view and print loop and the compress frame are written once.
//
//   sorted index with a new-entry buffer (inventory, recipes, drinks)   IndexedStore
//   plain file numbered by position (vehicles, transactions, hobbies)   PositionalStore
//   B-tree name index (the address book)                                BtreeNameStore
//
// Every operation that can fail returns a Result (storage/result.h): a success, or a failure
// with the entry of the program's message table to show. No caller guesses which message a
// failure meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/message.h"
#include "storage/record_index.h"
#include "storage/result.h"

namespace md {

using RecordBytes = std::span<std::uint8_t>;
using ConstRecordBytes = std::span<const std::uint8_t>;

// What a search looks for.
struct Query {
    enum class Kind {
        key,        // records whose key equals key (sorted index: one; B-tree: every equal key)
        number,     // the record with this number (numbered stores)
        all,        // every live record, in the store's order (key order, or file order)
        substring,  // B-tree: every key that holds key anywhere inside it, in key order
        criteria,   // every live record that accept takes, in file order
    };
    Kind kind = Kind::all;
    std::string key{};  // the key bytes, or the text to look for
    std::uint32_t number = 0;
    std::function<bool(ConstRecordBytes record)> accept{};
};

// One record found by a search.
struct Match {
    std::int32_t position = -1;  // byte offset of the record in the record file
    std::uint32_t number = 0;    // record number, 1-based, where the store numbers records
    IndexEntry entry{};          // the sorted index's entry (the flag a deletion writes)
    bool in_buffer = false;      // the entry is in the new-entry buffer
};

// A search in progress. next() fetches the next matching live record into the record buffer
// (found), or finds no more (not found), or fails with its message. Records that are
// deleted, or whose key is not the key their index entry was found by, are passed over where
// the store's rules say so (the B-tree store), or are a failure (the sorted index store's
// fetch rule).
class Cursor {
  public:
    virtual ~Cursor() = default;
    virtual Result next(Match& match, RecordBytes record) = 0;
    // True when the search met entries that it passed over (deleted records): the search
    // then found something, though it offered nothing, and no not-found prompt is due.
    virtual bool passed_over_any() const { return false; }
};

// Where the next record would go.
struct AppendSlot {
    Result outcome;     // failed when the file cannot be measured
    bool full = false;  // the next number would no longer fit its digits or format
    std::int32_t position = 0;
    std::uint32_t number = 0;  // 1-based; what ADD shows in the form before editing
};

// What compress writes: the new record file and, for indexed stores, the new index file,
// with the drive letters already in the names.
struct CopyTarget {
    std::string record_file;
    std::string index_file;  // empty when the store keeps no separate index
    bool renumber = false;   // numbered stores: live records get the numbers 1, 2, 3, ...
};

// A finished copy waiting under its partial name for the rename that gives it its real name.
struct PendingRename {
    std::string partial;
    std::string real;
};

// How far a copy got, so that the compress frame shows the right message. A copy that
// succeeded is complete on the disk under partial names; the compress frame renames it into
// place (commit_copy, in the order of renames) once the program's own files are closed, or
// removes it (discard_copy).
struct CopyResult {
    Result outcome;
    // False when the source could not even be positioned at its start: nothing was read or
    // written, and the program's files stay open.
    bool source_positioned = true;
    bool created = false;      // the target files were created (an empty source creates none
                               // for the indexed store)
    std::uint32_t copied = 0;  // live records copied
    std::vector<PendingRename> renames;
};

class RecordStore {
  public:
    virtual ~RecordStore() = default;

    virtual std::size_t record_size() const = 0;

    // The update flow's start and end. The sorted index measures its index and allocates
    // the new-entry buffer at the start (each time the bar is shown) and merges at the end.
    virtual Result begin_flow() { return {}; }
    virtual Result end_flow() { return {}; }
    // After an append: failed when the flow must end now (the new-entry buffer is full); the
    // flow shows the message and ends, and UPDATE again goes on.
    virtual Result room_left() const { return {}; }

    // The position and number of the record that the next append will write.
    virtual AppendSlot next_slot() = 0;
    // Is the key taken by a live record (found)? Not found for stores without keys.
    virtual Result key_in_use(ConstRecordBytes key) {
        (void)key;
        return Result::nothing_found();
    }
    // After key_in_use failed: true when the index itself reported damage, false when only a
    // record could not be read. A flow that lets the user retype the key after an unreadable
    // record still ends with the access message on a damaged index.
    virtual bool index_damaged() const { return false; }
    // Writes the record at the slot's position (the number of whole records, so a failed write
    // never shifts the records after it) and indexes it where the store keeps an index.
    virtual Result append(ConstRecordBytes record) = 0;

    virtual std::unique_ptr<Cursor> find(const Query& query) = 0;

    // Writes the record back over the match.
    virtual Result rewrite(const Match& match, ConstRecordBytes record) = 0;
    // Marks the match deleted: the index entry's flag, or the mark inside the record (record
    // holds the match's bytes and gets the mark, so the caller sees what was written).
    virtual Result mark_deleted(const Match& match, RecordBytes record) = 0;

    // Before the target is looked at: a copy that was stopped between its renames on the
    // target is finished, so that a retry meets a whole pair (stores with an index).
    virtual void finish_stopped_copy(const CopyTarget& target) { (void)target; }
    // Copies the live records into the target, under partial names, flushed and closed; the
    // store's files are only read. On a failure nothing is left under the partial names.
    virtual CopyResult copy_live(const CopyTarget& target) = 0;
};

}  // namespace md
