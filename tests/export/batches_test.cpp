// Rows formatted on threads come out exactly as formatted in order on one thread, and a
// failed output stops the export.
#include <gtest/gtest.h>

#include <string>

#include "export/batches.h"
#include "export/walk.h"
#include "inventory/columns.h"
#include "tests/export/export_support.h"

namespace md::exporting::test {
namespace {

// Returns the text for the given number of records. The tests take 0 threads as the serial
// reference that threaded runs must match.
std::string rows_of(unsigned threads, std::size_t batch, int records) {
    const RowWriter rows(inventory::record_kind, {.deleted_column = true});
    std::string out;
    RowBatches batches(
        rows, inventory::record_size,
        [&](std::string_view text) {
            out += text;
            return true;
        },
        threads, batch);
    // The records differ on purpose: every third description contains a comma, which CSV has to
    // quote, and every seventh record is marked deleted, so a row out of place changes the text.
    for (int i = 0; i < records; ++i) {
        const std::string r = item(
            {i, i % 3 == 0 ? "with, comma" : "plain", "07/04/86", static_cast<float>(i) + 0.5f});
        // The bytes belong to r, which is gone after this pass of the loop, while the row may be
        // formatted later on another thread.
        EXPECT_TRUE(batches.add({reinterpret_cast<const std::uint8_t*>(r.data()), r.size()},
                                i % 7 == 0, {}));
    }
    // The text is complete only after finish. With 5000 records in batches of 64, for example, 78
    // batches are full and the last holds 8.
    EXPECT_TRUE(batches.finish());
    return out;
}

TEST(RowBatches, ThreadsKeepTheOrderOfTheRecords) {
    const std::string serial = rows_of(0, 1000, 5000);
    EXPECT_EQ(std::count(serial.begin(), serial.end(), '\n'), 5000);
    EXPECT_EQ(serial.substr(0, 2), "0,");
    // A batch of 1 gives the threads the most chances to overtake one another; 7 and 64 do not
    // divide 5000, so they also cover a last batch that is only partly filled.
    for (unsigned threads : {1u, 3u, 4u})
        for (std::size_t batch : {1u, 7u, 64u})
            EXPECT_EQ(rows_of(threads, batch, 5000), serial) << threads << " x " << batch;
}

// Records read by the threads that format them: the same rows and the same warnings, in
// the same order, as read in turn.
TEST_F(ExportFixture, CandidatesReadOnThreadsGiveTheRowsAndWarningsInOrder) {
    std::string records, index;
    for (int i = 0; i < 3000; ++i) {
        records += item({i, i % 2 == 0 ? "even" : "odd"});
        // Every 97th entry names the wrong record, every 211th a place past the file.
        const int position = i % 97 == 5 ? (i + 1) * 300 : i % 211 == 7 ? 9999 * 300 : i * 300;
        // Entry 5 points to offset 1800, which is record 6, and entry 7 points to 2999700 in a
        // file of 900000 bytes. Deleted entries are marked too, but the walk below includes them,
        // so they cost no rows.
        index += item_entry(i, i % 13 == 0 ? flag_deleted : flag_live, position);
    }
    put("inv00.dat", records);
    put("inv00.idx", index);
    const RowWriter rows(inventory::record_kind, {.deleted_column = true});
    const auto export_with = [&](unsigned threads, std::string& warnings) {
        std::string out;
        RowBatches batches(
            rows, inventory::record_size,
            [&](std::string_view text) {
                out += text;
                return true;
            },
            threads, 64);
        const auto warn = [&](std::string_view w) { warnings += std::string(w) + "\n"; };
        // The same warn goes to the walk and to read_from, so warnings from either side land in
        // one string and their order relative to each other is compared as well.
        const auto failure = walk_candidates(
            inventory::record_kind, "b:inv00.dat", "b:inv00.idx", {.include_deleted = true},
            [&](const CandidateSource& source) { batches.read_from(source, warn); },
            [&](const Candidate& c) { return batches.add_candidate(c); }, warn);
        EXPECT_FALSE(failure);
        EXPECT_TRUE(batches.finish());
        return out;
    };
    std::string serial_warnings;
    const std::string serial = export_with(0, serial_warnings);
    // Of the numbers 0 to 2999, 31 leave 5 when divided by 97 and 15 leave 7 when divided by 211.
    // No number does both, so the bad entries add up to 46, each with one warning and no row.
    EXPECT_EQ(std::count(serial_warnings.begin(), serial_warnings.end(), '\n'), 31 + 15);
    EXPECT_EQ(std::count(serial.begin(), serial.end(), '\n'), 3000 - 31 - 15);
    for (unsigned threads : {1u, 4u}) {
        std::string warnings;
        EXPECT_EQ(export_with(threads, warnings), serial) << threads;
        EXPECT_EQ(warnings, serial_warnings) << threads;
    }
}

TEST(RowBatches, AFailedOutputIsReportedAndStopsTheAdding) {
    const RowWriter rows(inventory::record_kind, {});
    int handed = 0;
    RowBatches batches(
        rows, inventory::record_size,
        [&](std::string_view) {
            ++handed;
            return false;
        },
        2, 4);
    const std::string r = item({1, "x"});
    bool accepted = true;
    // The output runs behind the adding, so some records may still be accepted after it has
    // failed. The 100 records would make 25 batches, which leaves ample room for the refusal to
    // show.
    for (int i = 0; i < 100 && accepted; ++i)
        accepted =
            batches.add({reinterpret_cast<const std::uint8_t*>(r.data()), r.size()}, false, {});
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(batches.finish());
    // Once the output has failed it is not called again, not even by finish for batches already
    // waiting.
    EXPECT_EQ(handed, 1);
}

}  // namespace
}  // namespace md::exporting::test
