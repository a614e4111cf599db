// The B-tree name store through a small test program's tables: 200-byte records named by
// their first 30 bytes. Record files are checked byte for byte, indexes through the B-tree
// package (walk order and record numbers), and file failures through the fault hook.
#include "storage/btree_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::TempDrives;

constexpr std::size_t size = 200;
constexpr std::uint16_t key_length = 30;

// A record: the name blank-filled to 30, then a tag so records of one name differ.
std::string record_of(std::string_view name, char tag = '.') {
    std::string r(name);
    r.resize(key_length, ' ');
    r.resize(size, tag);
    return r;
}
std::string deleted(std::string r) {
    r[0] = '\x01';
    return r;
}
std::string name30(std::string_view name) {
    std::string n(name);
    n.resize(key_length, ' ');
    return n;
}

struct Entry {
    std::string key;
    int number;
    bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.key << ", " << e.number << "}";
}
Entry entry(std::string_view name, int number) {
    return {name30(name), number};
}

// Walks an index file with a package of its own: every entry in key order, or the error
// that stopped the walk before its end.
std::vector<Entry> walk_index(const std::string& name, int* error = nullptr) {
    BtreePackage package;
    IndexOperation op;
    op.operation = btree_operation::open;
    op.file_name = name;
    std::vector<Entry> out;
    if (int e = package.call(op); e != 0) {
        if (error) *error = e;
        return out;
    }
    const std::uint16_t number = op.index_number;
    std::uint16_t record = 0;
    for (;;) {
        IndexOperation next;
        next.operation = btree_operation::next;
        next.index_number = number;
        next.record_number = record;
        int e = package.call(next);
        if (e != 0) {
            if (error) *error = e == btree_error::not_found ? 0 : e;
            break;
        }
        out.push_back({std::string(next.key_text()), next.record_number});
        record = 1;
    }
    IndexOperation close;
    close.operation = btree_operation::close;
    close.index_number = number;
    package.call(close);
    return out;
}

// Fails the nth call (1-based) of one operation on one file.
struct Fault {
    FileOp op;
    std::string name;
    int nth = 1;
};
class FaultHook {
  public:
    explicit FaultHook(Fault f) : fault_(std::move(f)) {
        set_file_fault_hook([this](FileOp op, std::string_view name) {
            if (op != fault_.op || name != fault_.name) return false;
            return ++seen_ == fault_.nth;
        });
    }
    ~FaultHook() { set_file_fault_hook(nullptr); }
    bool fired() const { return seen_ >= fault_.nth; }

  private:
    Fault fault_;
    int seen_ = 0;
};

struct StoreTest : ::testing::Test {
    TempDrives drives;
    BtreePackage package;
    StateRecord state;
    BtreeNameStore store{package, state,
                         BtreeNameFiles{"b:adr00.dat", "b:adr00.idx", "b:temp.dat", "b:temp.idx"},
                         size, key_length};
    std::filesystem::path records_path = drives.drive('b') / "adr00.dat";
    std::filesystem::path index_path = drives.drive('b') / "adr00.idx";

    void TearDown() override { static_cast<void>(store.close()); }

    std::string records() const { return TempDrives::read(records_path); }
    std::vector<Entry> index() {
        // The package writes its header at close; walk a closed index.
        EXPECT_TRUE(store.close().succeeded());
        auto entries = walk_index("b:adr00.idx");
        EXPECT_TRUE(store.open().succeeded());
        return entries;
    }
    void add(const std::string& record) {
        auto bytes = std::vector<std::uint8_t>(record.begin(), record.end());
        ASSERT_TRUE(store.append(bytes).succeeded());
    }
    // Every record a query offers: number and the record's bytes.
    std::vector<std::pair<int, std::string>> offered(Query query, Result* last = nullptr) {
        auto cursor = store.find(query);
        std::vector<std::pair<int, std::string>> out;
        std::vector<std::uint8_t> buffer(size);
        Match match;
        Result step;
        while ((step = cursor->next(match, buffer)).found()) {
            EXPECT_EQ(match.position, static_cast<std::int32_t>((match.number - 1) * size));
            out.emplace_back(match.number, std::string(buffer.begin(), buffer.end()));
        }
        if (last) *last = step;
        return out;
    }
    Query substring(std::string_view text) {
        return Query{.kind = Query::Kind::substring, .key = std::string(text)};
    }
    Result in_use(std::string_view name) {
        std::string r = record_of(name);
        return store.key_in_use(std::vector<std::uint8_t>(r.begin(), r.end()));
    }
};

TEST_F(StoreTest, AppendsAtWholeRecordsAndIndexesTheNameWithTheRecordNumber) {
    ASSERT_TRUE(store.open().succeeded());
    add(record_of("SMITH, JOHN", 'a'));
    add(record_of("ADAMS, SMITH", 'b'));
    add(record_of("SMITH, JOHN", 'c'));
    EXPECT_EQ(records(), record_of("SMITH, JOHN", 'a') + record_of("ADAMS, SMITH", 'b') +
                             record_of("SMITH, JOHN", 'c'));
    // Equal names newest first.
    EXPECT_EQ(index(), (std::vector<Entry>{entry("ADAMS, SMITH", 2), entry("SMITH, JOHN", 3),
                                           entry("SMITH, JOHN", 1)}));

    // A short record left at the end by a failed write is written over.
    static_cast<void>(store.close());
    TempDrives::write(records_path, records() + "partial");
    ASSERT_TRUE(store.open().succeeded());
    AppendSlot slot = store.next_slot();
    EXPECT_EQ(slot.position, 600);
    EXPECT_EQ(slot.number, 4u);
    add(record_of("JONES", 'd'));
    EXPECT_EQ(records().size(), 800u);
    EXPECT_EQ(records().substr(600), record_of("JONES", 'd'));
}

TEST_F(StoreTest, RefusesTheRecordBeyondNumber65535BeforeWritingAnything) {
    ASSERT_TRUE(store.open().succeeded());
    ASSERT_TRUE(store.close().succeeded());
    std::filesystem::resize_file(records_path, 65535 * size);
    ASSERT_TRUE(store.open().succeeded());
    const auto index_before = TempDrives::read(index_path);
    AppendSlot slot = store.next_slot();
    EXPECT_TRUE(slot.full);
    EXPECT_EQ(slot.number, 65536u);
    std::string r = record_of("LAST");
    EXPECT_TRUE(store.append(std::vector<std::uint8_t>(r.begin(), r.end())).failed());
    EXPECT_EQ(std::filesystem::file_size(records_path), 65535u * size);
    EXPECT_EQ(TempDrives::read(index_path), index_before);
}

TEST_F(StoreTest, KeyInUseLooksOnlyAtLiveRecordsOfThatName) {
    ASSERT_TRUE(store.open().succeeded());
    add(record_of("JOHN SMITH", 'a'));
    EXPECT_TRUE((in_use("JOHN SMITH")).found());
    EXPECT_TRUE((in_use("John Smith")).not_found());
    EXPECT_TRUE((in_use("JOHN SMIT")).not_found());

    std::vector<std::uint8_t> buffer(size);
    auto cursor = store.find(Query{.kind = Query::Kind::key, .key = name30("JOHN SMITH")});
    Match match;
    ASSERT_TRUE(cursor->next(match, buffer).found());
    ASSERT_TRUE(store.mark_deleted(match, buffer).succeeded());
    EXPECT_EQ(records(), deleted(record_of("JOHN SMITH", 'a')));
    EXPECT_TRUE((in_use("JOHN SMITH")).not_found());

    // The newer record of the name is live: found behind the deleted one.
    add(record_of("JOHN SMITH", 'b'));
    add(record_of("JOHN SMITH", 'c'));
    EXPECT_TRUE((in_use("JOHN SMITH")).found());

    FaultHook fault({FileOp::read, "b:adr00.dat"});
    EXPECT_TRUE((in_use("JOHN SMITH")).failed());
    EXPECT_FALSE(store.index_damaged());  // only a record could not be read
}

TEST_F(StoreTest, NameSearchWalksInKeyOrderMatchingAnywhereInsideTheKey) {
    ASSERT_TRUE(store.open().succeeded());
    add(record_of("SMITH, JOHN"));
    add(record_of("JONES"));
    add(record_of("ADAMS, SMITH"));
    add(record_of("SMITHSON, ANN"));
    add(record_of("smith, al"));

    auto numbers = [&](Query q) {
        std::vector<int> n;
        for (auto& [number, bytes] : offered(q)) {
            n.push_back(number);
            EXPECT_EQ(bytes, records().substr((number - 1) * size, size));
        }
        return n;
    };
    EXPECT_EQ(numbers(substring("SMITH")), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(numbers(substring("Smith")), (std::vector<int>{}));
    EXPECT_EQ(numbers(substring(", ")), (std::vector<int>{3, 1, 4, 5}));
    // A blank matches only a blank, and the text may reach the key's last position.
    EXPECT_EQ(numbers(substring("N ")), (std::vector<int>{1, 4}));
    EXPECT_EQ(numbers(substring("S ")), (std::vector<int>{2}));
    EXPECT_EQ(numbers(Query{.kind = Query::Kind::all}), (std::vector<int>{3, 2, 1, 4, 5}));
}

TEST_F(StoreTest, SearchPassesOverDeletedRecordsAndRecordsOfAnotherName) {
    ASSERT_TRUE(store.open().succeeded());
    add(record_of("ANNA"));
    add(record_of("BERT"));
    add(record_of("CARL"));
    std::vector<std::uint8_t> buffer(size);
    Match match;
    auto cursor = store.find(substring("BERT"));
    ASSERT_TRUE(cursor->next(match, buffer).found());
    ASSERT_TRUE(store.mark_deleted(match, buffer).succeeded());

    auto search = store.find(substring("BERT"));
    EXPECT_TRUE(search->next(match, buffer).not_found());
    // The entry matched although nothing was offered: no "not found" for it.
    EXPECT_TRUE(search->passed_over_any());
    auto none = store.find(substring("DORA"));
    EXPECT_TRUE(none->next(match, buffer).not_found());
    EXPECT_FALSE(none->passed_over_any());

    // Entries that do not fit the record file (an index left from a compress stopped between
    // its renames): ZED's says 1 (ANNA), DORA's says 9 (beyond the file). Neither record is
    // offered under them, and neither name is taken by them.
    for (auto [name, number] : {std::pair{"ZED", 1}, std::pair{"DORA", 9}}) {
        IndexOperation insert;
        insert.operation = btree_operation::insert;
        insert.index_number = state.btree_index;
        insert.set_key(name30(name));
        insert.record_number = static_cast<std::uint16_t>(number);
        ASSERT_EQ(package.call(insert), 0);
    }
    auto names = [&] {
        std::vector<std::string> shown;
        for (auto& [number, bytes] : offered(Query{.kind = Query::Kind::all}))
            shown.push_back(bytes.substr(0, 4) + std::to_string(number));
        return shown;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"ANNA1", "CARL3"}));
    EXPECT_TRUE((in_use("ZED")).not_found());
    EXPECT_TRUE((in_use("DORA")).not_found());

    // The record file replaced under the index: at the next open the records that no entry
    // of their own name reaches are indexed again.
    static_cast<void>(store.close());
    TempDrives::write(records_path, record_of("CARL") + record_of("ANNA"));
    ASSERT_TRUE(store.open().succeeded());
    EXPECT_EQ(names(), (std::vector<std::string>{"ANNA2", "CARL1"}));
    EXPECT_TRUE((in_use("ANNA")).found());
    EXPECT_TRUE((in_use("BERT")).not_found());
    EXPECT_TRUE((in_use("ZED")).not_found());
}

TEST_F(StoreTest, OpenIndexesLiveRecordsThatNoEntryReaches) {
    ASSERT_TRUE(store.open().succeeded());
    add(record_of("ANNA"));
    static_cast<void>(store.close());
    // BERT's record is written; its entry is not (a kill between the two).
    TempDrives::write(records_path, records() + record_of("BERT"));
    ASSERT_TRUE(store.open().succeeded());
    add(record_of("CARL"));
    EXPECT_EQ(index(), (std::vector<Entry>{entry("ANNA", 1), entry("BERT", 2), entry("CARL", 3)}));
    EXPECT_TRUE(in_use("BERT").found());
    // An index that already reaches every record is left as it was.
    static_cast<void>(store.close());
    const std::string before = TempDrives::read(index_path);
    ASSERT_TRUE(store.open().succeeded());
    static_cast<void>(store.close());
    EXPECT_EQ(TempDrives::read(index_path), before);
}

TEST_F(StoreTest, RewriteAndDeleteWriteInPlaceAndReportTheirFailures) {
    ASSERT_TRUE(store.open().succeeded());
    for (int i = 0; i < 330; ++i)
        add(record_of("P" + std::to_string(i)));
    std::vector<std::uint8_t> buffer(size);
    Match match;
    auto cursor = store.find(Query{.kind = Query::Kind::key, .key = name30("P329")});
    ASSERT_TRUE(cursor->next(match, buffer).found());
    EXPECT_EQ(match.number, 330u);
    EXPECT_EQ(match.position, 65800);

    std::string changed = record_of("P329", 'x');
    ASSERT_TRUE(store.rewrite(match, std::vector<std::uint8_t>(changed.begin(), changed.end()))
                    .succeeded());
    EXPECT_EQ(records().substr(65800), changed);
    EXPECT_EQ(records().size(), 330u * size);
    buffer.assign(changed.begin(), changed.end());

    {
        FaultHook fault({FileOp::seek, "b:adr00.dat"});
        EXPECT_EQ(store.rewrite(match, buffer), msg_access);
    }
    {
        FaultHook fault({FileOp::write, "b:adr00.dat"});
        EXPECT_EQ(store.rewrite(match, buffer), msg_write);
    }
    for (FileOp op : {FileOp::seek, FileOp::write}) {
        FaultHook fault({op, "b:adr00.dat"});
        EXPECT_EQ(store.mark_deleted(match, buffer), msg_access);
    }
    EXPECT_EQ(records().substr(65800), changed);
    ASSERT_TRUE(store.mark_deleted(match, buffer).succeeded());
    EXPECT_EQ(records().substr(65800), deleted(changed));
}

TEST_F(StoreTest, AppendFailuresShowTheirMessagesAndWriteNothingAfterTheRecord) {
    ASSERT_TRUE(store.open().succeeded());
    add(record_of("ANNA"));
    std::string r = record_of("BERT");
    std::vector<std::uint8_t> bytes(r.begin(), r.end());
    {
        FaultHook fault({FileOp::seek, "b:adr00.dat"});
        EXPECT_EQ(store.append(bytes), msg_access);
    }
    {
        FaultHook fault({FileOp::write, "b:adr00.dat"});
        EXPECT_EQ(store.append(bytes), msg_write);
    }
    EXPECT_EQ(records(), record_of("ANNA"));
    {
        // The record is written; its entry cannot be. The index is built again at once, with
        // the record's entry.
        FaultHook fault({FileOp::write, "b:adr00.idx"});
        EXPECT_EQ(store.append(bytes), msg_write);
    }
    EXPECT_EQ(records(), record_of("ANNA") + r);
    EXPECT_EQ(index(), (std::vector<Entry>{entry("ANNA", 1), entry("BERT", 2)}));
    {
        // An entry that cannot be added for a reason that is not a write (a block of its
        // path cannot be read) keeps the memory message.
        std::string c = record_of("CARL");
        FaultHook fault({FileOp::read, "b:adr00.idx"});
        EXPECT_EQ(store.append(std::vector<std::uint8_t>(c.begin(), c.end())), msg_memory_full);
        EXPECT_TRUE(fault.fired());
    }
    EXPECT_EQ(index(), (std::vector<Entry>{entry("ANNA", 1), entry("BERT", 2), entry("CARL", 3)}));
}

TEST_F(StoreTest, OpenBuildsAMissingIndexFromTheLiveRecords) {
    TempDrives::write(records_path,
                      record_of("BERT") + deleted(record_of("ANNA")) + record_of("ANNA") + "short");
    ASSERT_TRUE(store.open().succeeded());
    EXPECT_TRUE(std::filesystem::exists(index_path));
    EXPECT_FALSE(std::filesystem::exists(drives.drive('b') / "temp.idx"));
    EXPECT_EQ(index(), (std::vector<Entry>{entry("ANNA", 3), entry("BERT", 1)}));

    // An empty record file gets an empty index.
    static_cast<void>(store.close());
    std::filesystem::remove(records_path);
    std::filesystem::remove(index_path);
    ASSERT_TRUE(store.open().succeeded());
    EXPECT_EQ(index(), (std::vector<Entry>{}));
    EXPECT_EQ(TempDrives::read(index_path).size(), 1024u);

    // A rebuild that fails leaves no index and says so.
    static_cast<void>(store.close());
    std::filesystem::remove(index_path);
    TempDrives::write(records_path, record_of("BERT"));
    {
        FaultHook fault({FileOp::rename, "b:temp.idx"});
        EXPECT_EQ(store.open(), msg_open);
    }
    EXPECT_FALSE(std::filesystem::exists(index_path));
    EXPECT_FALSE(std::filesystem::exists(drives.drive('b') / "temp.idx"));
}

TEST_F(StoreTest, ADamagedIndexGivesTheAccessMessage) {
    ASSERT_TRUE(store.open().succeeded());
    for (int i = 0; i < 40; ++i)
        add(record_of("N" + std::to_string(i)));
    static_cast<void>(store.close());
    // Damage every node but the header: the root cannot be read, the index cannot be opened.
    std::string idx = TempDrives::read(index_path);
    std::string damaged = idx;
    for (std::size_t b = 512; b < damaged.size(); b += 512)
        damaged[b + 511] = 'Q';
    TempDrives::write(index_path, damaged);
    ASSERT_TRUE(store.open().succeeded());  // rebuilt from the records
    EXPECT_EQ(index().size(), 40u);
    static_cast<void>(store.close());

    // A damaged leaf below a good root: the walk stops with a failure, never a hang.
    idx = TempDrives::read(index_path);
    for (std::size_t b = 512; b < idx.size(); b += 512)
        if (idx[b + 511] == 'Y') {
            idx[b + 511] = 'Q';
            break;
        }
    TempDrives::write(index_path, idx);
    ASSERT_TRUE(store.open().succeeded());
    Result last;
    offered(Query{.kind = Query::Kind::all}, &last);
    EXPECT_TRUE(last.failed());
    EXPECT_EQ(last.message(), msg_access);
    // The names in the damaged leaf cannot be looked up for ADD either: the index says so.
    EXPECT_TRUE((in_use("N0")).failed());
    EXPECT_TRUE(store.index_damaged());
}

TEST_F(StoreTest, IndexFilesOfRandomBytesNeverCrashOrHang) {
    std::string records;
    for (int i = 0; i < 30; ++i)
        records += record_of("R" + std::to_string(i));
    std::mt19937 rng(10);
    std::vector<std::uint8_t> buffer(size);
    for (int round = 0; round < 40; ++round) {
        static_cast<void>(store.close());
        TempDrives::write(records_path, records);
        // A good header over random nodes, or random bytes throughout.
        std::string idx(512 * (1 + rng() % 6), '\0');
        for (char& c : idx)
            c = static_cast<char>(rng() % 4 == 0 ? 0 : rng());
        if (round % 2 == 0) {
            idx[0] = 1, idx[1] = 0, idx[2] = 30, idx[3] = 0;
            idx[4] = static_cast<char>(idx.size() / 512 - 1), idx[5] = 0;
        }
        TempDrives::write(index_path, idx);
        if (store.open().failed()) continue;
        for (Query q : {Query{.kind = Query::Kind::all}, substring("R1"),
                        Query{.kind = Query::Kind::key, .key = name30("R7")}}) {
            auto cursor = store.find(q);
            Match match;
            int steps = 0;
            while (cursor->next(match, buffer).found() && ++steps < 1000) {
                // Whatever the index holds, a record is offered only under its own name.
                const std::string name(buffer.begin(), buffer.begin() + key_length);
                EXPECT_EQ(records.substr((match.number - 1) * size, size),
                          std::string(buffer.begin(), buffer.end()));
                if (q.kind == Query::Kind::key) {
                    EXPECT_EQ(name, q.key);
                } else if (q.kind == Query::Kind::substring) {
                    EXPECT_NE(name.find(q.key), name.npos);
                }
            }
            EXPECT_LT(steps, 1000);
        }
        static_cast<void>(in_use("R3"));
    }
}

// ---- compress in place ----

struct CompressTest : StoreTest {
    std::string before_records, before_index;
    const std::string after_records =
        record_of("EVE", '1') + record_of("ANNA", '3') + record_of("CARL", '5');
    const std::vector<Entry> after_index = {entry("ANNA", 2), entry("CARL", 3), entry("EVE", 1)};

    void SetUp() override {
        TempDrives::write(records_path, record_of("EVE", '1') + deleted(record_of("BERT", '2')) +
                                            record_of("ANNA", '3') +
                                            deleted(record_of("DORA", '4')) +
                                            record_of("CARL", '5'));
        ASSERT_TRUE(store.open().succeeded());
        ASSERT_TRUE(store.close().succeeded());
        before_records = records();
        before_index = TempDrives::read(index_path);
        ASSERT_TRUE(store.open().succeeded());
    }
    bool scratch_left() const {
        return std::filesystem::exists(drives.drive('b') / "temp.dat") ||
               std::filesystem::exists(drives.drive('b') / "temp.idx");
    }
};

TEST_F(CompressTest, DropsDeletedRecordsAndNumbersTheRestFromOne) {
    CompressResult result = store.compress_in_place();
    ASSERT_TRUE(result.outcome.succeeded());
    EXPECT_EQ(result.copied, 3u);
    EXPECT_TRUE(store.is_open());
    EXPECT_EQ(records(), after_records);
    EXPECT_EQ(index(), after_index);
    EXPECT_FALSE(scratch_left());

    // An empty record file gives an empty record file and an empty index.
    static_cast<void>(store.close());
    TempDrives::write(records_path, "");
    std::filesystem::remove(index_path);
    ASSERT_TRUE(store.open().succeeded());
    ASSERT_TRUE(store.compress_in_place().outcome.succeeded());
    EXPECT_EQ(records(), "");
    EXPECT_EQ(index(), (std::vector<Entry>{}));
}

TEST_F(CompressTest, ScratchFilesOfACompressEndedHalfwayAreRemovedAtTheNextOpen) {
    // A compress killed in the middle of its copy: both scratch files half written.
    static_cast<void>(store.close());
    TempDrives::write(drives.drive('b') / "temp.dat", after_records.substr(0, 300));
    TempDrives::write(drives.drive('b') / "temp.idx", before_index.substr(0, 700));
    ASSERT_TRUE(store.open().succeeded());
    EXPECT_FALSE(scratch_left());
    EXPECT_EQ(records(), before_records);
    EXPECT_EQ(TempDrives::read(index_path), before_index);
    EXPECT_EQ(offered(Query{.kind = Query::Kind::all}).size(), 3u);

    // Beside an empty record file the scratch record file may hold the only copy of the
    // records: it stays.
    static_cast<void>(store.close());
    TempDrives::write(records_path, "");
    std::filesystem::remove(index_path);
    TempDrives::write(drives.drive('b') / "temp.dat", after_records);
    ASSERT_TRUE(store.open().succeeded());
    EXPECT_EQ(TempDrives::read(drives.drive('b') / "temp.dat"), after_records);
}

// The index a compress in place writes, and the one the open builds for a record file whose
// index is missing, are byte for byte the files that the same inserts one at a time give:
// random names (many equal ones) over several levels, every seventh record deleted.
TEST_F(StoreTest, BuiltIndexesAreTheFilesOfTheSameInsertsOneAtATime) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> letter('A', 'E');
    std::string contents;
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string name(static_cast<std::size_t>(length(rng)), ' ');
        for (char& c : name)
            c = static_cast<char>(letter(rng));
        names.push_back(name30(name));
        contents += i % 7 == 6 ? deleted(record_of(name)) : record_of(name);
    }
    // One insert at a time, numbered by position (renumber) or by the record's own number.
    auto one_at_a_time = [&](bool renumber) {
        BtreePackage one;
        IndexOperation op;
        op.operation = btree_operation::create;
        op.file_name = "b:one.idx";
        op.key_length = key_length;
        EXPECT_EQ(one.call(op), 0);
        int copied = 0;
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
            if (i % 7 == 6) continue;
            IndexOperation ins;
            ins.operation = btree_operation::insert;
            ins.index_number = op.index_number;
            ins.set_key(names[static_cast<std::size_t>(i)]);
            ins.record_number = static_cast<std::uint16_t>(renumber ? ++copied : i + 1);
            EXPECT_EQ(one.call(ins), 0);
        }
        op.operation = btree_operation::close;
        EXPECT_EQ(one.call(op), 0);
        return TempDrives::read(drives.drive('b') / "one.idx");
    };

    TempDrives::write(records_path, contents);
    ASSERT_TRUE(store.open().succeeded());
    ASSERT_TRUE(store.close().succeeded());
    EXPECT_TRUE(TempDrives::read(index_path) == one_at_a_time(false)) << "rebuilt at open";

    ASSERT_TRUE(store.open().succeeded());
    ASSERT_TRUE(store.compress_in_place().outcome.succeeded());
    ASSERT_TRUE(store.close().succeeded());
    EXPECT_TRUE(TempDrives::read(index_path) == one_at_a_time(true)) << "compress in place";
}

struct FailureCase {
    const char* what;
    Fault fault;
    CompressStep step;
    Message message;
    bool new_pair;  // the new pair is in place (after the next open), else the old one
};

class CompressFailure : public CompressTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CompressFailure, LeavesTheOldPairOrTheNewPairAndNoScratchFiles) {
    const FailureCase& c = GetParam();
    CompressResult result;
    {
        FaultHook fault(c.fault);
        result = store.compress_in_place();
        ASSERT_TRUE(fault.fired()) << c.what;
    }
    EXPECT_EQ(result.outcome, c.message) << c.what;
    EXPECT_EQ(result.step, c.step) << c.what;
    EXPECT_FALSE(scratch_left()) << c.what;
    // The lazy open at the next menu choice takes up what the failure left.
    ASSERT_TRUE(store.open().succeeded()) << c.what;
    if (c.new_pair) {
        EXPECT_EQ(records(), after_records) << c.what;
        EXPECT_EQ(index(), after_index) << c.what;
    } else {
        EXPECT_EQ(records(), before_records) << c.what;
        ASSERT_TRUE(store.close().succeeded());
        EXPECT_EQ(TempDrives::read(index_path), before_index) << c.what;
    }
}

const FailureCase failure_cases[] = {
    {"measure", {FileOp::seek, "b:adr00.dat"}, CompressStep::measure, msg_access, false},
    {"create scratch", {FileOp::open, "b:temp.dat"}, CompressStep::create_scratch, msg_open, false},
    {"create index", {FileOp::open, "b:temp.idx"}, CompressStep::create_index, msg_open, false},
    {"read", {FileOp::read, "b:adr00.dat"}, CompressStep::copy, msg_access, false},
    {"write scratch", {FileOp::write, "b:temp.dat"}, CompressStep::copy, msg_write, false},
    {"write index", {FileOp::write, "b:temp.idx", 3}, CompressStep::insert, msg_write, false},
    {"flush scratch", {FileOp::flush, "b:temp.dat"}, CompressStep::finish_new, msg_write, false},
    {"close scratch", {FileOp::close, "b:temp.dat"}, CompressStep::finish_new, msg_close, false},
    {"close new index",
     {FileOp::close, "b:temp.idx", 2},
     CompressStep::finish_new,
     msg_close,
     false},
    {"flush new index", {FileOp::flush, "b:temp.idx"}, CompressStep::finish_new, msg_write, false},
    {"close records", {FileOp::close, "b:adr00.dat"}, CompressStep::close_old, msg_close, false},
    {"close index", {FileOp::close, "b:adr00.idx"}, CompressStep::close_old, msg_close, false},
    {"rename records",
     {FileOp::rename, "b:temp.dat"},
     CompressStep::rename_records,
     msg_access,
     false},
    {"rename index", {FileOp::rename, "b:temp.idx"}, CompressStep::rename_index, msg_access, true},
    {"reopen", {FileOp::open, "b:adr00.dat"}, CompressStep::reopen, msg_open, true},
};
INSTANTIATE_TEST_SUITE_P(EveryStep, CompressFailure, ::testing::ValuesIn(failure_cases));

TEST_F(CompressTest, AnIndexThatCanBeNeitherRenamedNorBuiltInPlaceIsBuiltAtTheNextOpen) {
    bool renamed = false;  // from the failed rename on, the index cannot be written either
    set_file_fault_hook([&renamed](FileOp op, std::string_view name) {
        if (op == FileOp::rename && name == "b:temp.idx") return renamed = true;
        return renamed && op == FileOp::write && name == "b:adr00.idx";
    });
    CompressResult result = store.compress_in_place();
    set_file_fault_hook(nullptr);
    EXPECT_EQ(result.step, CompressStep::rename_index);
    EXPECT_EQ(records(), after_records);
    EXPECT_FALSE(std::filesystem::exists(index_path));
    EXPECT_FALSE(scratch_left());
    ASSERT_TRUE(store.open().succeeded());
    EXPECT_EQ(index(), after_index);
}

// ---- a failed file call in the middle of an operation ----

// Fails the nth file call (1-based) of any kind on any file; the calls after it go through.
class NthCall {
  public:
    explicit NthCall(int nth) : nth_(nth) {
        set_file_fault_hook([this](FileOp, std::string_view) { return ++seen_ == nth_; });
    }
    ~NthCall() { set_file_fault_hook(nullptr); }
    bool fired() const { return seen_ >= nth_; }

  private:
    int nth_;
    int seen_ = 0;
};

// Forty people, PERSON 000, 002, ... 078, their index made one insert at a time.
struct FailedCallTest : StoreTest {
    std::string pair_records, pair_index;

    static std::string person(int n) {
        char name[16];
        std::snprintf(name, sizeof name, "PERSON %03d", n);
        return record_of(name, static_cast<char>('a' + n % 26));
    }
    void SetUp() override {
        ASSERT_TRUE(store.open().succeeded());
        for (int n = 0; n < 80; n += 2)
            add(person(n));
        ASSERT_TRUE(store.close().succeeded());
        pair_records = records();
        pair_index = TempDrives::read(index_path);
    }
    // The forty on the disk again, the store closed.
    void restore(const std::string& extra_records = "") {
        static_cast<void>(store.close());
        TempDrives::write(records_path, pair_records + extra_records);
        TempDrives::write(index_path, pair_index);
        std::filesystem::remove(drives.drive('b') / "temp.idx");
    }
    std::vector<std::uint8_t> bytes(const std::string& r) { return {r.begin(), r.end()}; }

    // The live records of the record file in name order (every name differs), as VIEW ALL
    // must offer them: number, name and tag.
    std::vector<std::string> live_records() {
        const std::string all = records();
        std::vector<std::pair<std::string, int>> live;
        for (std::size_t n = 0; (n + 1) * size <= all.size(); ++n)
            if (all[n * size] != '\x01') live.emplace_back(all.substr(n * size, size), n + 1);
        std::sort(live.begin(), live.end());
        std::vector<std::string> out;
        for (const auto& [r, number] : live)
            out.push_back(summary(number, r));
        return out;
    }
    static std::string summary(int number, const std::string& r) {
        return std::to_string(number) + " " + r.substr(0, 10) + " " + r.substr(100, 1);
    }
    // What the session must still do after the failure: show every live person once and
    // refuse each of their names to ADD.
    void expect_everyone_reachable() {
        std::vector<std::string> shown;
        for (const auto& [number, r] : offered(Query{.kind = Query::Kind::all}))
            shown.push_back(summary(number, r));
        EXPECT_EQ(shown, live_records());
        const std::string all = records();
        for (std::size_t n = 0; (n + 1) * size <= all.size(); ++n) {
            if (all[n * size] == '\x01') continue;
            EXPECT_TRUE(in_use(all.substr(n * size, key_length)).found()) << n + 1;
        }
    }
};

// The operations as the update flow and the open call the store, each stopping at its first
// failure as the screens do.
struct Operation {
    const char* what;
    bool at_open;  // the store is opened by the operation itself
    // False when the program ends after the failure (an open that fails).
    std::function<bool(FailedCallTest&)> run;
};

// Thirty people between the forty, as ADD does it: leaves fill and split on the way.
void add_thirty(FailedCallTest& t) {
    for (int n = 1; n < 60; n += 2) {
        auto r = t.bytes(FailedCallTest::person(n));
        if (t.store.next_slot().outcome.failed()) return;
        if (!t.store.key_in_use(r).not_found()) return;
        if (t.store.append(r).failed()) return;
    }
}

const Operation operations[] = {
    {"ADD", false,
     [](FailedCallTest& t) {
         add_thirty(t);
         return true;
     }},
    {"the end of the run after ADD, and the next start", false,
     [](FailedCallTest& t) {
         add_thirty(t);
         static_cast<void>(t.store.close());
         return t.store.open() != msg_open;
     }},
    {"CHANGE", false,
     [](FailedCallTest& t) {
         auto cursor = t.store.find(Query{.kind = Query::Kind::substring, .key = "PERSON 0"});
         std::vector<std::uint8_t> buffer(size);
         Match match;
         for (int i = 0; i < 10 && cursor->next(match, buffer).found(); ++i) {
             buffer[100] = 'C';
             if (t.store.rewrite(match, buffer).failed()) break;
         }
         return true;
     }},
    {"DELETE", false,
     [](FailedCallTest& t) {
         auto cursor = t.store.find(Query{.kind = Query::Kind::substring, .key = "PERSON 01"});
         std::vector<std::uint8_t> buffer(size);
         Match match;
         while (cursor->next(match, buffer).found())
             if (t.store.mark_deleted(match, buffer).failed()) break;
         return true;
     }},
    {"open with records no entry reaches", true,
     [](FailedCallTest& t) {
         if (t.store.open() != msg_open) return true;
         // The program ends here; nothing stored may have changed.
         EXPECT_EQ(t.records().substr(0, t.pair_records.size()), t.pair_records);
         return false;
     }},
};

TEST_F(FailedCallTest, AFailureAtAnyCallLeavesEveryLivePersonReachableInTheSameSession) {
    // Twenty people whose records were written after the index: the open indexes them.
    std::string unreached;
    for (int n = 81; n < 120; n += 2)
        unreached += person(n);
    for (const Operation& op : operations) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(op.what) + ", call " + std::to_string(nth));
            restore(op.at_open ? unreached : "");
            if (!op.at_open) {
                ASSERT_TRUE(store.open().succeeded());
            }
            bool fired = false;
            bool goes_on = false;
            {
                NthCall fault(nth);
                goes_on = op.run(*this);
                fired = fault.fired();
            }
            if (!fired) break;  // past the operation's last call
            if (!goes_on) continue;
            const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            const int reports = result->total_part_count();
            expect_everyone_reachable();
            if (result->total_part_count() > reports) break;  // one call's report per operation
        }
    }
}

TEST_F(FailedCallTest, AnIndexThatCannotBeBuiltAgainIsLostUntilTheRestart) {
    restore();
    ASSERT_TRUE(store.open().succeeded());
    // From the first index write on, neither the index nor a new one can be written.
    bool failing = false;
    set_file_fault_hook([&failing](FileOp op, std::string_view name) {
        if (op == FileOp::write && name == "b:adr00.idx") failing = true;
        return failing && (name == "b:adr00.idx" || name == "b:temp.idx") &&
               (op == FileOp::write || op == FileOp::open);
    });
    Result added;
    for (int n = 1; n < 60 && added.succeeded(); n += 2) {
        const std::string r = person(n);
        added = store.append(bytes(r));
    }
    EXPECT_EQ(added, msg_write);
    EXPECT_TRUE(store.index_lost());
    EXPECT_TRUE(store.is_open());
    // Every search and every ADD ends with the access message; nothing more is written.
    const std::string written = records();
    Result last;
    EXPECT_TRUE(offered(Query{.kind = Query::Kind::all}, &last).empty());
    EXPECT_EQ(last, msg_access);
    EXPECT_EQ(in_use("PERSON 002"), msg_access);
    EXPECT_TRUE(store.index_damaged());
    EXPECT_EQ(store.next_slot().outcome, msg_access);
    EXPECT_EQ(store.append(bytes(person(99))), msg_access);
    EXPECT_EQ(records(), written);
    // Even when the disk takes writes again, the store stays as it is for this run.
    set_file_fault_hook(nullptr);
    EXPECT_TRUE(store.open().succeeded());
    EXPECT_EQ(in_use("PERSON 002"), msg_access);
    static_cast<void>(store.close());

    // Started again, the program finds everyone.
    BtreePackage restarted_package;
    StateRecord restarted_state;
    BtreeNameStore restarted{restarted_package, restarted_state, store.files(), size, key_length};
    ASSERT_TRUE(restarted.open().succeeded());
    std::vector<std::uint8_t> buffer(size);
    Match match;
    auto cursor = restarted.find(Query{.kind = Query::Kind::all});
    std::vector<std::string> shown;
    while (cursor->next(match, buffer).found())
        shown.push_back(
            summary(static_cast<int>(match.number), std::string(buffer.begin(), buffer.end())));
    EXPECT_EQ(shown, live_records());
    static_cast<void>(restarted.close());

    // A compress in place builds the index anew, so the run that lost it has it again.
    ASSERT_TRUE(store.open().succeeded());
    ASSERT_TRUE(store.compress_in_place().outcome.succeeded());
    EXPECT_FALSE(store.index_lost());
    EXPECT_EQ(offered(Query{.kind = Query::Kind::all}).size(), live_records().size());
    EXPECT_TRUE(in_use("PERSON 002").found());
}

}  // namespace
}  // namespace md
