// The record store of a record file with a B-tree name index (the address book). Records of
// one fixed size lie in the order they were added and are numbered 1, 2, 3, ... by position;
// the index maps each record's name (its first key_length bytes) to its number, equal names
// newest first. A deleted record keeps its entry and gets the mark 1 in its first byte.
//
// A record is offered under an entry only when it is live and its name equals the entry's
// key, so an index that does not belong to the record file (a compress stopped between its
// two renames) never shows one person's record under another's name. An index missing
// beside records is rebuilt from the live records when the files are opened.
//
// A write to the index that fails (an insert, a block of a split, the header at close) may
// leave a tree whose entries no longer all lead to their records: the index is then built
// again from the live records at once, beside the old one and renamed over it. When that
// fails too, the index is lost for the rest of the run: every search and every ADD fails
// with the access message, until the program is started again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "btree/btree.h"
#include "storage/state.h"
#include "storage/store.h"

namespace md {

// Record numbers are 16-bit: the record that would get a larger one is refused.
inline constexpr std::uint32_t btree_last_record_number = 65535;
inline constexpr std::uint8_t btree_deleted_mark = 1;

struct BtreeNameFiles {
    std::string record_file;
    std::string index_file;
    std::string scratch_file;  // compress: the new record file while it is written
    std::string temp_index;    // compress and rebuild: the new index while it is written
};

// Where an in-place compress stopped. Every step up to rename_records leaves the old pair
// as it was; after a failed rename_index the new record file is in place and its index is
// built again where the old one stands (or, failing that, left to the next open to build).
enum class CompressStep {
    none,
    measure,         // the record file cannot be measured or read from its start (msg 3)
    create_scratch,  // msg 0
    create_index,    // msg 0
    copy,            // a record cannot be read (msg 3) or written (msg 2)
    insert,          // an entry cannot be added to the new index (msg 2)
    finish_new,      // the new files cannot be flushed (msg 2) or closed (msg 1)
    close_old,       // msg 1
    rename_records,  // msg 3
    rename_index,    // msg 3
    reopen,          // msg 0
};

struct CompressResult {
    Result outcome;
    CompressStep step = CompressStep::none;
    std::uint32_t copied = 0;
};

class BtreeNameStore : public RecordStore {
  public:
    // The store works on the state record's record file handle and keeps the package's number
    // of the open index in its btree_index field; the package is the program's one B-tree
    // package.
    BtreeNameStore(BtreePackage& package, StateRecord& state, BtreeNameFiles files,
                   std::size_t record_size, std::uint16_t key_length);
    ~BtreeNameStore() override = default;

    const BtreeNameFiles& files() const { return files_; }
    std::uint16_t key_length() const { return key_length_; }

    // Opens whichever file is not open: the record file with mode "a", the index with the
    // package's open; a missing or unreadable index is built again from the live records
    // (an empty record file gets a new empty index). msg_open when that fails. Live records
    // that no entry reaches are indexed again; when a call fails meanwhile, the index is
    // built again from all of them and the result is msg_write (an entry could not be
    // written) or msg_access (a block or record could not be read), with the files open
    // (is_open). Once both are open and whole, the scratch files a compress in place left
    // when it was ended halfway are removed.
    Result open();
    // Closes both: msg_close when either fails (both are closed either way).
    Result close();
    // Both files are open, or the record file is and the index is lost.
    bool is_open() const {
        return state_.record_handle != 0 && (state_.btree_index != 0 || index_lost_);
    }
    // The index could not be built again after a failed write: searches and ADD fail.
    bool index_lost() const { return index_lost_; }

    std::size_t record_size() const override { return record_size_; }
    AppendSlot next_slot() override;
    // msg_access on a lost index, with index_damaged.
    Result key_in_use(ConstRecordBytes key) override;
    bool index_damaged() const override { return index_damaged_; }
    // msg_access (the record file cannot be measured, or the index is lost), msg_write (the
    // record, or its entry, cannot be written) or msg_memory_full (the entry cannot be added
    // for a reason that is not a write, or the record number would pass 65535).
    Result append(ConstRecordBytes record) override;

    // Query kinds key (every entry of that name), substring (every name holding the text,
    // walking the index in key order from its first entry) and all (the whole walk). A
    // search whose matching entries all lead to deleted records offers nothing but has
    // passed over them (no "not found" for it).
    std::unique_ptr<Cursor> find(const Query& query) override;

    Result rewrite(const Match& match, ConstRecordBytes record) override;
    // The mark into the record's first byte, written back; msg_access on any failure.
    Result mark_deleted(const Match& match, RecordBytes record) override;

    // Writes the live records, in file order, to target.record_file and a new index of
    // them (numbered 1, 2, 3, ...) to target.index_file; both flushed and closed. The
    // store's own files are only read. On a failure both targets are removed.
    CopyResult copy_live(const CopyTarget& target) override;

    // The compress in place: the copy under the scratch and temp index names, then the old
    // files closed and each new file renamed over its old one, then both opened again.
    CompressResult compress_in_place();

    // The record at a 1-based number, read into record; msg_access when it cannot be read
    // whole.
    Result fetch(std::uint32_t number, RecordBytes record);

  private:
    class NameCursor;

    struct Copied {
        Result outcome;
        CompressStep step = CompressStep::none;
        std::uint32_t copied = 0;
    };
    // Reads the whole records of the open record file from its start and writes the live
    // ones (when records_to is given) and a new index of them to index_to. renumber: entries
    // get the numbers of the copy, else the records' own numbers.
    Copied build(const std::string* records_to, const std::string& index_to, bool renumber);
    bool flush_file(const std::string& name);
    Result open_index();
    // Builds the index of the live records under the temp index name, flushed; false when
    // any step fails (the temp index is then removed).
    bool build_temp_index();
    // The same, renamed over the index file (which is not open).
    bool rebuild_index();
    // Lets the open index go, with its header when that can be written.
    void drop_index();
    bool reopen_index();
    // What a failed call may have done to the open index.
    enum class Harm {
        written,     // a write failed: the tree may be broken
        unfinished,  // a read failed while unreached records were indexed: some may be missing
    };
    // Builds the index again and puts it in place of the open one. When that fails, a broken
    // index is lost; an unfinished one stays in use.
    void repair_index(Harm harm);
    void remove_scratch_files();
    enum class Reindexed { done, insert_failed, read_failed };
    // Indexes again every live record that no entry of its name and number reaches (an ADD
    // whose entry could not be written, a compress stopped between its renames).
    Reindexed index_unreached();
    IndexOperation op(std::uint16_t operation);
    // The package's codes become results here and nowhere else: done is a success, any other
    // code the failure given.
    Result run(IndexOperation& o, Message failure);
    // The same for a lookup or a step of a walk, where not_found (no such key, no further
    // entry) is nothing found.
    Result look(IndexOperation& o, Message failure);

    BtreePackage& package_;
    StateRecord& state_;
    BtreeNameFiles files_;
    std::size_t record_size_;
    std::uint16_t key_length_;
    bool index_damaged_ = false;  // the last key_in_use met a B-tree error
    bool index_lost_ = false;     // a rebuild after a failed write failed: until the restart
};

}  // namespace md
