/*
 * Checks the file layer on real files below a temporary drives directory: names with a drive
 * letter, handles, item reads and writes, bytes kept in memory, the printer and the settings
 * record. An open gives a handle above 0, or 0 on failure. Most tests prepare a file directly,
 * work on it through a handle, and compare the result with the bytes on disk or with a copy held
 * in memory. The fault hook is shared by all file calls, so each test that sets it clears it
 * again.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "platform/drives.h"
#include "platform/settings.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

TEST(Files, ModeAOnMissingFileCreatesItAndTheDrive) {
    test::TempDrives drives;
    EXPECT_EQ(file_open("b:inv00.dat", "r"), 0);
    // Not even the drive's directory may appear, since a failed read must leave no trace.
    EXPECT_FALSE(std::filesystem::exists(drives.drive('b'))) << "mode r creates nothing";
    Handle h = file_open("b:inv00.dat", "a");
    ASSERT_GT(h, 0);
    EXPECT_TRUE(std::filesystem::exists(drives.drive('b') / "inv00.dat"));
    EXPECT_EQ(file_close(h), 0);
    EXPECT_EQ(file_close(h), -1) << "a closed handle is no file";
}

TEST(Files, ReadReturnsWholeItemsOnly) {
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('b') / "x.dat", std::string(100, 'a'));
    Handle h = file_open("B:x.dat", "r");
    ASSERT_GT(h, 0);
    char buf[512];
    // 100 bytes do not fill one item of 128, so the count is 0 although bytes were there.
    EXPECT_EQ(file_read(buf, 128, 1, h), 0u);
    // Goes back to the start, so that the next count does not depend on where the short read left
    // the position.
    EXPECT_EQ(file_seek(h, 0, 0), 0);
    // 100 / 30 gives three whole items; the last 10 bytes are not counted.
    EXPECT_EQ(file_read(buf, 30, 4, h), 3u);
    // The third argument follows fseek: 0 from the start, 1 from the current position, 2 from the
    // end. The result is the new position.
    EXPECT_EQ(file_seek(h, 0, 2), 100);
    EXPECT_EQ(file_seek(h, -1, 0), -1);
    file_close(h);
}

TEST(Files, ModeAIsPositionedAtTheEndButWritesInPlaceAfterASeek) {
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('b') / "r.dat", "abcdef");
    Handle h = file_open("b:r.dat", "a");
    ASSERT_GT(h, 0);
    // A move by 0 from the current position just reports it: the end of the six bytes.
    EXPECT_EQ(file_seek(h, 0, 1), 6);
    EXPECT_EQ(file_seek(h, 2, 0), 2);
    // In C's own "a" mode this write would land at the end whatever the seek; here it replaces
    // "cd".
    EXPECT_EQ(file_write("XY", 2, 1, h), 1u);
    file_close(h);
    EXPECT_EQ(test::TempDrives::read(drives.drive('b') / "r.dat"), "abXYef");
}

TEST(Files, ModeWTruncates) {
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('c') / "t.dat", "old contents");
    Handle h = file_open("c:t.dat", "w");
    ASSERT_GT(h, 0);
    EXPECT_EQ(file_write("new", 1, 3, h), 3u);
    file_close(h);
    EXPECT_EQ(test::TempDrives::read(drives.drive('c') / "t.dat"), "new");
}

TEST(Drives, NamesResolveInsideTheDrivesDirectoryOnly) {
    test::TempDrives drives;
    struct Case {
        const char* name;
        bool resolves;
        const char* path;  // relative to the drives directory, or to the current directory
    } cases[] = {
        {"b:inv00.dat", true, "b/inv00.dat"},
        {"B:inv00.dat", true, "b/inv00.dat"},
        {"a:\\inv00.dat", true, "a/inv00.dat"},
        {"b:inv00.dat   ", true, "b/inv00.dat"},
        {"sys00.sys", true, "sys00.sys"},
        {"1:inv00.dat", false, ""},
        {"/:inv00.dat", false, ""},
        {"b:../x", false, ""},
        {"b:..", false, ""},
        {"b:", false, ""},
        {"b:sub/x.dat", false, ""},
        {"../x.dat", false, ""},
        {"/etc/passwd", false, ""},
    };
    for (const auto& c : cases) {
        auto r = resolve_name(c.name);
        ASSERT_EQ(r.has_value(), c.resolves) << c.name;
        if (!r) continue;
        // Drive 0 marks a name without a drive letter, whose path stays relative to the current
        // directory.
        if (r->drive != 0)
            EXPECT_EQ(r->path, drives.root() / "drives" / c.path) << c.name;
        else
            EXPECT_EQ(r->path, std::filesystem::path(c.path)) << c.name;
    }
    EXPECT_EQ(resolve_name("PRN")->kind, ResolvedName::Kind::printer);
    // The length is given because a view made from the literal alone would end at the NUL. A NUL
    // as the drive letter must be refused like '1' or '/'.
    EXPECT_EQ(file_open(std::string_view("\0:inv00.dat", 11), "a"), 0);
}

TEST(Files, FaultHookFailsTheChosenOperation) {
    test::TempDrives drives;
    Handle h = file_open("b:f.dat", "a");
    ASSERT_GT(h, 0);
    // A true result makes the operation fail. The hook gets the name as it was given to file_open.
    set_file_fault_hook(
        [](FileOp op, std::string_view name) { return op == FileOp::write && name == "b:f.dat"; });
    EXPECT_EQ(file_write("abc", 1, 3, h), 0u);
    EXPECT_EQ(file_seek(h, 0, 2), 0) << "nothing reached the file";
    set_file_fault_hook(nullptr);
    EXPECT_EQ(file_write("abc", 1, 3, h), 3u);
    file_close(h);
}

TEST(Files, PositionedReadAndWriteActAsASeekAndAReadOrWrite) {
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('b') / "p.dat", "0123456789");
    Handle h = file_open("b:p.dat", "r");
    ASSERT_GT(h, 0);
    char buf[16] = {};
    // Two items of 3 bytes from offset 2. The result counts items, not bytes.
    EXPECT_EQ(file_read_at(h, 2, buf, 3, 2), 2);
    EXPECT_EQ(std::string(buf, 6), "234567");
    EXPECT_EQ(file_seek(h, 0, 1), 8) << "the position follows the bytes read";
    // Three bytes remain from offset 7, enough for one item of 2.
    EXPECT_EQ(file_read_at(h, 7, buf, 2, 2), 1) << "whole items only";
    EXPECT_EQ(file_read_at(h, 10, buf, 1, 1), 0) << "the end of the file";
    EXPECT_EQ(file_read_at(h, -3, buf, 1, 1), -1);
    EXPECT_EQ(file_write_at(h, 4, "ab", 2, 1), 1);
    // The positioned write left the position at 4 + 2 = 6, so "c" replaces the '6'.
    EXPECT_EQ(file_write("c", 1, 1, h), 1u) << "written after the positioned write";
    // The file was 10 bytes long, so this leaves a gap at offsets 10 and 11, which reads back as
    // zeros, and makes it 13 long.
    EXPECT_EQ(file_write_at(h, 12, "z", 1, 1), 1);
    EXPECT_EQ(file_write_at(h, -1, "z", 1, 1), -1);
    EXPECT_EQ(file_read_at(h, 0, buf, 1, 13), 13);
    EXPECT_EQ(std::string(buf, 13), std::string("0123abc789\0\0z", 13));

    // The fault hook sees a seek and then a read or write; failing either fails the call.
    struct Case {
        FileOp failing;
        std::int64_t read_result, write_result;
    } cases[] = {{FileOp::seek, -1, -1}, {FileOp::read, 0, 1}, {FileOp::write, 1, 0}};
    // A failed seek gives -1 and ends the call before its read or write is tried. A failed read or
    // write gives 0 items and leaves the other call unharmed.
    for (const Case& c : cases) {
        std::vector<FileOp> seen;
        set_file_fault_hook([&](FileOp op, std::string_view) {
            seen.push_back(op);
            return op == c.failing;
        });
        EXPECT_EQ(file_read_at(h, 0, buf, 1, 1), c.read_result);
        EXPECT_EQ(file_write_at(h, 0, "0", 1, 1), c.write_result);
        set_file_fault_hook(nullptr);
        const std::vector<FileOp> both = {FileOp::seek, FileOp::read, FileOp::seek, FileOp::write};
        const std::vector<FileOp> neither = {FileOp::seek, FileOp::seek};
        // With the seek failing, the hook sees one seek for each of the two calls and nothing
        // more.
        EXPECT_EQ(seen, c.failing == FileOp::seek ? neither : both);
    }
    file_close(h);
}

// Random reads of every kind (in sequence, kept, nearby, large, across the end) give the
// file's bytes, before and after writes through this handle and another one.
TEST(Files, ReadsFromMemoryAlwaysGiveTheFilesBytes) {
    test::TempDrives drives;
    // A fixed seed makes each run draw the same sequence, so a failure can be repeated.
    std::mt19937 rng(11);
    std::string contents(600'000, '\0');
    for (char& c : contents)
        c = static_cast<char>(rng());
    // From here on contents is the model: each write goes to both, and each read is compared with
    // it.
    test::TempDrives::write(drives.drive('b') / "m.dat", contents);
    Handle h = file_open("b:m.dat", "r");
    Handle other = file_open("b:m.dat", "r");
    ASSERT_GT(h, 0);
    ASSERT_GT(other, 0);
    std::vector<char> buf(300'000);
    // Where the next read starts. It moves on by what was read, so rounds that choose no new place
    // read in sequence.
    std::int64_t at = 0;
    for (int i = 0; i < 6000; ++i) {
        // Kind 0 is a large read, 1 and 2 are writes, 3 and 4 set a read hint, 5 reads at offset
        // 1000, and 6 to 9 jump to a random place.
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        std::size_t size = kind == 0 ? std::uniform_int_distribution<std::size_t>(1, 300'000)(rng)
                                     : std::uniform_int_distribution<std::size_t>(1, 300)(rng);
        if (kind == 1 || kind == 2) {
            // Writes through this handle or the other one, at a random place.
            const auto where = std::uniform_int_distribution<std::int32_t>(
                0, static_cast<std::int32_t>(contents.size() - 1))(rng);
            // Cut at the end of the contents, so writes never make the file longer. There is at
            // least one byte, as where is below the size.
            std::string bytes(std::min<std::size_t>(size, contents.size() - where), 'w');
            bytes[0] = static_cast<char>(i);
            ASSERT_EQ(file_write_at(kind == 1 ? h : other, where, bytes.data(), 1, bytes.size()),
                      static_cast<std::int64_t>(bytes.size()));
            contents.replace(static_cast<std::size_t>(where), bytes.size(), bytes);
            continue;
        }
        if (i % 500 == 0) {
            // Reads kept in one pass, some past the end, of one size; the reads that find
            // them take the kept bytes (and writes since must have reached them).
            std::vector<std::int32_t> offsets(200);
            for (auto& o : offsets)
                o = std::uniform_int_distribution<std::int32_t>(0, 601'000)(rng);
            // Kept as well because kind 5 reads at 1000, though such a read is served from this
            // entry only if its size matches.
            offsets.push_back(1000);
            const auto kept_size = std::uniform_int_distribution<std::size_t>(1, 300)(rng);
            file_keep(h, offsets, kept_size);
            // Picks another kept offset each time: i = 0 takes the first, i = 5500 the twelfth.
            // The size must be the kept one too.
            at = offsets[static_cast<std::size_t>(i / 500 % 201)];
            size = kept_size;
        } else if (i % 500 == 250) {
            // A stretch read whole, with reads kept within it; the next reads come from it.
            const auto from = std::uniform_int_distribution<std::int32_t>(0, 590'000)(rng);
            const auto length =
                std::uniform_int_distribution<std::size_t>(1, stretch_bytes_limit)(rng);
            std::vector<std::int32_t> offsets(30);
            for (auto& o : offsets)
                o = from + std::uniform_int_distribution<std::int32_t>(
                               0, static_cast<std::int32_t>(length))(rng);
            size = std::uniform_int_distribution<std::size_t>(1, 300)(rng);
            file_keep_stretch(h, from, length, offsets, size);
            at = offsets[0];
        } else if (kind >= 6) {
            // Goes up to 601,000, past the 600,000 bytes of the file, so some reads start beyond
            // its end.
            at = std::uniform_int_distribution<std::int64_t>(0, 601'000)(rng);
        }
        const ReadHint hint = kind == 3 || i % 500 == 0 ? ReadHint::keep
                              : kind == 4               ? ReadHint::nearby
                                                        : ReadHint::none;
        // A read at the same place as before, now and then, to hit what was kept.
        if (kind == 5) at = 1000;
        const std::int64_t got =
            file_read_at(h, static_cast<std::int32_t>(at), buf.data(), 1, size, hint);
        // What a correct read gives: nothing from the end onwards, otherwise the size cut at the
        // end of the file.
        const std::size_t expected =
            at >= static_cast<std::int64_t>(contents.size())
                ? 0
                : std::min(size, contents.size() - static_cast<std::size_t>(at));
        ASSERT_EQ(got, static_cast<std::int64_t>(expected)) << i << " at " << at;
        // The offset is limited because substr throws when it starts beyond the string's end.
        ASSERT_EQ(std::string(buf.data(), expected),
                  contents.substr(std::min<std::size_t>(at, contents.size()), expected))
            << i << " at " << at;
        at += got;
    }
    file_close(h);
    file_close(other);
    // The writes of both handles must have reached the disk, not just the bytes kept in memory.
    EXPECT_EQ(test::TempDrives::read(drives.drive('b') / "m.dat"), contents);
}

// Bytes that this process has read through system calls so far; reading them reads a little
// more than 100 bytes of /proc itself.
constexpr long counting_bytes = 512;
// The rchar line of Linux's /proc/self/io counts bytes returned by read calls, even when the
// system had them cached. The difference between two calls is therefore what the code between them
// read.
long bytes_read() {
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("rchar:", 0) == 0) return std::stol(line.substr(6));
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// Kept reads that lie far apart are read on their own, close ones a block at a time; a
// stretch is read once and its reads come from memory after it. Each read of kept bytes or of
// the stretch still passes the fault hook.
TEST(Files, KeepingReadsOnlyWhatItKeeps) {
    test::TempDrives drives;
    std::string contents(4'000'000, '\0');
    // i * 13 alone repeats every 256 bytes. Adding i / 256 makes neighbouring blocks differ, so
    // bytes taken from the wrong block are noticed.
    for (std::size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>(i * 13 + i / 256);
    test::TempDrives::write(drives.drive('b') / "k.dat", contents);
    Handle h = file_open("b:k.dat", "r");
    ASSERT_GT(h, 0);
    std::vector<std::int32_t> apart, close;
    // 100 offsets, each 40,000 bytes from the next.
    for (std::int32_t o = 5; o < 4'000'000; o += 40'000)
        apart.push_back(o);
    // 200 offsets, each 1,000 bytes from the next.
    for (std::int32_t o = 1'000'003; o < 1'200'000; o += 1000)
        close.push_back(o);
    long before = bytes_read();
    EXPECT_EQ(file_keep(h, apart, 9), apart.size());
    // 100 reads of 9 bytes come to 900, so reading the gaps between them as well would break this
    // bound.
    EXPECT_LT(bytes_read() - before, static_cast<long>(9 * apart.size()) + counting_bytes);
    before = bytes_read();
    // The result counts all reads now kept, 100 + 200, so the second call adds to the first.
    EXPECT_EQ(file_keep(h, close, 9), apart.size() + close.size());
    // Here the gaps may be read too, but the stretch of about 200,000 bytes no more than once.
    EXPECT_LT(bytes_read() - before, 200'000 + 9 + counting_bytes);
    EXPECT_TRUE(file_kept(h, apart[7], 9));
    // A kept read is found only by its exact offset and size; one byte longer or one byte further
    // on is another read.
    EXPECT_FALSE(file_kept(h, apart[7], 10));
    EXPECT_FALSE(file_kept(h, apart[7] + 1, 9));

    // Out of ascending order, and all inside the stretch from 2,000,000 to 2,031,999.
    const std::vector<std::int32_t> within = {2'000'100, 2'000'000, 2'030'000};
    before = bytes_read();
    file_keep_stretch(h, 2'000'000, 32'000, within, 9);
    // The lower bound shows that the stretch is read now; the upper one, that the kept reads
    // within it cost no second pass.
    EXPECT_GE(bytes_read() - before, 32'000);
    EXPECT_LT(bytes_read() - before, 32'000 + counting_bytes);
    EXPECT_TRUE(file_kept(h, 2'030'000, 9));
    int reads = 0;
    set_file_fault_hook([&](FileOp op, std::string_view) {
        // Adds 1 for each read and lets the operation go on.
        reads += op == FileOp::read;
        return false;
    });
    char buf[100];
    before = bytes_read();
    // The first three lie in the stretch and only one of them was kept by itself. The other three
    // were kept, two of them before the stretch was read.
    const std::pair<std::int32_t, ReadHint> from_memory[] = {
        {2'000'000, ReadHint::nearby}, {2'031'900, ReadHint::nearby}, {2'015'000, ReadHint::none},
        {apart[3], ReadHint::keep},    {close[9], ReadHint::keep},    {2'030'000, ReadHint::keep}};
    for (const auto& [at, hint] : from_memory) {
        ASSERT_EQ(file_read_at(h, at, buf, 1, 9, hint), 9);
        EXPECT_EQ(std::string(buf, 9), contents.substr(static_cast<std::size_t>(at), 9));
    }
    // Reads answered from memory still count as reads for the hook, so faults can be injected into
    // them too.
    EXPECT_EQ(reads, 6);
    EXPECT_LT(bytes_read() - before, counting_bytes) << "nothing read from the file";
    set_file_fault_hook(nullptr);
    file_close(h);
}

TEST(Files, ATruncatingOpenIsSeenByTheOtherHandles) {
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('b') / "t.dat", std::string(5000, 'o'));
    Handle h = file_open("b:t.dat", "r");
    ASSERT_GT(h, 0);
    char buf[100];
    // This read and the next put bytes into memory under both hints, so that there is something
    // stale to serve after the truncation.
    ASSERT_EQ(file_read_at(h, 100, buf, 1, 100, ReadHint::nearby), 100);
    ASSERT_EQ(file_read_at(h, 4000, buf, 1, 10, ReadHint::keep), 10);
    Handle w = file_open("b:t.dat", "w");
    ASSERT_GT(w, 0);
    // The handle was not told of the other open, yet it must find the file empty.
    EXPECT_EQ(file_read_at(h, 100, buf, 1, 100), 0);
    EXPECT_EQ(file_read_at(h, 4000, buf, 1, 10, ReadHint::keep), 0);
    file_close(w);
    file_close(h);
}

TEST(Files, TruncateCutsTheFileAndWhatWasReadOfIt) {
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('b') / "c.dat", "abcdefgh");
    Handle h = file_open("b:c.dat", "r");
    ASSERT_GT(h, 0);
    char buf[8];
    // Reads the whole file, so that bytes beyond the later cut have been in memory.
    ASSERT_EQ(file_read_at(h, 0, buf, 1, 8, ReadHint::nearby), 8);
    set_file_fault_hook([](FileOp op, std::string_view) { return op == FileOp::truncate; });
    EXPECT_EQ(file_truncate(h, 3), -1);
    set_file_fault_hook(nullptr);
    // A truncation that failed must leave the file whole.
    EXPECT_EQ(test::TempDrives::read(drives.drive('b') / "c.dat"), "abcdefgh");
    EXPECT_EQ(file_truncate(h, -1), -1);
    EXPECT_EQ(file_truncate(h, 3), 0);
    EXPECT_EQ(test::TempDrives::read(drives.drive('b') / "c.dat"), "abc");
    EXPECT_EQ(file_read_at(h, 0, buf, 1, 8), 3) << "nothing past the cut is served from memory";
    EXPECT_EQ(file_seek(h, 0, 2), 3);
    file_close(h);
}

TEST(Files, RenameReplacesTheTarget) {
    test::TempDrives drives;
    test::TempDrives::write(drives.drive('b') / "inv00.tmp", "new");
    test::TempDrives::write(drives.drive('b') / "inv00.idx", "old");
    // The target already exists, and its old contents must give way without a separate delete.
    EXPECT_EQ(file_rename("b:inv00.tmp", "b:inv00.idx"), 0);
    EXPECT_EQ(test::TempDrives::read(drives.drive('b') / "inv00.idx"), "new");
    EXPECT_FALSE(std::filesystem::exists(drives.drive('b') / "inv00.tmp"));
    // The old name is gone after the rename, so there is nothing to delete.
    EXPECT_EQ(file_delete("b:inv00.tmp"), -1);
}

TEST(Printer, FileSettingAppendsAndDropsNulBytes) {
    test::TempDrives drives;
    auto paper = drives.root() / "paper.txt";
    ::setenv("MERIDALE_PRINTER", paper.c_str(), 1);
    // The second open with "w" must add to the paper; for an ordinary file it would truncate.
    for (int run = 0; run < 2; ++run) {
        Handle h = file_open("prn", "w");
        ASSERT_GT(h, 0);
        // The NUL is dropped from the paper but counted as written, so the caller sees no short
        // write.
        EXPECT_EQ(file_write("a\0b\n", 1, 4, h), 4u);
        EXPECT_EQ(file_close(h), 0);
    }
    ::unsetenv("MERIDALE_PRINTER");
    EXPECT_EQ(test::TempDrives::read(paper), "ab\nab\n");
}

TEST(Printer, CommandSettingPipesThePages) {
    test::TempDrives drives;
    auto out = drives.root() / "piped.txt";
    // A leading '|' makes the rest a shell command that gets the pages on its standard input. The
    // quotes keep a path with spaces in one piece.
    std::string setting = "|cat > '" + out.string() + "'";
    ::setenv("MERIDALE_PRINTER", setting.c_str(), 1);
    Handle h = file_open("prn", "w");
    ASSERT_GT(h, 0);
    EXPECT_EQ(file_write("page\f", 1, 5, h), 5u);
    EXPECT_EQ(file_close(h), 0);
    ::setenv("MERIDALE_PRINTER", "|exit 3", 1);
    h = file_open("prn", "w");
    ASSERT_GT(h, 0);
    // Nothing was written, so the failure can come only from the command's exit status, which is
    // known once the close has waited for it.
    EXPECT_EQ(file_close(h), -1) << "a printer command that fails is a failed close";
    ::setenv("MERIDALE_PRINTER", "/nonexistent-dir/paper.txt", 1);
    EXPECT_EQ(file_open("prn", "w"), 0);
    ::unsetenv("MERIDALE_PRINTER");
    EXPECT_EQ(test::TempDrives::read(out), "page\f");
}

TEST(Settings, DriveComesFromByteZeroOfAWholeRecord) {
    struct Case {
        std::string contents;
        std::optional<char> drive;
    } cases[] = {
        {"", std::nullopt},
        {std::string(127, 'c'), std::nullopt},
        {std::string(200, 'c'), 'c'},
    };
    auto rec = make_settings_record('d');
    // The first case is filled in here from a generated record, which has to be readable by the
    // same code that reads the others.
    cases[0].contents.assign(rec.begin(), rec.end());
    cases[0].drive = 'd';
    // 127 bytes are one short of a record and give no drive. With 200 bytes the first 128 are
    // enough and the rest does no harm.
    for (const auto& c : cases) {
        test::TempDrives drives;
        test::TempDrives::write("sys00.sys", c.contents);
        EXPECT_EQ(read_data_drive(), c.drive) << c.contents.size();
    }
    // A fresh directory without a settings file, which reads as no drive and not as an error.
    test::TempDrives none;
    EXPECT_EQ(read_data_drive(), std::nullopt);
}

TEST(Settings, RecordLayout) {
    auto rec = make_settings_record('B');
    EXPECT_EQ(rec[0], 'B');
    // After the drive letter come 69 spaces, bytes 1 to 69, and then zeros up to byte 127.
    for (int i = 1; i < 70; ++i)
        EXPECT_EQ(rec[i], ' ') << i;
    for (int i = 70; i < 128; ++i)
        EXPECT_EQ(rec[i], 0) << i;
    std::string names[] = {"b:inv00.dat", "b:inv00.idx", "b:inv00.tmp"};
    // Replaces the drive letter in the names in place; the last one is checked to show that the
    // whole array is covered.
    patch_drive(names, 'c');
    EXPECT_EQ(names[2], "c:inv00.tmp");
}

}  // namespace
}  // namespace md
