#include "storage/btree_build.h"

#include <algorithm>

#include "platform/files.h"

namespace md {

void BtreeKeys::add(std::string_view key, std::uint16_t number) {
    const std::size_t n = std::min<std::size_t>(key.size(), key_length_);
    bytes_.insert(bytes_.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(n));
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
    op.operation = btree_operation::create;
    op.file_name = file;
    op.key_length = keys.key_length();
    if (package.call(op) != btree_error::done) {
        build.failed = BtreeBuild::Failed::create;
        build.error = op.error;
        return build;
    }
    const std::uint16_t index = op.index_number;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        op.operation = btree_operation::insert;
        op.index_number = index;
        op.set_key(keys.key(i));
        op.record_number = keys.number(i);
        if (package.call(op) != btree_error::done) {
            build.failed = BtreeBuild::Failed::insert;
            build.error = op.error;
            IndexOperation close;
            close.operation = btree_operation::close;
            close.index_number = index;
            package.call(close);
            file_delete(file);
            return build;
        }
    }
    build.index_number = index;
    return build;
}

}  // namespace md
