/*
 * Runs the compress screen from typed keys and checks the files it leaves on drive a, the old
 * files on drive b and the screens shown on the way. DataFiles writes a record file and an index,
 * opens them into the state, and its run method queues the keys and hands state, store and closing
 * hook to run_compress. Failures come from the file fault hook, which is global: a test sets it
 * after building its DataFiles, and clears it after the run so that later file work is not hit.
 */
#include "flows/compress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/copy_target.h"
#include "storage/indexed_store.h"
#include "tests/support/scripted.h"
#include "tests/support/small_index.h"

namespace md {
namespace {

using test::small_entry;
using test::small_record;

using test::ScriptedConsole;
using test::TempDrives;

// Records are 16 bytes and entries 9, which the expected positions and file sizes below rely on.
constexpr const IndexLayout& layout = test::small_layout;

constexpr std::string_view message_texts[] = {
    "open failed", "close failed", "write failed", "access failed", "m4", "m5", "m6",
};
constexpr MessageTable messages{message_texts};

// The last number is the screen column, which is why the tests look at row 6, columns 33 and 41,
// to see whether COMPRS or RETURN is highlighted. The blank entries at the ends are not choices.
constexpr BarEntry bar_entries[] = {
    {"      ", "                                  ", 26},
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    {"      ", "                                  ", 49},
};
constexpr auto hot_letters = hot_letter_pairs("CcRr", 1);

constexpr std::string_view files_exist = "Test files exist on drive ' '; Press <return>: ";

// The index name ends in a blank here, yet the tests expect tst00.idx and tst00.idx.part on the
// drive: the blank must not become part of a file name.
const CompressTables tables{
    .program_title = "T E S T   P R O G R A M",
    .screen_title = "      F I L E   C O M P R E S S      ",
    .bar = Bar{bar_entries, hot_letters, 6, 1, 2, BarKind::main},
    .messages = messages,
    .notes = {},
    .drive_prompt = "Enter drive designation: ",
    .prompt_row = 8,
    .prompt_column = 5,
    .cancel_with_x = false,
    .target_record_file = " :\\tst00.dat",
    .target_index_file = " :\\tst00.idx ",
    .renumber = false,
    .files_exist = files_exist,
    .files_exist_letter_column = 27,
    .files_exist_cursor_column = 46,
    .in_progress = {"IN PROGRESS", 10, 5},
    .completed = {"COMPLETED", 10, 10},
    .completed_attr = attr_reverse,
    .replace_disk = {"Replace old data disk with new data disk", 12, 10},
};

struct Item {
    std::int32_t key;
    bool live;
};

// Data files on drive b holding the items, appended in the reverse of their key order so
// that the index and the record file disagree about the order (or, in_order, in key order).
// The files are open as the program shell leaves them.
struct DataFiles {
    TempDrives drives;
    ScriptedConsole sc;
    StateRecord state;
    std::string records;
    std::string index;

    // The items must come in key order, because the index is written in the order given. For keys
    // 10, 20, 30 the records are laid down as 30 at 0, 20 at 16 and 10 at 32, and the index reads
    // 10 at 32, 20 at 16, 30 at 0.
    explicit DataFiles(const std::vector<Item>& items, bool in_order = false) {
        std::vector<std::int32_t> positions(items.size());
        for (std::size_t n = 0; n < items.size(); ++n) {
            std::size_t i = in_order ? n : items.size() - 1 - n;
            // Taken before the record is appended, so it is the offset at which that record
            // starts.
            positions[i] = static_cast<std::int32_t>(records.size());
            records += small_record(items[i].key);
        }
        // A second pass, since the first entry's position is known only once the last record is
        // laid down. A deleted item keeps its record and differs only in the flag of its entry.
        for (std::size_t i = 0; i < items.size(); ++i)
            index +=
                small_entry(items[i].key, items[i].live ? flag_live : flag_deleted, positions[i]);
        TempDrives::write(drives.drive('b') / "tst00.dat", records);
        TempDrives::write(drives.drive('b') / "tst00.idx", index);
        state.record_handle = file_open("b:tst00.dat", "a");
        state.index_handle = file_open("b:tst00.idx", "a");
    }
    std::filesystem::path target(std::string_view name) const { return drives.drive('a') / name; }
    std::string read_target(std::string_view name) const { return TempDrives::read(target(name)); }
    // May be called again on the same files if the handles in the state are open, because the
    // index and the store are built anew from the state each time. Keys queued on the device
    // beforehand are read first.
    void run(std::string_view keys) {
        sc.device.type(keys);
        RecordIndex index_file(layout, state);
        IndexedStore store(index_file, {"b:tst00.dat", "b:tst00.idx", "b:tst00.tmp"}, 10);
        CompressHooks hooks;
        hooks.close_files = [this] {
            return close_data_files_after_compress(sc.console, tables, state);
        };
        run_compress(sc.console, state, store, tables, hooks);
    }
    // A snapshot is kept for each key read, so this is the screen at the last key and not
    // necessarily the one the run ended with; sc.screen() gives that.
    const Screen& last_screen() const { return sc.device.snapshots().back(); }
    bool old_files_intact() const {
        return TempDrives::read(drives.drive('b') / "tst00.dat") == records &&
               TempDrives::read(drives.drive('b') / "tst00.idx") == index;
    }
    // No file at all is left on the target drive.
    bool target_empty() const {
        // A drive directory that was never created counts as empty; is_empty would throw on it.
        auto dir = drives.drive('a');
        return !std::filesystem::exists(dir) || std::filesystem::is_empty(dir);
    }
};

TEST(Compress, CopiesLiveRecordsInKeyOrder) {
    DataFiles f({{10, true}, {20, false}, {30, true}, {40, false}, {50, true}});
    f.run("ca\r");
    ASSERT_EQ(f.sc.device.keys_left(), 0u);

    // In the source, 10, 30 and 50 start at 64, 32 and 0. The copy puts them in key order and
    // gives the entries new positions 0, 16 and 32.
    EXPECT_EQ(f.read_target("tst00.dat"), small_record(10) + small_record(30) + small_record(50));
    EXPECT_EQ(f.read_target("tst00.idx"), small_entry(10, flag_live, 0) +
                                              small_entry(30, flag_live, 16) +
                                              small_entry(50, flag_live, 32));
    EXPECT_FALSE(std::filesystem::exists(f.target("tst00.dat.part")));
    EXPECT_FALSE(std::filesystem::exists(f.target("tst00.idx.part")));
    EXPECT_TRUE(f.old_files_intact());
    // The data files are closed, so the next menu choice opens them again.
    EXPECT_EQ(f.state.record_handle, 0);
    EXPECT_EQ(f.state.index_handle, 0);

    const Screen& s = f.last_screen();
    EXPECT_EQ(s.text(8, 5, 26), "Enter drive designation: a") << test::render(s);
    // COMPLETED must also wipe the notice before it, which covered columns 5 to 15: the text
    // expected is ten blanks, the word in columns 10 to 18, and eleven blanks up to column 29.
    EXPECT_EQ(s.text(10, 0, 30), std::string(10, ' ') + "COMPLETED" + std::string(11, ' '));
    EXPECT_EQ(s.at(10, 10).attr, attr_reverse);
    EXPECT_EQ(s.text(12, 10, 40), "Replace old data disk with new data disk");
    // The runs read first-last:attribute. The text is 40 characters long from column 10, so its
    // attribute must stop at column 49.
    EXPECT_EQ(test::attribute_runs(s, 12), "0-9:7 10-49:143 50-79:7");
    EXPECT_EQ(s.text(6, 41, 6), "RETURN");
    EXPECT_EQ(s.at(6, 41).attr, attr_reverse);
    EXPECT_EQ(s.at(6, 33).attr, attr_normal);
    EXPECT_EQ(s.text(24, 0, 32), "Press <return> to exit this menu");
}

// The in-progress notice is shown before the copy is written, not only once it is over.
TEST(Compress, TheInProgressNoticeIsShownWhileTheCopyIsWritten) {
    DataFiles f({{10, true}, {20, true}});
    f.run("ca\r");
    // Snapshots would miss the notice, since no key is read while the copy is being written. The
    // presents hold the screens as they were shown, with or without a key.
    const auto& presents = f.sc.device.presents();
    const auto during = std::find_if(presents.begin(), presents.end(), [](const Screen& s) {
        return s.text(10, 5, 11) == "IN PROGRESS";
    });
    ASSERT_NE(during, presents.end());
    EXPECT_EQ(during->at(10, 5).attr, attr_reverse);
    EXPECT_EQ(during->text(8, 5, 26), "Enter drive designation: a");
    EXPECT_EQ(f.last_screen().text(10, 10, 9), "COMPLETED");
}

TEST(Compress, ManyRecordsStoredInKeyOrder) {
    // Enough records for several read windows, every seventh deleted.
    const auto count = static_cast<std::int32_t>(3 * copy_stream_bytes / 16);
    std::vector<Item> items;
    std::string records, index;
    std::int32_t position = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
        bool live = k % 7 != 0;
        items.push_back({k, live});
        if (!live) continue;
        records += small_record(k);
        index += small_entry(k, flag_live, position);
        // Moves on only for records that are kept. Keys 1 to 6 go to 0 through 80, 7 is skipped,
        // and 8 follows at 96.
        position += 16;
    }
    DataFiles f(items, true);
    f.run("ca\r");
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files in full.
    EXPECT_TRUE(f.read_target("tst00.dat") == records);
    EXPECT_TRUE(f.read_target("tst00.idx") == index);

    // A read that fails in the middle of a window-sized run still stops the copy.
    DataFiles g(items, true);
    int reads = 0;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        // The count is the last operand, so only reads of the record file advance it, and exactly
        // the third one fails.
        return op == FileOp::read && name == "b:tst00.dat" && ++reads == 3;
    });
    g.run("ca\r");
    set_file_fault_hook(nullptr);
    EXPECT_EQ(g.last_screen().text(24, 0, 13), "access failed");
    EXPECT_TRUE(g.target_empty());

    // So does a read of the index that fails partway: a copy that lacks the rest of the
    // records must not be reported complete.
    DataFiles h(items, true);
    reads = 0;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        // The first read of the index succeeds and the second fails, so part of the entries is
        // already known when the error comes. It must not be taken for the end of the index.
        return op == FileOp::read && name == "b:tst00.idx" && ++reads == 2;
    });
    h.run("ca\r");
    set_file_fault_hook(nullptr);
    EXPECT_EQ(h.last_screen().text(24, 0, 13), "access failed");
    EXPECT_NE(h.sc.screen().text(10, 10, 9), "COMPLETED");
    EXPECT_TRUE(h.target_empty());
}

// The expected sizes follow from the live items alone: in the third case key 1 is both live and
// deleted, and two live items give 32 bytes of records and 18 of index.
TEST(Compress, TargetSizesForLiveAndDeletedMixes) {
    struct Case {
        std::vector<Item> items;
        std::size_t live;
    } cases[] = {
        {{{1, true}}, 1},
        {{{1, false}, {2, false}}, 0},  // the copies are made, and empty
        {{{1, true}, {1, false}, {2, false}, {3, true}}, 2},
        {{{5, true}, {6, true}, {7, true}, {8, true}}, 4},
    };
    for (const auto& c : cases) {
        DataFiles f(c.items);
        f.run("ca\r");
        EXPECT_EQ(f.read_target("tst00.dat").size(), c.live * 16) << c.items.size();
        EXPECT_EQ(f.read_target("tst00.idx").size(), c.live * 9) << c.items.size();
        EXPECT_EQ(f.last_screen().text(10, 10, 9), "COMPLETED");
    }
}

// An index with no entries at all differs from one with only deleted entries: there the two empty
// files are made, here none.
TEST(Compress, EmptyIndexWritesNothingAndClosesTheFiles) {
    DataFiles f({});
    f.run("ca");
    EXPECT_EQ(f.sc.device.keys_left(), 0u);
    EXPECT_TRUE(f.target_empty());
    EXPECT_EQ(f.state.record_handle, 0);
    EXPECT_EQ(f.state.index_handle, 0);
    // No completion notice; the run stops after the drive key without waiting.
    EXPECT_EQ(f.sc.screen().text(10, 5, 11), "IN PROGRESS");
    EXPECT_NE(f.sc.screen().text(10, 10, 9), "COMPLETED");
}

TEST(Compress, ReturnLeavesWithoutAskingOrClosing) {
    DataFiles f({{1, true}});
    // Queued before the return that run adds: the highlight moves from COMPRS to RETURN, and the
    // return then chooses it.
    f.sc.device.add({key::right});
    f.run("\r");
    EXPECT_EQ(f.sc.device.keys_left(), 0u);
    EXPECT_NE(f.state.record_handle, 0);
    EXPECT_NE(f.state.index_handle, 0);
    EXPECT_TRUE(f.target_empty());
    const Screen& s = f.last_screen();
    EXPECT_EQ(s.text(4, 22, 37), "      F I L E   C O M P R E S S      ");
    EXPECT_EQ(s.text(6, 33, 14), "COMPRS  RETURN");
    EXPECT_EQ(s.at(6, 41).attr, attr_reverse);
}

TEST(Compress, ExistingTargetFilesAreRefused) {
    struct Case {
        std::string_view existing;
        bool openable;  // a file that cannot be opened for writing is still there
    } cases[] = {
        {"tst00.dat", true}, {"tst00.idx", true}, {"tst00.dat", false}, {"tst00.idx", false}};
    for (const auto& [existing, openable] : cases) {
        SCOPED_TRACE(std::string(existing) + (openable ? "" : " not openable"));
        DataFiles f({{1, true}});
        TempDrives::write(f.target(existing), "keep");
        const std::string existing_name = "a:\\" + std::string(existing);
        // With openable false, each open of the existing file fails. The compress must still see
        // that the file is there and not take the failure for a free name.
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            return !openable && op == FileOp::open && name == existing_name;
        });
        // COMPRS, drive a, the key for the message; then the screen is drawn again and
        // RETURN leaves it.
        f.run("caxr");
        set_file_fault_hook(nullptr);
        EXPECT_EQ(f.sc.device.keys_left(), 0u);

        const auto& snaps = f.sc.device.snapshots();
        // Four keys, four snapshots: the bar, the drive prompt, the refusal and the bar drawn
        // again. The count is asserted first because the indexes below depend on it.
        ASSERT_EQ(snaps.size(), 4u);
        const Screen& refused = snaps[2];
        EXPECT_EQ(refused.text(24, 0, static_cast<int>(files_exist.size())),
                  "Test files exist on drive 'a'; Press <return>: ")
            << test::render(refused);
        // The message is 47 characters long with its final blank, so the highlight ends at column
        // 46, and the cursor waits on that blank.
        EXPECT_EQ(test::attribute_runs(refused, 24), "0-46:112 47-79:7");
        EXPECT_EQ(refused.row(), 24);
        EXPECT_EQ(refused.col(), 46);
        // The screen started again: the bar with COMPRS highlighted, no drive prompt.
        const Screen& again = snaps[3];
        EXPECT_EQ(again.at(6, 33).attr, attr_reverse);
        EXPECT_EQ(again.text(8, 0, 30), std::string(30, ' '));

        EXPECT_EQ(TempDrives::read(f.target(existing)), "keep");
        EXPECT_EQ(std::filesystem::directory_iterator(f.drives.drive('a'))->path().filename(),
                  existing);
        // The refusal comes before any copying, so the data files stay open and the user can try
        // another drive.
        EXPECT_NE(f.state.record_handle, 0);
        EXPECT_TRUE(f.old_files_intact());
    }
}

// A stop between the two renames leaves the record file under its name and the index under
// its partial name. A retry onto that drive first finishes the copy, then refuses the whole
// pair it finds there.
TEST(Compress, ARetryFinishesACopyStoppedBetweenItsRenames) {
    std::string records;
    std::string index;
    {
        // A full compress in a scope of its own yields the true bytes of a finished copy, from
        // which the stopped one is then built.
        DataFiles f({{10, true}, {20, false}, {30, true}});
        f.run("cax");
        records = f.read_target("tst00.dat");
        index = f.read_target("tst00.idx");
    }
    // Two live entries of 9 bytes. Without this check, two empty strings would let the comparisons
    // below pass.
    ASSERT_EQ(index.size(), 18u);

    // Holds only key 10, so a fresh copy of it would have a 9-byte index. Finding the 18-byte one
    // at the end shows that the stopped copy was finished and not overwritten.
    DataFiles again({{10, true}});
    std::filesystem::create_directories(again.target(""));
    TempDrives::write(again.target("tst00.dat"), records);
    TempDrives::write(again.target("tst00.idx.part"), index);
    again.run("caxr");
    EXPECT_EQ(again.sc.device.snapshots()[2].text(24, 0, 30), "Test files exist on drive 'a';");
    EXPECT_EQ(again.read_target("tst00.idx"), index);
    EXPECT_EQ(again.read_target("tst00.dat"), records);
    EXPECT_FALSE(std::filesystem::exists(again.target("tst00.idx.part")));
}

TEST(Compress, EveryFailureKeepsTheOldFilesAndLeavesNoTargetFiles) {
    struct Case {
        FileOp op;
        std::string_view name;
        std::string_view message;
        // False only for the first case: the seek in the index fails before the copy starts, and
        // the data files stay open. In every later case both handles end up zero, even where
        // closing one of them is what failed.
        bool closes_data_files;
    } cases[] = {
        {FileOp::seek, "b:tst00.idx", "access failed", false},
        {FileOp::read, "b:tst00.idx", "access failed", true},
        {FileOp::open, "a:\\tst00.dat.part", "open failed", true},
        {FileOp::open, "a:\\tst00.idx.part", "open failed", true},
        {FileOp::seek, "b:tst00.dat", "access failed", true},
        {FileOp::read, "b:tst00.dat", "access failed", true},
        {FileOp::write, "a:\\tst00.dat.part", "write failed", true},
        {FileOp::write, "a:\\tst00.idx.part", "write failed", true},
        {FileOp::flush, "a:\\tst00.idx.part", "write failed", true},
        {FileOp::close, "b:tst00.dat", "close failed", true},
        {FileOp::close, "b:tst00.idx", "close failed", true},
        {FileOp::close, "a:\\tst00.dat.part", "close failed", true},
        {FileOp::close, "a:\\tst00.idx.part", "close failed", true},
        {FileOp::rename, "a:\\tst00.dat.part", "access failed", true},
        {FileOp::rename, "a:\\tst00.idx.part", "access failed", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " op " + std::to_string(static_cast<int>(c.op)));
        DataFiles f({{10, true}, {20, false}, {30, true}});
        // Each call with this operation and name fails, not just the first. When the index rename
        // fails, the record file already has its real name, so target_empty below also demands
        // that it be taken away again.
        set_file_fault_hook(
            [&](FileOp op, std::string_view name) { return op == c.op && name == c.name; });
        f.run("ca\r");
        set_file_fault_hook(nullptr);
        EXPECT_EQ(f.sc.device.keys_left(), 0u);

        // One message, shown against RETURN; no completion notice.
        const Screen& s = f.last_screen();
        EXPECT_EQ(s.text(24, 0, static_cast<int>(c.message.size())), c.message) << test::render(s);
        EXPECT_EQ(s.at(24, 0).attr, attr_reverse);
        EXPECT_EQ(s.at(6, 41).attr, attr_reverse);
        EXPECT_EQ(s.at(6, 33).attr, attr_normal);
        EXPECT_NE(f.sc.screen().text(10, 10, 9), "COMPLETED");

        EXPECT_TRUE(f.old_files_intact());
        EXPECT_TRUE(f.target_empty());
        EXPECT_EQ(f.state.record_handle == 0, c.closes_data_files);
        EXPECT_EQ(f.state.index_handle == 0, c.closes_data_files);

        // Nothing is left to refuse the next attempt, which succeeds.
        if (f.state.record_handle == 0) f.state.record_handle = file_open("b:tst00.dat", "a");
        if (f.state.index_handle == 0) f.state.index_handle = file_open("b:tst00.idx", "a");
        f.run("ca\r");
        EXPECT_EQ(f.read_target("tst00.dat"), small_record(10) + small_record(30));
    }
}

TEST(Compress, DeviceWithoutTheDriveFailsToCreate) {
    // A key that names no drive: the copies cannot be created.
    DataFiles f({{1, true}});
    // The 1 is taken as the drive key and gets as far as creating the copies, where it ends with
    // the open message.
    f.run("c1\r");
    EXPECT_EQ(f.last_screen().text(24, 0, 11), "open failed");
    EXPECT_TRUE(f.old_files_intact());
}

}  // namespace
}  // namespace md
