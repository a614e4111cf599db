// A B-tree built from collected keys: the walk gives them in key order, equal keys newest
// first, and a build that fails names the step and leaves no file.
#include "storage/btree_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::TempDrives;

// Keys are collected in a BtreeKeys, written to an index file by build_btree, and then read back
// through the same package with next calls, or the build is made to fail by a file fault hook. The
// key length is fixed when the collection is made, here 4, and each added key is filled or cut to
// it.
BtreeKeys keys_of(std::initializer_list<std::pair<std::string_view, std::uint16_t>> keys) {
    BtreeKeys out(4);
    for (const auto& [key, number] : keys)
        out.add(key, number);
    return out;
}

TEST(BtreeBuild, KeysComeBackInOrderEqualOnesNewestFirst) {
    TempDrives drives;
    BtreePackage package;
    const BtreeKeys keys = keys_of({{"B", 1}, {"A", 2}, {"B", 3}, {"CCCCCC", 4}});
    EXPECT_EQ(keys.key(0), "B   ") << "blank-filled";
    EXPECT_EQ(keys.key(3), "CCCC") << "cut to the key length";
    const BtreeBuild built = build_btree(package, "b:keys.idx", keys);
    ASSERT_EQ(built.failed, BtreeBuild::Failed::none);
    std::vector<std::pair<std::string, int>> walk;
    IndexOperation op;
    // Record number 0 starts the walk at the first entry. The same op is then passed back, so each
    // call continues from the entry the last one returned.
    op.record_number = 0;
    for (;;) {
        op.operation = btree_operation::next;
        op.index_number = built.index_number;
        if (package.call(op) != btree_error::done) break;
        walk.emplace_back(std::string(op.key_text()), op.record_number);
    }
    // B was added with 1 and then 3, and the later one comes first.
    EXPECT_EQ(walk, (std::vector<std::pair<std::string, int>>{
                        {"A   ", 2}, {"B   ", 3}, {"B   ", 1}, {"CCCC", 4}}));
}

TEST(BtreeBuild, AFailedStepIsNamedAndLeavesNoFile) {
    const std::pair<FileOp, BtreeBuild::Failed> cases[] = {
        {FileOp::open, BtreeBuild::Failed::create},
        {FileOp::write, BtreeBuild::Failed::insert},
    };
    for (const auto& [op, step] : cases) {
        TempDrives drives;
        BtreePackage package;
        BtreeKeys keys(30);
        // The keys are not added in key order: as text, KEY 10 sorts before KEY 2.
        for (std::uint16_t n = 1; n <= 200; ++n)
            keys.add("KEY " + std::to_string(n), n);
        // The hook fails every matching call on the index file, not just the first. It holds its
        // own copy of op.
        set_file_fault_hook([op = op](FileOp o, std::string_view name) {
            return o == op && name.ends_with("keys.idx");
        });
        const BtreeBuild built = build_btree(package, "b:keys.idx", keys);
        // The hook stays set until it is cleared, and would otherwise also act on later file
        // calls.
        set_file_fault_hook(nullptr);
        EXPECT_EQ(built.failed, step);
        // After a failure no index number is handed out, so the caller has nothing to close.
        EXPECT_EQ(built.index_number, 0);
        EXPECT_FALSE(std::filesystem::exists(drives.drive('b') / "keys.idx"));
    }
}

}  // namespace
}  // namespace md
