// Damaged index files: every operation ends with an error code (or a plain end), never a
// crash, a read outside a buffer or a walk without end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "tests/btree/btree_support.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::Index;

std::string key(int n) {
    return "K" + std::to_string(100 + n);
}

// A root over four leaves: 30 keys K100..K129 in order, record numbers 1..30. The leaves
// hold 7, 7, 7 and 9 keys; the root is block 3 and its children are blocks 1, 2, 4 and 5.
std::string healthy_file() {
    test::TempDrives drives;
    BtreePackage package;
    Index index(package);
    EXPECT_EQ(index.create("b:adr00.idx", 30), 0);
    for (int n = 0; n < 30; ++n)
        EXPECT_EQ(index.insert(key(n), n + 1), 0);
    EXPECT_EQ(index.close(), 0);
    return test::TempDrives::read(drives.drive('b') / "adr00.idx");
}

constexpr std::size_t root_at = 3 * 512;
constexpr std::size_t second_leaf_at = 2 * 512;
constexpr std::size_t first_key = 30;  // m = 15: the keys follow 15 pointer words

TEST(BtreeDamage, HealthyFileLayout) {
    std::string file = healthy_file();
    ASSERT_EQ(file.size(), 6u * 512);
    EXPECT_EQ(test::block_of(file, 0), test::header_bytes(3, 30, 5));
    EXPECT_EQ(test::block_of(file, 3),
              test::node_bytes(30, {key(6), key(13), key(20)}, {1, 2, 4, 5}, 'N'));
}

struct Outcome {
    int open = 0;
    int find = 0;    // of K110, in the second leaf
    int walk = -1;   // the code that ended the walk
    int insert = 0;  // of K111x, into the second leaf
};

Outcome run(const std::string& file) {
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('b') / "adr00.idx", file);
    BtreePackage package;
    Index index(package);
    Outcome outcome;
    outcome.open = index.open("b:adr00.idx");
    if (outcome.open != 0) return outcome;
    outcome.find = index.find(key(10));
    index.walk(&outcome.walk, 100000);
    outcome.insert = index.insert(key(11) + "x", 99);
    EXPECT_EQ(index.close(), 0) << "a damaged index can still be closed";
    return outcome;
}

TEST(BtreeDamage, EveryDamageGivesAnErrorCode) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        Outcome expected;
    } cases[] = {
        {"nothing", [](std::string&) {}, {0, 0, -1, 0}},
        {"empty file", [](std::string& f) { f.clear(); }, {1}},
        {"header cut short", [](std::string& f) { f.resize(100); }, {1}},
        {"root 0", [](std::string& f) { test::set_word(f, 0, 0); }, {4}},
        {"root beyond the file", [](std::string& f) { test::set_word(f, 0, 40); }, {1}},
        {"key length 0", [](std::string& f) { test::set_word(f, 2, 0); }, {4}},
        {"key length without room for two keys",
         [](std::string& f) { test::set_word(f, 2, 168); },
         {4}},
        {"root slot without its zero byte",
         [](std::string& f) { f.replace(root_at + first_key, 31, 31, 'X'); },
         {4}},
        {"root with a full last slot",
         [](std::string& f) { f[root_at + first_key + 14 * 31] = 'X'; },
         {4}},
        {"root of no known kind", [](std::string& f) { f[root_at + 511] = 'Q'; }, {4}},
        {"leaf slot without its zero byte",
         [](std::string& f) { f.replace(second_leaf_at + first_key + 31, 31, 31, 'X'); },
         {0, 60, 60, 60}},
        {"leaf of no known kind",
         [](std::string& f) { f[second_leaf_at + 511] = 0; },
         {0, 60, 60, 60}},
        {"leaf cut short", [](std::string& f) { f.resize(5 * 512 + 100); }, {0, 0, 1, 0}},
        {"child beyond the file",
         [](std::string& f) { test::set_word(f, root_at + 2, 300); },
         {0, 1, 1, 60}},
        {"child pointing back to the root",
         [](std::string& f) { test::set_word(f, root_at + 2, 3); },
         {0, 60, 60, 60}},
        {"child 0", [](std::string& f) { test::set_word(f, root_at + 2, 0); }, {0, 60, -1, 60}},
        {"child pointing to the header",
         [](std::string& f) {
             test::set_word(f, root_at + 2, 0);
             test::set_word(f, root_at, 0);
         },
         {0, 60, 60, 60}},
        {"empty leaf below the root",
         [](std::string& f) { f.replace(second_leaf_at, 511, 511, '\0'); },
         {0, -1, 60, 0}},
        {"inner node where a leaf belongs",
         [](std::string& f) { f[second_leaf_at + 511] = 'N'; },
         {0, 1, 60, 60}},
        {"leaf where an inner node belongs",
         [](std::string& f) { f[root_at + 511] = 'Y'; },
         {0, -1, -1, 0}},
    };
    const std::string healthy = healthy_file();
    for (const auto& c : cases) {
        std::string file = healthy;
        c.damage(file);
        Outcome got = run(file);
        EXPECT_EQ(got.open, c.expected.open) << c.what;
        if (c.expected.open != 0) continue;
        EXPECT_EQ(got.find, c.expected.find) << c.what;
        EXPECT_EQ(got.walk, c.expected.walk) << c.what;
        EXPECT_EQ(got.insert, c.expected.insert) << c.what;
    }
}

// A root whose children all lead to one leaf, and a chain of inner nodes each pointing
// twice at the next: walks visit shared nodes again but end within the file's size.
TEST(BtreeDamage, SharedChildrenEndTheWalk) {
    std::string file = healthy_file();
    for (int child = 0; child < 4; ++child)
        test::set_word(file, root_at + 2 * child, 1);
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('b') / "adr00.idx", file);
    BtreePackage package;
    Index index(package);
    ASSERT_EQ(index.open("b:adr00.idx"), 0);
    int end = 0;
    EXPECT_EQ(index.walk(&end, 100000).size(), 4u * 7);
    EXPECT_EQ(end, -1);

    // Blocks 1..40 are inner nodes each with two children, both the next block; block 41 is
    // a leaf. The walk would meet 2^40 leaves; it stops once it has met more than the file's
    // blocks.
    std::string chain = test::header_bytes(1, 30, 41);
    for (std::uint16_t b = 1; b <= 40; ++b)
        chain += test::node_bytes(
            30, {"M"}, {static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 1)}, 'N');
    chain += test::node_bytes(30, {"A", "M"}, {1, 2}, 'Y');
    test::TempDrives::write(drives.drive('b') / "chain.idx", chain);
    Index deep(package);
    ASSERT_EQ(deep.open("b:chain.idx"), 0);
    std::vector<test::Entry> walked = deep.walk(&end, 100000);
    EXPECT_EQ(end, 60);
    EXPECT_LE(walked.size(), 2u * 43);
    int equal_end = 0;
    EXPECT_LE(deep.all_equal("M", &equal_end).size(), 43u);
    EXPECT_EQ(equal_end, 60);
}

}  // namespace
}  // namespace md
