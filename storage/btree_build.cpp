/*
 * Keys go into one padded character block with a parallel array of record numbers, and the build
 * then pulls the pairs out by position through a callback and turns the package's code into a
 * result.
 */
#include "storage/btree_build.h"

#include <algorithm>

namespace md {

void BtreeKeys::add(std::string_view key, std::uint16_t number) {
    const std::size_t n = std::min<std::size_t>(key.size(), key_length_);
    bytes_.insert(bytes_.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(n));
    // Every key must fill exactly key_length_ bytes, since key(i) finds it at i * key_length_:
    // with length 5, "AB" gets three blanks.
    bytes_.insert(bytes_.end(), key_length_ - n, ' ');
    numbers_.push_back(number);
}

void BtreeKeys::reserve(std::size_t keys) {
    bytes_.reserve(keys * key_length_);
    numbers_.reserve(keys);
}

BtreeBuild build_btree(BtreePackage& package, const std::string& file, const BtreeKeys& keys) {
    BtreeBuild build;
    IndexOperation op;
    op.file_name = file;
    op.key_length = keys.key_length();
    std::size_t next = 0;
    const int error = build_btree_index(package, op, [&](BtreeBuildEntry& entry) {
        // False ends the supply; with no keys that is the first answer.
        if (next == keys.size()) return false;
        entry.key = keys.key(next);
        entry.record_number = keys.number(next);
        ++next;
        return true;
    });
    if (error != btree_error::done) {
        // Only the create reports that the file cannot be had; every later step is an insert
        // or the writing of its blocks.
        build.failed = error == btree_error::cannot_open ? BtreeBuild::Failed::create
                                                         : BtreeBuild::Failed::insert;
        build.error = static_cast<std::int16_t>(error);
        // index_number is still 0 here.
        return build;
    }
    build.index_number = op.index_number;
    return build;
}

}  // namespace md
