// A B-tree index built from many keys at once (a report's temporary index). The keys are
// collected first, each with its record number, in the order they would be inserted, in one
// flat block of memory; the package's build then creates the index file (any file of that
// name is replaced) and adds them all with its blocks held in memory, so that equal keys
// come out of a walk newest first, as single inserts give them. The index is left open for
// the walk that reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "btree/btree.h"

namespace md {

// Keys of one length, back to back, with their record numbers.
class BtreeKeys {
  public:
    explicit BtreeKeys(std::uint16_t key_length) : key_length_(key_length) {}

    std::uint16_t key_length() const { return key_length_; }
    // Adds a key, cut or blank-filled to the key length.
    void add(std::string_view key, std::uint16_t number);
    std::size_t size() const { return numbers_.size(); }
    std::string_view key(std::size_t i) const {
        return {bytes_.data() + i * key_length_, key_length_};
    }
    std::uint16_t number(std::size_t i) const { return numbers_[i]; }
    void reserve(std::size_t keys);

  private:
    std::uint16_t key_length_;
    std::vector<char> bytes_;
    std::vector<std::uint16_t> numbers_;
};

struct BtreeBuild {
    enum class Failed { none, create, insert };
    Failed failed = Failed::none;
    std::uint16_t index_number = 0;  // the open index when the build succeeded
    std::int16_t error = 0;          // the package's code of the failed step
};

// Creates file and adds every key. On a failure the index is let go and the file removed,
// so nothing half built is left behind.
BtreeBuild build_btree(BtreePackage& package, const std::string& file, const BtreeKeys& keys);

}  // namespace md
