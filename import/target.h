// Where the rows of an import go: the record store of the kind's program, opened as the
// program opens it, so that the sorted index's merge, the B-tree inserts and the numbered
// appends with all their safety do the writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/kinds.h"
#include "storage/message.h"
#include "storage/result.h"
#include "storage/store.h"

namespace md::importing {

class Target {
  public:
    virtual ~Target() = default;
    // Opens the files as the program does: a copy stopped between its renames is finished,
    // and records that no index entry reaches are indexed again. With create false a record
    // file that does not exist is left so (the kind has no records yet) and nothing is
    // opened; with create true it is created. msg_open (or the recovery's message) on failure.
    virtual Result open(bool create) = 0;
    bool opened() const { return opened_; }
    // Is the key taken by a record on file? Not found while nothing is open.
    virtual Result key_in_use(std::string_view key) = 0;
    // The number the next record gets, from 1.
    virtual Result next_number(std::uint32_t& number) = 0;
    // The highest number the kind's records can carry; 0 for no limit.
    virtual std::uint32_t max_number() const = 0;
    // Stores one record as the program's ADD does.
    virtual Result store(ConstRecordBytes record) = 0;
    // Stores records that follow one another in records, as that many stores in turn; stored
    // says how many are stored (all of them unless a file failed).
    virtual Result store_many(ConstRecordBytes records, std::size_t record_size,
                              std::size_t& stored) {
        stored = 0;
        for (std::size_t at = 0; at + record_size <= records.size(); at += record_size) {
            if (Result r = store(records.subspan(at, record_size)); r.failed()) return r;
            ++stored;
        }
        return {};
    }
    // Ends the storing (the sorted index merges its new entries) and closes the files.
    virtual Result finish() = 0;

    // A sorted index merges at most this many new entries at a time: as many as the state
    // record can count, so that a large import merges once per that many rows rather than once
    // per update flow's worth.
    static constexpr std::size_t new_entries_per_merge = 65535;
    // The sorted order of a merge's new entries, worked out while the rows were checked (see
    // RecordIndex::merge_index), waited for when the merge comes.
    using MergeOrder = std::future<std::vector<std::uint32_t>>;
    // One order a merge, in turn; a kind without a sorted index has no use for them.
    virtual void merge_in_order(std::vector<MergeOrder> orders) { static_cast<void>(orders); }

    // For a test of many keys at once: how many entries the kind's index holds (nothing for a
    // kind that cannot say), and whether a live key on file is one that wanted wants (found
    // then; it stops at the first). msg_access when the index cannot be read to its end.
    virtual std::optional<std::size_t> keys_on_file() const { return std::nullopt; }
    virtual Result find_keys_on_file(const std::function<bool(std::string_view key)>& wanted) {
        static_cast<void>(wanted);
        return msg_access;
    }

    // For a record file and index that hold nothing: the records in the file placed, one after
    // another as the record file holds them, take the record file's place with one rename, and
    // each is then indexed by its key (keys: each record's, as the record holds it, one after
    // another) as an append indexes it, through the new-entry buffer and the merges (finish
    // merges the last). stored: the records in the record file, all of them once the rename is
    // done, which the recovery at open indexes should the rest fail. The target is opened
    // first. msg_access when the files hold something after all, or the kind has no sorted
    // index; nothing is stored then.
    virtual Result place_records(const std::string& placed, ConstRecordBytes keys,
                                 std::size_t& stored) {
        static_cast<void>(placed);
        static_cast<void>(keys);
        stored = 0;
        return msg_access;
    }

  protected:
    bool opened_ = false;
};

// names: the program's data file names with their drive letters (record file first).
std::unique_ptr<Target> make_target(const ImportKind& kind, std::vector<std::string> names);

// Does the program's file exist on its drive?
bool file_exists(std::string_view name);
// Is the program's file absent or empty?
bool holds_nothing(std::string_view name);

}  // namespace md::importing
