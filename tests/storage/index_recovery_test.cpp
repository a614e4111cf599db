// Recovery at open: records that no index entry reaches are indexed again from their keys.
#include "storage/index_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flows/shell.h"
#include "platform/files.h"
#include "tests/support/scripted.h"
#include "tests/support/small_index.h"

namespace md {
namespace {

using test::small_entry;
using test::small_record;

using test::TempDrives;

constexpr const IndexLayout& layout = test::small_layout;
// The prefix b: stands for the directory drives.drive('b'), so the fixture can write and read the
// files directly while the code under test reaches them by these names.
const IndexFileNames names{"b:tst00.dat", "b:tst00.idx", "b:tst00.tmp"};

// The data files on drive b, open as the program shell leaves them.
struct Files {
    // Declared first so that it is built before the files are written and destroyed after the
    // destructor body has closed both handles.
    TempDrives drives;
    StateRecord state;
    RecordIndex index{layout, state};

    Files(const std::string& records, const std::string& entries) {
        TempDrives::write(drives.drive('b') / "tst00.dat", records);
        TempDrives::write(drives.drive('b') / "tst00.idx", entries);
        state.record_handle = file_open(names.record_file, "a");
        state.index_handle = file_open(names.index_file, "a");
    }
    // The hook goes first: a test's hook may refer to locals declared after the fixture, which are
    // already destroyed here, and the closes would call it.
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
    // Records are 16 bytes, so 30 lies at 0, 10 at 16 and 20 at 32. In key order the index must
    // therefore give positions 16, 32, 0.
    const std::string three = small_record(30) + small_record(10) + small_record(20);
    // In the fourth case a second record 30 lies at 48, but the entry for 30 at 0 is live, so
    // nothing is recovered. In the fifth, two records share key 10 and one entry results, for the
    // record at 16, which makes the count 1 and not 2.
    const Case cases[] = {
        {"a merge that failed after two adds", three, small_entry(30, flag_live, 0), 2,
         small_entry(10, flag_live, 16) + small_entry(20, flag_live, 32) +
             small_entry(30, flag_live, 0)},
        {"an index that was lost", three, "", 3,
         small_entry(10, flag_live, 16) + small_entry(20, flag_live, 32) +
             small_entry(30, flag_live, 0)},
        {"a deleted entry still reaches its record", three,
         small_entry(10, flag_deleted, 16) + small_entry(30, flag_live, 0), 1,
         small_entry(10, flag_deleted, 16) + small_entry(20, flag_live, 32) +
             small_entry(30, flag_live, 0)},
        {"a key that has a live entry keeps it alone", three + small_record(30, 'n'),
         small_entry(10, flag_live, 16) + small_entry(20, flag_live, 32) +
             small_entry(30, flag_live, 0),
         0,
         small_entry(10, flag_live, 16) + small_entry(20, flag_live, 32) +
             small_entry(30, flag_live, 0)},
        {"of two unreached records with one key the later wins",
         small_record(10) + small_record(10, 'n'), "", 1, small_entry(10, flag_live, 16)},
        {"a piece after the last whole record is not a record", three + "xyz", "", 3,
         small_entry(10, flag_live, 16) + small_entry(20, flag_live, 32) +
             small_entry(30, flag_live, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Files f(c.records, c.index);
        const Recovery r = index_unreached_records(f.index, names);
        EXPECT_TRUE(r.outcome.succeeded());
        EXPECT_EQ(r.recovered, c.recovered);
        EXPECT_EQ(f.read("tst00.idx"), c.index_after);
        EXPECT_EQ(f.read("tst00.dat"), c.records) << "records are never touched";
    }
}

TEST(IndexRecovery, NothingMissingCostsTwoSizesAndWritesNothing) {
    Files f(small_record(10) + small_record(20),
            small_entry(10, flag_live, 0) + small_entry(20, flag_live, 16));
    // Collects the file operations in order without failing any. Two seeks and nothing else means
    // that no read, write, open or rename took place.
    std::vector<FileOp> ops;
    set_file_fault_hook([&](FileOp op, std::string_view) {
        ops.push_back(op);
        return false;
    });
    const Recovery r = index_unreached_records(f.index, names);
    EXPECT_TRUE(r.outcome.succeeded());
    EXPECT_EQ(r.recovered, 0u);
    EXPECT_EQ(ops, (std::vector<FileOp>{FileOp::seek, FileOp::seek}));
    EXPECT_NE(f.state.index_handle, 0) << "the index stays open";
}

// Every failing step leaves both files as they were and says which message to show; the next
// open tries again.
TEST(IndexRecovery, AFailureAtAnyStepChangesNothing) {
    const std::string records = small_record(30) + small_record(10) + small_record(20);
    // Only 30, at position 0, has an entry, so each run has two records to recover and must go
    // through the merge.
    const std::string index = small_entry(30, flag_live, 0);
    int failures = 0;
    for (FileOp op : {FileOp::open, FileOp::close, FileOp::read, FileOp::write, FileOp::seek,
                      FileOp::flush, FileOp::remove, FileOp::rename}) {
        // Run n fails the nth call of this operation. With three such calls, runs 1 to 3 each fail
        // one and run 4 counts only three, so seen < n ends the loop after checking that an
        // undisturbed recovery succeeds.
        for (int n = 1;; ++n) {
            Files f(records, index);
            int seen = 0;
            // The order of the condition matters: seen goes up only for the operation under test,
            // and just one call fails, so the cleanup after it can still work.
            set_file_fault_hook([&](FileOp o, std::string_view) { return o == op && ++seen == n; });
            const Recovery r = index_unreached_records(f.index, names);
            set_file_fault_hook(nullptr);
            if (seen < n) {
                EXPECT_TRUE(r.outcome.succeeded())
                    << "no failure injected, op " << static_cast<int>(op);
                break;
            }
            if (r.outcome.succeeded()) continue;  // a failed removal of a temp that was never there
            ++failures;
            EXPECT_EQ(r.recovered, 0u);
            EXPECT_EQ(f.read("tst00.dat"), records);
            EXPECT_EQ(f.read("tst00.idx"), index) << "op " << static_cast<int>(op) << " #" << n;
            EXPECT_FALSE(std::filesystem::exists(f.drives.drive('b') / "tst00.tmp"));
        }
    }
    // Without this the loop could pass although no fault ever made recovery fail.
    EXPECT_GE(failures, 6) << "seeks, reads, the temp's open, write, flush, closes and rename";
}

TEST(IndexRecovery, AtOpenTheUserIsToldAndTheIndexIsOpenAgain) {
    Files f(small_record(10) + small_record(20), small_entry(10, flag_live, 0));
    test::ScriptedConsole sc;
    // One return key answers the notice; none may be left over, which shows that the program
    // waited for it.
    sc.device.add({key::enter});
    constexpr std::string_view texts[] = {"open", "close", "write", "access"};
    ASSERT_EQ(recover_at_open(sc.console, f.state, layout, names, texts, {"item", "items"}),
              Shown::nothing);
    EXPECT_EQ(sc.device.keys_left(), 0u);
    const Screen& shown = sc.device.snapshots().back();
    EXPECT_EQ(shown.text(24, 0, 47), "1 item recovered into the index: Press <return>");
    EXPECT_EQ(shown.at(24, 0).attr, attr_reverse);
    EXPECT_NE(f.state.index_handle, 0);
    // The index file is one entry longer than when the fixture opened it, so its size is taken
    // again before the search.
    ASSERT_TRUE(f.index.measure_index().succeeded());
    IndexEntry found;
    const std::string key = small_record(20).substr(0, 4);
    EXPECT_TRUE(
        f.index.search_index(reinterpret_cast<const std::uint8_t*>(key.data()), found).found())
        << "the reopened index finds the recovered item";
}

}  // namespace
}  // namespace md

namespace md {
namespace {

// The notice names the records with the program's noun, one or many.
TEST(IndexRecovery, TheNoticeNamesTheRecordsWithTheProgramsNoun) {
    struct Case {
        std::string records;
        std::string_view shown;
    };
    // Only 10 has an entry: the first case leaves one record to recover and takes the singular
    // noun, the second leaves two and takes the plural.
    const Case cases[] = {
        {small_record(10) + small_record(20), "1 recipe recovered into the index: Press <return>"},
        {small_record(10) + small_record(20) + small_record(30),
         "2 recipes recovered into the index: Press <return>"},
    };
    for (const Case& c : cases) {
        Files f(c.records, small_entry(10, flag_live, 0));
        test::ScriptedConsole sc;
        sc.device.add({key::enter});
        constexpr std::string_view texts[] = {"open", "close", "write", "access"};
        ASSERT_EQ(recover_at_open(sc.console, f.state, layout, names, texts, {"recipe", "recipes"}),
                  Shown::nothing);
        const Screen& shown = sc.device.snapshots().back();
        // Reads one column more than the text and expects a blank there, so a longer notice that
        // merely begins the same way fails.
        EXPECT_EQ(shown.text(24, 0, static_cast<int>(c.shown.size()) + 1),
                  std::string(c.shown) + " ");
    }
}

}  // namespace
}  // namespace md
