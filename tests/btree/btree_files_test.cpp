// File failures, running out of block numbers and running out of memory.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "tests/btree/btree_support.h"
#include "tests/support/scripted.h"

namespace {
bool fail_nothrow_new = false;
}  // namespace

// Lets a test see the package's answer when its two block buffers cannot be had.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (fail_nothrow_new) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace md {
namespace {

using test::Entry;
using test::Index;

// Makes the n-th call (counting from 0) of one file operation on the index file fail.
void fail_call(FileOp op, int n) {
    auto seen = std::make_shared<int>(0);
    set_file_fault_hook([=](FileOp o, std::string_view name) {
        return o == op && name == "b:ent01.idx" && (*seen)++ == n;
    });
}

std::string index_file(const test::TempDrives& drives) {
    return test::TempDrives::read(drives.drive('b') / "ent01.idx");
}

std::string key(int n) {
    return "KEY" + std::to_string(1000 + n);
}

// Builds an index of two levels: a root over three leaves.
void build(Index& index, int keys) {
    ASSERT_EQ(index.create("b:ent01.idx", 30), 0);
    for (int n = 0; n < keys; ++n)
        ASSERT_EQ(index.insert(key(n), n + 1), 0);
}

TEST(BtreeFiles, CreateAndOpenFailures) {
    struct Case {
        const char* what;
        std::uint16_t operation;
        FileOp op;
        int n;
        int error;
    } cases[] = {
        {"create: the file cannot be made", btree_operation::create, FileOp::open, 0, 4},
        {"create: the reopen fails", btree_operation::create, FileOp::open, 1, 4},
        {"create: the header seek", btree_operation::create, FileOp::seek, 0, 3},
        {"create: the header write", btree_operation::create, FileOp::write, 0, 2},
        {"create: the leaf write", btree_operation::create, FileOp::write, 1, 2},
        {"open: the file", btree_operation::open, FileOp::open, 0, 4},
        {"open: the header seek", btree_operation::open, FileOp::seek, 0, 3},
        {"open: the header read", btree_operation::open, FileOp::read, 0, 1},
        {"open: the root read", btree_operation::open, FileOp::read, 1, 1},
    };
    for (const auto& c : cases) {
        test::TempDrives drives;
        BtreePackage package;
        Index index(package);
        build(index, 3);
        ASSERT_EQ(index.close(), 0);
        fail_call(c.op, c.n);
        Index failing(package);
        failing.op.file_name = "b:ent01.idx";
        failing.op.key_length = 30;
        failing.op.operation = c.operation;
        EXPECT_EQ(package.call(failing.op), c.error) << c.what;
        EXPECT_EQ(failing.op.index_number, 0) << c.what;
        set_file_fault_hook(nullptr);
        // The index number went back: all nine can still be taken.
        std::vector<Index> nine(9, Index(package));
        for (std::size_t n = 0; n < nine.size(); ++n)
            EXPECT_EQ(nine[n].create("b:ix" + std::to_string(n) + ".idx", 30), 0) << c.what;
    }
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    EXPECT_EQ(index.open("b:missing.idx"), 4);
    EXPECT_EQ(index.open("b:../escape.idx"), 4);
}

TEST(BtreeFiles, ReadFailuresDuringFindNextAndFindNextEqual) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    build(index, 40);
    struct Case {
        const char* what;
        FileOp op;
        int n;
        int error;
    } cases[] = {
        {"root read", FileOp::read, 0, 1},
        {"root seek", FileOp::seek, 0, 3},
        {"leaf read", FileOp::read, 1, 1},
    };
    for (const auto& c : cases) {
        fail_call(c.op, c.n);
        EXPECT_EQ(index.find(key(30)), c.error) << "find, " << c.what;
        EXPECT_EQ(index.op.record_number, 0);
        fail_call(c.op, c.n);
        EXPECT_EQ(index.next(0), c.error) << "next, " << c.what;
    }
    set_file_fault_hook(nullptr);

    // A walk that cannot read its next leaf ends; the next call starts a new walk.
    ASSERT_EQ(index.next(0), 0);
    int walked = 1;
    fail_call(FileOp::read, 0);
    int error = 0;
    while ((error = index.next(index.op.record_number)) == 0)
        ++walked;
    EXPECT_EQ(error, 1);
    EXPECT_LT(walked, 40);
    set_file_fault_hook(nullptr);
    ASSERT_EQ(index.next(77), 0);
    EXPECT_EQ(index.op.key_text(), key(0));

    // Find next equal that has to cross into the next leaf.
    for (int n = 0; n < 20; ++n)
        ASSERT_EQ(index.insert("SAME", 100 + n), 0);
    ASSERT_EQ(index.find("SAME"), 0);
    fail_call(FileOp::read, 0);
    error = 0;
    for (int n = 0; n < 20 && error == 0; ++n)
        error = index.find_next_equal("SAME");
    EXPECT_EQ(error, 1);
    set_file_fault_hook(nullptr);

    // A find that fails on its way down leaves an inner node in the buffer; a find next equal
    // after it must not take that node's keys and block numbers for entries.
    ASSERT_EQ(index.find("SAME"), 0);
    fail_call(FileOp::read, 1);
    ASSERT_EQ(index.find("SAME"), 1);
    set_file_fault_hook(nullptr);
    EXPECT_EQ(index.find_next_equal("SAME"), -1);
    EXPECT_EQ(index.op.record_number, 0);
}

TEST(BtreeFiles, FailedInsertLeavesTheStoredEntries) {
    struct Case {
        const char* what;
        FileOp op;
        int n;
        int error;
        bool splits;
    } cases[] = {
        {"descent read", FileOp::read, 1, 60, false},
        {"descent seek", FileOp::seek, 0, 60, false},
        {"leaf write", FileOp::write, 0, 2, false},
        {"leaf write seek", FileOp::seek, 2, 3, false},
        {"right node write", FileOp::write, 0, 2, true},
        {"old node write", FileOp::write, 1, 2, true},
    };
    for (const auto& c : cases) {
        test::TempDrives drives;
        BtreePackage package;
        Index index(package);
        // 20 keys: two leaves of 7 and 13; a key at the end goes into the second one, and
        // with one more of them it is full.
        build(index, c.splits ? 21 : 20);
        const std::vector<Entry> before = index.walk();
        const std::string file_before = index_file(drives);
        fail_call(c.op, c.n);
        EXPECT_EQ(index.insert(key(500), 999), c.error) << c.what;
        EXPECT_EQ(index.op.index_number, 0);
        set_file_fault_hook(nullptr);
        if (!c.splits) {
            EXPECT_EQ(index_file(drives), file_before) << c.what;
        }
        EXPECT_EQ(index.walk(), before) << c.what;
        ASSERT_EQ(index.insert(key(501), 998), 0) << c.what;
        EXPECT_EQ(index.walk().size(), before.size() + 1) << c.what;
    }
}

TEST(BtreeFiles, CloseFailures) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    build(index, 15);
    fail_call(FileOp::write, 0);
    EXPECT_EQ(index.close(), 2);
    set_file_fault_hook(nullptr);
    EXPECT_EQ(index.walk().size(), 15u) << "the index stays open after a failed header write";
    fail_call(FileOp::close, 0);
    EXPECT_EQ(index.close(), 5);
    set_file_fault_hook(nullptr);
    EXPECT_EQ(index.close(), 61) << "the number was released all the same";
    EXPECT_EQ(test::block_of(index_file(drives), 0), test::header_bytes(3, 30, 3));
}

// The header's counter is at 65534 or 65533: a split that needs a block number past 65535
// fails before anything is written, and the index reads as it was.
TEST(BtreeFiles, BlockNumbersEndAt65535) {
    for (std::uint16_t counter : {65534, 65533}) {
        test::TempDrives drives;
        BtreePackage package;
        Index index(package);
        ASSERT_EQ(index.create("b:ent01.idx", 30), 0);
        ASSERT_EQ(index.close(), 0);
        std::string file = index_file(drives);
        test::set_word(file, 4, counter);
        test::TempDrives::write(drives.drive('b') / "ent01.idx", file);
        ASSERT_EQ(index.open("b:ent01.idx"), 0);
        for (int n = 0; n < 14; ++n)
            ASSERT_EQ(index.insert(key(n), n + 1), 0);
        const std::string full = index_file(drives);
        // The first split takes two blocks: the right leaf and the new root.
        int error = index.insert(key(14), 15);
        if (counter == 65534) {
            EXPECT_EQ(error, 2);
            EXPECT_EQ(index_file(drives), full);
            EXPECT_EQ(index.walk().size(), 14u);
            continue;
        }
        ASSERT_EQ(error, 0);
        // The right leaf went into 65534 and the root into 65535; the next split needs 65536.
        int n = 15;
        while ((error = index.insert(key(n), static_cast<std::uint16_t>(n + 1))) == 0)
            ++n;
        EXPECT_EQ(error, 2);
        EXPECT_EQ(n, 21) << "the right leaf held 8 keys and takes 6 more before it splits";
        ASSERT_EQ(index.close(), 0);
        file = index_file(drives);
        EXPECT_EQ(file.size(), 65536u * 512);
        EXPECT_EQ(test::block_of(file, 0), test::header_bytes(65535, 30, 65535));
        ASSERT_EQ(index.open("b:ent01.idx"), 0);
        std::vector<Entry> walked = index.walk();
        ASSERT_EQ(walked.size(), 21u);
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(walked[i], (Entry{key(i), i + 1}));
    }
}

TEST(BtreeFiles, NoMemoryForTheBuffers) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    build(index, 3);
    ASSERT_EQ(index.close(), 0);
    fail_nothrow_new = true;
    EXPECT_EQ(index.open("b:ent01.idx"), 7);
    EXPECT_EQ(index.create("b:ent02.idx", 30), 7);
    fail_nothrow_new = false;
    EXPECT_FALSE(std::filesystem::exists(drives.drive('b') / "ent02.idx"));
    EXPECT_EQ(index.open("b:ent01.idx"), 0);
    EXPECT_EQ(index.number(), 1);
}

}  // namespace
}  // namespace md
