// Random inserts with many duplicates, checked against a plain sorted list after every
// quarter of the inserts and after closing and opening the index again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "tests/btree/btree_support.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::Entry;
using test::Index;

// Key order, and newest first among equal keys (later inserts have higher record numbers).
std::vector<Entry> sorted_model(std::vector<Entry> model) {
    std::sort(model.begin(), model.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key) return a.key < b.key;  // char_traits<char> compares unsigned
        return a.record > b.record;
    });
    return model;
}

std::string random_key(std::mt19937& rng, int key_length) {
    // A small alphabet makes keys share prefixes; a byte above 127 checks unsigned order.
    static constexpr char alphabet[] = {'A', 'B', 'C', ' ', 'z', '\x01', '\xC8', '\xFF'};
    std::uniform_int_distribution<int> length(1, std::min(key_length, 12));
    std::uniform_int_distribution<int> letter(0, sizeof alphabet - 1);
    std::string key(static_cast<std::size_t>(length(rng)), ' ');
    for (char& c : key)
        c = alphabet[letter(rng)];
    if (rng() % 4 == 0) key.resize(static_cast<std::size_t>(key_length), ' ');
    return key;
}

void check(Index& index, const std::vector<Entry>& model, const std::vector<std::string>& pool,
           std::mt19937& rng, int key_length) {
    const std::vector<Entry> expected = sorted_model(model);
    int end = 0;
    ASSERT_EQ(index.walk(&end), expected);
    ASSERT_EQ(end, -1);
    for (int probe = 0; probe < 150; ++probe) {
        const std::string& key = pool[rng() % pool.size()];
        std::vector<int> records;
        for (const Entry& e : expected)
            if (e.key == key) records.push_back(e.record);
        ASSERT_EQ(index.all_equal(key, &end), records) << "key " << key;
        ASSERT_EQ(end, -1);
    }
    for (int probe = 0; probe < 50; ++probe) {
        std::string key = random_key(rng, key_length) + "\x02";
        if (key.size() > static_cast<std::size_t>(key_length)) continue;
        ASSERT_EQ(index.find(key), -1) << "absent key " << key;
    }
}

TEST(BtreeModel, RandomInsertsAgreeWithASortedList) {
    struct Case {
        std::uint16_t key_length;
        int inserts;
        int distinct;
    } cases[] = {
        {30, 20000, 2500},  // 15 slots a node, as the programs use it
        {120, 6000, 400},   // 4 slots: deep trees, splits at every level
        {4, 12000, 300},    // 73 slots
        {167, 3000, 200},   // 3 slots, the fewest that leave room for two keys
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key length " + std::to_string(c.key_length));
        test::TempDrives drives;
        BtreePackage package;
        Index index(package);
        ASSERT_EQ(index.create("b:ent01.idx", c.key_length), 0);
        std::mt19937 rng(c.key_length);
        std::vector<std::string> pool;
        while (pool.size() < static_cast<std::size_t>(c.distinct)) {
            std::string key = random_key(rng, c.key_length);
            if (std::find(pool.begin(), pool.end(), key) == pool.end()) pool.push_back(key);
        }
        std::vector<Entry> model;
        for (int n = 1; n <= c.inserts; ++n) {
            // A few keys are very common, so runs of equal keys span several leaves.
            const std::string& key = rng() % 5 == 0 ? pool[rng() % 4] : pool[rng() % pool.size()];
            ASSERT_EQ(index.insert(key, static_cast<std::uint16_t>(n)), 0) << n;
            model.push_back({key, n});
            if (n % (c.inserts / 4) == 0) check(index, model, pool, rng, c.key_length);
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(index.close(), 0);
        ASSERT_EQ(index.open("b:ent01.idx"), 0);
        check(index, model, pool, rng, c.key_length);
        ASSERT_EQ(index.close(), 0);
    }
}

}  // namespace
}  // namespace md
