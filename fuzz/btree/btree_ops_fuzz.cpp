// Fuzz target: the input is a program of inserts, finds, runs of find next equal, walks and
// close-and-open on a new index of a key length the input chooses. Every answer is checked
// against a plain list of the entries; a difference is a fault.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "platform/files.h"

namespace {

void prepare_drives() {
    static const bool done = [] {
        std::string base = std::filesystem::exists("/dev/shm")
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/meridale-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) abort();
        ::setenv("MERIDALE_DRIVES", pattern.c_str(), 1);
        return true;
    }();
    (void)done;
}

struct Entry {
    std::string key;
    std::uint16_t record;
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    prepare_drives();
    const auto k = static_cast<std::uint16_t>(1 + data[0] % md::btree_max_key_length);
    // Eight keys made from the key length: they share prefixes, differ in length and use
    // bytes above 127.
    std::vector<std::string> pool;
    for (int i = 0; i < 8; ++i) {
        std::string key(static_cast<std::size_t>(1 + (i * 5 + data[1]) % k), 'A');
        key.back() = static_cast<char>(i & 1 ? 0xC0 + i : 'A' + i);
        pool.push_back(key);
    }

    md::BtreePackage package;
    md::IndexOperation op;
    op.operation = md::btree_operation::create;
    op.file_name = "b:ops.idx";
    op.key_length = k;
    check(package.call(op) == 0);
    std::uint16_t number = op.index_number;
    auto run = [&](std::uint16_t operation) {
        op.operation = operation;
        op.index_number = number;
        return package.call(op);
    };

    std::vector<Entry> model;  // in insert order; the newest last
    std::uint16_t record = 0;
    for (std::size_t i = 2; i < size; ++i) {
        const std::uint8_t byte = data[i];
        const std::string& key = pool[byte & 7];
        switch (byte >> 6) {
            case 0:
            case 1: {  // insert, several at a time so that the tree grows
                const int copies = 1 + (byte >> 3 & 7);
                for (int c = 0; c < copies && record < 60000; ++c) {
                    op.set_key(key);
                    op.record_number = ++record;
                    check(run(md::btree_operation::insert) == 0);
                    model.push_back({key, record});
                }
                break;
            }
            case 2: {  // find and every find next equal
                std::vector<std::uint16_t> expected;
                for (auto it = model.rbegin(); it != model.rend(); ++it)
                    if (it->key == key) expected.push_back(it->record);
                op.set_key(key);
                int error = run(md::btree_operation::find);
                std::size_t n = 0;
                while (error == 0) {
                    check(n < expected.size() && op.record_number == expected[n]);
                    ++n;
                    op.set_key(key);
                    error = run(md::btree_operation::find_next_equal);
                }
                check(error == -1 && n == expected.size());
                break;
            }
            default: {  // a whole walk, now and then after closing and opening the index
                if (byte & 8) {
                    check(run(md::btree_operation::close) == 0);
                    op.operation = md::btree_operation::open;
                    check(package.call(op) == 0);
                    number = op.index_number;
                }
                std::vector<Entry> expected(model.rbegin(), model.rend());
                std::stable_sort(expected.begin(), expected.end(),
                                 [](const Entry& a, const Entry& b) { return a.key < b.key; });
                op.record_number = 0;
                std::size_t n = 0;
                while (run(md::btree_operation::next) == 0) {
                    check(n < expected.size() && op.key_text() == expected[n].key &&
                          op.record_number == expected[n].record);
                    ++n;
                }
                check(op.error == -1 && n == expected.size());
                break;
            }
        }
    }
    check(run(md::btree_operation::close) == 0);
    md::file_close_all();
    return 0;
}
