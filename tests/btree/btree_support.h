// Helpers for the B-tree tests: an index handle that fills the operation record for each
// call, and readers of an index file's blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "btree/btree.h"

namespace md::test {

struct Entry {
    std::string key;
    int record = 0;
    bool operator==(const Entry&) const = default;
};

class Index {
  public:
    explicit Index(BtreePackage& package) : package_(package) {}

    IndexOperation op;

    int create(std::string_view name, std::uint16_t key_length);
    int open(std::string_view name);
    int close();
    int close_without_header();
    int insert(std::string_view key, std::uint16_t record);
    // The error; the record number found is in op.record_number.
    int find(std::string_view key);
    int find_next_equal(std::string_view key);
    int next(std::uint16_t record_in);
    // A whole walk from a record number of 0; the code that ended it goes to *end.
    std::vector<Entry> walk(int* end = nullptr, std::size_t limit = 1'000'000);
    // find followed by find next equal until it stops: every record number returned.
    std::vector<int> all_equal(std::string_view key, int* end = nullptr);
    std::uint16_t number() const { return number_; }

  private:
    int run(std::uint16_t operation);
    BtreePackage& package_;
    std::uint16_t number_ = 0;
};

std::uint16_t word_at(const std::string& bytes, std::size_t offset);
void set_word(std::string& bytes, std::size_t offset, std::uint16_t value);
// Block b of a file's contents (shorter or empty past the end).
std::string block_of(const std::string& file, std::size_t block);
// A node block as the format lays it out: keys in their slots, pointers (one more than the
// keys for an inner node), zeros elsewhere, the kind at byte 511.
std::string node_bytes(int key_length, const std::vector<std::string>& keys,
                       const std::vector<std::uint16_t>& pointers, char kind);
std::string header_bytes(std::uint16_t root, std::uint16_t key_length, std::uint16_t last_block);
// The number of levels from the root down pointer 0 to a leaf.
int tree_levels(const std::string& file);
// A key filled with blanks to 30 characters, as the programs build theirs.
std::string pad30(std::string_view text);

}  // namespace md::test
