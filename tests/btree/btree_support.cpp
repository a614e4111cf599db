/*
 * Drives the package through one reusable operation record, and separately reads or builds raw
 * 512-byte blocks for byte-for-byte file comparisons. The handle's calls fill in their own fields
 * and go through run, which supplies the index number kept from the last successful create or
 * open. Results stay in the public record until the next call, and walk feeds each returned record
 * number into the following one.
 */
#include "tests/btree/btree_support.h"

#include <algorithm>

namespace md::test {

int Index::run(std::uint16_t operation) {
    op.operation = operation;
    // An error clears the record's index number, so the remembered one is put in again for each
    // call on an open index.
    if (operation != btree_operation::create && operation != btree_operation::open)
        op.index_number = number_;
    int error = package_.call(op);
    if (error == 0 && (operation == btree_operation::create || operation == btree_operation::open))
        number_ = op.index_number;
    return error;
}

int Index::create(std::string_view name, std::uint16_t key_length) {
    op.file_name = name;
    op.key_length = key_length;
    return run(btree_operation::create);
}

int Index::open(std::string_view name) {
    op.file_name = name;
    return run(btree_operation::open);
}

int Index::close() {
    return run(btree_operation::close);
}
int Index::close_without_header() {
    return run(btree_operation::close_without_header);
}

int Index::insert(std::string_view key, std::uint16_t record) {
    op.set_key(key);
    op.record_number = record;
    return run(btree_operation::insert);
}

int Index::find(std::string_view key) {
    op.set_key(key);
    return run(btree_operation::find);
}

int Index::find_next_equal(std::string_view key) {
    op.set_key(key);
    return run(btree_operation::find_next_equal);
}

int Index::next(std::uint16_t record_in) {
    op.record_number = record_in;
    return run(btree_operation::next);
}

std::vector<Entry> Index::walk(int* end, std::size_t limit) {
    std::vector<Entry> entries;
    op.record_number = 0;
    int error = 0;
    while (entries.size() < limit) {
        error = next(op.record_number);
        if (error != 0) break;
        entries.push_back({std::string(op.key_text()), op.record_number});
    }
    // 999 marks a walk cut off by the limit, even if exactly that many entries exist, because the
    // call that would report the end is not made.
    if (end != nullptr) *end = entries.size() < limit ? error : 999;
    return entries;
}

std::vector<int> Index::all_equal(std::string_view key, int* end) {
    std::vector<int> records;
    int error = find(key);
    // The cap keeps an endless run of equal keys from hanging a test; *end is then 0 instead of
    // -1.
    while (error == 0 && records.size() < 1'000'000) {
        records.push_back(op.record_number);
        error = find_next_equal(key);
    }
    if (end != nullptr) *end = error;
    return records;
}

std::uint16_t word_at(const std::string& bytes, std::size_t offset) {
    // Low byte first. Without the unsigned casts a low byte such as 0xFF would sign-extend and
    // fill the high byte with ones.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                      static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

void set_word(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<char>(value & 0xff);
    bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

std::string block_of(const std::string& file, std::size_t block) {
    if (block * 512 >= file.size()) return {};
    return file.substr(block * 512, 512);
}

std::string node_bytes(int key_length, const std::vector<std::string>& keys,
                       const std::vector<std::uint16_t>& pointers, char kind) {
    // A slot costs a 2-byte pointer and key_length + 1 key bytes, and byte 511 is kept for the
    // kind. For length 30, m is 511 / 33 = 15, so keys start at byte 30 and lie 31 bytes apart.
    const int m = 511 / (key_length + 3);
    std::string block(512, '\0');
    for (std::size_t i = 0; i < pointers.size(); ++i)
        set_word(block, 2 * i, pointers[i]);
    for (std::size_t i = 0; i < keys.size(); ++i)
        block.replace(
            static_cast<std::size_t>(2 * m) + i * static_cast<std::size_t>(key_length + 1),
            keys[i].size(), keys[i]);
    block[511] = kind;
    return block;
}

std::string header_bytes(std::uint16_t root, std::uint16_t key_length, std::uint16_t last_block) {
    std::string block(512, '\0');
    set_word(block, 0, root);
    set_word(block, 2, key_length);
    set_word(block, 4, last_block);
    return block;
}

int tree_levels(const std::string& file) {
    int levels = 1;
    std::string node = block_of(file, word_at(file, 0));
    // The cap ends the descent if wrong pointers form a loop.
    while (node.size() == 512 && node[511] == 'N' && levels < 100) {
        node = block_of(file, word_at(node, 0));
        ++levels;
    }
    return levels;
}

std::string pad30(std::string_view text) {
    std::string key(text);
    // This also cuts text longer than 30 characters.
    key.resize(30, ' ');
    return key;
}

}  // namespace md::test
