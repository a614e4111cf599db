// Writes well-formed index files of several key lengths and sizes into a directory, as the
// starting corpus of btree_fuzz: btree_fuzz_seeds DIR.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "btree/btree.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: btree_fuzz_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(out);
    ::setenv("MERIDALE_DRIVES", out.c_str(), 1);
    struct Seed {
        std::uint16_t key_length;
        int keys;
        int distinct;
    } seeds[] = {{30, 0, 1},   {30, 14, 14},  {30, 15, 15}, {30, 40, 9},
                 {4, 200, 50}, {120, 40, 40}, {167, 12, 5}, {1, 300, 20}};
    int made = 0;
    for (const auto& seed : seeds) {
        md::BtreePackage package;
        // One op serves the whole life of an index, so the index number set by create is still in
        // it for the inserts and the close.
        md::IndexOperation op;
        op.operation = md::btree_operation::create;
        op.key_length = seed.key_length;
        op.file_name = "b:seed.idx";
        if (package.call(op) != 0) return 1;
        for (int n = 0; n < seed.keys; ++n) {
            // The remainder limits how many different keys occur: with 9 distinct, n = 0, 1, 2
            // give K0, K8, K7, and 40 inserts repeat them. Cutting to the key length can merge
            // more: at length 1 all 300 keys become K.
            std::string key = "K" + std::to_string((n * 7919) % seed.distinct);
            op.set_key(key.substr(0, seed.key_length));
            op.record_number = static_cast<std::uint16_t>(n + 1);
            op.operation = md::btree_operation::insert;
            if (package.call(op) != 0) return 1;
        }
        op.operation = md::btree_operation::close;
        if (package.call(op) != 0) return 1;
        const auto name = out / ("seed-" + std::to_string(++made) + ".idx");
        // Moving the closed file out frees the name seed.idx for the next round and leaves b
        // empty, which the final remove needs, as it does not delete a filled directory.
        std::filesystem::rename(out / "b" / "seed.idx", name);
    }
    std::filesystem::remove(out / "b");
    return 0;
}
