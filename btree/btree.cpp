/*
 * Keeps ordered indexes of text keys and record numbers in block files, as a B+ tree: entries sit
 * in the leaves, and inner nodes hold copies of keys as separators. Requests come as an
 * IndexOperation through call, which picks the method and sets the fields the caller reads back.
 * Searches, inserts and walks share one path stack, and an open index has a single node buffer, so
 * reading a node replaces the one before. Blocks go straight to the file or, while holding is on,
 * into a pool written later. The current root and block counter reach the file at an ordinary
 * close.
 */
#include "btree/btree.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace md {

namespace {

constexpr std::size_t kind_offset = 511;
constexpr std::uint8_t leaf_kind = 'Y';
constexpr std::uint8_t inner_kind = 'N';
constexpr std::uint32_t last_block_number = 65535;
// Marks a block that has no place in the pool. hold_blocks caps the pool at 65535 slots, so the
// highest real slot number is 65534 and cannot be taken for this mark.
constexpr std::uint16_t no_slot = 0xFFFF;

// Words are stored low byte first whatever the machine: the bytes 0x34, 0x12 read as 0x1234. The
// caller keeps offset + 1 inside the block.
std::uint16_t get_word(const BtreeBlock& block, std::size_t offset) {
    return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}

void put_word(BtreeBlock& block, std::size_t offset, std::uint16_t value) {
    block[offset] = static_cast<std::uint8_t>(value & 0xff);
    block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The node geometry of one key length: m pointer words, then m key slots of k + 1 bytes.
struct Node {
    // A reference, not a copy. When it is bound to an index's node buffer, a read_node on that
    // index changes what this Node shows, and the views returned by key change with it.
    BtreeBlock& bytes;
    int k;
    int m;

    // With k = 13 and m = 31 the pointers fill bytes 0 to 61, slot 0 starts at 62, slot 2 at 90,
    // and slot 30 ends at byte 495, short of the kind byte.
    std::size_t slot_offset(int slot) const {
        return static_cast<std::size_t>(2 * m + slot * (k + 1));
    }
    // In a leaf a pointer is a record number, in an inner node a child block. 0 means none in
    // both, since block 0 is the header.
    std::uint16_t pointer(int slot) const {
        return get_word(bytes, static_cast<std::size_t>(2 * slot));
    }
    void set_pointer(int slot, std::uint16_t value) {
        put_word(bytes, static_cast<std::size_t>(2 * slot), value);
    }
    bool empty(int slot) const { return bytes[slot_offset(slot)] == 0; }
    bool leaf() const { return bytes[kind_offset] == leaf_kind; }
    // The slot's text up to its zero byte (a valid node has one in every slot).
    std::string_view key(int slot) const {
        const char* text = reinterpret_cast<const char*>(bytes.data() + slot_offset(slot));
        return {text, ::strnlen(text, static_cast<std::size_t>(k))};
    }
    // The whole slot is cleared first and at most k bytes are copied, so byte k stays zero. That
    // keeps the zero byte valid looks for and leaves no tail of a longer old key behind.
    void set_key(int slot, std::string_view text) {
        std::uint8_t* at = bytes.data() + slot_offset(slot);
        std::memset(at, 0, static_cast<std::size_t>(k + 1));
        std::memcpy(at, text.data(), std::min(text.size(), static_cast<std::size_t>(k)));
    }
    void copy_slot(int from, int to) {
        std::memmove(bytes.data() + slot_offset(to), bytes.data() + slot_offset(from),
                     static_cast<std::size_t>(k + 1));
    }

    // A block read from the file is used only if it has a known kind, a zero byte in every
    // key slot and, as at rest, an empty last slot.
    bool valid() const {
        if (bytes[kind_offset] != leaf_kind && bytes[kind_offset] != inner_kind) return false;
        for (int slot = 0; slot < m; ++slot) {
            if (std::memchr(bytes.data() + slot_offset(slot), 0, static_cast<std::size_t>(k + 1)) ==
                nullptr)
                return false;
        }
        // The spare last slot is where insert lets a node run one key over before it splits, so a
        // node at rest holds at most m - 1 keys. A node without it would have no room for the
        // shift.
        return empty(m - 1);
    }
};

// Unsigned byte order of zero-ended texts.
int compare_keys(std::string_view a, std::string_view b) {
    // The first differing byte decides, compared as unsigned, so 0xE9 sorts after 'z'. If one text
    // is the start of the other the shorter comes first: "AB" is below "ABC".
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The first slot whose key is empty or not less than the search key.
int first_slot_at_or_above(const Node& node, std::string_view key) {
    // For the keys B, D, F a search for D gives 1, E gives 2 and G gives 3. The scan stops at m -
    // 1 at the latest, which in a full inner node is the child to the right of the last key. Among
    // equal keys it gives the first.
    int slot = 0;
    while (slot < node.m - 1 && !node.empty(slot) && compare_keys(node.key(slot), key) < 0)
        ++slot;
    return slot;
}

// A slot costs k + 3 bytes: a two-byte pointer, k text bytes and a zero byte. A key length of 13
// gives 511 / 16 = 31 slots in 496 bytes, so the kind byte is not reached.
int slots_for(std::uint16_t key_length) {
    return 511 / (key_length + 3);
}

}  // namespace

// The copy stops one byte short of the array, so the text stays zero-ended; longer text is cut.
void IndexOperation::set_key(std::string_view text) {
    key.fill(0);
    std::memcpy(key.data(), text.data(), std::min(text.size(), key.size() - 1));
}

std::string_view IndexOperation::key_text() const {
    return {key.data(), ::strnlen(key.data(), key.size())};
}

// The bottom pair is 0, 0. Block 0 is the header and no node, so popping it tells insert that the
// root has just split and next_leaf that the path has run out.
void BtreePackage::PathStack::reset() {
    words[0] = 0;
    words[1] = 0;
    used = 2;
}

bool BtreePackage::PathStack::push(std::uint16_t block, std::uint16_t slot) {
    // A tree deeper than the stack is refused here, and callers report it as a lost path. That
    // also ends a descent that runs in a circle through damaged pointers.
    if (used + 2 > btree_path_words) return false;
    words[static_cast<std::size_t>(used)] = block;
    words[static_cast<std::size_t>(used + 1)] = slot;
    used += 2;
    return true;
}

bool BtreePackage::PathStack::pop(std::uint16_t& block, std::uint16_t& slot) {
    if (used < 2) return false;
    used -= 2;
    block = words[static_cast<std::size_t>(used)];
    slot = words[static_cast<std::size_t>(used + 1)];
    return true;
}

// Closes the files without writing held blocks or headers. An index that has grown must go through
// the close operation first, or its new root and block counter are not stored.
BtreePackage::~BtreePackage() {
    for (auto& index : table_) {
        if (index.in_use) file_close(index.file);
    }
}

int BtreePackage::call(IndexOperation& op) {
    // The operation code is cleared in the caller's structure, so it must be set again before each
    // call, as build_btree_index does in its loop.
    const std::uint16_t operation = op.operation;
    op.operation = 0;
    // A walk or a run of find next equal lives on the node buffer and the shared path
    // stack, so any other operation in between ends it.
    if (operation != btree_operation::next) walk_.in_progress = false;
    if (operation != btree_operation::find && operation != btree_operation::find_next_equal)
        position_.valid = false;

    int result = btree_error::bad_operation;
    switch (operation) {
        case btree_operation::create:
            result = create(op);
            break;
        case btree_operation::open:
            result = open(op);
            break;
        case btree_operation::close:
            result = close(op, true);
            break;
        case btree_operation::insert:
            result = insert(op);
            break;
        case btree_operation::find:
            result = find(op);
            break;
        case btree_operation::next:
            result = next(op);
            break;
        case btree_operation::find_next_equal:
            result = find_next_equal(op);
            break;
        case btree_operation::close_without_header:
            result = close(op, false);
            break;
        default:
            break;
    }
    op.error = static_cast<std::int16_t>(result);
    // After a positive code the index number is gone from the structure, and the caller has to set
    // it again to go on with the same index. A key that is not found clears just the record
    // number.
    if (result > 0) {
        op.index_number = 0;
        op.record_number = 0;
        op.key_length = 0;
    } else if (result == btree_error::not_found) {
        op.record_number = 0;
    }
    return result;
}

int BtreePackage::free_index_number() const {
    for (int i = 0; i < btree_index_count; ++i) {
        if (!table_[static_cast<std::size_t>(i)].in_use) return i + 1;
    }
    return 0;
}

// Drops the held blocks without writing them, so a caller that wants them kept runs write_held
// first. Assigning a new vector gives back the memory of the table, which clear would keep.
void BtreePackage::end_holding(OpenIndex& index) {
    index.holding = false;
    index.pool.reset();
    index.slot_of = std::vector<std::uint16_t>();
    index.held_count = 0;
}

// Index numbers run from 1, so 0 means no index, and entry n - 1 of the table belongs to number n.
BtreePackage::OpenIndex* BtreePackage::open_index(std::uint16_t number) {
    if (number < 1 || number > btree_index_count) return nullptr;
    OpenIndex& index = table_[number - 1u];
    return index.in_use ? &index : nullptr;
}

void BtreePackage::release(OpenIndex& index) {
    end_holding(index);
    index.header.reset();
    index.node.reset();
    index.in_use = false;
    index.file = 0;
    index.file_name.clear();
}

int BtreePackage::read_block(OpenIndex& index, std::uint16_t block, BtreeBlock& buffer) {
    // A held block can be newer than the one in the file, or not be in the file yet, so the pool
    // has to be asked first.
    if (index.holding && index.slot_of[block] != no_slot) {
        buffer = index.pool[index.slot_of[block]];
        return btree_error::done;
    }
    const auto offset = static_cast<std::int32_t>(block * btree_block_size);
    // Every find descends through the same few upper blocks: the file layer keeps what it can
    // of them until the index is written.
    const std::int64_t got =
        file_read_at(index.file, offset, buffer.data(), buffer.size(), 1, ReadHint::keep);
    if (got == -1) return btree_error::seek_failed;
    if (got != 1) return btree_error::short_read;
    return btree_error::done;
}

int BtreePackage::write_to_file(OpenIndex& index, std::uint16_t block, const BtreeBlock* blocks,
                                std::size_t count) {
    const auto offset = static_cast<std::int32_t>(block * btree_block_size);
    if (file_seek(index.file, offset, 0) != offset) return btree_error::seek_failed;
    if (file_write(blocks, btree_block_size, count, index.file) != count)
        return btree_error::write_failed;
    index.blocks_in_file =
        std::max(index.blocks_in_file, static_cast<std::uint32_t>(block + count));
    return btree_error::done;
}

// While holding, the first write of a block takes a new slot in the pool and later ones overwrite
// that slot, so a leaf changed many times costs one block. Reaching the limit sends the whole pool
// to the file, and holding then goes on with an empty one.
int BtreePackage::write_block(OpenIndex& index, std::uint16_t block, const BtreeBlock& buffer) {
    if (!index.holding) return write_to_file(index, block, &buffer, 1);
    std::uint16_t& slot = index.slot_of[block];
    if (slot == no_slot) {
        // A pool still full after a failed write is written before it takes another block.
        if (index.held_count * btree_block_size >= index.hold_limit) {
            if (int r = write_held(index); r != 0) return r;
        }
        slot = static_cast<std::uint16_t>(index.held_count++);
    }
    index.pool[slot] = buffer;
    // A walk bounds its leaves by the blocks of the file; held ones count as written.
    index.blocks_in_file = std::max(index.blocks_in_file, static_cast<std::uint32_t>(block) + 1);
    if (index.held_count * btree_block_size >= index.hold_limit) return write_held(index);
    return btree_error::done;
}

int BtreePackage::write_held(OpenIndex& index) {
    // Neighbouring blocks go out together, through a buffer of a fixed size.
    constexpr std::size_t run_limit = 256;
    std::vector<BtreeBlock> run;
    run.reserve(std::min(run_limit, index.held_count));
    std::size_t first = 0;
    auto send = [&]() {
        if (run.empty()) return static_cast<int>(btree_error::done);
        const int r =
            write_to_file(index, static_cast<std::uint16_t>(first), run.data(), run.size());
        run.clear();
        return r;
    };
    if (index.held_count == 0) return btree_error::done;
    // slot_of is indexed by block number, so this goes through the held blocks in file order,
    // whatever order they were taken in. With 1, 2, 3 and 7 held, the gap at 7 sends 1 to 3 in one
    // write, and the call after the loop sends 7.
    for (std::size_t b = 0; b < index.slot_of.size(); ++b) {
        if (index.slot_of[b] == no_slot) continue;
        if (!run.empty() && (b != first + run.size() || run.size() == run_limit)) {
            if (int r = send(); r != 0) return r;
        }
        if (run.empty()) first = b;
        run.push_back(index.pool[index.slot_of[b]]);
    }
    if (int r = send(); r != 0) return r;
    // The slots are freed after the last run has been written. A failure on the way returns
    // earlier with the pool intact, so a later attempt writes the same blocks again and loses
    // none.
    std::fill(index.slot_of.begin(), index.slot_of.end(), no_slot);
    index.held_count = 0;
    return btree_error::done;
}

int BtreePackage::hold_blocks(std::uint16_t index_number, std::size_t limit_bytes) {
    OpenIndex* index = open_index(index_number);
    if (index == nullptr) return btree_error::not_open;
    if (index->holding) return btree_error::done;
    // At least one slot, so write_block has somewhere to put a block, and at most 65535, so a slot
    // number cannot equal no_slot.
    const std::size_t slots = std::clamp<std::size_t>(limit_bytes / btree_block_size, 1, no_slot);
    // Value-initialised, so every page of the pool is resident from the start.
    std::unique_ptr<BtreeBlock[]> pool(new (std::nothrow) BtreeBlock[slots]());
    if (!pool) return btree_error::done;  // no room to hold: the inserts go to the file
    try {
        index->slot_of.assign(last_block_number + 1, no_slot);
    } catch (const std::bad_alloc&) {
        return btree_error::done;
    }
    index->pool = std::move(pool);
    index->holding = true;
    index->hold_limit = slots * btree_block_size;
    index->held_count = 0;
    return btree_error::done;
}

// Loads the block into the index's one node buffer, where any Node bound to it sees the new
// contents. Text still needed from the previous node must be copied before this call.
int BtreePackage::read_node(OpenIndex& index, std::uint16_t block) {
    if (int r = read_block(index, block, *index.node); r != 0) return r;
    Node node{*index.node, index.key_length, index.slots};
    return node.valid() ? btree_error::done : btree_error::path_lost;
}

// Block numbers are handed out in rising order and not reused. The new counter is changed in
// memory and stored with the header at close; open makes up for a stored counter that is too low.
bool BtreePackage::allocate_block(OpenIndex& index, std::uint16_t& block) {
    std::uint16_t counter = get_word(*index.header, 4);
    if (counter >= last_block_number) return false;
    block = static_cast<std::uint16_t>(counter + 1);
    put_word(*index.header, 4, block);
    return true;
}

int BtreePackage::write_held_blocks(std::uint16_t index_number) {
    OpenIndex* index = open_index(index_number);
    if (index == nullptr) return btree_error::not_open;
    // If the write fails, holding stays on with the blocks still in the pool, so the call can be
    // repeated.
    if (int r = write_held(*index); r != 0) return r;
    end_holding(*index);
    return btree_error::done;
}

// Creates the index, then inserts what next supplies, in any key order, until it returns false. On
// success the index stays open under op.index_number, and the caller must close it to store the
// final root and counter. On failure the file is deleted.
int build_btree_index(BtreePackage& package, IndexOperation& op,
                      const std::function<bool(BtreeBuildEntry& entry)>& next) {
    const std::string file_name = op.file_name;
    op.operation = btree_operation::create;
    if (int r = package.call(op); r != 0) {
        static_cast<void>(file_delete(file_name));  // a create that failed after truncating
        return r;
    }
    const std::uint16_t number = op.index_number;
    // Closing without the header skips writing the held blocks, which would be wasted on a file
    // about to be deleted. The delete comes after the close, so the file is no longer open then.
    auto fail = [&](int code) {
        IndexOperation drop;
        drop.operation = btree_operation::close_without_header;
        drop.index_number = number;
        package.call(drop);
        static_cast<void>(file_delete(file_name));  // a leftover is only a file to replace
        op.index_number = 0;
        op.error = static_cast<std::int16_t>(code);
        return code;
    };
    if (int r = package.hold_blocks(number); r != 0) return fail(r);
    IndexOperation insert;
    BtreeBuildEntry entry;
    while (next(entry)) {
        // call clears the operation code and a reused structure keeps its other fields, so the
        // request is filled in afresh for each entry. The same entry object goes back to next,
        // which must set both fields.
        insert.operation = btree_operation::insert;
        insert.index_number = number;
        insert.set_key(entry.key);
        insert.record_number = entry.record_number;
        if (int r = package.call(insert); r != 0) return fail(r);
    }
    if (int r = package.write_held_blocks(number); r != 0) return fail(r);
    op.index_number = number;
    op.error = btree_error::done;
    return btree_error::done;
}

int BtreePackage::create(IndexOperation& op) {
    const std::uint16_t k = op.key_length;
    if (k == 0 || k > btree_max_key_length) return btree_error::cannot_open;
    const int number = free_index_number();
    if (number == 0) return btree_error::table_full;
    OpenIndex& index = table_[static_cast<std::size_t>(number - 1)];
    index.header.reset(new (std::nothrow) BtreeBlock{});
    index.node.reset(new (std::nothrow) BtreeBlock{});
    if (!index.header || !index.node) {
        release(index);
        return btree_error::no_memory;
    }
    // Mode "w" truncates but opens write-only; the index is then used through mode "r".
    Handle truncating = file_open(op.file_name, "w");
    if (truncating == 0) {
        release(index);
        return btree_error::cannot_open;
    }
    if (file_close(truncating) != 0) {
        release(index);
        return btree_error::cannot_open;
    }
    index.file = file_open(op.file_name, "r");
    if (index.file == 0) {
        release(index);
        return btree_error::cannot_open;
    }
    index.file_name = op.file_name;
    index.key_length = k;
    index.slots = slots_for(k);
    index.root = 1;
    index.blocks_in_file = 0;
    // The header's three words are the root block, the key length and the last block number given
    // out. A new index has its root in block 1, an empty leaf, so the counter starts at 1.
    put_word(*index.header, 0, 1);
    put_word(*index.header, 2, k);
    put_word(*index.header, 4, 1);
    (*index.node)[kind_offset] = leaf_kind;
    int r = write_block(index, 0, *index.header);
    if (r == 0) r = write_block(index, 1, *index.node);
    if (r != 0) {
        file_close(index.file);
        release(index);
        return r;
    }
    // Set last, so the table entry stays free on every failure above.
    index.in_use = true;
    op.index_number = static_cast<std::uint16_t>(number);
    return btree_error::done;
}

int BtreePackage::open(IndexOperation& op) {
    const int number = free_index_number();
    if (number == 0) return btree_error::table_full;
    OpenIndex& index = table_[static_cast<std::size_t>(number - 1)];
    index.header.reset(new (std::nothrow) BtreeBlock{});
    index.node.reset(new (std::nothrow) BtreeBlock{});
    if (!index.header || !index.node) {
        release(index);
        return btree_error::no_memory;
    }
    index.file = file_open(op.file_name, "r");
    if (index.file == 0) {
        release(index);
        return btree_error::cannot_open;
    }
    // The file is closed before release, which sets the handle to 0.
    auto fail = [&](int code) {
        file_close(index.file);
        release(index);
        return code;
    };
    if (int r = read_block(index, 0, *index.header); r != 0) return fail(r);
    const std::uint16_t k = get_word(*index.header, 2);
    if (k == 0 || k > btree_max_key_length) return fail(btree_error::cannot_open);
    const std::int32_t size = file_seek(index.file, 0, 2);
    if (size < 0) return fail(btree_error::seek_failed);
    index.blocks_in_file = static_cast<std::uint32_t>(size) / btree_block_size;
    // Blocks written by a run that never closed the index lie beyond the stored counter;
    // counting them as allocated keeps later splits from overwriting them.
    const std::uint32_t last_in_file =
        std::min(std::max(index.blocks_in_file, 1u) - 1, last_block_number);
    // A file of 10 blocks ends with block 9. If the stored counter says 6 it is raised to 9, and
    // the next split takes block 10 instead of overwriting 7.
    if (last_in_file > get_word(*index.header, 4))
        put_word(*index.header, 4, static_cast<std::uint16_t>(last_in_file));
    index.file_name = op.file_name;
    index.key_length = k;
    index.slots = slots_for(k);
    index.root = get_word(*index.header, 0);
    if (index.root == 0) return fail(btree_error::cannot_open);
    // Reading the root at once also checks it: one with an unknown kind or a broken layout makes
    // the open fail here, before the index number is handed out.
    if (int r = read_node(index, index.root); r != 0)
        return fail(r == btree_error::path_lost ? btree_error::cannot_open : r);
    index.in_use = true;
    op.index_number = static_cast<std::uint16_t>(number);
    op.key_length = k;
    return btree_error::done;
}

int BtreePackage::close(IndexOperation& op, bool write_header) {
    OpenIndex* index = open_index(op.index_number);
    if (index == nullptr) return btree_error::not_open;
    if (write_header) {
        // Held blocks go out before the header, so the file does not get a header naming a root
        // that is still in the pool. A failure leaves the index open.
        if (int r = write_held(*index); r != 0) return r;
        put_word(*index->header, 0, index->root);
        // A header that cannot be written leaves the index open, so nothing more is lost
        // and the caller may try again.
        if (int r = write_to_file(*index, 0, index->header.get(), 1); r != 0) return r;
    }
    // release sets the stored handle to 0, so a copy is kept for the close. If that close fails,
    // the index is already gone from the table and cannot be closed again.
    Handle file = index->file;
    release(*index);
    return file_close(file) == 0 ? btree_error::done : btree_error::cannot_close;
}

// Goes down to the leaf while recording the path, puts the entry in, and splits full nodes on the
// way back up. An equal key goes in front of those already there, so find gives the newest first.
// Record numbers must not be 0, which marks the end of a leaf's entries.
int BtreePackage::insert(IndexOperation& op) {
    OpenIndex* index = open_index(op.index_number);
    if (index == nullptr) return btree_error::not_open;
    const int m = index->slots;
    const int h = m / 2;
    std::string key(op.key_text().substr(0, index->key_length));
    Node node{*index->node, index->key_length, m};

    // Descent. Counting the full nodes at the bottom of the path tells how many blocks the
    // splits will take, so an index that has run out of block numbers is left untouched.
    path_.reset();
    std::uint16_t block = index->root;
    int full_run = 0;
    int levels = 0;
    for (;;) {
        if (read_node(*index, block) != 0) return btree_error::path_lost;
        const int slot = first_slot_at_or_above(node, key);
        if (!path_.push(block, static_cast<std::uint16_t>(slot))) return btree_error::path_lost;
        ++levels;
        // A node is full when slot m - 2 is taken. A node with room stops splits from below, so
        // the count starts again there.
        full_run = node.empty(m - 2) ? 0 : full_run + 1;
        if (node.leaf()) break;
        block = node.pointer(slot);
        if (block == 0) return btree_error::path_lost;
    }
    // One block for each full node at the bottom, and one more for a new root if the whole path is
    // full. In three levels, a full leaf and parent under a root with room need 2; three full
    // nodes need 4.
    const std::uint32_t needed = static_cast<std::uint32_t>(full_run + (full_run == levels));
    if (get_word(*index->header, 4) + needed > last_block_number) return btree_error::write_failed;

    std::uint16_t slot = 0;
    if (!path_.pop(block, slot)) return btree_error::path_lost;
    std::uint16_t pointer = op.record_number;
    std::uint8_t kind = leaf_kind;
    for (;;) {
        // Make room at the slot; the last pointer falls off and is set aside.
        const std::uint16_t set_aside = node.pointer(m - 1);
        // Moves from the end down, so no slot is overwritten before it has been copied.
        for (int j = m - 1; j > slot; --j) {
            node.set_pointer(j, node.pointer(j - 1));
            node.copy_slot(j - 1, j);
        }
        node.set_key(slot, key);
        node.set_pointer(slot, pointer);
        node.bytes[kind_offset] = kind;
        // The last slot still empty means the node had room, and this one write finishes the
        // insert.
        if (node.empty(m - 1)) return write_block(*index, block, node.bytes);

        // Split: keys h .. m-1 move to a new right node, the old node keeps 0 .. h-1.
        BtreeBlock right_bytes{};
        Node right{right_bytes, index->key_length, m};
        // With m = 31, h is 15: the old node keeps keys 0 to 14 and the new one gets the 16 keys
        // from 15 to 30. The pointer set aside goes in behind them as the rightmost child.
        for (int j = h; j < m; ++j) {
            right.set_pointer(j - h, node.pointer(j));
            right.set_key(j - h, node.key(j));
        }
        right.set_pointer(m - h, set_aside);
        right_bytes[kind_offset] = node.bytes[kind_offset];
        std::uint16_t right_block = 0;
        if (!allocate_block(*index, right_block)) return btree_error::write_failed;
        // The new node is written before the old one is cut down, so if this write fails the old
        // block still has its earlier contents.
        if (int r = write_block(*index, right_block, right_bytes); r != 0) return r;
        // The separator is the largest key left in the old node, so equal or smaller keys go left
        // and larger ones right. It is a copy because the lines below clear part of the buffer and
        // read_node later replaces it.
        std::string separator(node.key(h - 1));
        std::fill(node.bytes.begin() + 2 * h, node.bytes.begin() + 2 * m, std::uint8_t{0});
        std::fill(node.bytes.begin() + static_cast<std::ptrdiff_t>(node.slot_offset(h)),
                  node.bytes.begin() + kind_offset, std::uint8_t{0});
        if (int r = write_block(*index, block, node.bytes); r != 0) return r;

        std::uint16_t parent = 0;
        std::uint16_t parent_slot = 0;
        if (!path_.pop(parent, parent_slot)) return btree_error::path_lost;
        // Block 0 comes from the bottom of the path stack: the node just split was the root. A new
        // root over the two halves makes the tree one level higher.
        if (parent == 0) {
            BtreeBlock root_bytes{};
            Node root{root_bytes, index->key_length, m};
            root.set_key(0, separator);
            root.set_pointer(0, block);
            root.set_pointer(1, right_block);
            root_bytes[kind_offset] = inner_kind;
            std::uint16_t root_block = 0;
            if (!allocate_block(*index, root_block)) return btree_error::write_failed;
            if (int r = write_block(*index, root_block, root_bytes); r != 0) return r;
            index->root = root_block;
            return btree_error::done;
        }
        if (parent_slot >= m || read_node(*index, parent) != 0) return btree_error::path_lost;
        // The parent's pointer to the split child now names the right half, and the next round
        // inserts the separator with the left half in front of it. Keys D, H over a, b, c, with b
        // split at F into b and r, become D, F, H over a, b, r, c. This must come before the round
        // sets the last pointer aside, which may be this very one.
        node.set_pointer(parent_slot, right_block);
        pointer = block;
        block = parent;
        slot = parent_slot;
        key = separator;
        kind = inner_kind;
    }
}

int BtreePackage::find(IndexOperation& op) {
    // The search starts over on the shared path stack and node buffer, so the place an
    // earlier find left is gone; only an entry found here gives a new one.
    position_.valid = false;
    OpenIndex* index = open_index(op.index_number);
    if (index == nullptr) return btree_error::not_open;
    const std::string_view key = op.key_text().substr(0, index->key_length);
    Node node{*index->node, index->key_length, index->slots};

    path_.reset();
    std::uint16_t block = index->root;
    if (int r = read_node(*index, block); r != 0) return r;
    // A root that is itself a leaf is pushed, so that next_leaf finds it on the path and reports
    // the end. In a taller tree just the inner nodes are on the path, not the leaf.
    if (node.leaf()) {
        if (!path_.push(block, 0)) return btree_error::path_lost;
    } else {
        while (!node.leaf()) {
            const int slot = first_slot_at_or_above(node, key);
            if (!path_.push(block, static_cast<std::uint16_t>(slot))) return btree_error::path_lost;
            block = node.pointer(slot);
            if (block == 0) return btree_error::path_lost;
            if (int r = read_node(*index, block); r != 0) return r;
        }
    }
    for (int slot = 0; slot < node.m && node.pointer(slot) != 0; ++slot) {
        const int order = compare_keys(node.key(slot), key);
        if (order == 0) {
            // The leaf stays in the node buffer and its ancestors on the path stack;
            // find_next_equal goes on from both. The 1 counts this leaf as the first one passed.
            position_ = FindPosition{true, op.index_number, slot, path_.depth(), 1};
            op.record_number = node.pointer(slot);
            return btree_error::done;
        }
        if (order > 0) break;
    }
    path_.reset();
    return btree_error::not_found;
}

int BtreePackage::descend_leftmost(OpenIndex& index, std::uint16_t block, int slot, int leaf_depth,
                                   std::uint32_t& leaves_passed) {
    Node node{*index.node, index.key_length, index.slots};
    // On entry the buffer must hold the given block, since its pointer is read from there before
    // the first read_node replaces it.
    if (!path_.push(block, static_cast<std::uint16_t>(slot))) return btree_error::path_lost;
    block = node.pointer(slot);
    for (;;) {
        if (int r = read_node(index, block); r != 0) return r;
        // Every leaf lies at the depth of the first one; a node off that depth is a pointer
        // back up the tree or across levels.
        if (node.leaf()) {
            if (path_.depth() != leaf_depth || node.pointer(0) == 0) return btree_error::path_lost;
            // A tree cannot have more leaves than its file has blocks, so a walk that passes more
            // is going round in a circle and ends as a lost path.
            if (++leaves_passed > index.blocks_in_file) return btree_error::path_lost;
            return btree_error::done;
        }
        if (path_.depth() >= leaf_depth || !path_.push(block, 0)) return btree_error::path_lost;
        block = node.pointer(0);
        if (block == 0) return btree_error::path_lost;
    }
}

// Climbs from the current leaf until an ancestor has a child to the right, then goes down that
// child's left edge. On success the buffer holds the next leaf and the path leads to it; running
// out at the root gives not_found.
int BtreePackage::next_leaf(OpenIndex& index, int leaf_depth, std::uint32_t& leaves_passed) {
    Node node{*index.node, index.key_length, index.slots};
    for (;;) {
        std::uint16_t block = 0;
        std::uint16_t slot = 0;
        if (!path_.pop(block, slot) || block == 0) return btree_error::path_lost;
        if (int r = read_node(index, block); r != 0) return r;
        const bool at_root = path_.depth() == 0;
        if (node.leaf()) return at_root ? btree_error::not_found : btree_error::path_lost;
        const int child = slot + 1;
        if (child < node.m && node.pointer(child) != 0)
            return descend_leftmost(index, block, child, leaf_depth, leaves_passed);
        if (at_root) return btree_error::not_found;
    }
}

int BtreePackage::find_next_equal(IndexOperation& op) {
    OpenIndex* index = open_index(op.index_number);
    if (index == nullptr) return btree_error::not_open;
    // Only a find or find next equal on this index leaves a place to continue from.
    if (!position_.valid || position_.index != op.index_number) return btree_error::not_found;
    const std::string_view key = op.key_text().substr(0, index->key_length);
    Node node{*index->node, index->key_length, index->slots};

    int slot = position_.slot;
    for (;;) {
        ++slot;
        // Past the last entry the run may go on in the next leaf, as a split can part equal keys.
        // next_leaf loads that leaf into the same buffer, so slot 0 is then its first entry.
        if (slot >= node.m || node.pointer(slot) == 0) {
            const int r = next_leaf(*index, position_.leaf_depth, position_.leaves_passed);
            if (r != 0) {
                position_.valid = false;
                path_.reset();
                return r;
            }
            slot = 0;
        }
        const int order = compare_keys(node.key(slot), key);
        if (order == 0) {
            position_.slot = slot;
            op.record_number = node.pointer(slot);
            return btree_error::done;
        }
        // Keys are in order, so the first larger one ends the run, and asking again gives
        // not_found until a new find.
        if (order > 0) {
            position_.valid = false;
            path_.reset();
            return btree_error::not_found;
        }
    }
}

int BtreePackage::next(IndexOperation& op) {
    OpenIndex* index = open_index(op.index_number);
    if (index == nullptr) {
        walk_.in_progress = false;
        return btree_error::not_open;
    }
    Node node{*index->node, index->key_length, index->slots};
    auto end_walk = [&](int code) {
        walk_ = WalkState{};
        path_.reset();
        return code;
    };

    int slot = 0;
    // A record number of 0 asks for the first entry, as does a walk that was ended or belongs to
    // another index. Otherwise its value is not used: the place is in walk_, so handing back the
    // number from the last call goes on.
    if (op.record_number == 0 || !walk_.in_progress || walk_.index != op.index_number) {
        walk_ = WalkState{};
        path_.reset();
        std::uint16_t block = index->root;
        if (int r = read_node(*index, block); r != 0) return end_walk(r);
        if (node.leaf()) {
            if (!path_.push(block, 0)) return end_walk(btree_error::path_lost);
            if (node.pointer(0) == 0) return end_walk(btree_error::not_found);
        } else {
            while (!node.leaf()) {
                if (!path_.push(block, 0)) return end_walk(btree_error::path_lost);
                block = node.pointer(0);
                if (block == 0) return end_walk(btree_error::path_lost);
                if (int r = read_node(*index, block); r != 0) return end_walk(r);
            }
            // An empty leaf is normal just as the root of an index without entries, handled above.
            // Below an inner node it means the structure is damaged.
            if (node.pointer(0) == 0) return end_walk(btree_error::path_lost);
        }
        walk_.in_progress = true;
        walk_.index = op.index_number;
        walk_.leaf_depth = path_.depth();
        walk_.leaves_passed = 1;
    } else {
        // The buffer still holds the leaf of the previous call, because call ends the walk on any
        // other operation.
        slot = walk_.slot + 1;
        if (slot >= node.m || node.pointer(slot) == 0) {
            if (int r = next_leaf(*index, walk_.leaf_depth, walk_.leaves_passed); r != 0)
                return end_walk(r);
            slot = 0;
        }
    }
    walk_.slot = slot;
    op.set_key(node.key(slot));
    op.record_number = node.pointer(slot);
    return btree_error::done;
}

}  // namespace md
