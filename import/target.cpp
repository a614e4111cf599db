#include "import/target.h"

#include <filesystem>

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

namespace {

// As many new entries as the state record can count: a large import merges once per that
// many rows rather than once per update flow's worth.
constexpr std::size_t new_entry_capacity = 65535;

class IndexedTarget : public Target {
  public:
    IndexedTarget(const RecordKind& kind, std::vector<std::string> names)
        : names_(std::move(names)),
          index_(*kind.index, state_),
          store_(index_, {names_[0], names_[1], names_[2]}, new_entry_capacity) {}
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
        if (store_.room_left().failed()) {
            // The new-entry buffer is full: merge, as the update flow ends, and go on.
            in_flow_ = false;
            if (Result r = store_.end_flow(); r.failed()) return r;
            if (Result r = reopen_index(); r.failed()) return r;
            return begin();
        }
        return {};
    }

    Result finish() override {
        Result outcome;
        if (in_flow_) {
            in_flow_ = false;
            outcome = store_.end_flow();
        }
        if (Result closed = close(); outcome.succeeded()) outcome = closed;
        return outcome;
    }

  private:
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

class BtreeTarget : public Target {
  public:
    BtreeTarget(const RecordKind& kind, std::vector<std::string> names)
        : names_(std::move(names)),
          store_(package_, state_, {names_[0], names_[1], names_[2], names_[3]}, kind.record_size,
                 static_cast<std::uint16_t>(kind.name_length)) {}
    ~BtreeTarget() override { static_cast<void>(finish()); }

    Result open(bool create) override {
        if (opened_) return {};
        if (!create && !file_exists(names_[0])) return {};
        if (Result r = store_.open(); r.failed()) return r;
        opened_ = true;
        return {};
    }
    Result key_in_use(std::string_view key) override {
        if (!opened_) return Result::nothing_found();
        return store_.key_in_use({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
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
    std::uint32_t max_number() const override { return btree_last_record_number; }
    Result store(ConstRecordBytes record) override {
        const AppendSlot slot = store_.next_slot();
        if (slot.outcome.failed()) return slot.outcome;
        if (slot.full) return msg_write;
        return store_.append(record);
    }
    Result finish() override {
        if (!opened_) return {};
        opened_ = false;
        return store_.close();
    }

  private:
    std::vector<std::string> names_;
    StateRecord state_;
    BtreePackage package_;
    BtreeNameStore store_;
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
