// Recovery at open: records that no index entry reaches are indexed again from their keys.
#include "common/index_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::TempDrives;

// 9-byte numeric entries over 16-byte records whose key is their first four bytes.
constexpr IndexLayout layout{9, 4, 4, 5, 16, 0, compare_int32_keys};
// The b: prefix puts these files on the drive that the Files fixture fills below. The third name
// is the temporary file, which the failure test expects to be gone after a failed recovery.
const IndexFileNames names{"b:tst00.dat", "b:tst00.idx", "b:tst00.tmp"};

// The key goes into the first four bytes, low byte first, so 30 starts the record with 1E 00 00
// 00, and the other 12 bytes hold the fill. Shifting an unsigned copy keeps a negative key from
// depending on how signed values shift. A different fill tells two records with the same key
// apart.
std::string record_bytes(std::int32_t key, char fill = 'r') {
    std::string r(16, fill);
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(i)] =
            static_cast<char>(static_cast<std::uint32_t>(key) >> (8 * i));
    return r;
}

// The key bytes come from record_bytes, so an entry and its record encode a key alike.
// IndexEntry::set places the flag and position by the layout, and the 9 bytes returned are one
// entry of that layout.
std::string entry_bytes(std::int32_t key, std::uint8_t flag, std::int32_t position) {
    IndexEntry e;
    const std::string k = record_bytes(key).substr(0, 4);
    e.set(layout, reinterpret_cast<const std::uint8_t*>(k.data()), flag, position);
    return {reinterpret_cast<const char*>(e.bytes.data()), 9};
}

// The data files on drive b, open as the program shell leaves them.
struct Files {
    // The drives come first because members are destroyed in reverse order: the folders outlast
    // the state and index, and the destructor body has closed the handles by then.
    TempDrives drives;
    StateRecord state;
    // Built from state, so it has to be declared after it.
    RecordIndex index{layout, state};

    // Both files are written before they are opened, so the handles start on the contents the case
    // asks for.
    Files(const std::string& records, const std::string& entries) {
        TempDrives::write(drives.drive('b') / "tst00.dat", records);
        TempDrives::write(drives.drive('b') / "tst00.idx", entries);
        state.record_handle = file_open(names.record_file, "a");
        state.index_handle = file_open(names.index_file, "a");
    }
    // The hook is cleared before the closes. A test's hook captures locals declared after its
    // Files object, and those are already destroyed when this runs, so a close that still called
    // the hook would touch dead variables.
    ~Files() {
        set_file_fault_hook(nullptr);
        file_close(state.record_handle);
        file_close(state.index_handle);
    }
    std::string read(std::string_view name) const {
        return TempDrives::read(drives.drive('b') / name);
    }
};

TEST(IndexRecovery, RecordsThatNoEntryReachesAreIndexedInKeyOrder) {
    struct Case {
        const char* name;
        std::string records;
        std::string index;
        std::uint32_t recovered;
        std::string index_after;
    };
    // With 16-byte records, key 30 lies at position 0, key 10 at 16 and key 20 at 32. File order
    // differs from key order, so an index in key order cannot come from copying the file order.
    const std::string three = record_bytes(30) + record_bytes(10) + record_bytes(20);
    // In the deleted-entry case positions 16 and 0 are reached, which leaves key 20 at 32 as the
    // one to recover. In the next case the second record with key 30 at 48 has no entry, but its
    // key is live at 0, so the count is 0. Two unreached records with key 10 give one entry, for
    // position 16. With "xyz" added the file has 51 bytes, which is three whole records and a rest
    // of 3.
    const Case cases[] = {
        {"a merge that failed after two adds", three, entry_bytes(30, flag_live, 0), 2,
         entry_bytes(10, flag_live, 16) + entry_bytes(20, flag_live, 32) +
             entry_bytes(30, flag_live, 0)},
        {"an index that was lost", three, "", 3,
         entry_bytes(10, flag_live, 16) + entry_bytes(20, flag_live, 32) +
             entry_bytes(30, flag_live, 0)},
        {"a deleted entry still reaches its record", three,
         entry_bytes(10, flag_deleted, 16) + entry_bytes(30, flag_live, 0), 1,
         entry_bytes(10, flag_deleted, 16) + entry_bytes(20, flag_live, 32) +
             entry_bytes(30, flag_live, 0)},
        {"a key that has a live entry keeps it alone", three + record_bytes(30, 'n'),
         entry_bytes(10, flag_live, 16) + entry_bytes(20, flag_live, 32) +
             entry_bytes(30, flag_live, 0),
         0,
         entry_bytes(10, flag_live, 16) + entry_bytes(20, flag_live, 32) +
             entry_bytes(30, flag_live, 0)},
        {"of two unreached records with one key the later wins",
         record_bytes(10) + record_bytes(10, 'n'), "", 1, entry_bytes(10, flag_live, 16)},
        {"a piece after the last whole record is not a record", three + "xyz", "", 3,
         entry_bytes(10, flag_live, 16) + entry_bytes(20, flag_live, 32) +
             entry_bytes(30, flag_live, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh drives and handles for each case, so no index carries over to the next one.
        Files f(c.records, c.index);
        const Recovery r = index_unreached_records(f.index, names);
        EXPECT_FALSE(r.failure);
        EXPECT_EQ(r.recovered, c.recovered);
        EXPECT_EQ(f.read("tst00.idx"), c.index_after);
        EXPECT_EQ(f.read("tst00.dat"), c.records) << "records are never touched";
    }
}

TEST(IndexRecovery, NothingMissingCostsTwoSizesAndWritesNothing) {
    Files f(record_bytes(10) + record_bytes(20),
            entry_bytes(10, flag_live, 0) + entry_bytes(20, flag_live, 16));
    std::vector<FileOp> ops;
    // Set after the fixture has opened its files, so its own opens are not recorded. Returning
    // false lets the operation go ahead.
    set_file_fault_hook([&](FileOp op, std::string_view) {
        ops.push_back(op);
        return false;
    });
    const Recovery r = index_unreached_records(f.index, names);
    EXPECT_FALSE(r.failure);
    EXPECT_EQ(r.recovered, 0u);
    // The files hold 32 bytes of records and 18 of entries, two of each. One seek per file is the
    // whole cost expected: no read, no write and no temporary file.
    EXPECT_EQ(ops, (std::vector<FileOp>{FileOp::seek, FileOp::seek}));
    EXPECT_NE(f.state.index_handle, 0) << "the index stays open";
}

// Every failing step leaves both files as they were and says which message to show; the next
// open tries again.
TEST(IndexRecovery, AFailureAtAnyStepChangesNothing) {
    const std::string records = record_bytes(30) + record_bytes(10) + record_bytes(20);
    const std::string index = entry_bytes(30, flag_live, 0);
    int failures = 0;
    for (FileOp op : {FileOp::open, FileOp::close, FileOp::read, FileOp::write, FileOp::seek,
                      FileOp::flush, FileOp::remove, FileOp::rename}) {
        // Fails the first operation of this kind, then the second, and so on, with new files each
        // time. If a recovery makes three opens, n = 1 to 3 each inject a failure, and n = 4
        // counts just three and ends the loop.
        for (int n = 1;; ++n) {
            Files f(records, index);
            int seen = 0;
            // The && counts operations of the chosen kind alone, and the equality makes the nth
            // one fail while later ones succeed, so the clean-up after a failure can work.
            set_file_fault_hook([&](FileOp o, std::string_view) { return o == op && ++seen == n; });
            const Recovery r = index_unreached_records(f.index, names);
            // Cleared at once, so that checking the files and closing the handles cannot meet an
            // injected failure.
            set_file_fault_hook(nullptr);
            // The nth operation never came, so nothing was injected and the recovery has to
            // succeed. This also ends the loop for kinds of operation that are not used at all.
            if (seen < n) {
                EXPECT_FALSE(r.failure) << "no failure injected, op " << static_cast<int>(op);
                break;
            }
            if (!r.failure) continue;  // a failed removal of a temp that was never there
            ++failures;
            EXPECT_EQ(r.recovered, 0u);
            EXPECT_EQ(f.read("tst00.dat"), records);
            EXPECT_EQ(f.read("tst00.idx"), index) << "op " << static_cast<int>(op) << " #" << n;
            EXPECT_FALSE(std::filesystem::exists(f.drives.drive('b') / "tst00.tmp"));
        }
    }
    // A lower bound on the failures reported. Without it the test would also pass if the recovery
    // ignored every injected failure, because each such run takes the continue above.
    EXPECT_GE(failures, 6) << "seeks, reads, the temp's open, write, flush, closes and rename";
}

TEST(IndexRecovery, AtOpenTheUserIsToldAndTheIndexIsOpenAgain) {
    // Key 20 at position 16 has no entry, so exactly one item is recovered and the message uses
    // the singular.
    Files f(record_bytes(10) + record_bytes(20), entry_bytes(10, flag_live, 0));
    test::ScriptedConsole sc;
    sc.device.add({key::enter});
    constexpr std::string_view texts[] = {"open", "close", "write", "access"};
    ASSERT_TRUE(recover_at_open(sc.console, f.state, layout, names, texts));
    // The one scripted Enter has been used up, so the message did wait for a key.
    EXPECT_EQ(sc.device.keys_left(), 0u);
    const Screen& shown = sc.device.snapshots().back();
    EXPECT_EQ(shown.text(24, 0, 47), "1 item recovered into the index: Press <return>");
    EXPECT_EQ(shown.at(24, 0).attr, attr_reverse);
    EXPECT_NE(f.state.index_handle, 0);
    // The index was last written with one entry and now holds two, so it is measured again before
    // the search.
    ASSERT_TRUE(f.index.measure_index());
    IndexEntry found;
    const std::string key = record_bytes(20).substr(0, 4);
    EXPECT_EQ(f.index.search_index(reinterpret_cast<const std::uint8_t*>(key.data()), found),
              Lookup::found)
        << "the reopened index finds the recovered item";
}

}  // namespace
}  // namespace md
