/*
 * Checks the index package through its operation record and through the bytes it leaves on disk.
 * Each test makes its own temporary drives and package, so the first index created there gets
 * number 1. A typical test inserts, searches or walks, and closes before it compares the header,
 * since close is what brings block 0 up to date. In the expected codes 0 is success and -1 means
 * that no entry was found, while positive codes are errors, which also clear the record.
 */
#include "btree/btree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/btree/btree_support.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::Entry;
using test::Index;
using test::pad30;

std::string key_number(const char* prefix, int n) {
    char text[16];
    // Two digits at least, so text order agrees with numeric order up to 99. Anything past 15
    // characters would be cut.
    std::snprintf(text, sizeof text, "%s%02d", prefix, n);
    return text;
}

TEST(Btree, NewIndexHoldsNothing) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    EXPECT_EQ(index.op.index_number, 1);
    EXPECT_EQ(index.op.operation, 0);
    EXPECT_EQ(index.next(0), -1);
    EXPECT_EQ(index.op.record_number, 0);
    EXPECT_EQ(index.op.index_number, 1) << "-1 is no error: the index number stays";
    EXPECT_EQ(index.find(pad30("SMITH")), -1);
    ASSERT_EQ(index.close(), 0);
    std::string file = test::TempDrives::read(drives.drive('b') / "adr00.idx");
    // The header names block 1 as both the root and the last block in use; the empty leaf behind
    // it already has its kind byte.
    EXPECT_EQ(file, test::header_bytes(1, 30, 1) + test::node_bytes(30, {}, {}, 'Y'));
}

TEST(Btree, SmallIndexFileByteForByte) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:small.idx", 4), 0);
    ASSERT_EQ(index.insert("dog", 1), 0);
    ASSERT_EQ(index.insert("cat", 2), 0);
    ASSERT_EQ(index.insert("emu", 3), 0);
    ASSERT_EQ(index.insert("emus!", 4), 0) << "counts with its first four characters";
    ASSERT_EQ(index.close(), 0);
    // Keys are stored sorted and each record number moves with its key, so the pointers read 2, 1,
    // 3, 4 and not in the order of insertion.
    std::string file = test::TempDrives::read(drives.drive('b') / "small.idx");
    // m = 511 / 7 = 73: the keys start at byte 146 in slots of 5 bytes.
    EXPECT_EQ(file, test::header_bytes(1, 4, 1) +
                        test::node_bytes(4, {"cat", "dog", "emu", "emus"}, {2, 1, 3, 4}, 'Y'));
}

TEST(Btree, CreateTruncatesAnOldFile) {
    test::TempDrives drives;
    // Ten blocks of old data have to shrink to the two of a new index; a create that only
    // overwrote the start would leave 5120 bytes.
    test::TempDrives::write(drives.drive('b') / "ent01.idx", std::string(10 * 512, 'x'));
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:ent01.idx", 30), 0);
    EXPECT_EQ(std::filesystem::file_size(drives.drive('b') / "ent01.idx"), 1024u);
    EXPECT_EQ(index.next(0), -1);
    EXPECT_EQ(index.close(), 0);
}

TEST(Btree, FifteenthKeySplitsTheLeafSevenAndEightUnderANewRoot) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    std::vector<std::string> keys;
    // Ascending keys with records 1 to 15 make the contents of both leaves predictable after the
    // split.
    for (int n = 1; n <= 15; ++n)
        keys.push_back(pad30(key_number("NAME", n)));
    for (int n = 0; n < 14; ++n)
        ASSERT_EQ(index.insert(keys[n], n + 1), 0);
    // A header and one leaf make 1024 bytes, so nothing has split yet. A node has 15 slots, but
    // the key that would fill the last one splits the leaf.
    std::string before = test::TempDrives::read(drives.drive('b') / "adr00.idx");
    EXPECT_EQ(before.size(), 1024u) << "14 keys fit one leaf";
    ASSERT_EQ(index.insert(keys[14], 15), 0);
    // The header with the new root is written by close; until then block 0 still names block 1 as
    // the root.
    ASSERT_EQ(index.close(), 0);

    std::string file = test::TempDrives::read(drives.drive('b') / "adr00.idx");
    ASSERT_EQ(file.size(), 4u * 512);
    EXPECT_EQ(test::block_of(file, 0), test::header_bytes(3, 30, 3));
    EXPECT_EQ(test::block_of(file, 1),
              test::node_bytes(30, {keys.begin(), keys.begin() + 7}, {1, 2, 3, 4, 5, 6, 7}, 'Y'));
    EXPECT_EQ(test::block_of(file, 2), test::node_bytes(30, {keys.begin() + 7, keys.end()},
                                                        {8, 9, 10, 11, 12, 13, 14, 15}, 'Y'));
    // The root's single key is the greatest of the left leaf, keys[6]. It has one pointer more
    // than it has keys: block 1 for the left side and block 2 for the right.
    EXPECT_EQ(test::block_of(file, 3), test::node_bytes(30, {keys[6]}, {1, 2}, 'N'));

    ASSERT_EQ(index.open("b:adr00.idx"), 0);
    EXPECT_EQ(index.op.key_length, 30);
    std::vector<Entry> walked = index.walk();
    ASSERT_EQ(walked.size(), 15u);
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(walked[n], (Entry{keys[n], n + 1}));
    for (int n = 0; n < 15; ++n) {
        ASSERT_EQ(index.find(keys[n]), 0) << n;
        EXPECT_EQ(index.op.record_number, n + 1);
    }
}

TEST(Btree, EqualKeysComeBackNewestFirst) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    ASSERT_EQ(index.insert("B", 1), 0);
    ASSERT_EQ(index.insert("A", 2), 0);
    ASSERT_EQ(index.insert("B", 3), 0);
    // The second B was put in front of the first, so record 3 comes before record 1 although it
    // was inserted later.
    EXPECT_EQ(index.walk(), (std::vector<Entry>{{"A", 2}, {"B", 3}, {"B", 1}}));
    ASSERT_EQ(index.find("B"), 0);
    EXPECT_EQ(index.op.record_number, 3);
    int end = 0;
    EXPECT_EQ(index.all_equal("A", &end), (std::vector<int>{2}));
    EXPECT_EQ(end, -1) << "the next key is greater";
    EXPECT_EQ(index.all_equal("B", &end), (std::vector<int>{3, 1}));
    EXPECT_EQ(end, -1) << "the index ends";
}

TEST(Btree, FindNextEqualRunsNewestToOldest) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    for (int r = 1; r <= 3; ++r)
        ASSERT_EQ(index.insert("B", r), 0);
    ASSERT_EQ(index.find("B"), 0);
    EXPECT_EQ(index.op.record_number, 3);
    ASSERT_EQ(index.find_next_equal("B"), 0);
    EXPECT_EQ(index.op.record_number, 2);
    ASSERT_EQ(index.find_next_equal("B"), 0);
    EXPECT_EQ(index.op.record_number, 1);
    // Running out of equal keys also drops the position, so the repeated call below reports -1
    // again and does not start over at record 3.
    EXPECT_EQ(index.find_next_equal("B"), -1);
    EXPECT_EQ(index.op.record_number, 0);
    EXPECT_EQ(index.find_next_equal("B"), -1) << "nothing to continue from";
}

// A find that returns nothing leaves nothing to continue from, even right after a find that
// did return an entry: find next equal with the missed key then says so with -1.
TEST(Btree, FindNextEqualAfterAMissHasNothingToContinueFrom) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    ASSERT_EQ(index.insert("A", 1), 0);
    ASSERT_EQ(index.insert("B", 2), 0);
    // This hit gives the package a position that the miss on the next line has to discard.
    ASSERT_EQ(index.find("B"), 0);
    ASSERT_EQ(index.find("C"), -1);
    EXPECT_EQ(index.find_next_equal("C"), -1);
    EXPECT_EQ(index.op.index_number, 1);
}

TEST(Btree, FindOfAKeyBetweenOthersFindsNothing) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    // Enough keys for two levels, so a find has to choose a leaf.
    for (int n = 0; n < 40; n += 2)
        ASSERT_EQ(index.insert(key_number("K", n), n + 1), 0);
    // These cover gaps between stored keys, keys beyond either end, and near matches that are
    // shorter or longer than K00; only an exact match may count.
    const std::string absent[] = {"K01", "K19", "K39", "A", "Z", "K0", "K000", ""};
    for (const auto& key : absent)
        EXPECT_EQ(index.find(key), -1) << key;
    ASSERT_EQ(index.find("K38"), 0);
    EXPECT_EQ(index.op.record_number, 39);
    ASSERT_EQ(index.find("K00"), 0);
    EXPECT_EQ(index.op.record_number, 1);
}

// Many equal keys between smaller and greater ones: the splits spread them over several
// leaves and, with enough of them, over a tree of three levels.
TEST(Btree, EqualKeysAcrossLeavesAndLevels) {
    struct Case {
        int copies;
        int levels;
    } cases[] = {{20, 2}, {300, 3}};
    for (const auto& c : cases) {
        test::TempDrives drives;
        BtreePackage package;
        Index index(package);
        ASSERT_EQ(index.create("b:ent01.idx", 30), 0);
        std::uint16_t record = 1;
        std::vector<int> expected;
        // The A and Z keys keep entries on both sides of the M run, so a find has to enter it, and
        // find next equal has to leave it, in the middle of the tree.
        for (int n = 0; n < c.copies; ++n) {
            ASSERT_EQ(index.insert(key_number("A", n % 7), record++), 0);
            // The record is noted before the insert below increments it, and goes in front because
            // equal keys come back newest first. M takes the middle one of each round's three
            // numbers: 2, 5, 8 and so on, so 20 copies give 59 first and 2 last.
            expected.insert(expected.begin(), record);
            ASSERT_EQ(index.insert("M", record++), 0);
            ASSERT_EQ(index.insert(key_number("Z", n % 5), record++), 0);
        }
        ASSERT_EQ(index.close(), 0);
        // Asserting the depth makes sure each case really covers that many levels. The root number
        // comes from block 0, so the index has to be closed before the file is read.
        EXPECT_EQ(test::tree_levels(test::TempDrives::read(drives.drive('b') / "ent01.idx")),
                  c.levels);
        ASSERT_EQ(index.open("b:ent01.idx"), 0);
        int end = 0;
        EXPECT_EQ(index.all_equal("M", &end), expected) << c.copies;
        EXPECT_EQ(end, -1);
        // A find starts over, whatever the earlier calls of find next equal returned.
        ASSERT_EQ(index.find("M"), 0);
        // Stopping halfway, after 10 or 150 steps, leaves a position deep in the run that the next
        // find has to replace.
        for (int n = 0; n < c.copies / 2; ++n)
            ASSERT_EQ(index.find_next_equal("M"), 0);
        ASSERT_EQ(index.find("M"), 0);
        EXPECT_EQ(index.op.record_number, expected[0]);
        ASSERT_EQ(index.find_next_equal("M"), 0);
        EXPECT_EQ(index.op.record_number, expected[1]);
    }
}

TEST(Btree, TenthIndexIsRefused) {
    test::TempDrives drives;
    BtreePackage package;
    // The copies refer to the same package, so all ten compete for its nine index numbers.
    std::vector<Index> indexes(10, Index(package));
    for (int n = 0; n < 9; ++n) {
        ASSERT_EQ(indexes[n].create("b:ix" + std::to_string(n) + ".idx", 30), 0);
        EXPECT_EQ(indexes[n].number(), n + 1);
    }
    ASSERT_EQ(indexes[9].create("b:ix9.idx", 30), 63);
    EXPECT_EQ(indexes[9].op.index_number, 0);
    // The handle had set the key length to 30; the error cleared it along with the index number.
    EXPECT_EQ(indexes[9].op.key_length, 0);
    EXPECT_FALSE(std::filesystem::exists(drives.drive('b') / "ix9.idx"))
        << "a refused create touches no file";
    EXPECT_EQ(indexes[9].open("b:ix0.idx"), 63);
    ASSERT_EQ(indexes[4].close(), 0);
    // The file is still open as number 1 through the first handle, so this also shows that one
    // file can be held under two numbers.
    ASSERT_EQ(indexes[9].open("b:ix0.idx"), 0);
    EXPECT_EQ(indexes[9].number(), 5) << "the freed number is taken again";
}

TEST(Btree, WalkAfterCloseAndCreateStartsAtTheFirstKey) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:ent01.idx", 30), 0);
    for (int n = 0; n < 30; ++n)
        ASSERT_EQ(index.insert(key_number("OLD", n), n + 1), 0);
    // The walk is left unfinished on purpose: a position that survived close and create would show
    // up below as a wrong first key.
    ASSERT_EQ(index.next(0), 0);
    ASSERT_EQ(index.next(index.op.record_number), 0);
    EXPECT_EQ(index.op.key_text(), "OLD01");
    ASSERT_EQ(index.close(), 0);
    ASSERT_EQ(index.create("b:ent01.idx", 30), 0);
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(index.insert(key_number("NEW", n), n + 1), 0);
    ASSERT_EQ(index.next(0), 0);
    EXPECT_EQ(index.op.key_text(), "NEW00");
    ASSERT_EQ(index.next(index.op.record_number), 0);
    EXPECT_EQ(index.op.key_text(), "NEW01");
    // A record number left over from an earlier walk does not continue it on another index.
    ASSERT_EQ(index.insert("NEW99", 9), 0);
    // The last walk step returned record 2, so 5 does not continue it and the walk begins again at
    // the smallest key.
    ASSERT_EQ(index.next(5), 0);
    EXPECT_EQ(index.op.key_text(), "NEW00");
}

TEST(Btree, WalkReturnsKeysWithTheirRecordNumbersAndEnds) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    // 0xC0 sorts after 'z' (0x7A) only if bytes compare unsigned; as a signed char it would be -64
    // and come first. 65535 is the greatest 16-bit record number and would turn negative in a
    // signed 16-bit field.
    ASSERT_EQ(index.insert("\xC0"
                           "high",
                           65535),
              0);
    ASSERT_EQ(index.insert("zz", 2), 0);
    ASSERT_EQ(index.insert("a", 3), 0);
    int end = 0;
    EXPECT_EQ(index.walk(&end), (std::vector<Entry>{{"a", 3},
                                                    {"zz", 2},
                                                    {"\xC0"
                                                     "high",
                                                     65535}}))
        << "bytes compare unsigned; record numbers are 16 bits";
    EXPECT_EQ(end, -1);
    // The walk's end left 0 in the record number, which is the value that starts a new walk.
    EXPECT_EQ(index.next(index.op.record_number), 0) << "a new walk after the end";
    EXPECT_EQ(index.op.key_text(), "a");
}

TEST(Btree, OperationRecordOnErrors) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    // This record is filled by hand because the handle would replace the index number with its own
    // on each call.
    IndexOperation op;
    op.index_number = 1;
    op.key_length = 30;
    op.record_number = 7;
    const std::uint16_t bad[] = {0, 9, 65535};
    for (auto operation : bad) {
        // Only the first round begins with the fields filled in above; the error clears them, so
        // they are zero for the later rounds.
        op.operation = operation;
        EXPECT_EQ(package.call(op), 10) << operation;
        EXPECT_EQ(op.error, 10);
        EXPECT_EQ(op.operation, 0);
        EXPECT_EQ(op.index_number, 0);
        EXPECT_EQ(op.record_number, 0);
        EXPECT_EQ(op.key_length, 0);
    }
    const std::uint16_t on_index[] = {btree_operation::close,
                                      btree_operation::insert,
                                      btree_operation::find,
                                      btree_operation::next,
                                      btree_operation::find_next_equal,
                                      btree_operation::close_without_header};
    for (auto operation : on_index) {
        // 0 and 10 lie outside the numbers 1 to 9, while 2 is in range but not open. Operation and
        // index number are set for each call because the error before it cleared them.
        for (std::uint16_t number : {0, 2, 10}) {
            op.operation = operation;
            op.index_number = number;
            op.set_key("X");
            EXPECT_EQ(package.call(op), 61) << operation << " on " << number;
        }
    }
    // 168 is one more than the longest key accepted: it would leave 511 / 171 = 2 slots in a node,
    // where 167 still gives 511 / 170 = 3.
    const std::uint16_t lengths[] = {0, 168, 1000};
    for (auto length : lengths) {
        Index other(package);
        EXPECT_EQ(other.create("b:other.idx", length), 4) << length;
    }
    EXPECT_FALSE(std::filesystem::exists(drives.drive('b') / "other.idx"));
    Index longest(package);
    EXPECT_EQ(longest.create("b:long.idx", 167), 0) << "three slots of 168 bytes";
    // Three different keys of full length, repeated over 20 inserts, make nodes of only three
    // slots split again and again, with equal keys on both sides of a split.
    for (int n = 0; n < 20; ++n)
        ASSERT_EQ(longest.insert(std::string(167, 'a' + n % 3), n + 1), 0);
    EXPECT_EQ(longest.walk().size(), 20u);
    EXPECT_EQ(index.close(), 0);
    EXPECT_EQ(index.close(), 61);
}

TEST(Btree, CloseWithoutHeaderLeavesBlockZeroAsItWas) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:ent01.idx", 30), 0);
    for (int n = 0; n < 15; ++n)
        ASSERT_EQ(index.insert(key_number("K", n), n + 1), 0);
    ASSERT_EQ(index.close_without_header(), 0);
    EXPECT_EQ(index.close_without_header(), 61);
    std::string file = test::TempDrives::read(drives.drive('b') / "ent01.idx");
    // Block 0 still gives block 1 as root and last block, although the split put the new root into
    // block 3. Starting from this header, only the left leaf's seven keys would be reached.
    EXPECT_EQ(test::block_of(file, 0), test::header_bytes(1, 30, 1));
    EXPECT_EQ(file.size(), 4u * 512) << "the split's blocks were written";
}

// An index that was not closed keeps its old header, while its splits wrote blocks past the
// stored counter. Opening it again counts those blocks, so no split overwrites one of them.
TEST(Btree, IndexThatWasNotClosedKeepsItsLaterBlocks) {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.create("b:adr00.idx", 30), 0);
    std::vector<Entry> expected;
    auto add = [&](int n) {
        // Appending all of n keeps the keys distinct, while the two digits before it spread the
        // new ones among the old: 0 gives K000 and 210 gives K10210.
        std::string key = key_number("K", n % 100) + std::to_string(n);
        ASSERT_EQ(index.insert(key, static_cast<std::uint16_t>(n + 1)), 0);
        expected.push_back({key, n + 1});
    };
    for (int n = 0; n < 20; ++n)
        add(n);
    ASSERT_EQ(index.close(), 0);
    for (int round = 0; round < 3; ++round) {
        // The first round already writes past the stored counter. K07207 and K08208 take the right
        // leaf from 13 to 15 keys, so it splits into block 4 while the header still says 3.
        ASSERT_EQ(index.open("b:adr00.idx"), 0);
        // Few enough keys that only leaves split and the root stays the root.
        for (int n = 0; n < 10; ++n)
            add(200 + round * 10 + n);
        // The old header stays usable because its root number is still right: 50 keys in leaves of
        // at least seven make seven leaves at most, and the root has room for those.
        ASSERT_EQ(index.close_without_header(), 0);
    }
    ASSERT_EQ(index.open("b:adr00.idx"), 0);
    // No two keys are equal here, so sorting by key alone gives the order of the walk.
    std::sort(expected.begin(), expected.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    EXPECT_EQ(index.walk(), expected);
    ASSERT_EQ(index.close(), 0);
    std::string file = test::TempDrives::read(drives.drive('b') / "adr00.idx");
    // Blocks count from 0, so the last one is the file's block count less one. The ordinary close
    // above has stored it.
    EXPECT_EQ(test::word_at(file, 4), file.size() / 512 - 1) << "the counter covers the file";
}

}  // namespace
}  // namespace md
