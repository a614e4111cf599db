#include "storage/btree_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace md {

namespace {

// Records read per call while a file is copied or indexed.
constexpr std::size_t records_per_read = 320;

std::string_view record_name(ConstRecordBytes record, std::size_t length) {
    return {reinterpret_cast<const char*>(record.data()), length};
}

// The key a record is indexed under: its name up to the first zero byte, as the package
// keeps keys (a name never holds one; this only keeps a damaged record from misleading).
std::string_view key_of(ConstRecordBytes record, std::size_t length) {
    std::string_view name = record_name(record, length);
    return name.substr(0, std::min(name.find('\0'), name.size()));
}

}  // namespace

BtreeNameStore::BtreeNameStore(BtreePackage& package, StateRecord& state, BtreeNameFiles files,
                               std::size_t record_size, std::uint16_t key_length)
    : package_(package),
      state_(state),
      files_(std::move(files)),
      record_size_(record_size),
      key_length_(key_length) {}

IndexOperation BtreeNameStore::op(std::uint16_t operation) {
    IndexOperation o;
    o.operation = operation;
    o.index_number = state_.btree_index;
    return o;
}

Result BtreeNameStore::run(IndexOperation& o, Message failure) {
    if (package_.call(o) != btree_error::done) return failure;
    return {};
}

Result BtreeNameStore::look(IndexOperation& o, Message failure) {
    const int error = package_.call(o);
    if (error == btree_error::not_found) return Result::nothing_found();
    if (error != btree_error::done) return failure;
    return {};
}

Result BtreeNameStore::fetch(std::uint32_t number, RecordBytes record) {
    if (number == 0 || state_.record_handle == 0) return msg_access;
    const std::int64_t offset = static_cast<std::int64_t>(number - 1) * record_size_;
    if (offset > INT32_MAX) return msg_access;
    state_.status = file_seek(state_.record_handle, static_cast<std::int32_t>(offset), 0);
    if (state_.status != offset) return msg_access;
    state_.status =
        static_cast<std::int32_t>(file_read(record.data(), record_size_, 1, state_.record_handle));
    if (state_.status != 1) return msg_access;
    return {};
}

// ---- opening and closing ----

Result BtreeNameStore::open_index() {
    IndexOperation o = op(btree_operation::open);
    o.file_name = files_.index_file;
    if (run(o, msg_open).succeeded()) {
        state_.btree_index = o.index_number;
        switch (index_unreached()) {
            case Reindexed::done:
                return {};
            // Records may be left out of reach: the index is built again from them all.
            case Reindexed::insert_failed:
                repair_index(Harm::written);
                return msg_write;
            case Reindexed::read_failed:
                repair_index(Harm::unfinished);
                return msg_access;
        }
    }
    // No index that can be used: build one from the live records beside the old file and
    // put it in place, so a failure leaves whatever was there.
    state_.status = file_seek(state_.record_handle, 0, 2);
    if (state_.status < 0) return msg_open;
    if (static_cast<std::size_t>(state_.status) < record_size_) {
        IndexOperation c = op(btree_operation::create);
        c.file_name = files_.index_file;
        c.key_length = key_length_;
        if (Result created = run(c, msg_open); created.failed()) return created;
        state_.btree_index = c.index_number;
        return {};
    }
    if (!rebuild_index()) return msg_open;
    o = op(btree_operation::open);
    o.file_name = files_.index_file;
    if (Result opened = run(o, msg_open); opened.failed()) return opened;
    state_.btree_index = o.index_number;
    return {};
}

bool BtreeNameStore::build_temp_index() {
    // The records are read through the record file's handle; when the program has closed it
    // already (at its end), the file is opened for the build alone.
    const bool borrowed = state_.record_handle == 0;
    if (borrowed) {
        state_.record_handle = file_open(files_.record_file, "r");
        if (state_.record_handle == 0) return false;
    }
    const Copied built = build(nullptr, files_.temp_index, false);
    const bool whole = built.outcome.succeeded() && flush_file(files_.temp_index);
    if (!whole) file_delete(files_.temp_index);
    if (borrowed) {
        file_close(state_.record_handle);
        state_.record_handle = 0;
    }
    return whole;
}

bool BtreeNameStore::rebuild_index() {
    if (!build_temp_index()) return false;
    if (file_rename(files_.temp_index, files_.index_file) == 0) return true;
    file_delete(files_.temp_index);
    return false;
}

void BtreeNameStore::drop_index() {
    if (state_.btree_index == 0) return;
    // The header is written when it can be: should the index not be replaced, the tree left
    // behind then at least knows every block it has used, so no later split writes over one.
    IndexOperation o = op(btree_operation::close);
    if (run(o, msg_close).failed()) {
        IndexOperation drop = op(btree_operation::close_without_header);
        package_.call(drop);
    }
    state_.btree_index = 0;
}

bool BtreeNameStore::reopen_index() {
    IndexOperation o = op(btree_operation::open);
    o.file_name = files_.index_file;
    if (run(o, msg_open).failed()) return false;
    state_.btree_index = o.index_number;
    return true;
}

void BtreeNameStore::repair_index(Harm harm) {
    // The new index is built beside the open one, which stays in use until it is replaced.
    const bool built = build_temp_index();
    if (built || harm == Harm::written) drop_index();
    if (built) {
        if (file_rename(files_.temp_index, files_.index_file) == 0) {
            if (!reopen_index()) index_lost_ = true;
            return;
        }
        file_delete(files_.temp_index);
    }
    // Not replaced. A tree that a failed write may have broken is of no more use; one that
    // is only incomplete (a read failed while it was completed) still finds what it holds.
    if (harm == Harm::written || (state_.btree_index == 0 && !reopen_index())) index_lost_ = true;
}

BtreeNameStore::Reindexed BtreeNameStore::index_unreached() {
    const Handle source = state_.record_handle;
    const std::int32_t size = file_seek(source, 0, 2);
    if (size < 0) return Reindexed::read_failed;
    if (size < static_cast<std::int32_t>(record_size_)) return Reindexed::done;
    if (file_seek(source, 0, 0) != 0) return Reindexed::read_failed;
    const auto whole = std::min<std::uint32_t>(
        static_cast<std::uint32_t>(static_cast<std::size_t>(size) / record_size_),
        btree_last_record_number);
    // The name of every record, and whether it is one to index: live, and with a name (a
    // record whose first byte is zero was never typed in).
    std::vector<char> names(static_cast<std::size_t>(whole) * key_length_);
    std::vector<bool> indexable(whole);
    std::vector<bool> reached(whole);
    std::vector<std::uint8_t> chunk(records_per_read * record_size_);
    for (std::uint32_t read = 0; read < whole;) {
        const std::size_t want = std::min<std::size_t>(records_per_read, whole - read);
        if (file_read(chunk.data(), record_size_, want, source) != want)
            return Reindexed::read_failed;
        for (std::size_t i = 0; i < want; ++i) {
            const std::uint8_t* rec = chunk.data() + i * record_size_;
            std::copy_n(rec, key_length_, names.begin() + (read + i) * key_length_);
            indexable[read + i] = rec[0] != btree_deleted_mark && rec[0] != 0;
        }
        read += static_cast<std::uint32_t>(want);
    }
    auto name = [&](std::uint32_t i) {
        return key_of(
            {reinterpret_cast<const std::uint8_t*>(names.data()) + i * key_length_, key_length_},
            key_length_);
    };
    // A record is reached by an entry of its own name and number.
    IndexOperation walk = op(btree_operation::next);
    for (;;) {
        const int error = package_.call(walk);
        if (error == btree_error::not_found) break;
        // A block that could not be read leaves the walk unfinished. A node that is no node
        // is damage on the disk, which the searches report where they meet it.
        if (error == btree_error::short_read || error == btree_error::seek_failed)
            return Reindexed::read_failed;
        if (error != btree_error::done) return Reindexed::done;
        const std::uint32_t n = walk.record_number;
        if (n >= 1 && n <= whole && indexable[n - 1] && name(n - 1) == walk.key_text())
            reached[n - 1] = true;
        walk = op(btree_operation::next);
        walk.record_number = 1;
    }
    for (std::uint32_t i = 0; i < whole; ++i) {
        if (!indexable[i] || reached[i]) continue;
        IndexOperation ins = op(btree_operation::insert);
        ins.set_key(name(i));
        ins.record_number = static_cast<std::uint16_t>(i + 1);
        if (run(ins, msg_write).failed()) return Reindexed::insert_failed;
    }
    return Reindexed::done;
}

Result BtreeNameStore::open() {
    if (state_.record_handle == 0) {
        state_.record_handle = file_open(files_.record_file, "a");
        if (state_.record_handle == 0) return msg_open;
    }
    // A lost index stays closed until the program starts again.
    if (state_.btree_index != 0 || index_lost_) return {};
    const Result opened = open_index();
    if (opened.succeeded()) remove_scratch_files();
    return opened;
}

void BtreeNameStore::remove_scratch_files() {
    // What a compress in place killed halfway left behind: the record file and its index are
    // open and whole, so the scratch files hold nothing they lack. A scratch record file
    // beside an empty record file may hold the only copy of the records, and is kept.
    if (file_seek(state_.record_handle, 0, 2) == 0) {
        const Handle scratch = file_open(files_.scratch_file, "r");
        if (scratch != 0) {
            const std::int32_t scratch_size = file_seek(scratch, 0, 2);
            file_close(scratch);
            if (scratch_size != 0) {
                file_delete(files_.temp_index);
                return;
            }
        }
    }
    file_delete(files_.scratch_file);
    file_delete(files_.temp_index);
}

Result BtreeNameStore::close() {
    Result result;
    if (state_.record_handle != 0) {
        state_.status = file_close(state_.record_handle);
        state_.record_handle = 0;
        if (state_.status == -1) result = msg_close;
    }
    if (state_.btree_index != 0) {
        IndexOperation o = op(btree_operation::close);
        // A header that cannot be written leaves the index open in the package; it is let
        // go without its header, which holds the root and the blocks it was opened with, so
        // the tree on the disk no longer reaches what was added since: it is built again.
        if (Result closed = run(o, msg_close); closed.failed()) {
            IndexOperation drop = op(btree_operation::close_without_header);
            package_.call(drop);
            result = closed;
            state_.btree_index = 0;
            rebuild_index();
        }
        state_.btree_index = 0;
    }
    return result;
}

// ---- adding ----

AppendSlot BtreeNameStore::next_slot() {
    AppendSlot slot;
    if (index_lost_) {
        slot.outcome = msg_access;
        return slot;
    }
    state_.status = file_seek(state_.record_handle, 0, 2);
    if (state_.status < 0) {
        slot.outcome = msg_access;
        return slot;
    }
    // A short record left at the end by a failed write is written over, never after.
    const auto whole =
        static_cast<std::uint32_t>(static_cast<std::size_t>(state_.status) / record_size_);
    slot.position = static_cast<std::int32_t>(whole * record_size_);
    slot.number = whole + 1;
    slot.full = slot.number > btree_last_record_number;
    return slot;
}

Result BtreeNameStore::key_in_use(ConstRecordBytes key) {
    index_damaged_ = index_lost_;
    if (index_lost_) return msg_access;
    std::vector<std::uint8_t> record(record_size_);
    state_.status = file_seek(state_.record_handle, 0, 2);
    if (state_.status < 0) return msg_access;
    const auto records =
        static_cast<std::uint32_t>(static_cast<std::size_t>(state_.status) / record_size_);
    const std::string_view name = key_of(key, key_length_);
    IndexOperation o = op(btree_operation::find);
    o.set_key(name);
    for (;;) {
        const Result entry = look(o, msg_access);
        if (entry.not_found()) return entry;
        if (entry.failed()) {
            index_damaged_ = true;
            return entry;
        }
        const std::uint32_t number = o.record_number;
        // An entry beyond the whole records, or one whose record is not this live name,
        // does not take the name. Record file reads leave the package's find-next-equal
        // position as it is.
        if (number != 0 && number <= records) {
            if (Result fetched = fetch(number, record); fetched.failed()) return fetched;
            if (record[0] != btree_deleted_mark &&
                record_name(record, key_length_) == record_name(key, key_length_))
                return {};
        }
        o = op(btree_operation::find_next_equal);
        o.set_key(name);
    }
}

Result BtreeNameStore::append(ConstRecordBytes record) {
    const AppendSlot slot = next_slot();
    if (slot.outcome.failed()) return slot.outcome;
    // Refused before anything is written: the number could never be indexed.
    if (slot.full) return msg_memory_full;
    state_.status = file_seek(state_.record_handle, slot.position, 0);
    if (state_.status != slot.position) return msg_access;
    state_.status =
        static_cast<std::int32_t>(file_write(record.data(), record_size_, 1, state_.record_handle));
    if (state_.status != 1) return msg_write;
    IndexOperation o = op(btree_operation::insert);
    o.set_key(key_of(record, key_length_));
    o.record_number = static_cast<std::uint16_t>(slot.number);
    if (const int error = package_.call(o); error != btree_error::done) {
        // The tree may now hold a node written without its parent's entry, or lack one that
        // never reached the disk: it is built again from the records, this one among them.
        repair_index(Harm::written);
        const bool write_failed =
            error == btree_error::write_failed || error == btree_error::seek_failed;
        return write_failed ? msg_write : msg_memory_full;
    }
    return {};
}

// ---- searching ----

class BtreeNameStore::NameCursor : public Cursor {
  public:
    NameCursor(BtreeNameStore& store, Query query)
        : store_(store), query_(std::move(query)), record_(store.record_size_) {}

    Result next(Match& match, RecordBytes record) override {
        if (finished_) return Result::nothing_found();
        if (store_.index_lost_) return fail();
        if (!measured_) {
            state().status = file_seek(state().record_handle, 0, 2);
            if (state().status < 0) return fail();
            records_ = static_cast<std::uint32_t>(static_cast<std::size_t>(state().status) /
                                                  store_.record_size_);
            measured_ = true;
        }
        for (;;) {
            const Result entry = step_index();
            if (entry.not_found()) {
                finished_ = true;
                return entry;
            }
            if (entry.failed()) return fail();
            const std::string_view key = op_.key_text();
            if (query_.kind == Query::Kind::substring && key.find(query_.key) == key.npos) continue;
            matched_ = true;
            const std::uint32_t number = op_.record_number;
            // An entry beyond the whole records belongs to no record of this file.
            if (number == 0 || number > records_) continue;
            if (store_.fetch(number, record_).failed()) return fail();
            // Deleted records, and records that are not the person the entry names, are
            // passed over.
            if (record_[0] == btree_deleted_mark) continue;
            if (key_of(record_, store_.key_length_) != key) continue;
            std::copy(record_.begin(), record_.end(), record.begin());
            match = Match{};
            match.number = number;
            match.position = static_cast<std::int32_t>((number - 1) * store_.record_size_);
            return {};
        }
    }

    // True once any entry matched the query, whether or not its record was offered.
    bool passed_over_any() const override { return matched_; }

  private:
    StateRecord& state() { return store_.state_; }

    Result fail() {
        finished_ = true;
        return msg_access;
    }

    Result step_index() {
        if (query_.kind == Query::Kind::key) {
            op_ = store_.op(started_ ? btree_operation::find_next_equal : btree_operation::find);
            op_.set_key(query_.key.substr(0, store_.key_length_));
        } else {
            op_ = store_.op(btree_operation::next);
            // 0 starts the walk at the first entry; any other number goes on with it.
            op_.record_number = started_ ? 1 : 0;
        }
        started_ = true;
        return store_.look(op_, msg_access);
    }

    BtreeNameStore& store_;
    Query query_;
    std::vector<std::uint8_t> record_;
    IndexOperation op_;
    bool started_ = false;
    bool finished_ = false;
    bool measured_ = false;
    bool matched_ = false;
    std::uint32_t records_ = 0;
};

std::unique_ptr<Cursor> BtreeNameStore::find(const Query& query) {
    return std::make_unique<NameCursor>(*this, query);
}

// ---- changing ----

Result BtreeNameStore::rewrite(const Match& match, ConstRecordBytes record) {
    state_.status = file_seek(state_.record_handle, match.position, 0);
    if (state_.status != match.position) return msg_access;
    state_.status =
        static_cast<std::int32_t>(file_write(record.data(), record_size_, 1, state_.record_handle));
    if (state_.status != 1) return msg_write;
    return {};
}

Result BtreeNameStore::mark_deleted(const Match& match, RecordBytes record) {
    record[0] = btree_deleted_mark;
    if (rewrite(match, record).failed()) return msg_access;
    return {};
}

// ---- copying and compress ----

bool BtreeNameStore::flush_file(const std::string& name) {
    // The package closes its files without forcing them to the disk.
    Handle h = file_open(name, "r");
    if (h == 0) return false;
    const bool flushed = file_flush(h) == 0;
    return file_close(h) == 0 && flushed;
}

BtreeNameStore::Copied BtreeNameStore::build(const std::string* records_to,
                                             const std::string& index_to, bool renumber) {
    Copied result;
    auto fail = [&](CompressStep step, Message message) {
        result.step = step;
        result.outcome = message;
        return result;
    };
    const Handle source = state_.record_handle;
    const std::int32_t size = file_seek(source, 0, 2);
    if (size < 0 || file_seek(source, 0, 0) != 0) return fail(CompressStep::measure, msg_access);
    const auto whole = static_cast<std::uint32_t>(static_cast<std::size_t>(size) / record_size_);

    Handle target = 0;
    if (records_to != nullptr) {
        target = file_open(*records_to, "w");
        if (target == 0) return fail(CompressStep::create_scratch, msg_open);
    }
    IndexOperation c = op(btree_operation::create);
    c.file_name = index_to;
    c.key_length = key_length_;
    if (run(c, msg_open).failed()) {
        file_delete(index_to);
        if (target != 0) {
            file_close(target);
            file_delete(*records_to);
        }
        return fail(CompressStep::create_index, msg_open);
    }
    const std::uint16_t new_index = c.index_number;
    auto abandon = [&](CompressStep step, Message message) {
        IndexOperation drop;
        drop.operation = btree_operation::close_without_header;
        drop.index_number = new_index;
        package_.call(drop);
        file_delete(index_to);
        if (target != 0) {
            file_close(target);
            file_delete(*records_to);
        }
        return fail(step, message);
    };
    // The new index's blocks stay in memory until every entry is in, then each is written
    // once: a build makes no file operation per insert.
    if (package_.hold_blocks(new_index) != btree_error::done)
        return abandon(CompressStep::create_index, msg_open);

    std::vector<std::uint8_t> chunk(records_per_read * record_size_);
    std::vector<std::uint8_t> out;
    out.reserve(chunk.size());
    std::uint32_t read = 0;
    while (read < whole) {
        const std::size_t want = std::min<std::size_t>(records_per_read, whole - read);
        const std::size_t got = file_read(chunk.data(), record_size_, want, source);
        // A read that stops before the whole records is a failure, never the end.
        if (got != want) return abandon(CompressStep::copy, msg_access);
        out.clear();
        for (std::size_t i = 0; i < got; ++i) {
            const std::uint8_t* rec = chunk.data() + i * record_size_;
            const std::uint32_t own_number = read + static_cast<std::uint32_t>(i) + 1;
            if (rec[0] == btree_deleted_mark) continue;
            const std::uint32_t number = renumber ? result.copied + 1 : own_number;
            if (number > btree_last_record_number) return abandon(CompressStep::insert, msg_write);
            IndexOperation ins;
            ins.operation = btree_operation::insert;
            ins.index_number = new_index;
            ins.set_key(key_of({rec, record_size_}, key_length_));
            ins.record_number = static_cast<std::uint16_t>(number);
            if (run(ins, msg_write).failed()) return abandon(CompressStep::insert, msg_write);
            if (target != 0) out.insert(out.end(), rec, rec + record_size_);
            ++result.copied;
        }
        if (target != 0 && !out.empty() &&
            file_write(out.data(), 1, out.size(), target) != out.size())
            return abandon(CompressStep::copy, msg_write);
        read += static_cast<std::uint32_t>(got);
    }

    // A block that cannot be written is a failed insert, as it was when each insert wrote.
    if (package_.write_held_blocks(new_index) != btree_error::done)
        return abandon(CompressStep::insert, msg_write);
    if (target != 0) {
        if (file_flush(target) != 0) return abandon(CompressStep::finish_new, msg_write);
        const int closed = file_close(target);
        target = 0;
        if (closed != 0) {
            IndexOperation drop;
            drop.operation = btree_operation::close_without_header;
            drop.index_number = new_index;
            package_.call(drop);
            file_delete(index_to);
            file_delete(*records_to);
            return fail(CompressStep::finish_new, msg_close);
        }
    }
    IndexOperation cl;
    cl.operation = btree_operation::close;
    cl.index_number = new_index;
    if (run(cl, msg_close).failed()) {
        IndexOperation drop;
        drop.operation = btree_operation::close_without_header;
        drop.index_number = new_index;
        package_.call(drop);
        file_delete(index_to);
        if (records_to != nullptr) file_delete(*records_to);
        return fail(CompressStep::finish_new, msg_close);
    }
    return result;
}

CopyResult BtreeNameStore::copy_live(const CopyTarget& target) {
    CopyResult result;
    Copied built = build(&target.record_file, target.index_file, true);
    if (built.outcome.succeeded() && !flush_file(target.index_file)) {
        file_delete(target.record_file);
        file_delete(target.index_file);
        built.outcome = msg_write;
        built.step = CompressStep::finish_new;
    }
    result.outcome = built.outcome;
    result.created = built.outcome.succeeded();
    result.copied = built.copied;
    return result;
}

CompressResult BtreeNameStore::compress_in_place() {
    CompressResult result;
    auto fail = [&](CompressStep step, Message message) {
        result.step = step;
        result.outcome = message;
        return result;
    };
    Copied built = build(&files_.scratch_file, files_.temp_index, true);
    if (built.outcome.succeeded() && !flush_file(files_.temp_index)) {
        file_delete(files_.scratch_file);
        file_delete(files_.temp_index);
        built.outcome = msg_write;
        built.step = CompressStep::finish_new;
    }
    if (built.outcome.failed()) return fail(built.step, built.outcome.message());
    result.copied = built.copied;

    auto discard = [&] {
        file_delete(files_.scratch_file);
        file_delete(files_.temp_index);
    };
    // The old files are closed before they are replaced; the lazy open at the next menu
    // choice takes up whatever a failure leaves closed.
    if (close().failed()) {
        discard();
        return fail(CompressStep::close_old, msg_close);
    }
    if (file_rename(files_.scratch_file, files_.record_file) != 0) {
        discard();
        return fail(CompressStep::rename_records, msg_access);
    }
    // The index is now the new one, or is built again below: one that was lost is no more.
    index_lost_ = false;
    if (file_rename(files_.temp_index, files_.index_file) != 0) {
        file_delete(files_.temp_index);
        // The new records are in place beside the old index, whose numbers no longer fit
        // them: the index is built again from them where it stands. Should that fail too,
        // no index is left and the next open builds one; should the record file not even
        // open, the old index stays, and its entries that do not fit are passed over.
        state_.record_handle = file_open(files_.record_file, "a");
        if (state_.record_handle != 0) {
            Copied again = build(nullptr, files_.index_file, false);
            if (again.outcome.succeeded()) flush_file(files_.index_file);
            file_close(state_.record_handle);
            state_.record_handle = 0;
        }
        return fail(CompressStep::rename_index, msg_access);
    }
    if (const Result reopened = open(); reopened.failed())
        return fail(CompressStep::reopen, reopened.message());
    return result;
}

}  // namespace md
