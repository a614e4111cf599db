/*
 * Checks a sorted file of fixed-size entries that lead from keys to record positions, through
 * searches, additions, deletions, merges and scans. The fixture's state record holds the open
 * handles, the measured size and the last probe's position, and the index works on that state. New
 * entries wait in an allocated buffer and reach the file only with a merge, which writes a temp
 * file, closes the index and renames; the index must then be reopened and measured before a
 * search. The file hook counts operations or makes chosen ones fail.
 */
#include "storage/record_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numeric>
#include <random>

#include "platform/files.h"
#include "platform/memory.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::TempDrives;

// A 9-byte numeric entry and a 12-byte record whose key is its first four bytes.
constexpr IndexLayout numeric{9, 4, 4, 5, 12, 0, compare_int32_keys};
// A 40-byte name entry: 35-byte name, flag at 35, position at 36; 50-byte records.
constexpr IndexLayout named{40, 35, 35, 36, 50, 0, compare_text_keys<35>};

// Lowest byte first: 258 gives 02 01 00 00. The cast to unsigned makes the shift work on the bit
// pattern, so -5 gives fb ff ff ff.
std::array<std::uint8_t, 4> key_of(std::int32_t k) {
    std::array<std::uint8_t, 4> b{};
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(k) >> (8 * i));
    return b;
}

std::string entry_bytes(std::int32_t key, std::uint8_t flag, std::int32_t position) {
    IndexEntry e;
    e.set(numeric, key_of(key).data(), flag, position);
    return std::string(reinterpret_cast<const char*>(e.bytes.data()), 9);
}

// Takes the entries as given and does not sort them, so the caller must list them in index order.
// In these lists 32 is the live flag and 255 the deleted one.
std::string index_of(
    std::initializer_list<std::tuple<std::int32_t, std::uint8_t, std::int32_t>> entries) {
    std::string out;
    for (auto [k, f, p] : entries)
        out += entry_bytes(k, f, p);
    return out;
}

// A program's two open files on drive b and its state record.
struct Files {
    TempDrives drives;
    StateRecord state;
    RecordIndex index{numeric, state};
    IndexFileNames names{"b:inv00.dat", "b:inv00.idx", "b:inv00.tmp"};

    // A null layout means the numeric one. The files get their contents before reopen opens and
    // measures them.
    explicit Files(const std::string& index_contents = "", const std::string& records = "",
                   const IndexLayout* layout = nullptr)
        : index(layout ? *layout : numeric, state) {
        TempDrives::write(drives.drive('b') / "inv00.idx", index_contents);
        TempDrives::write(drives.drive('b') / "inv00.dat", records);
        reopen();
    }
    // Opens only a handle that is 0, as a merge leaves the index's, and measures each time because
    // the file may have another length by then.
    void reopen() {
        if (state.index_handle == 0) state.index_handle = file_open(names.index_file, "a");
        if (state.record_handle == 0) state.record_handle = file_open(names.record_file, "a");
        EXPECT_TRUE(index.measure_index().succeeded());
    }
    std::string index_file() const { return TempDrives::read(drives.drive('b') / "inv00.idx"); }
    bool temp_exists() const { return std::filesystem::exists(drives.drive('b') / "inv00.tmp"); }
    Result search(std::int32_t k) {
        IndexEntry e;
        return index.search_index(key_of(k).data(), e);
    }
};

// Counts the reads of the index file while a search runs.
int reads_during(Files& f, std::int32_t k) {
    int reads = 0;
    // Returning false lets the read go on; the hook only counts. It holds a reference to reads, so
    // it must be cleared before the function returns.
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        if (op == FileOp::read && name == "b:inv00.idx") ++reads;
        return false;
    });
    static_cast<void>(f.search(k));
    set_file_fault_hook(nullptr);
    return reads;
}

TEST(RecordIndex, EmptyIndexFindsNothing) {
    Files f;
    EXPECT_EQ(f.state.index_size, 0);
    EXPECT_TRUE((f.search(5)).not_found());
    // Even an empty index costs one read: the probe at offset 0 is tried and gets no whole entry.
    EXPECT_EQ(reads_during(f, 5), 1);
}

TEST(RecordIndex, SearchFindsEveryKeyAndRejectsGapsWithinTheProbeBound) {
    std::string contents;
    const int n = 1000;
    for (int i = 0; i < n; ++i)
        contents += entry_bytes(2 * i + 10, flag_live, 12 * i);
    Files f(contents);
    // For 1000 entries the bound is 10 + 2 = 12 probes.
    const int bound = static_cast<int>(std::ceil(std::log2(n))) + 2;
    for (int i = 0; i < n; ++i) {
        IndexEntry e;
        ASSERT_TRUE((f.index.search_index(key_of(2 * i + 10).data(), e)).found()) << i;
        EXPECT_EQ(e.position(numeric), 12 * i);
        EXPECT_EQ(f.state.probe_position % 9, 0);
    }
    // The stored keys are the even numbers from 10 to 2008, so these lie below the first, in gaps,
    // and above the last.
    for (int k : {-5, 9, 11, 1001, 2009, 2010, 5000}) {
        EXPECT_TRUE((f.search(k)).not_found()) << k;
        EXPECT_LE(reads_during(f, k), bound) << k;
    }
    EXPECT_LE(reads_during(f, 1000), bound);
}

TEST(RecordIndex, DeletedEntryBeforeTheLiveOneIsSkipped) {
    // Equal keys: the live entry comes first, deleted ones after it.
    Files f(index_of({{5, 32, 0}, {20, 32, 24}, {20, 255, 12}, {20, 255, 36}, {30, 32, 48}}));
    IndexEntry e;
    ASSERT_TRUE((f.index.search_index(key_of(20).data(), e)).found());
    EXPECT_EQ(e.position(numeric), 24);
    Files only_deleted(index_of({{5, 32, 0}, {20, 255, 12}, {30, 32, 48}}));
    EXPECT_TRUE((only_deleted.search(20)).not_found());
}

TEST(RecordIndex, PartialTrailingEntryIsIgnored) {
    // Three entries make 27 bytes; the 3 extra bytes begin like key 4. The measured size stays 30,
    // so it is the search that must leave out the piece.
    Files f(index_of({{1, 32, 0}, {2, 32, 12}, {3, 32, 24}}) + std::string("\x04\x00\x00", 3));
    EXPECT_EQ(f.state.index_size, 30);
    for (int k : {1, 2, 3})
        EXPECT_TRUE((f.search(k)).found()) << k;
    EXPECT_TRUE((f.search(4)).not_found());
    Files tiny("\x01\x00");
    EXPECT_TRUE((tiny.search(1)).not_found());
}

TEST(RecordIndex, SeekOrReadFailureIsAFailure) {
    // A read that fails inside the index must not pass for "not found": ADD would then take
    // a number that is in use.
    for (FileOp failing : {FileOp::seek, FileOp::read}) {
        Files f(index_of({{1, 32, 0}, {2, 32, 12}, {3, 32, 24}}));
        set_file_fault_hook([&](FileOp op, std::string_view) { return op == failing; });
        // Keys below, inside and above the stored ones, so the failure must show whichever way the
        // search would turn.
        for (int k : {0, 2, 4})
            EXPECT_TRUE((f.search(k)).failed()) << static_cast<int>(failing) << " key " << k;
        EXPECT_TRUE((f.index.key_in_use(key_of(2).data())).failed());
        set_file_fault_hook(nullptr);
    }
    Files f(index_of({{1, 32, 0}}));
    set_file_fault_hook([](FileOp op, std::string_view) { return op == FileOp::seek; });
    EXPECT_EQ(f.index.measure_index(), Result{msg_access});
    set_file_fault_hook(nullptr);
}

TEST(RecordIndex, MergeSortsNewEntriesIntoTheOldIndex) {
    Files f(index_of({{15, 32, 0}, {25, 32, 12}}));
    ASSERT_TRUE(f.index.allocate_buffer(100).succeeded());
    for (auto [k, p] : {std::pair{30, 24}, {10, 36}, {20, 48}})
        f.index.add_entry(key_of(k).data(), p);
    EXPECT_EQ(f.state.count, 3);
    ASSERT_TRUE(f.index.merge_index(f.names).succeeded());
    EXPECT_EQ(f.state.index_handle, 0);
    EXPECT_FALSE(f.temp_exists());
    EXPECT_EQ(f.index_file(),
              index_of({{10, 32, 36}, {15, 32, 0}, {20, 32, 48}, {25, 32, 12}, {30, 32, 24}}));
}

TEST(RecordIndex, NewLiveEntryGoesBeforeAnOldDeletedOne) {
    Files f(index_of({{10, 32, 0}, {20, 32, 12}}));
    IndexEntry e;
    ASSERT_TRUE((f.index.find_key(key_of(20).data(), e)).found());
    // Deleting an entry found in the file changes its flag byte in place; the entry stays in the
    // index and the merge below carries it along.
    ASSERT_TRUE(f.index.mark_deleted(e).succeeded());
    EXPECT_EQ(f.index_file(), index_of({{10, 32, 0}, {20, 255, 12}}));
    EXPECT_TRUE((f.index.key_in_use(key_of(20).data())).not_found());

    ASSERT_TRUE(f.index.allocate_buffer(100).succeeded());
    f.index.add_entry(key_of(20).data(), 24);
    ASSERT_TRUE(f.index.merge_index(f.names).succeeded());
    // The new live entry comes first among the equal keys, which is where the search looks when it
    // meets a deleted one: it turns towards lower entries.
    EXPECT_EQ(f.index_file(), index_of({{10, 32, 0}, {20, 32, 24}, {20, 255, 12}}));
    f.reopen();
    ASSERT_TRUE((f.index.search_index(key_of(20).data(), e)).found());
    EXPECT_EQ(e.position(numeric), 24);
}

TEST(RecordIndex, AddDeleteAddInOneFlowKeepsLiveFirst) {
    Files f;
    ASSERT_TRUE(f.index.allocate_buffer(100).succeeded());
    f.index.add_entry(key_of(20).data(), 0);
    IndexEntry e;
    Found where{};
    // The new entry is still only in the buffer, which find_key looks through as well as the file;
    // marking it deleted changes the buffer.
    ASSERT_TRUE((f.index.find_key(key_of(20).data(), e, &where)).found());
    EXPECT_EQ(where, Found::buffer);
    ASSERT_TRUE(f.index.mark_deleted(e).succeeded());
    EXPECT_TRUE((f.index.key_in_use(key_of(20).data())).not_found());
    f.index.add_entry(key_of(20).data(), 12);
    EXPECT_TRUE((f.index.key_in_use(key_of(20).data())).found());
    ASSERT_TRUE(f.index.merge_index(f.names).succeeded());
    // Position 12 was added last but is live, so it comes before the deleted entry at 0.
    EXPECT_EQ(f.index_file(), index_of({{20, 32, 12}, {20, 255, 0}}));
}

// The numeric layout with its comparisons counted.
int compares = 0;
int counting_compare(const std::uint8_t* a, const std::uint8_t* b) {
    ++compares;
    return compare_int32_keys(a, b);
}
constexpr IndexLayout counted{9, 4, 4, 5, 12, 0, counting_compare};

// An order worked out beforehand is taken only when it is the sort's own; any other is set
// aside and the buffer sorted, so that the index comes out the same whatever order is given.
TEST(RecordIndex, MergeTakesAGivenOrderOnlyWhenItIsTheSortsOwn) {
    // The buffer holds 30, 20 (deleted in the flow), 10, 20, 10: the sort puts them 2 4 3 1 0.
    struct Case {
        const char* what;
        // order[i] is the buffer place of the entry that goes i-th; places count in the order of
        // adding, from 0.
        std::vector<std::uint32_t> order;
    };
    // Only the first may be taken. Place 2 given twice, for example, would write the entry at 24
    // twice and lose the one at 48, so a check of length and range is not enough.
    const Case cases[] = {
        {"the sort's own", {2, 4, 3, 1, 0}},
        {"none", {}},
        {"one short", {2, 4, 3, 1}},
        {"one too many", {2, 4, 3, 1, 0, 0}},
        {"a place past the end", {2, 4, 3, 1, 5}},
        {"a place twice", {2, 2, 3, 1, 0}},
        {"keys out of order", {2, 4, 0, 3, 1}},
        {"equal keys not as they were added", {4, 2, 3, 1, 0}},
        {"the deleted entry before the live one", {2, 4, 1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f(index_of({{20, 32, 96}}));
        ASSERT_TRUE(f.index.allocate_buffer(10).succeeded());
        f.index.add_entry(key_of(30).data(), 0);
        f.index.add_entry(key_of(20).data(), 12);
        IndexEntry e;
        // Finds the buffer's 20 and not the live 20 at 96 in the file, so it is the entry at 12
        // that gets the deleted flag.
        ASSERT_TRUE(f.index.find_key(key_of(20).data(), e).found());
        ASSERT_TRUE(f.index.mark_deleted(e).succeeded());
        for (auto [k, p] : {std::pair{10, 24}, {20, 36}, {10, 48}})
            f.index.add_entry(key_of(k).data(), p);
        ASSERT_TRUE(f.index.merge_index(f.names, c.order).succeeded());
        // Among equal keys the new entries go before old ones, even a deleted new one before a
        // live old one: 20 comes out with positions 36, 12, 96.
        EXPECT_EQ(f.index_file(), index_of({{10, 32, 24},
                                            {10, 32, 48},
                                            {20, 32, 36},
                                            {20, 255, 12},
                                            {20, 32, 96},
                                            {30, 32, 0}}));
    }

    // Taken, the order costs one comparison an entry, where the sort costs many.
    std::vector<std::int32_t> keys(2000);
    std::iota(keys.begin(), keys.end(), 0);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    std::vector<std::uint32_t> order(keys.size());
    std::string want;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Inverts the shuffle: with keys 2, 0, 1 the order is 1, 2, 0, because key 0 was added at
        // place 1, key 1 at place 2 and key 2 at place 0.
        order[static_cast<std::size_t>(keys[i])] = static_cast<std::uint32_t>(i);
        want += entry_bytes(
            static_cast<std::int32_t>(i), flag_live,
            12 * static_cast<std::int32_t>(std::find(keys.begin(), keys.end(), i) - keys.begin()));
    }
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "order given" : "no order");
        Files f("", "", &counted);
        ASSERT_TRUE(f.index.allocate_buffer(keys.size()).succeeded());
        for (std::size_t i = 0; i < keys.size(); ++i)
            f.index.add_entry(key_of(keys[i]).data(), static_cast<std::int32_t>(12 * i));
        compares = 0;
        ASSERT_TRUE(
            f.index.merge_index(f.names, given ? std::span(order) : std::span<std::uint32_t>())
                .succeeded());
        EXPECT_EQ(f.index_file(), want);
        // Checking 2000 entries against their neighbours takes 1999 comparisons, and the empty old
        // index adds none. Sorting needs about log2(2000), or 11, for each entry, hence a floor of
        // 20,000.
        if (given)
            EXPECT_EQ(compares, static_cast<int>(keys.size()) - 1);
        else
            EXPECT_GT(compares, 10 * static_cast<int>(keys.size()));
    }
}

// An old index of several reads' worth, with runs of equal keys, and new entries below, among
// and above its keys, equal to some of them (at the edges of the merge's reads too), one of
// them deleted in the flow: every entry is carried over, new before old for equal keys.
TEST(RecordIndex, MergeOfALargeIndexCarriesEveryEntryInOrder) {
    std::mt19937 rng(5);
    struct Entry {
        std::int32_t key;
        std::uint8_t flag;
        std::int32_t position;
    };
    std::vector<Entry> old;
    // Even keys only, with a deleted twin after every seventh key, so runs of equal keys fall all
    // over the index. The size is read before the push, so each position is 12 times the entry's
    // own place.
    for (std::int32_t k = 0; old.size() < 90000; k += 2) {
        old.push_back({k, flag_live, static_cast<std::int32_t>(old.size()) * 12});
        if (k % 14 == 0)
            old.push_back({k, flag_deleted, static_cast<std::int32_t>(old.size()) * 12});
    }
    std::string old_bytes;
    for (const Entry& e : old)
        old_bytes += entry_bytes(e.key, e.flag, e.position);
    Files f(old_bytes);

    // The keys where one read of the merge ends and the next begins.
    const std::size_t per_read = 256 * 1024 / 9;
    // A read of 256 KiB takes 262,144 / 9 = 29,127 whole entries, so the last three keys equal
    // entries 29,126, 29,127 and 58,254, at the edges. The first four lie below, at and above the
    // ends of the old index.
    std::vector<std::int32_t> keys = {-5,
                                      old.front().key,
                                      old.back().key,
                                      old.back().key + 1,
                                      old[per_read - 1].key,
                                      old[per_read].key,
                                      old[2 * per_read].key};
    while (keys.size() < 100)
        keys.push_back(std::uniform_int_distribution<std::int32_t>(-10, old.back().key + 10)(rng));
    ASSERT_TRUE(f.index.allocate_buffer(100).succeeded());
    std::vector<Entry> fresh;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        f.index.add_entry(key_of(keys[i]).data(), 1'000'000 + static_cast<std::int32_t>(i));
        fresh.push_back({keys[i], flag_live, 1'000'000 + static_cast<std::int32_t>(i)});
    }
    // The third new entry is deleted within the flow.
    IndexEntry e;
    // Built by hand to match the third entry added, by key and position. The old index holds the
    // same key, so the position is what tells the two apart.
    e.set(numeric, key_of(keys[2]).data(), flag_live, 1'000'002);
    ASSERT_TRUE(f.index.mark_deleted(e).succeeded());
    fresh[2].flag = flag_deleted;

    // The live flag 32 is below the deleted flag 255, so ordering by flag puts live first; the
    // stable sort keeps equal entries in the order they were added.
    std::stable_sort(fresh.begin(), fresh.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.flag < b.flag;
    });
    std::string want;
    std::size_t i = 0, j = 0;
    while (i < fresh.size() || j < old.size()) {
        // The <= sends a new entry out before old ones with the same key; once one side has run
        // out, the other is taken to its end.
        const bool take_new = j == old.size() || (i < fresh.size() && fresh[i].key <= old[j].key);
        const Entry& next = take_new ? fresh[i++] : old[j++];
        want += entry_bytes(next.key, next.flag, next.position);
    }
    ASSERT_TRUE(f.index.merge_index(f.names).succeeded());
    const std::string got = f.index_file();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t at = 0; at < got.size(); at += 9)
        ASSERT_EQ(got.substr(at, 9), want.substr(at, 9)) << "entry " << at / 9;
}

TEST(RecordIndex, NothingAddedLeavesTheIndexAlone) {
    Files f(index_of({{1, 32, 0}}));
    ASSERT_TRUE(f.index.allocate_buffer(100).succeeded());
    ASSERT_TRUE(f.index.merge_index(f.names).succeeded());
    // With an empty buffer the merge succeeds without rewriting, so the index stays open, unlike
    // after a merge that had something to add.
    EXPECT_NE(f.state.index_handle, 0);
    EXPECT_FALSE(f.temp_exists());
}

TEST(RecordIndex, NoFailedStepOfTheMergeLosesTheOldIndex) {
    const std::string old = index_of({{15, 32, 0}, {25, 32, 12}});
    struct Case {
        FileOp op;
        std::string_view file;
        Message message;
        // The first six failures come before the index is closed, so its handle stays open. From
        // the close of the index on it is 0, even when that close itself fails.
        bool index_closed;
    } cases[] = {
        {FileOp::open, "b:inv00.tmp", msg_open, false},
        {FileOp::seek, "b:inv00.idx", msg_access, false},
        {FileOp::read, "b:inv00.idx", msg_access, false},
        {FileOp::write, "b:inv00.tmp", msg_write, false},
        {FileOp::flush, "b:inv00.tmp", msg_write, false},
        {FileOp::close, "b:inv00.tmp", msg_close, false},
        {FileOp::close, "b:inv00.idx", msg_close, true},
        {FileOp::rename, "b:inv00.tmp", msg_access, true},
    };
    for (const auto& c : cases) {
        Files f(old);
        ASSERT_TRUE(f.index.allocate_buffer(100).succeeded());
        f.index.add_entry(key_of(20).data(), 24);
        set_file_fault_hook(
            [&](FileOp op, std::string_view name) { return op == c.op && name == c.file; });
        EXPECT_EQ(f.index.merge_index(f.names), c.message) << static_cast<int>(c.op) << c.file;
        set_file_fault_hook(nullptr);
        // The old index is replaced only by the rename, so at whichever of these steps the merge
        // stops, its bytes are unchanged and the temp is removed.
        EXPECT_EQ(f.index_file(), old) << static_cast<int>(c.op) << c.file;
        EXPECT_FALSE(f.temp_exists()) << static_cast<int>(c.op) << c.file;
        EXPECT_EQ(f.state.index_handle == 0, c.index_closed);
    }
}

TEST(RecordIndex, MergeStopsWhenTheOldIndexCannotBeReadToItsEnd) {
    // More entries than one read of the merge takes; the second read fails.
    std::string old;
    // 40,000 entries are 360,000 bytes, more than the 262,144 of one read, so the merge has to
    // read the index twice.
    for (int k = 0; k < 40000; ++k)
        old += entry_bytes(2 * k, flag_live, 12 * k);
    Files f(old);
    ASSERT_TRUE(f.index.allocate_buffer(100).succeeded());
    f.index.add_entry(key_of(7).data(), 120000);
    int reads = 0;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        return op == FileOp::read && name == "b:inv00.idx" && ++reads == 2;
    });
    EXPECT_EQ(f.index.merge_index(f.names), msg_access);
    set_file_fault_hook(nullptr);
    EXPECT_TRUE(f.index_file() == old);
    EXPECT_FALSE(f.temp_exists());
    EXPECT_NE(f.state.index_handle, 0);
}

TEST(RecordIndex, MergeReplacesAnOldTempIndex) {
    Files f(index_of({{1, 32, 0}}));
    // A temp left from an earlier run must be overwritten as a whole; none of its bytes may reach
    // the new index.
    TempDrives::write(f.drives.drive('b') / "inv00.tmp", "leftover garbage");
    ASSERT_TRUE(f.index.allocate_buffer(10).succeeded());
    f.index.add_entry(key_of(2).data(), 12);
    ASSERT_TRUE(f.index.merge_index(f.names).succeeded());
    EXPECT_EQ(f.index_file(), index_of({{1, 32, 0}, {2, 32, 12}}));
}

TEST(RecordIndex, FetchAcceptsOnlyAWholeRecordWithTheKey) {
    std::string records;
    for (int k : {7, 8}) {
        auto kb = key_of(k);
        records += std::string(kb.begin(), kb.end()) + std::string(8, 'r');
    }
    Files f(index_of({{7, 32, 0}, {8, 32, 12}}), records);
    std::array<std::uint8_t, 12> record{};
    // Key 8 at 0 meets record 7; 24 is the end of the file; 6 gives twelve bytes that begin inside
    // record 7, so the key does not match; -12 lies before the file.
    struct Case {
        std::int32_t key, position;
        bool ok;
    } cases[] = {{7, 0, true},   {8, 12, true}, {8, 0, false},
                 {7, 24, false}, {7, 6, false}, {7, -12, false}};
    for (const auto& c : cases) {
        IndexEntry e;
        e.set(numeric, key_of(c.key).data(), flag_live, c.position);
        EXPECT_EQ(f.index.fetch_record(e, record.data()).succeeded(), c.ok)
            << c.key << "@" << c.position;
    }
}

TEST(RecordIndex, ScanGivesLiveEntriesInOrder) {
    Files f(index_of({{1, 32, 0}, {2, 255, 12}, {3, 32, 24}, {3, 255, 36}, {4, 32, 48}}));
    ASSERT_TRUE(f.index.start_scan().succeeded());
    std::vector<std::int32_t> positions;
    IndexEntry e;
    Result step;
    while ((step = f.index.next_live(e)).found())
        positions.push_back(e.position(numeric));
    // The deleted entries at 12 and 36 are passed over, and the scan ends in not found, not in a
    // failure.
    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 24, 48}));
    EXPECT_TRUE(step.not_found());
}

TEST(RecordIndex, ScanToldCutShortByAFailedRead) {
    // More entries than one read of the scan takes; the second read fails.
    std::string contents;
    for (int k = 0; k < 40000; ++k)
        contents += entry_bytes(k, flag_live, 12 * k);
    Files f(contents);
    ASSERT_TRUE(f.index.start_scan().succeeded());
    int reads = 0;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        return op == FileOp::read && name == "b:inv00.idx" && ++reads == 2;
    });
    int live = 0;
    IndexEntry e;
    Result step;
    while ((step = f.index.next_live(e)).found())
        ++live;
    set_file_fault_hook(nullptr);
    // Entries from the first read are still given out; then the scan must end in a failure, since
    // not found would pass a shortened list off as complete.
    EXPECT_GT(live, 0);
    EXPECT_LT(live, 40000);
    EXPECT_TRUE(step.failed());
    EXPECT_EQ(step.message(), msg_access);
}

// The entry-by-entry binary search over the index's bytes in memory, one entry per probe, as
// the search reads the file: what every search must give, with the probes it makes.
struct PlainSearch {
    Result result;
    std::string entry;  // the entry read last
    std::int32_t probe_position;
    int probes;
};
PlainSearch plain_search(const std::string& index, const IndexLayout& l, const std::uint8_t* key) {
    const auto e = static_cast<std::int32_t>(l.entry_size);
    const auto size = static_cast<std::int32_t>(index.size());
    std::int32_t lo = 0, hi = size;
    PlainSearch r{Result::nothing_found(), std::string(l.entry_size, '\0'), -1, 0};
    for (;;) {
        // The middle is taken in whole entries and turned back into bytes: with lo 0 and hi 30, 30
        // / 9 gives 3 entries, the middle is 1 and the probe 9. A torn tail thus cannot shift a
        // probe off the start of an entry.
        std::int32_t probe = ((hi / e - lo / e) / 2 + lo / e) * e;
        ++r.probes;
        if (probe + e > size) return r;
        r.entry = index.substr(static_cast<std::size_t>(probe), l.entry_size);
        r.probe_position = probe;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.entry.data());
        int order = l.compare(bytes, key);
        if (order == 0 && bytes[l.flag_offset] == flag_live) {
            r.result = {};
            return r;
        }
        // An equal key that is deleted falls to the else branch and the search goes lower, where a
        // live entry of that key would be.
        if (order < 0) {
            // The search ends when the probe no longer moves. With keys 1, 2, 3 a search for 4
            // probes 9, 18 and 18 again and stops here; a search for 0 probes 9, 0 and 0 again and
            // stops at the test against hi.
            if (probe == lo) return r;
            lo = probe;
        } else {
            if (probe == hi) return r;
            hi = probe;
        }
    }
}

// Random sorted indexes of numeric and name keys: runs of equal keys (live first, then
// deleted, or deleted only), and keys searched that are present, absent, below the first and
// above the last. Every search gives the plain search's result, entry and probe position, and
// passes the fault hook once per probe as a read, warm or cold.
TEST(RecordIndex, SearchGivesWhatTheEntryByEntrySearchGives) {
    std::mt19937 rng(1986);
    struct Case {
        const IndexLayout* layout;
        int entries;
    } cases[] = {{&numeric, 0},   {&numeric, 1},    {&numeric, 2},     {&numeric, 3},
                 {&numeric, 230}, {&numeric, 5000}, {&numeric, 70000}, {&named, 7},
                 {&named, 3000},  {&named, 60000}};
    for (const Case& c : cases) {
        const IndexLayout& l = *c.layout;
        // Keys 3 apart from 100 on, so that keys between and outside them are absent.
        std::vector<std::array<std::uint8_t, 40>> keys;
        std::string index;
        auto key_bytes = [&](std::int32_t k) {
            std::array<std::uint8_t, 40> b{};
            if (&l == &numeric) {
                auto kb = key_of(k);
                std::copy(kb.begin(), kb.end(), b.begin());
            } else {
                b.fill(' ');
                // Adding 10,000,000 gives every name eight digits, so that the order as text is
                // the order as numbers.
                std::string name = std::to_string(10'000'000 + k);
                std::copy(name.begin(), name.end(), b.begin());
            }
            return b;
        };
        std::int32_t k = 100;
        while (static_cast<int>(index.size() / l.entry_size) < c.entries) {
            const auto key = key_bytes(k);
            // 0 to 6 give one live entry, 7 and 8 a live one followed by one to three deleted, 9
            // only deleted ones.
            const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
            // Mostly one live entry; sometimes live then deleted ones, or deleted ones only.
            const int live = kind == 9 ? 0 : 1;
            const int deleted = kind >= 7 ? std::uniform_int_distribution<int>(1, 3)(rng) : 0;
            for (int i = 0; i < live + deleted; ++i) {
                IndexEntry e;
                // The position is the entry's own offset in the index, so no two entries are alike
                // even in a run of equal keys, and the test can tell which one was found.
                e.set(l, key.data(), i < live ? flag_live : flag_deleted,
                      static_cast<std::int32_t>(index.size()));
                index.append(reinterpret_cast<const char*>(e.bytes.data()), l.entry_size);
            }
            keys.push_back(key);
            k += 3;
        }
        // The last run may go past the wanted count; cutting it off leaves the index sorted and of
        // the exact size.
        index.resize(static_cast<std::size_t>(c.entries) * l.entry_size);
        Files f(index, "", &l);

        // k is now one step past the last key, so in a filled index these are keys below the
        // first, the first, the last (k - 3), one just above it and two further out.
        std::vector<std::int32_t> searched = {0, 99, 100, k - 3, k - 2, k, k + 1000};
        for (int i = 0; i < 400; ++i)
            searched.push_back(std::uniform_int_distribution<std::int32_t>(90, k + 10)(rng));
        for (int round = 0; round < 2; ++round) {
            for (std::int32_t s : searched) {
                const auto key = key_bytes(s);
                const PlainSearch want = plain_search(index, l, key.data());
                int reads = 0;
                set_file_fault_hook([&](FileOp op, std::string_view) {
                    reads += op == FileOp::read;
                    return false;
                });
                IndexEntry got;
                // plain_search starts from -1 too; without the reset, a search that reads no whole
                // entry could leave the position of the search before.
                f.state.probe_position = -1;
                const Result result = f.index.search_index(key.data(), got);
                set_file_fault_hook(nullptr);
                SCOPED_TRACE(testing::Message() << c.entries << " entries, key " << s);
                ASSERT_EQ(result, want.result);
                EXPECT_EQ(f.state.probe_position, want.probe_position);
                if (want.probe_position >= 0) {
                    EXPECT_EQ(
                        std::string(reinterpret_cast<const char*>(got.bytes.data()), l.entry_size),
                        want.entry);
                }
                // The hook is called once per probe even when the bytes are already in memory, so
                // injected faults reach warm searches too.
                EXPECT_EQ(reads, want.probes);
            }
        }
    }
}

// What the file layer keeps of an open index is dropped whenever the index changes: a delete
// written back, a merge with the reopened index, a copy written over it through another handle.
TEST(RecordIndex, SearchSeesEveryChangeOfTheIndex) {
    std::string contents;
    for (int i = 0; i < 20000; ++i)
        contents += entry_bytes(2 * i, flag_live, 12 * i);
    Files f(contents);
    std::mt19937 rng(7);
    auto warm = [&] {
        for (int i = 0; i < 300; ++i)
            static_cast<void>(f.search(2 * std::uniform_int_distribution<int>(0, 19999)(rng)));
    };
    warm();
    IndexEntry e;
    ASSERT_TRUE((f.index.search_index(key_of(20000).data(), e)).found());
    ASSERT_TRUE(f.index.mark_deleted(e).succeeded());
    EXPECT_TRUE((f.search(20000)).not_found()) << "the delete is seen";

    warm();
    ASSERT_TRUE(f.index.allocate_buffer(10).succeeded());
    f.index.add_entry(key_of(20001).data(), 999);
    ASSERT_TRUE(f.index.merge_index(f.names).succeeded());
    f.reopen();
    ASSERT_TRUE((f.index.search_index(key_of(20001).data(), e)).found()) << "merged";
    EXPECT_EQ(e.position(numeric), 999);
    static_cast<void>(f.index.release_buffer());

    // Another handle writes a different index of the same size over it.
    warm();
    // 20,001 entries, as many as after the merge, but with odd keys only: the size cannot give the
    // change away, and f is not measured again.
    std::string shifted;
    for (int i = 0; i < 20001; ++i)
        shifted += entry_bytes(2 * i + 1, flag_live, 12 * i);
    Handle other = file_open("b:inv00.idx", "w");
    ASSERT_NE(other, 0);
    ASSERT_EQ(file_write(shifted.data(), 1, shifted.size(), other), shifted.size());
    ASSERT_EQ(file_close(other), 0);
    EXPECT_TRUE((f.search(2 * 5000)).not_found());
    EXPECT_TRUE((f.search(2 * 5000 + 1)).found());

    // Closed and opened again (the handle number comes back) after a change from outside.
    warm();
    ASSERT_EQ(file_close(f.state.index_handle), 0);
    f.state.index_handle = 0;
    TempDrives::write(f.drives.drive('b') / "inv00.idx", contents);
    f.reopen();
    EXPECT_TRUE((f.search(2 * 5000)).found());
    EXPECT_TRUE((f.search(2 * 5000 + 1)).not_found());
}

// Read system calls this process has made so far, or the bytes they read.
long read_count(const char* field) {
    // Linux's figures for the whole process: each line is a field name with its colon, then the
    // number, and stol skips the blank between them.
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    ADD_FAILURE() << "no " << field << " in /proc/self/io";
    return 0;
}
long read_calls() {
    return read_count("syscr:");
}
long bytes_read() {
    return read_count("rchar:");
}

// Measuring the index reads a small part of it. Right after, each lookup of a new key reads
// one stretch of the index from the file, and a lookup into a stretch read before reads one
// block. Deletes written through another handle are seen at once, and the searches still give
// what the plain search over the file's bytes gives.
TEST(RecordIndex, LookupsReadTheIndexAboutOnceFromTheFirstOne) {
    constexpr int count = 200'000;
    std::string contents;
    for (int i = 0; i < count; ++i)
        contents += entry_bytes(2 * i, flag_live, 12 * i);
    Files f(contents);
    ASSERT_EQ(file_close(f.state.index_handle), 0);
    f.state.index_handle = 0;
    const long opening = bytes_read();
    f.reopen();
    // The index is 1,800,000 bytes, so opening and measuring must read less than 18,000.
    EXPECT_LT(bytes_read() - opening, static_cast<long>(contents.size() / 100));
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, count - 1);

    // Counts system calls, not hook calls: a search among 200,000 entries makes up to about 18
    // probes, so 100 lookups within 102 reads means most probes were answered from memory. Taking
    // the count reads /proc, and those reads are in the total too.
    long reads = read_calls();
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(f.search(2 * pick(rng)).found());
    reads = read_calls() - reads;
    EXPECT_LE(reads, 100 + 2) << "about one read per lookup";

    // Every stretch read once, each lookup reads one block.
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(f.search(2 * pick(rng)).found());
    reads = read_calls();
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(f.search(2 * pick(rng)).found());
    reads = read_calls() - reads;
    EXPECT_LE(reads, 100 + 2) << "about one read per warm lookup";

    // A second program's view of the same index deletes entries through its own handle.
    StateRecord other_state;
    other_state.index_handle = file_open("b:inv00.idx", "r");
    ASSERT_NE(other_state.index_handle, 0);
    RecordIndex other(numeric, other_state);
    ASSERT_TRUE(other.measure_index().succeeded());
    for (int round = 0; round < 200; ++round) {
        const int k = 2 * pick(rng);
        IndexEntry e;
        if (other.search_index(key_of(k).data(), e).found()) {
            ASSERT_TRUE(other.mark_deleted(e).succeeded());
            // Keeps the copy in step with the file: the flag is the byte at offset 4 of the entry
            // the search stopped on.
            contents[static_cast<std::size_t>(other_state.probe_position) + 4] =
                static_cast<char>(flag_deleted);
        }
        // The key just deleted, its odd neighbour that is absent, a random one, the first and last
        // keys, and one beyond each end.
        for (const int s : {k, k + 1, 2 * pick(rng), 0, 2 * (count - 1), -5, 2 * count}) {
            const PlainSearch want = plain_search(contents, numeric, key_of(s).data());
            IndexEntry got;
            ASSERT_EQ(f.index.search_index(key_of(s).data(), got), want.result) << s;
            EXPECT_EQ(f.state.probe_position, want.probe_position) << s;
        }
    }
    ASSERT_EQ(file_close(other_state.index_handle), 0);
    EXPECT_EQ(f.index_file(), contents);
}

// A read that fails on a warm index is still the access failure, wherever the probe lies.
TEST(RecordIndex, FailedReadOfAWarmIndexIsAFailure) {
    std::string contents;
    for (int i = 0; i < 20000; ++i)
        contents += entry_bytes(2 * i, flag_live, 12 * i);
    Files f(contents);
    for (int i = 0; i < 2000; ++i)
        static_cast<void>(f.search(2 * i * 10));
    for (FileOp failing : {FileOp::seek, FileOp::read}) {
        // Key 1554 is entry 777; halving 20,000 entries probes 10000, 5000, 2500, 1250, 625 and so
        // on to 776, 778 and 777, the 14th. The three numbers thus fail the first probe, one on
        // the way and the one that would find the key.
        for (int nth : {1, 5, 14}) {
            int ops = 0;
            set_file_fault_hook(
                [&](FileOp op, std::string_view) { return op == failing && ++ops == nth; });
            EXPECT_TRUE((f.search(2 * 777)).failed()) << nth;
            set_file_fault_hook(nullptr);
        }
    }
}

TEST(RecordIndex, BufferAllocationCanFailAndReleaseReportsNoBuffer) {
    Files f;
    // Allocations fail while the hook returns true. The failed call leaves no buffer, so the
    // release that follows reports an error.
    set_memory_fault_hook([](std::size_t) { return true; });
    EXPECT_EQ(f.index.allocate_buffer(100), Result{msg_allocate});
    set_memory_fault_hook(nullptr);
    EXPECT_EQ(f.index.release_buffer(), Result{msg_deallocate});
    EXPECT_TRUE(f.index.allocate_buffer(100).succeeded());
    EXPECT_TRUE(f.index.release_buffer().succeeded());
}

TEST(RecordIndex, NameKeysSortAsUnsignedBytes) {
    Files f("", "", &named);
    ASSERT_TRUE(f.index.allocate_buffer(50).succeeded());
    // The string is split after \xe9 because c is a hex digit too and would be read as part of the
    // escape.
    const char* names[] = {"apple", "Zebra", "Apple",
                           "\xe9"
                           "clair",
                           "Apple pie"};
    int position = 0;
    for (const char* n : names) {
        std::array<std::uint8_t, 35> key{};
        // Padded with blanks, Apple comes before Apple pie, as a blank is lower than the p at the
        // same place.
        key.fill(' ');
        std::memcpy(key.data(), n, std::strlen(n));
        f.index.add_entry(key.data(), position);
        position += 50;
    }
    ASSERT_TRUE(f.index.merge_index(f.names).succeeded());
    std::string file = f.index_file();
    ASSERT_EQ(file.size(), 200u);
    std::vector<std::string> order;
    for (std::size_t i = 0; i < file.size(); i += 40) {
        std::string name = file.substr(i, 35);
        order.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
        EXPECT_EQ(file[i + 35], ' ');
    }
    // As unsigned bytes A (41) comes before Z (5a), a (61) and e9; as a signed value e9 would be
    // negative and come first.
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "Apple pie", "Zebra", "apple",
                                               "\xe9"
                                               "clair"}));
}

}  // namespace
}  // namespace md
