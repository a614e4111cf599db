#include "import/target.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>
#include <unordered_set>

#include "btree/btree.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "storage/btree_store.h"
#include "storage/copy_target.h"
#include "storage/index_recovery.h"
#include "storage/indexed_store.h"
#include "storage/positional_store.h"
#include "storage/record_index.h"
#include "storage/state.h"

namespace md::importing {

bool file_exists(std::string_view name) {
    const auto resolved = resolve_name(name);
    std::error_code ec;
    return resolved && std::filesystem::exists(resolved->path, ec);
}

bool holds_nothing(std::string_view name) {
    const auto resolved = resolve_name(name);
    if (!resolved) return false;
    std::error_code ec;
    if (!std::filesystem::exists(resolved->path, ec)) return !ec;
    return std::filesystem::file_size(resolved->path, ec) == 0 && !ec;
}

namespace {

class IndexedTarget : public Target {
  public:
    IndexedTarget(const RecordKind& kind, std::vector<std::string> names)
        : names_(std::move(names)),
          index_(*kind.index, state_),
          store_(index_, {names_[0], names_[1], names_[2]}, new_entries_per_merge) {}
    ~IndexedTarget() override { static_cast<void>(close()); }

    Result open(bool create) override {
        if (opened_) return {};
        if (!create && !file_exists(names_[0])) return {};
        const IndexLayout& layout = index_.layout();
        static_cast<void>(
            finish_stopped_copy(names_[0], names_[1], layout.record_size, layout.entry_size));
        for (auto [handle, name] : {std::pair{&state_.record_handle, &names_[0]},
                                    std::pair{&state_.index_handle, &names_[1]}}) {
            *handle = file_open(*name, "a");
            if (*handle == 0) {
                static_cast<void>(close());
                return msg_open;
            }
        }
        opened_ = true;
        const Recovery recovery =
            index_unreached_records(index_, {names_[0], names_[1], names_[2]});
        if (recovery.outcome.failed()) return recovery.outcome;
        if (Result r = reopen_index(); r.failed()) return r;
        return begin();
    }

    Result key_in_use(std::string_view key) override {
        if (!opened_) return Result::nothing_found();
        return store_.key_in_use(bytes(key));
    }

    Result next_number(std::uint32_t& number) override {
        if (!opened_) {
            number = 1;
            return {};
        }
        const AppendSlot slot = store_.next_slot();
        number = slot.number;
        return slot.outcome;
    }
    std::uint32_t max_number() const override { return 0; }

    Result store(ConstRecordBytes record) override {
        // As ADD does: the slot first, which is where the record goes.
        if (const AppendSlot slot = store_.next_slot(); slot.outcome.failed()) return slot.outcome;
        if (Result r = store_.append(record); r.failed()) return r;
        if (store_.room_left().failed()) return merge_full_buffer();
        return {};
    }

    // The records in one write as far as the new-entry buffer has room for them; when it is
    // full, its entries are merged, as the update flow ends, and the rest follow. So the
    // merges take the buffer's whole capacity at a time, as many as the rows need.
    Result store_many(ConstRecordBytes records, std::size_t record_size,
                      std::size_t& stored) override {
        stored = 0;
        const std::size_t count = records.size() / record_size;
        while (stored < count) {
            if (index_.buffer_count() >= new_entries_per_merge)
                if (Result r = merge_full_buffer(); r.failed()) return r;
            const std::size_t n =
                std::min(count - stored, new_entries_per_merge - index_.buffer_count());
            std::size_t appended = 0;
            const Result r = store_.append_many(
                records.subspan(stored * record_size, n * record_size), appended);
            stored += appended;
            if (r.failed()) return r;
        }
        return {};
    }

    Result finish() override {
        Result outcome;
        if (in_flow_) {
            in_flow_ = false;
            outcome = end_flow();
        }
        if (Result closed = close(); outcome.succeeded()) outcome = closed;
        return outcome;
    }

    Result place_records(const std::string& placed, ConstRecordBytes keys,
                         std::size_t& stored) override {
        stored = 0;
        const std::size_t size = index_.layout().record_size;
        const std::size_t width = index_.layout().key_size;
        const std::size_t count = keys.size() / width;
        if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / size)
            return msg_access;  // past what a record position can say
        if (Result r = open(true); r.failed()) return r;
        if (file_seek(state_.record_handle, 0, 2) != 0 ||
            file_seek(state_.index_handle, 0, 2) != 0 || index_.buffer_count() != 0)
            return msg_access;
        // The empty record file gives its place to the placed one, which is then opened. It is
        // removed first, since a rename over a file makes some file systems (ext4) write the
        // renamed file out to the disk there and then, at the cost of a sync.
        const bool closed = file_close(state_.record_handle) == 0;
        state_.record_handle = 0;
        const bool renamed =
            closed && file_delete(names_[0]) == 0 && file_rename(placed, names_[0]) == 0;
        state_.record_handle = file_open(names_[0], "a");
        if (!renamed) return closed ? msg_access : msg_close;
        stored = count;
        if (state_.record_handle == 0) return msg_open;
        // Each record indexed from its key, merged whenever the new-entry buffer is full.
        for (std::size_t at = 0; at < count;) {
            if (index_.buffer_count() >= new_entries_per_merge)
                if (Result r = merge_full_buffer(); r.failed()) return r;
            const std::size_t n =
                std::min(count - at, new_entries_per_merge - index_.buffer_count());
            if (Result r = store_.index_keys(keys.subspan(at * width, n * width),
                                             static_cast<std::int32_t>(at * size));
                r.failed())
                return r;
            at += n;
        }
        return {};
    }

    std::optional<std::size_t> keys_on_file() const override {
        if (!opened_) return 0;
        return static_cast<std::size_t>(state_.index_size) / index_.layout().entry_size;
    }

    Result find_keys_on_file(const std::function<bool(std::string_view key)>& wanted) override {
        if (!opened_) return Result::nothing_found();
        if (Result r = index_.start_scan(); r.failed()) return r;
        for (IndexEntry entry;;) {
            const Result r = index_.next_live(entry);
            if (!r.found()) return r;  // the end, or a failed read
            if (wanted(std::string_view(reinterpret_cast<const char*>(entry.key()),
                                        index_.layout().key_size)))
                return {};
        }
    }

    void merge_in_order(std::vector<MergeOrder> orders) override {
        orders_.assign(std::make_move_iterator(orders.begin()),
                       std::make_move_iterator(orders.end()));
    }

  private:
    // The new-entry buffer is full: its entries are merged, as the update flow ends, and the
    // next flow begun.
    Result merge_full_buffer() {
        in_flow_ = false;
        if (Result r = end_flow(); r.failed()) return r;
        if (Result r = reopen_index(); r.failed()) return r;
        return begin();
    }

    // The merge, with the next order given for it.
    Result end_flow() {
        std::vector<std::uint32_t> order;
        if (!orders_.empty()) {
            // An order that could not be worked out (no memory) leaves the merge to sort.
            try {
                order = orders_.front().get();
            } catch (const std::exception&) {
                order.clear();
            }
            orders_.pop_front();
        }
        return store_.end_flow_in_order(order);
    }

    static ConstRecordBytes bytes(std::string_view key) {
        return {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()};
    }
    Result begin() {
        if (Result r = store_.begin_flow(); r.failed()) return r;
        in_flow_ = true;
        return {};
    }
    // The merge closes the index; it is opened again for what follows.
    Result reopen_index() {
        if (state_.index_handle != 0) return {};
        state_.index_handle = file_open(names_[1], "a");
        return state_.index_handle == 0 ? Result(msg_open) : Result();
    }
    Result close() {
        Result outcome;
        if (in_flow_) {
            // Left without finish (a failed open): the entries collected are given up, and
            // the records they point at are indexed again at the next open.
            in_flow_ = false;
            if (index_.buffer_allocated()) static_cast<void>(index_.release_buffer());
        }
        for (Handle* handle : {&state_.record_handle, &state_.index_handle}) {
            if (*handle == 0) continue;
            if (file_close(*handle) == -1) outcome = msg_close;
            *handle = 0;
        }
        opened_ = false;
        return outcome;
    }

    std::vector<std::string> names_;
    StateRecord state_;
    RecordIndex index_;
    IndexedStore store_;
    bool in_flow_ = false;
    std::deque<MergeOrder> orders_;  // for the merges to come, in turn
};

class PositionalTarget : public Target {
  public:
    PositionalTarget(const RecordKind& kind, std::vector<std::string> names)
        : layout_(*kind.positional), names_(std::move(names)) {}
    ~PositionalTarget() override { static_cast<void>(finish()); }

    Result open(bool create) override {
        if (opened_) return {};
        if (!create && !file_exists(names_[0])) return {};
        handle_ = file_open(names_[0], "a");
        if (handle_ == 0) return msg_open;
        store_ = std::make_unique<PositionalStore>(layout_, handle_);
        opened_ = true;
        return {};
    }
    Result key_in_use(std::string_view) override { return Result::nothing_found(); }
    Result next_number(std::uint32_t& number) override {
        if (!opened_) {
            number = 1;
            return {};
        }
        const AppendSlot slot = store_->next_slot();
        number = slot.number;
        return slot.outcome;
    }
    std::uint32_t max_number() const override { return layout_.max_number; }
    Result store(ConstRecordBytes record) override {
        const AppendSlot slot = store_->next_slot();
        if (slot.outcome.failed()) return slot.outcome;
        if (slot.full) return msg_write;
        return store_->append(record);
    }
    Result finish() override {
        store_.reset();
        opened_ = false;
        if (handle_ == 0) return {};
        const int closed = file_close(handle_);
        handle_ = 0;
        return closed == -1 ? Result(msg_close) : Result();
    }

  private:
    const PositionalLayout& layout_;
    std::vector<std::string> names_;
    Handle handle_ = 0;
    std::unique_ptr<PositionalStore> store_;
};

// The address book. Its index package writes the index's header whenever the index is
// closed, so checking reads the record file alone: the names of its live records are the
// names that ADD's duplicate test finds once the store's open has indexed every record.
class BtreeTarget : public Target {
  public:
    BtreeTarget(const RecordKind& kind, std::vector<std::string> names)
        : names_(std::move(names)),
          record_size_(kind.record_size),
          key_length_(static_cast<std::uint16_t>(kind.name_length)),
          store_(package_, state_, {names_[0], names_[1], names_[2], names_[3]}, kind.record_size,
                 key_length_) {}
    ~BtreeTarget() override { static_cast<void>(finish()); }

    Result open(bool create) override {
        if (opened_) return {};
        if (!create) return scan();
        if (Result r = store_.open(); r.failed()) return r;
        opened_ = true;
        return {};
    }
    Result key_in_use(std::string_view key) override {
        if (opened_)
            return store_.key_in_use(
                {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
        return live_names_.count(std::string(key)) != 0 ? Result() : Result::nothing_found();
    }
    Result next_number(std::uint32_t& number) override {
        if (!opened_) {
            number = whole_records_ + 1;
            return {};
        }
        const AppendSlot slot = store_.next_slot();
        number = slot.number;
        return slot.outcome;
    }
    std::uint32_t max_number() const override { return btree_last_record_number; }
    Result store(ConstRecordBytes record) override {
        const AppendSlot slot = store_.next_slot();
        if (slot.outcome.failed()) return slot.outcome;
        if (slot.full) return msg_write;
        return store_.append(record);
    }
    // As one store after another; a record that reached the file before its index entry
    // failed counts as stored, since the store's open indexes it again.
    Result store_many(ConstRecordBytes records, std::size_t record_size,
                      std::size_t& stored) override {
        stored = 0;
        for (std::size_t at = 0; at + record_size <= records.size(); at += record_size) {
            const AppendSlot before = store_.next_slot();
            if (Result r = store(records.subspan(at, record_size)); r.failed()) {
                const AppendSlot after = store_.next_slot();
                if (before.outcome.succeeded() && after.outcome.succeeded() &&
                    after.number > before.number)
                    ++stored;
                return r;
            }
            ++stored;
        }
        return {};
    }
    Result finish() override {
        if (!opened_) return {};
        opened_ = false;
        return store_.close();
    }

  private:
    // The live names and the count of whole records, read from the record file only.
    Result scan() {
        live_names_.clear();
        whole_records_ = 0;
        if (!file_exists(names_[0])) return {};
        const Handle h = file_open(names_[0], "r");
        if (h == 0) return msg_open;
        std::vector<std::uint8_t> chunk(record_size_ * 256);
        Result outcome;
        for (std::int64_t offset = 0;;) {
            const std::int64_t got =
                file_read_at(h, static_cast<std::int32_t>(offset), chunk.data(), record_size_, 256);
            if (got < 0) {
                outcome = msg_access;
                break;
            }
            for (std::int64_t i = 0; i < got; ++i) {
                const std::uint8_t* r = chunk.data() + static_cast<std::size_t>(i) * record_size_;
                if (r[0] != btree_deleted_mark)
                    live_names_.emplace(reinterpret_cast<const char*>(r), key_length_);
            }
            whole_records_ += static_cast<std::uint32_t>(got);
            if (got < 256) break;
            offset += got * static_cast<std::int64_t>(record_size_);
        }
        if (file_close(h) == -1 && outcome.succeeded()) outcome = msg_close;
        return outcome;
    }

    std::vector<std::string> names_;
    std::size_t record_size_;
    std::uint16_t key_length_;
    StateRecord state_;
    BtreePackage package_;
    BtreeNameStore store_;
    std::unordered_set<std::string> live_names_;
    std::uint32_t whole_records_ = 0;
};

}  // namespace

std::unique_ptr<Target> make_target(const ImportKind& kind, std::vector<std::string> names) {
    switch (kind.kind->order) {
        case RecordOrder::sorted_index:
            return std::make_unique<IndexedTarget>(*kind.kind, std::move(names));
        case RecordOrder::file:
            return std::make_unique<PositionalTarget>(*kind.kind, std::move(names));
        case RecordOrder::name:
            return std::make_unique<BtreeTarget>(*kind.kind, std::move(names));
    }
    return nullptr;
}

}  // namespace md::importing
