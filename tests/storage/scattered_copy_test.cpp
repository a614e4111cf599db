// The sorted-index store's copy of records stored out of key order (through a scratch file,
// a window of the copy at a time) against the copy one record at a time: the same bytes for
// every size around the windows' and chunks' boundaries, and a clean failure, or the copy one
// record at a time, whichever step fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/copy_target.h"
#include "storage/indexed_store.h"
#include "tests/support/scripted.h"
#include "tests/support/small_index.h"

namespace md {
namespace {

namespace fs = std::filesystem;
using test::small_entry;
using test::small_record;
using test::TempDrives;

constexpr const IndexLayout& layout = test::small_layout;

// Windows of 5 records, chunks of the old file that end inside a record, and held bytes small
// enough that every window and chunk is written out several times.
constexpr ScatterGeometry small_geometry{80, 72, 256, 512};

// count items with keys 1, 3, 5, ... (every seventh deleted), their records stored in the
// order of a stride through the slots (1: key order), and what a copy must hold.
struct Files {
    TempDrives drives;
    StateRecord state;
    std::string records, index, expected_records, expected_index;

    Files(std::size_t count, std::size_t stride) {
        std::vector<std::int32_t> position(count);
        std::vector<std::size_t> at_slot(count);
        for (std::size_t slot = 0; slot < count; ++slot)
            at_slot[slot] = slot * stride % count;  // stride and count share no factor
        for (std::size_t slot = 0; slot < count; ++slot) {
            position[at_slot[slot]] = static_cast<std::int32_t>(records.size());
            records += small_record(key(at_slot[slot]));
        }
        std::int32_t copied = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const bool live = i % 7 != 6;
            index += small_entry(key(i), live ? flag_live : flag_deleted, position[i]);
            if (!live) continue;
            expected_records += small_record(key(i));
            expected_index += small_entry(key(i), flag_live, copied);
            copied += 16;
        }
        write_source();
    }
    static std::int32_t key(std::size_t i) { return static_cast<std::int32_t>(2 * i + 1); }
    void write_source() {
        TempDrives::write(drives.drive('b') / "tst00.dat", records);
        TempDrives::write(drives.drive('b') / "tst00.idx", index);
        fs::create_directories(drives.drive('a'));
    }
    // The copy into drive a, given its real names when it succeeded.
    CopyResult copy(const ScatterGeometry& geometry) {
        state.record_handle = file_open("b:tst00.dat", "a");
        state.index_handle = file_open("b:tst00.idx", "a");
        RecordIndex index_file(layout, state);
        IndexedStore store(index_file, {"b:tst00.dat", "b:tst00.idx", "b:tst00.tmp"}, 10);
        store.set_scatter_geometry(geometry);
        CopyResult result = store.copy_live({"a:tst00.dat", "a:tst00.idx", false});
        static_cast<void>(file_close(state.record_handle));
        static_cast<void>(file_close(state.index_handle));
        if (result.outcome.succeeded() && commit_copy(result).failed()) result.outcome = msg_access;
        return result;
    }
    std::string target(std::string_view name) const {
        return TempDrives::read(drives.drive('a') / name);
    }
    std::vector<std::string> target_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(drives.drive('a')))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void clear_target() {
        fs::remove_all(drives.drive('a'));
        fs::create_directories(drives.drive('a'));
    }
};

TEST(ScatteredCopy, SameBytesAsTheCopyOneRecordAtATime) {
    // Around the boundaries of 5-record windows and of 72-byte chunks, scattered and in order.
    const std::size_t counts[] = {2, 3, 5, 6, 7, 11, 12, 13, 36, 41, 97};
    for (std::size_t count : counts) {
        for (std::size_t stride : {std::size_t{1}, std::size_t{count - 1}, std::size_t{37}}) {
            if (stride == 37 && count % 37 == 0) continue;
            SCOPED_TRACE("count " + std::to_string(count) + " stride " + std::to_string(stride));
            Files f(count, stride);
            const CopyResult result = f.copy(small_geometry);
            ASSERT_TRUE(result.outcome.succeeded());
            EXPECT_TRUE(f.target("tst00.dat") == f.expected_records);
            EXPECT_TRUE(f.target("tst00.idx") == f.expected_index);
            EXPECT_EQ(result.copied, f.expected_records.size() / 16);
            // Nothing but the copy is left: no scratch file, no partial names.
            EXPECT_EQ(f.target_files(), (std::vector<std::string>{"tst00.dat", "tst00.idx"}));
        }
    }
}

TEST(ScatteredCopy, SameBytesAroundARealWindow) {
    // The real geometry: 4 MiB windows of 262,144 records of 16 bytes; one window and a few
    // records of the next, every seventh entry deleted.
    const std::size_t live_per_window = 4 * 1024 * 1024 / 16;
    const std::size_t count = live_per_window / 6 * 7 + 20;
    Files f(count, 1'000'003);
    ASSERT_TRUE(f.copy(ScatterGeometry{}).outcome.succeeded());
    EXPECT_GT(f.expected_records.size() / 16, live_per_window);
    EXPECT_TRUE(f.target("tst00.dat") == f.expected_records);
    EXPECT_TRUE(f.target("tst00.idx") == f.expected_index);
}

TEST(ScatteredCopy, DamagedPairsStopTheCopyAndLeaveNothing) {
    struct Case {
        const char* name;
        std::size_t entry;                   // whose bytes change
        std::string (*damage)(std::size_t);  // the new entry
    } cases[] = {
        {"a record with another key", 4,
         [](std::size_t) { return small_entry(Files::key(4), flag_live, 0); }},
        {"a position past the end", 8,
         [](std::size_t count) {
             return small_entry(Files::key(8), flag_live, static_cast<std::int32_t>(count * 16));
         }},
        {"a piece of a record at the end", 8,
         [](std::size_t count) {
             return small_entry(Files::key(8), flag_live,
                                static_cast<std::int32_t>(count * 16 - 8));
         }},
        {"keys out of order", 9,
         [](std::size_t) { return small_entry(Files::key(2), flag_live, 0); }},
        {"a position before the start", 3,
         [](std::size_t) { return small_entry(Files::key(3), flag_live, -16); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Files f(23, 5);
        f.index.replace(c.entry * 9, 9, c.damage(23));
        f.write_source();
        const CopyResult result = f.copy(small_geometry);
        EXPECT_EQ(result.outcome, Result{msg_access});
        EXPECT_EQ(f.target_files(), std::vector<std::string>{});
    }
}

// Every step of a scattered copy fails in turn: the copy then fails with a message and leaves
// nothing on the target drive, or it holds the same bytes: where the step belongs to the
// scratch file or to reading a window back, the copy is made again one record at a time (and
// a read of the index that fails at its end loses nothing).
TEST(ScatteredCopy, EveryFailedStepFailsCleanlyOrCopiesOneRecordAtATime) {
    struct Step {
        FileOp op;
        std::string name;
    };
    std::vector<Step> steps;
    {
        Files f(19, 11);
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            steps.push_back({op, std::string(name)});
            return false;
        });
        ASSERT_TRUE(f.copy(small_geometry).outcome.succeeded());
        set_file_fault_hook(nullptr);
    }
    bool scratch_seen = false;
    for (const Step& s : steps)
        scratch_seen = scratch_seen || s.name == "a:tst00.dat.sort";
    ASSERT_TRUE(scratch_seen);

    for (std::size_t fail = 0; fail < steps.size(); ++fail) {
        const Step& step = steps[fail];
        SCOPED_TRACE("step " + std::to_string(fail) + " op " +
                     std::to_string(static_cast<int>(step.op)) + " " + step.name);
        Files f(19, 11);
        std::size_t seen = 0;
        set_file_fault_hook([&](FileOp, std::string_view) { return seen++ == fail; });
        const CopyResult result = f.copy(small_geometry);
        set_file_fault_hook(nullptr);
        EXPECT_TRUE(TempDrives::read(f.drives.drive('b') / "tst00.dat") == f.records);
        EXPECT_TRUE(TempDrives::read(f.drives.drive('b') / "tst00.idx") == f.index);
        const bool scratch = step.name == "a:tst00.dat.sort";
        const bool part = step.name.ends_with(".part");
        // A window's read back is a seek and a read of the partial record file.
        const bool read_back =
            step.name == "a:tst00.dat.part" &&
            (step.op == FileOp::read ||
             (step.op == FileOp::seek && fail + 1 < steps.size() &&
              steps[fail + 1].op == FileOp::read && steps[fail + 1].name == step.name));
        // What makes or moves the copy, and every seek of the old files, cannot be passed by.
        const bool must_fail = (part && !read_back && step.op != FileOp::close) ||
                               (step.name.starts_with("b:") && step.op == FileOp::seek);
        if (result.outcome.failed()) {
            EXPECT_FALSE(scratch || read_back) << "a scratch step must not fail the copy";
            EXPECT_EQ(f.target_files(), std::vector<std::string>{});
            continue;
        }
        EXPECT_FALSE(must_fail) << "the copy succeeded";
        EXPECT_TRUE(f.target("tst00.dat") == f.expected_records);
        EXPECT_TRUE(f.target("tst00.idx") == f.expected_index);
        std::vector<std::string> expected{"tst00.dat", "tst00.idx"};
        // A scratch file that could not be removed is left under its name.
        if (scratch && step.op == FileOp::remove) expected.push_back("tst00.dat.sort");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(f.target_files(), expected);
    }
}

}  // namespace
}  // namespace md
