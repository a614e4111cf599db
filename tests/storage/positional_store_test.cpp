/*
 * Checks a store that finds fixed-size records by their place in the file, from appending and
 * searching to rewriting, marking deleted and copying the live ones elsewhere. Record n lies at (n
 * - 1) * 36, and the whole records in the file give the next number. The fixture writes a file and
 * opens it, each test builds a store on the handle, and scan drives the store's cursor to its end.
 * Faults come in through the file hook, which is cleared before the file is closed.
 */
#include "storage/positional_store.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/bytes.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

// A small numbered record: 36 bytes, a two-digit number at 0 ("00" when deleted), then text.
constexpr std::size_t size = 36;
constexpr TextField number_field{0, 2};
constexpr TextField body{2, 34};

bool live(ConstRecordBytes r) {
    return get_text(r, number_field) != "00";
}
void mark(RecordBytes r) {
    put_text(r, number_field, "00");
}
// Writes the last two digits only: 42 gives 4 and 2, but 100 would give 00, the deleted mark. The
// limit of 99 in the layout keeps such a number out.
void number(RecordBytes r, std::uint32_t n) {
    r[0] = static_cast<std::uint8_t>('0' + n / 10 % 10);
    r[1] = static_cast<std::uint8_t>('0' + n % 10);
}
constexpr PositionalLayout layout{size, 99, live, mark, number, msg_access};
constexpr PositionalLayout small_layout{size, 3, live, mark, number};

// num must be two characters and text at most 34, or the result is no longer 36 bytes long.
std::string rec(std::string_view num, std::string_view text) {
    std::string r(size, ' ');
    r.replace(0, 2, num);
    r.replace(2, text.size(), text);
    return r;
}
// A view without ownership: a temporary string passed in lives only to the end of the full
// expression, which is long enough for a call to append.
std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct PositionalStoreTest : ::testing::Test {
    test::TempDrives drives;
    Handle handle = 0;
    std::filesystem::path path() const { return drives.drive('b') / "tst00.dat"; }
    std::string contents() const { return test::TempDrives::read(path()); }
    // Overwrites handle without closing the one before, so a test that opens twice closes first. A
    // failed ASSERT here leaves only this helper, not the test.
    void open(const std::string& initial) {
        test::TempDrives::write(path(), initial);
        handle = file_open("b:tst00.dat", "a");
        ASSERT_GT(handle, 0);
    }
    // A hook set by a test may refer to its locals, which are gone by now, so it is cleared before
    // the close could call it.
    void TearDown() override {
        set_file_fault_hook(nullptr);
        if (handle) file_close(handle);
    }
    // Every matching record's number and body, in the order found.
    std::vector<std::string> scan(PositionalStore& store, const Query& q, Result* last = nullptr) {
        std::vector<std::string> out;
        auto cursor = store.find(q);
        std::string r(size, '?');
        Match m;
        Result step;
        while (
            (step = cursor->next(m, {reinterpret_cast<std::uint8_t*>(r.data()), size})).found()) {
            // Record 3 must be reported at 72 even when record 2 is deleted: a skipped record
            // keeps its place in the count.
            EXPECT_EQ(m.position, static_cast<std::int32_t>((m.number - 1) * size));
            out.push_back(r);
        }
        // Hands back the step that ended the loop, which tells the end of the file (not found)
        // from a failed read.
        if (last) *last = step;
        return out;
    }
};

TEST_F(PositionalStoreTest, AppendNumbersFromTheWholeRecordsAndWritesEachAtItsPlace) {
    open("");
    PositionalStore store(layout, handle);
    // Asking for a slot reserves nothing; the append below still takes number 1 at position 0.
    AppendSlot slot = store.next_slot();
    EXPECT_TRUE(slot.outcome.succeeded());
    EXPECT_EQ(slot.number, 1u);
    EXPECT_EQ(slot.position, 0);
    // The number written is the slot's, whatever the record carried.
    EXPECT_TRUE(store.append(bytes(rec("77", "first"))).succeeded());
    EXPECT_TRUE(store.append(bytes(rec("  ", "second"))).succeeded());
    EXPECT_EQ(contents(), rec("01", "first") + rec("02", "second"));
    EXPECT_EQ(store.next_slot().number, 3u);
}

TEST_F(PositionalStoreTest, ATornLastRecordIsIgnoredAndTheNextAppendOverwritesIt) {
    const std::string whole = rec("01", "a") + rec("02", "b");
    // 72 whole bytes and 9 torn ones: 81 / 36 gives 2 whole records, so the next slot is 3 at 72.
    // The piece begins with 03, yet a search for number 3 must not take it for a record.
    open(whole + "0315 torn");
    PositionalStore store(layout, handle);
    EXPECT_EQ(scan(store, Query{}).size(), 2u);
    AppendSlot slot = store.next_slot();
    EXPECT_EQ(slot.number, 3u);
    EXPECT_EQ(slot.position, 72);
    Query third{.kind = Query::Kind::number, .number = 3};
    EXPECT_TRUE(scan(store, third).empty());
    EXPECT_TRUE(store.append(bytes(rec("03", "c"))).succeeded());
    EXPECT_EQ(contents(), whole + rec("03", "c"));
}

TEST_F(PositionalStoreTest, ANumberThatWouldNotFitIsRefusedBeforeAnythingIsWritten) {
    const std::string three = rec("01", "a") + rec("02", "b") + rec("03", "c");
    open(three);
    PositionalStore store(small_layout, handle);
    AppendSlot slot = store.next_slot();
    // A full slot still reports the number that would have come next, 4, one above the layout's
    // limit of 3.
    EXPECT_TRUE(slot.full);
    EXPECT_EQ(slot.number, 4u);
    EXPECT_EQ(store.append(bytes(rec("04", "d"))), Result{msg_write});
    EXPECT_EQ(contents(), three);
}

TEST_F(PositionalStoreTest, FindByNumberReadsOnlyLiveRecordsAtTheirPlace) {
    open(rec("01", "a") + rec("00", "b") + rec("03", "c"));
    PositionalStore store(layout, handle);
    struct Case {
        std::uint32_t n;
        bool found;
    };
    // Number 0 has no place, 4 lies past the end, 100 is above the layout's limit, and for
    // 4000000000 the position (n - 1) * 36 would not fit in 32 bits.
    for (Case c : {Case{1, true}, Case{2, false}, Case{3, true}, Case{0, false}, Case{4, false},
                   Case{100, false}, Case{4000000000u, false}}) {
        auto found = scan(store, Query{.kind = Query::Kind::number, .number = c.n});
        EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.n;
        if (c.found) {
            EXPECT_EQ(found[0].substr(0, 2), "0" + std::to_string(c.n));
        }
    }
}

TEST_F(PositionalStoreTest, AllAndCriteriaGoInFileOrderOverManyChunks) {
    // More records than one chunk holds, every third one deleted.
    std::string file;
    // 2500 records of 36 bytes are 90,000 bytes, more than a 64 KiB chunk. 833 of the numbers
    // divide by three, which leaves 1667 live; 2500 does not, so it is the last one found.
    for (int i = 1; i <= 2500; ++i)
        file += rec(i % 3 == 0 ? "00" : "01", std::to_string(i));
    open(file);
    PositionalStore store(layout, handle);
    Result last;
    auto all = scan(store, Query{}, &last);
    EXPECT_TRUE(last.not_found());
    ASSERT_EQ(all.size(), 1667u);
    EXPECT_EQ(all[0].substr(2, 1), "1");
    EXPECT_EQ(all[1].substr(2, 1), "2");
    EXPECT_EQ(all[2].substr(2, 1), "4");
    EXPECT_EQ(all.back().substr(2, 4), "2500");
    Query odd{.kind = Query::Kind::criteria,
              .accept = [](ConstRecordBytes r) { return (r[2 + 0] - '0') % 2 == 1; }};
    auto found = scan(store, odd);
    for (const auto& r : found)
        EXPECT_EQ((r[2] - '0') % 2, 1);
    EXPECT_FALSE(found.empty());
}

TEST_F(PositionalStoreTest, AScanReadsTheFileAChunkAtATime) {
    std::string file;
    for (int i = 1; i <= 2500; ++i)
        file += rec("01", std::to_string(i));
    open(file);
    PositionalStore store(layout, handle);
    int reads = 0;
    set_file_fault_hook([&](FileOp op, std::string_view) {
        reads += op == FileOp::read;
        return false;
    });
    // 1820 whole records of 36 bytes fit in 65,536 bytes, so the first read serves 1820 matches
    // and the second the other 680.
    EXPECT_EQ(scan(store, Query{}).size(), 2500u);
    // 90,000 bytes in chunks of 64 KiB: each record is taken from memory, not read again.
    EXPECT_EQ(reads, 2);
}

TEST_F(PositionalStoreTest, AScanWhoseReadFailsPartwayFailsInsteadOfEnding) {
    std::string file;
    for (int i = 1; i <= 2500; ++i)
        file += rec("01", std::to_string(i));
    open(file);
    PositionalStore store(layout, handle);
    int reads = 0;
    set_file_fault_hook(
        [&](FileOp op, std::string_view) { return op == FileOp::read && ++reads == 2; });
    Result last;
    auto all = scan(store, Query{}, &last);
    EXPECT_TRUE(last.failed());
    // The division drops the remainder: each whole record of the first chunk is delivered before
    // the failed second read shows.
    EXPECT_EQ(all.size(), positional_chunk_bytes / size);
}

TEST_F(PositionalStoreTest, RewriteAndDeleteWriteInPlace) {
    open(rec("01", "a") + rec("02", "b") + rec("03", "c"));
    PositionalStore store(layout, handle);
    Match m{.position = 36, .number = 2};
    EXPECT_TRUE(store.rewrite(m, bytes(rec("02", "changed"))).succeeded());
    std::string r = rec("03", "c");
    Match third{.position = 72, .number = 3};
    EXPECT_TRUE(
        store.mark_deleted(third, {reinterpret_cast<std::uint8_t*>(r.data()), size}).succeeded());
    // The mark is set in the caller's buffer as well as in the file.
    EXPECT_EQ(r, rec("00", "c"));
    EXPECT_EQ(contents(), rec("01", "a") + rec("02", "changed") + rec("00", "c"));
}

TEST_F(PositionalStoreTest, EveryFileFailureIsReportedAndLeavesTheFileAsItWas) {
    const std::string two = rec("01", "a") + rec("02", "b");
    struct Case {
        const char* what;
        FileOp op;
        Result expected;
    };
    // The same failed seek is reported differently: as an access failure by next_slot, append and
    // mark_deleted, but as a write failure by rewrite.
    for (Case c :
         {Case{"slot", FileOp::seek, msg_access}, Case{"append", FileOp::write, msg_write},
          Case{"append seek", FileOp::seek, msg_access}, Case{"rewrite", FileOp::write, msg_write},
          Case{"rewrite seek", FileOp::seek, msg_write}, Case{"delete", FileOp::write, msg_write},
          Case{"delete seek", FileOp::seek, msg_access}}) {
        SCOPED_TRACE(c.what);
        open(two);
        PositionalStore store(layout, handle);
        set_file_fault_hook([&](FileOp op, std::string_view) { return op == c.op; });
        std::string r = rec("02", "x");
        RecordBytes rb{reinterpret_cast<std::uint8_t*>(r.data()), size};
        Match m{.position = 36, .number = 2};
        Result got;
        std::string what = c.what;
        if (what == "slot")
            got = store.next_slot().outcome;
        else if (what.starts_with("append"))
            got = store.append(rb);
        else if (what.starts_with("rewrite"))
            got = store.rewrite(m, rb);
        else
            got = store.mark_deleted(m, rb);
        set_file_fault_hook(nullptr);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(contents(), two);
        // Closed here because open replaces the handle for the next case; the zero keeps TearDown
        // from closing it twice.
        file_close(handle);
        handle = 0;
    }
}

TEST_F(PositionalStoreTest, CopyLiveRenumbersIntoAPartialFileThatIsCompleteAndClosed) {
    // Records 1, 3 and 5 are live and the trailing xx is no whole record. Copied with renumbering,
    // the three become 01, 02 and 03.
    open(rec("01", "a") + rec("00", "b") + rec("03", "c") + rec("00", "d") + rec("05", "e") + "xx");
    const std::string before = contents();
    PositionalStore store(layout, handle);
    CopyResult copy = store.copy_live(CopyTarget{"c:tst00.dat", "", true});
    EXPECT_TRUE(copy.outcome.succeeded());
    EXPECT_TRUE(copy.created);
    EXPECT_EQ(copy.copied, 3u);
    ASSERT_EQ(copy.renames.size(), 1u);
    // The copy stays under its .part name and is only listed for renaming; the rename is left to
    // the caller, so the real name does not exist yet.
    EXPECT_EQ(copy.renames[0].partial, "c:tst00.dat.part");
    EXPECT_EQ(copy.renames[0].real, "c:tst00.dat");
    EXPECT_FALSE(std::filesystem::exists(drives.drive('c') / "tst00.dat"));
    EXPECT_EQ(test::TempDrives::read(drives.drive('c') / "tst00.dat.part"),
              rec("01", "a") + rec("02", "c") + rec("03", "e"));
    EXPECT_EQ(contents(), before);
}

TEST_F(PositionalStoreTest, CopyLiveWithoutRenumberingAndOfAnEmptySource) {
    open(rec("01", "a") + rec("00", "b") + rec("03", "c"));
    PositionalStore store(layout, handle);
    CopyResult copy = store.copy_live(CopyTarget{"c:keep.dat", "", false});
    EXPECT_TRUE(copy.outcome.succeeded());
    EXPECT_EQ(test::TempDrives::read(drives.drive('c') / "keep.dat.part"),
              rec("01", "a") + rec("03", "c"));
    file_close(handle);
    open("");
    PositionalStore empty(layout, handle);
    // An empty source still gives a file, of no bytes, and counts as created.
    copy = empty.copy_live(CopyTarget{"c:empty.dat", "", true});
    EXPECT_TRUE(copy.outcome.succeeded());
    EXPECT_TRUE(copy.created);
    EXPECT_TRUE(std::filesystem::exists(drives.drive('c') / "empty.dat.part"));
    EXPECT_EQ(test::TempDrives::read(drives.drive('c') / "empty.dat.part"), "");
}

TEST_F(PositionalStoreTest, AFailedCopyLeavesNothingBehind) {
    std::string file;
    for (int i = 1; i <= 3000; ++i)
        file += rec("01", std::to_string(i));
    struct Case {
        const char* what;
        FileOp op;
        bool on_target;
        Result expected;
        bool created;
    };
    // The created column shows the order of steps: the source is positioned before the target is
    // opened and read after it, so a failed seek leaves created false and a failed read leaves it
    // true.
    for (Case c : {Case{"source seek", FileOp::seek, false, msg_access, false},
                   Case{"source read", FileOp::read, false, msg_access, true},
                   Case{"create", FileOp::open, true, msg_open, false},
                   Case{"write", FileOp::write, true, msg_write, true},
                   Case{"flush", FileOp::flush, true, msg_write, true},
                   Case{"close", FileOp::close, true, msg_close, true}}) {
        SCOPED_TRACE(c.what);
        open(file);
        PositionalStore store(layout, handle);
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            // Fails the operation on one side only: names ending in .part are the target, others
            // the source.
            return op == c.op && name.ends_with(".part") == c.on_target;
        });
        CopyResult copy = store.copy_live(CopyTarget{"c:tst00.dat", "", true});
        set_file_fault_hook(nullptr);
        EXPECT_EQ(copy.outcome, c.expected);
        EXPECT_EQ(copy.created, c.created);
        EXPECT_EQ(copy.source_positioned, c.op != FileOp::seek);
        EXPECT_TRUE(copy.renames.empty());
        // Created tells that the file was made at some point; after a failure it is removed all
        // the same and no rename is offered.
        EXPECT_FALSE(std::filesystem::exists(drives.drive('c') / "tst00.dat.part"));
        EXPECT_EQ(contents(), file);
        file_close(handle);
        handle = 0;
    }
}

}  // namespace
}  // namespace md
