// The B-tree index package: fixed-length text keys mapped to 16-bit record numbers in a file
// of 512-byte blocks. A program holds one BtreePackage for its whole run and passes every
// request through call() with an IndexOperation record: the caller fills the record, the
// package does the operation and leaves its results and error code in the same record.
//
// File layout (16-bit words low byte first): block 0 is the header (root block, key length,
// highest block allocated); every other block is a node of m = 511 / (k + 3) pointer words
// followed by m key slots of k + 1 bytes, with the node kind at byte 511 ("Y" leaf, "N" inner).
// Up to nine indexes may be open at once; the path stack, the find-next-equal position and
// the walk state are shared by all of them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace md {

namespace btree_operation {
inline constexpr std::uint16_t create = 1;
inline constexpr std::uint16_t open = 2;
inline constexpr std::uint16_t close = 3;
inline constexpr std::uint16_t insert = 4;
inline constexpr std::uint16_t find = 5;
inline constexpr std::uint16_t next = 6;
inline constexpr std::uint16_t find_next_equal = 7;
inline constexpr std::uint16_t close_without_header = 8;
}  // namespace btree_operation

namespace btree_error {
inline constexpr std::int16_t done = 0;
inline constexpr std::int16_t not_found = -1;  // also the end of a walk, no further equal key
inline constexpr std::int16_t short_read = 1;
inline constexpr std::int16_t write_failed = 2;  // also: no block number left for a split
inline constexpr std::int16_t seek_failed = 3;
inline constexpr std::int16_t cannot_open = 4;  // also: a header or root that is no index
inline constexpr std::int16_t cannot_close = 5;
inline constexpr std::int16_t no_memory = 7;
inline constexpr std::int16_t bad_operation = 10;
inline constexpr std::int16_t path_lost = 60;  // also: a damaged node met on the way
inline constexpr std::int16_t not_open = 61;
inline constexpr std::int16_t table_full = 63;
}  // namespace btree_error

inline constexpr std::size_t btree_block_size = 512;
// The longest key that leaves room for two keys in a node at rest (m = 511 / (k + 3) >= 3).
// With fewer slots every insert would split every node on its path and add a level.
inline constexpr std::uint16_t btree_max_key_length = 167;
inline constexpr int btree_index_count = 9;
inline constexpr int btree_path_words = 1000;

using BtreeBlock = std::array<std::uint8_t, btree_block_size>;

// The index operation record. Keys are zero-ended texts; a key longer than the index's key
// length counts only with its first k characters.
struct IndexOperation {
    std::uint16_t operation = 0;     // in: 1-8; 0 after the call
    std::uint16_t index_number = 0;  // in: ops 3-8; out: the index (0 after an error)
    std::array<char, btree_max_key_length + 1> key{};  // in: ops 4, 5, 7; out: op 6
    std::uint16_t key_length = 0;                      // in: op 1; out: ops 1, 2 (0 after an error)
    std::uint16_t record_number = 0;  // in: op 4, op 6 (0 starts a walk); out: ops 5-7
    std::string file_name;            // in: ops 1, 2
    std::int16_t error = 0;           // out: 0, -1 or an error code

    void set_key(std::string_view text);
    std::string_view key_text() const;
};

class BtreePackage {
  public:
    BtreePackage() = default;  // every index number is free
    ~BtreePackage();           // closes any file still open; headers are not written
    BtreePackage(const BtreePackage&) = delete;
    BtreePackage& operator=(const BtreePackage&) = delete;

    // The entry point: runs op.operation and returns op.error.
    int call(IndexOperation& op);

    // A build of many keys at once: from here on the blocks that the open index's inserts
    // write are held in memory (reads of them are answered from there) and written to the
    // file each once, in block order, when the index is closed with its header, or whenever
    // the held blocks reach limit_bytes. The file is byte for byte the one the same inserts
    // would give one at a time; a close without header drops what is held. A held block that
    // cannot be written fails the operation that wrote it (the close, or the insert that
    // reached the limit) with write_failed or seek_failed, and stays held. not_open, or done.
    // The pool of limit_bytes is taken whole at the start (a build's working set is fixed);
    // when it cannot be had, the inserts go to the file one at a time, giving the same file.
    static constexpr std::size_t default_hold_limit = 4 * 1024 * 1024;
    int hold_blocks(std::uint16_t index_number, std::size_t limit_bytes = default_hold_limit);
    // Writes what is held and ends the holding; on a failure the blocks stay held.
    int write_held_blocks(std::uint16_t index_number);

  private:
    struct OpenIndex {
        bool in_use = false;
        std::uint16_t root = 0;
        std::uint16_t key_length = 0;
        int slots = 0;  // m
        std::unique_ptr<BtreeBlock> header;
        std::unique_ptr<BtreeBlock> node;
        Handle file = 0;
        std::string file_name;
        // Whole blocks the file holds; bounds how many leaves a walk may visit.
        std::uint32_t blocks_in_file = 0;
        // Blocks written while held (hold_blocks): one pool of hold_limit bytes made whole when
        // the holding starts, so a build's memory is the same for few keys as for many, and
        // the pool slot of each held block by block number (no_slot where none is held).
        bool holding = false;
        std::size_t hold_limit = 0;
        std::size_t held_count = 0;
        std::unique_ptr<BtreeBlock[]> pool;
        std::vector<std::uint16_t> slot_of;
    };

    // (block, slot) pairs of a descent; a reset leaves one pair of zeros at the bottom.
    struct PathStack {
        std::array<std::uint16_t, btree_path_words> words{};
        int used = 0;
        void reset();
        bool push(std::uint16_t block, std::uint16_t slot);
        bool pop(std::uint16_t& block, std::uint16_t& slot);
        // Pairs above the bottom pair.
        int depth() const { return used / 2 - 1; }
    };

    // Where the last find or find next equal stopped, in the node buffer of its index.
    struct FindPosition {
        bool valid = false;
        int index = 0;
        int slot = 0;
        int leaf_depth = 0;
        std::uint32_t leaves_passed = 0;
    };

    // The walk of operation 6.
    struct WalkState {
        bool in_progress = false;
        int index = 0;
        std::uint16_t leaf = 0;
        int slot = 0;
        int child_in_parent = 0;
        int leaf_depth = 0;
        std::uint32_t leaves_passed = 0;
    };

    int create(IndexOperation& op);
    int open(IndexOperation& op);
    int close(IndexOperation& op, bool write_header);
    int insert(IndexOperation& op);
    int find(IndexOperation& op);
    int next(IndexOperation& op);
    int find_next_equal(IndexOperation& op);

    int free_index_number() const;
    OpenIndex* open_index(std::uint16_t number);
    void release(OpenIndex& index);
    int read_block(OpenIndex& index, std::uint16_t block, BtreeBlock& buffer);
    int write_block(OpenIndex& index, std::uint16_t block, const BtreeBlock& buffer);
    int write_to_file(OpenIndex& index, std::uint16_t block, const BtreeBlock* blocks,
                      std::size_t count);
    // Writes every held block to the file, runs of neighbours in one write; they are let go
    // only when all were written.
    int write_held(OpenIndex& index);
    // Lets go of the pool and ends the holding, whatever is held.
    void end_holding(OpenIndex& index);
    int read_node(OpenIndex& index, std::uint16_t block);
    bool allocate_block(OpenIndex& index, std::uint16_t& block);
    // Goes down from the inner node in the node buffer, taking the child at the given slot
    // and then pointer 0 of each inner node, to a leaf at the expected depth.
    int descend_leftmost(OpenIndex& index, std::uint16_t block, int slot, int leaf_depth,
                         std::uint32_t& leaves_passed);
    // Climbs from a finished leaf to the next leaf in key order: 0, -1 at the end, or an error.
    int next_leaf(OpenIndex& index, int leaf_depth, std::uint32_t& leaves_passed);

    std::array<OpenIndex, btree_index_count> table_{};
    PathStack path_;
    FindPosition position_;
    WalkState walk_;
};

// One entry of a build: the key and its record number.
struct BtreeBuildEntry {
    std::string_view key;
    std::uint16_t record_number = 0;
};

// Builds a new index of many entries at once: creates op.file_name with op.key_length,
// inserts every entry that next gives (it returns false after the last), in that order, with
// the blocks held in memory, and writes them. On done the index is open as op.index_number,
// every block written, ready for finds and walks; its header is written when it is closed.
// The file is byte for byte the one the same creates and inserts would give one at a time. On
// an error (that of the create, an insert or a write) the index is let go without its header
// and its file removed, and op.index_number is 0.
int build_btree_index(BtreePackage& package, IndexOperation& op,
                      const std::function<bool(BtreeBuildEntry& entry)>& next);

}  // namespace md
