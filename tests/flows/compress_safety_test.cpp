// Compress over damaged data files and compress stopped at its worst moment. A copy is made
// only of a pair whose live entries are in key order, one per key, each reaching a record
// that carries its key; anything else ends with the access message and leaves nothing under
// the real names. A stop between the two renames leaves a record file beside a partial
// index, which is given its name the next time the files are met.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flows/compress.h"
#include "platform/files.h"
#include "storage/copy_target.h"
#include "storage/indexed_store.h"
#include "tests/support/scripted.h"
#include "tests/support/small_index.h"

namespace md {
namespace {

using test::small_entry;
using test::small_record;

namespace fs = std::filesystem;
using test::ScriptedConsole;
using test::TempDrives;

// Under this layout a record takes 16 bytes and an index entry 9. The position in an entry is a
// byte offset into the record file, so the third record is at 32.
constexpr const IndexLayout& layout = test::small_layout;

// The order matters, since the texts carry no names and are told apart by their place: the fourth
// is the access message that the tests look for on row 24.
constexpr std::string_view message_texts[] = {
    "open failed", "close failed", "write failed", "access failed", "m4", "m5", "m6",
};

constexpr BarEntry bar_entries[] = {
    {"      ", "                                  ", 26},
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    {"      ", "                                  ", 49},
};
constexpr auto hot_letters = hot_letter_pairs("CcRr", 1);

// The blank in front of each target name takes the drive letter, which is how the typed a leads to
// a:\tst00.dat. The existing-files message has such a blank too, between its quotes at column 27.
const CompressTables tables{
    .program_title = "T E S T   P R O G R A M",
    .screen_title = "      F I L E   C O M P R E S S      ",
    .bar = Bar{bar_entries, hot_letters, 6, 1, 2, BarKind::main},
    .messages = MessageTable{message_texts},
    .notes = {},
    .drive_prompt = "Enter drive designation: ",
    .prompt_row = 8,
    .prompt_column = 5,
    .cancel_with_x = false,
    .target_record_file = " :\\tst00.dat",
    .target_index_file = " :\\tst00.idx",
    .renumber = false,
    .files_exist = "Test files exist on drive ' '; Press <return>: ",
    .files_exist_letter_column = 27,
    .files_exist_cursor_column = 46,
    .in_progress = {"IN PROGRESS", 10, 5},
    .completed = {"COMPLETED", 10, 10},
    .completed_attr = attr_reverse,
    .replace_disk = {"Replace old data disk with new data disk", 12, 10},
};

// A record file and an index, byte for byte as given, on drive b, open as the shell leaves
// them; compress copies to drive a.
struct Pair {
    // Declared first, so the drives are there before the console and the state are built, and
    // outlast both when the pair is destroyed.
    TempDrives drives;
    ScriptedConsole sc;
    StateRecord state;
    std::string records, index;

    // The arguments have been moved from by the time the body runs, so the files are written from
    // the members. Those members stay unchanged afterwards as the reference for old_files_intact.
    Pair(std::string r, std::string i) : records(std::move(r)), index(std::move(i)) {
        TempDrives::write(drives.drive('b') / "tst00.dat", records);
        TempDrives::write(drives.drive('b') / "tst00.idx", index);
        state.record_handle = file_open("b:tst00.dat", "a");
        state.index_handle = file_open("b:tst00.idx", "a");
    }
    void compress() {
        // All keys are queued before the run: c picks COMPRS, a names the target drive, and the
        // return answers the screen that shows the outcome.
        sc.device.type("ca\r");
        RecordIndex index_file(layout, state);
        IndexedStore store(index_file, {"b:tst00.dat", "b:tst00.idx", "b:tst00.tmp"}, 10);
        CompressHooks hooks;
        // The hook captures this pair, which is sound for as long as hooks lives: both stay in
        // scope through run_compress. It works on the same state the index was built on, so the
        // handles closed are the ones opened in the constructor.
        hooks.close_files = [this] {
            return close_data_files_after_compress(sc.console, tables, state);
        };
        run_compress(sc.console, state, store, tables, hooks);
    }
    fs::path target(std::string_view name) const { return drives.drive('a') / name; }
    std::vector<std::string> target_files() const {
        std::vector<std::string> names;
        // Drive a may have no directory if nothing was written there, and iterating over a missing
        // path would throw. The names come in no fixed order, which does not matter for a
        // comparison with an empty list.
        if (fs::exists(drives.drive('a')))
            for (const auto& e : fs::directory_iterator(drives.drive('a')))
                names.push_back(e.path().filename().string());
        return names;
    }
    bool old_files_intact() const {
        return TempDrives::read(drives.drive('b') / "tst00.dat") == records &&
               TempDrives::read(drives.drive('b') / "tst00.idx") == index;
    }
};

TEST(CompressSafety, DamagedPairsEndWithTheAccessMessageAndNothingUnderTheRealNames) {
    // Records 10, 20 and 30 at 0, 16 and 32, and a second record of key 20 at 48.
    const std::string records =
        small_record(10) + small_record(20) + small_record(30) + small_record(20);
    // Each damaged index breaks one rule. Position 8 is no multiple of 16; key 20 at 32 reaches
    // the record of key 30; key 20 is live twice, at 16 and 48; the last two have keys out of
    // order. The sound index also names key 20 twice, but one of its entries is deleted, and that
    // is allowed.
    struct Case {
        const char* name;
        std::string index;
        bool copied;
    } cases[] = {
        {"sound",
         small_entry(10, flag_live, 0) + small_entry(20, flag_deleted, 48) +
             small_entry(20, flag_live, 16) + small_entry(30, flag_live, 32),
         true},
        {"misaligned position",
         small_entry(10, flag_live, 0) + small_entry(20, flag_live, 8) +
             small_entry(30, flag_live, 32),
         false},
        {"entry reaching another record",
         small_entry(10, flag_live, 0) + small_entry(20, flag_live, 32) +
             small_entry(30, flag_live, 32),
         false},
        {"duplicate live key, both records carrying it",
         small_entry(10, flag_live, 0) + small_entry(20, flag_live, 16) +
             small_entry(20, flag_live, 48) + small_entry(30, flag_live, 32),
         false},
        {"unsorted, every entry reaching its record",
         small_entry(30, flag_live, 32) + small_entry(10, flag_live, 0) +
             small_entry(20, flag_live, 16),
         false},
        {"unsorted at the end",
         small_entry(10, flag_live, 0) + small_entry(30, flag_live, 32) +
             small_entry(20, flag_live, 16),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair(records, c.index);
        pair.compress();
        EXPECT_EQ(pair.sc.device.keys_left(), 0u);
        // The screen as it stood when the last key was read, with the outcome on it.
        const Screen& s = pair.sc.device.snapshots().back();
        EXPECT_TRUE(pair.old_files_intact());
        if (c.copied) {
            EXPECT_EQ(s.text(10, 10, 9), "COMPLETED") << test::render(s);
            // The second record of key 20, reached only by the deleted entry, is not copied: three
            // records remain out of four.
            EXPECT_EQ(TempDrives::read(pair.target("tst00.dat")),
                      small_record(10) + small_record(20) + small_record(30));
            EXPECT_EQ(TempDrives::read(pair.target("tst00.idx")),
                      small_entry(10, flag_live, 0) + small_entry(20, flag_live, 16) +
                          small_entry(30, flag_live, 32));
            continue;
        }
        EXPECT_EQ(s.text(24, 0, 13), "access failed") << test::render(s);
        EXPECT_NE(pair.sc.screen().text(10, 10, 9), "COMPLETED");
        // The list holds every name on drive a, so a leftover .part file would fail this too. In
        // the last case the order breaks only at the third entry, after two good ones.
        EXPECT_EQ(pair.target_files(), std::vector<std::string>{});
    }
}

// Runs the compress in a child process that the fault hook stops, as a kill or a power cut
// would, at the rename of the index: the record file has its real name already.
void compress_stopped_between_the_renames(Pair& pair) {
    // The child gets its own copy of the pair in memory, so the parent's keys and state stay
    // untouched. The files on disk are shared, and the parent can look at what the child left
    // there.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Set in the child alone, so the parent runs on without a hook. The hook is asked before
        // the rename is done, and _exit runs no destructors, so no clean-up can remove the partial
        // index. Returning false lets every other operation go ahead.
        set_file_fault_hook([](FileOp op, std::string_view name) {
            if (op == FileOp::rename && name == "a:\\tst00.idx.part") ::_exit(0);
            return false;
        });
        // An exception must not leave this block: it would unwind into the test runner, and the
        // child would go on as a second copy of it.
        try {
            pair.compress();
        } catch (...) {
        }
        ::_exit(1);  // the stop never came
    }
    int status = 0;
    // The wait must come before any look at the files, since the child is still writing until it
    // ends.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only if the child ended by an exit and not by a signal, so
    // this is checked first. Status 0 comes from the hook, 1 from a run that went past it.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the compress never reached the index rename";
}

TEST(CompressSafety, AStopBetweenTheRenamesIsFinishedWhenTheFilesAreNextMet) {
    // The records lie against key order, 20 at 0 and 10 at 16, while the copy has 10 at 0 and 20
    // at 16. The copied bytes therefore differ from the old ones in both files, and one cannot
    // pass for the other.
    const std::string records = small_record(20) + small_record(10);
    const std::string index = small_entry(10, flag_live, 16) + small_entry(20, flag_live, 0);
    const std::string copied_records = small_record(10) + small_record(20);
    const std::string copied_index = small_entry(10, flag_live, 0) + small_entry(20, flag_live, 16);

    Pair pair(records, index);
    compress_stopped_between_the_renames(pair);
    // The moment between the renames: the whole record file under its name, the whole index
    // only under its partial name.
    EXPECT_EQ(TempDrives::read(pair.target("tst00.dat")), copied_records);
    EXPECT_FALSE(fs::exists(pair.target("tst00.idx")));
    EXPECT_EQ(TempDrives::read(pair.target("tst00.idx.part")), copied_index);

    // The last two arguments are the record and entry sizes: 32 / 16 and 18 / 9 both give two, so
    // the index fits and is renamed.
    EXPECT_EQ(finish_stopped_copy("a:\\tst00.dat", "a:\\tst00.idx", 16, 9), Result{});
    EXPECT_EQ(TempDrives::read(pair.target("tst00.dat")), copied_records);
    EXPECT_EQ(TempDrives::read(pair.target("tst00.idx")), copied_index);
    EXPECT_FALSE(fs::exists(pair.target("tst00.idx.part")));
    // Met again, there is nothing left to finish.
    EXPECT_EQ(finish_stopped_copy("a:\\tst00.dat", "a:\\tst00.idx", 16, 9),
              Result::nothing_found());
    EXPECT_TRUE(pair.old_files_intact());
}

// The name is given only if the record file is there, no index and no partial record file stand
// beside it, and both sizes are whole multiples with equal counts. Three records against two
// entries fail, as do 35 bytes of records or 19 of index. Two empty files fit each other, as a
// copy with no live records leaves them.
TEST(CompressSafety, OnlyAPartialIndexThatFitsItsRecordFileIsGivenItsName) {
    const std::string records = small_record(10) + small_record(20);
    const std::string index = small_entry(10, flag_live, 0) + small_entry(20, flag_live, 16);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // on drive a
        bool rename_fails;
        Result result;
    } cases[] = {
        {"stopped between the renames",
         {{"tst00.dat", records}, {"tst00.idx.part", index}},
         false,
         Result{}},
        {"an empty copy", {{"tst00.dat", ""}, {"tst00.idx.part", ""}}, false, Result{}},
        {"the rename fails",
         {{"tst00.dat", records}, {"tst00.idx.part", index}},
         true,
         Result{msg_access}},
        {"an index is there",
         {{"tst00.dat", records}, {"tst00.idx", index}, {"tst00.idx.part", index}},
         false,
         Result::nothing_found()},
        {"stopped before the renames",
         {{"tst00.dat.part", records}, {"tst00.idx.part", index}},
         false,
         Result::nothing_found()},
        {"a record file of another run beside it",
         {{"tst00.dat", records}, {"tst00.dat.part", records}, {"tst00.idx.part", index}},
         false,
         Result::nothing_found()},
        {"fewer entries than records",
         {{"tst00.dat", records + small_record(30)}, {"tst00.idx.part", index}},
         false,
         Result::nothing_found()},
        {"a piece of a record",
         {{"tst00.dat", records + "xyz"}, {"tst00.idx.part", index}},
         false,
         Result::nothing_found()},
        {"a piece of an entry",
         {{"tst00.dat", records}, {"tst00.idx.part", index + "x"}},
         false,
         Result::nothing_found()},
        {"no record file", {{"tst00.idx.part", index}}, false, Result::nothing_found()},
        {"nothing", {}, false, Result::nothing_found()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrives drives;
        for (const auto& [name, bytes] : c.files)
            TempDrives::write(drives.drive('a') / name, bytes);
        // The hook is set after the files are written and refers to the case of this pass, so it
        // is cleared again before the pass ends.
        set_file_fault_hook(
            [&](FileOp op, std::string_view) { return c.rename_fails && op == FileOp::rename; });
        EXPECT_EQ(finish_stopped_copy("a:\\tst00.dat", "a:\\tst00.idx", 16, 9), c.result);
        set_file_fault_hook(nullptr);
        // Renamed, or everything as it was.
        for (const auto& [name, bytes] : c.files) {
            // Only the partial index may move. In every refused case, and when the rename itself
            // fails, each file must keep its name and its bytes.
            const bool moved = c.result == Result{} && name == "tst00.idx.part";
            EXPECT_EQ(fs::exists(drives.drive('a') / name), !moved) << name;
            if (!moved) {
                EXPECT_EQ(TempDrives::read(drives.drive('a') / name), bytes) << name;
            }
        }
        if (c.result == Result{}) {
            // The partial index has to be second in the file list of each case that expects
            // success.
            EXPECT_EQ(TempDrives::read(drives.drive('a') / "tst00.idx"), c.files[1].second);
        }
    }
}

}  // namespace
}  // namespace md
