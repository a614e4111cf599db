// A build of many entries at once (held blocks, build_btree_index) against the same inserts
// one at a time: the same file, byte for byte; and no build failure leaves a file behind.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "tests/btree/btree_support.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::Index;

struct Keyed {
    std::string key;
    std::uint16_t record;
};

// Random names over a small alphabet (so that equal keys and long runs of them occur), of
// lengths up to and past the key length.
std::vector<Keyed> random_entries(std::mt19937& rng, int count, int key_length) {
    std::uniform_int_distribution<int> length(1, key_length + 5);
    std::uniform_int_distribution<int> letter('A', 'A' + 3);
    std::vector<Keyed> entries;
    for (int i = 0; i < count; ++i) {
        std::string key(static_cast<std::size_t>(length(rng)), ' ');
        for (char& c : key)
            c = static_cast<char>(letter(rng));
        entries.push_back({key, static_cast<std::uint16_t>(i + 1)});
    }
    return entries;
}

std::string one_at_a_time(test::TempDrives& drives, const std::vector<Keyed>& entries,
                          int key_length) {
    BtreePackage package;
    Index index(package);
    EXPECT_EQ(index.create("b:one.idx", static_cast<std::uint16_t>(key_length)), 0);
    for (const Keyed& e : entries)
        EXPECT_EQ(index.insert(e.key, e.record), 0);
    EXPECT_EQ(index.close(), 0);
    return test::TempDrives::read(drives.drive('b') / "one.idx");
}

// Key lengths from the shortest to the longest (three slots a node), counts from none to
// enough for several levels, and hold limits from one block (every insert writes what it
// holds) to the default.
TEST(BtreeBuild, GivesTheFileOfTheSameInsertsOneAtATime) {
    test::TempDrives drives;
    std::mt19937 rng(1986);
    struct Case {
        int key_length;
        int count;
        std::size_t limit;
    } cases[] = {{1, 40, BtreePackage::default_hold_limit},
                 {5, 3000, BtreePackage::default_hold_limit},
                 {30, 0, BtreePackage::default_hold_limit},
                 {30, 14, BtreePackage::default_hold_limit},
                 {30, 5000, BtreePackage::default_hold_limit},
                 {30, 5000, 512},
                 {30, 5000, 40 * 512},
                 {80, 2000, 7 * 512},
                 {167, 1500, BtreePackage::default_hold_limit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key length " << c.key_length << ", " << c.count
                                        << " entries, limit " << c.limit);
        const auto entries = random_entries(rng, c.count, c.key_length);
        const std::string want = one_at_a_time(drives, entries, c.key_length);

        // Held blocks through the operation record.
        {
            BtreePackage package;
            Index index(package);
            ASSERT_EQ(index.create("b:held.idx", static_cast<std::uint16_t>(c.key_length)), 0);
            ASSERT_EQ(package.hold_blocks(index.number(), c.limit), 0);
            for (const Keyed& e : entries)
                ASSERT_EQ(index.insert(e.key, e.record), 0);
            // Finds and walks while blocks are held see them.
            if (!entries.empty()) {
                ASSERT_EQ(index.find(entries.back().key), 0);
                EXPECT_EQ(index.walk().size(), entries.size());
            }
            ASSERT_EQ(index.close(), 0);
            EXPECT_TRUE(test::TempDrives::read(drives.drive('b') / "held.idx") == want);
        }
        // The one call, then a walk of the index it leaves open.
        {
            BtreePackage package;
            IndexOperation op;
            op.file_name = "b:built.idx";
            op.key_length = static_cast<std::uint16_t>(c.key_length);
            std::size_t next = 0;
            ASSERT_EQ(build_btree_index(package, op,
                                        [&](BtreeBuildEntry& e) {
                                            if (next == entries.size()) return false;
                                            e = {entries[next].key, entries[next].record};
                                            ++next;
                                            return true;
                                        }),
                      0);
            ASSERT_NE(op.index_number, 0);
            IndexOperation walk;
            walk.operation = btree_operation::next;
            walk.index_number = op.index_number;
            std::size_t walked = 0;
            while (package.call(walk) == 0) {
                ++walked;
                walk.operation = btree_operation::next;
                walk.record_number = 1;
            }
            EXPECT_EQ(walked, entries.size());
            IndexOperation close;
            close.operation = btree_operation::close;
            close.index_number = op.index_number;
            ASSERT_EQ(package.call(close), 0);
            EXPECT_TRUE(test::TempDrives::read(drives.drive('b') / "built.idx") == want);
        }
    }
}

// A write of a full pool that fails fails its insert and leaves the pool full: the next
// insert that needs a new block writes the pool first, never past its end, and the inserts
// after it and the close succeed (the caller of the failed insert drops the index).
TEST(BtreeBuild, AFailedWriteOfAFullPoolIsWrittenBeforeTheNextBlock) {
    test::TempDrives drives;
    std::mt19937 rng(22);
    const auto entries = random_entries(rng, 2000, 30);
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:held.idx", 30), 0);
    ASSERT_EQ(package.hold_blocks(index.number(), 4 * 512), 0);
    bool failed_one = false;
    set_file_fault_hook([&](FileOp what, std::string_view) {
        const bool fail = what == FileOp::write && !failed_one;
        failed_one = failed_one || fail;
        return fail;
    });
    int failures = 0;
    for (const Keyed& e : entries)
        failures += index.insert(e.key, e.record) != 0;
    set_file_fault_hook(nullptr);
    EXPECT_TRUE(failed_one);
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(index.close(), 0);
}

// Every open, seek and write of the build failed in turn: the call gives the package's code,
// leaves no index open and no file; the file operations of a build are few, whatever the count.
TEST(BtreeBuild, EveryFailedStepLeavesNoIndex) {
    test::TempDrives drives;
    std::mt19937 rng(7);
    const auto entries = random_entries(rng, 4000, 30);
    auto build = [&](BtreePackage& package, IndexOperation& op) {
        op = IndexOperation{};
        op.file_name = "b:built.idx";
        op.key_length = 30;
        std::size_t next = 0;
        return build_btree_index(package, op, [&](BtreeBuildEntry& e) {
            if (next == entries.size()) return false;
            e = {entries[next].key, entries[next].record};
            ++next;
            return true;
        });
    };
    int operations = 0;
    {
        BtreePackage package;
        IndexOperation op;
        set_file_fault_hook([&](FileOp, std::string_view) { return ++operations, false; });
        ASSERT_EQ(build(package, op), 0);
        set_file_fault_hook(nullptr);
    }
    EXPECT_LT(operations, 40) << "no file operation per insert";
    for (int failing = 1; failing <= operations; ++failing) {
        SCOPED_TRACE(failing);
        BtreePackage package;
        IndexOperation op;
        int seen = 0;
        bool failed_one = false;
        set_file_fault_hook([&](FileOp what, std::string_view) {
            const bool fail = ++seen == failing && what != FileOp::remove && what != FileOp::close;
            failed_one = failed_one || fail;
            return fail;
        });
        const int result = build(package, op);
        set_file_fault_hook(nullptr);
        if (!failed_one) continue;
        EXPECT_GT(result, 0);
        EXPECT_EQ(op.index_number, 0);
        EXPECT_FALSE(std::filesystem::exists(drives.drive('b') / "built.idx"));
        // Every index number is free again.
        Index again(package);
        ASSERT_EQ(again.create("b:again.idx", 30), 0);
        EXPECT_EQ(again.number(), 1);
        ASSERT_EQ(again.close(), 0);
    }
}

}  // namespace
}  // namespace md
