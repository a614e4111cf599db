// The sorted-index store's append of many records in one write: each record where that many
// appends would put it, each indexed, and after a failed write exactly the whole records that
// reached the file indexed.
#include "storage/indexed_store.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/support/scripted.h"
#include "tests/support/small_index.h"

namespace md {
namespace {

using test::small_entry;
using test::small_record;
using test::TempDrives;

constexpr const IndexLayout& layout = test::small_layout;
const IndexFileNames names{"b:tst00.dat", "b:tst00.idx", "b:tst00.tmp"};

struct Store {
    TempDrives drives;
    StateRecord state;
    RecordIndex index{layout, state};
    IndexedStore store{index, names, 4};

    explicit Store(const std::string& records) {
        TempDrives::write(drives.drive('b') / "tst00.dat", records);
        TempDrives::write(drives.drive('b') / "tst00.idx", "");
        state.record_handle = file_open(names.record_file, "a");
        state.index_handle = file_open(names.index_file, "a");
        EXPECT_FALSE(store.begin_flow().failed());
    }
    ~Store() {
        set_file_fault_hook(nullptr);
        file_close(state.record_handle);
        if (state.index_handle != 0) file_close(state.index_handle);
    }
    std::string file(const char* name) const { return TempDrives::read(drives.drive('b') / name); }
    static ConstRecordBytes bytes(const std::string& s) {
        return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
    }
};

TEST(IndexedStoreAppendMany, RecordsGoAfterTheWholeRecordsAndAreIndexed) {
    // A piece of a record left by a write that failed is written over, as by one append.
    Store s(small_record(5) + "piece");
    const std::string records = small_record(9) + small_record(2);
    std::size_t appended = 0;
    ASSERT_FALSE(s.store.append_many(Store::bytes(records), appended).failed());
    EXPECT_EQ(appended, 2u);
    EXPECT_EQ(s.file("tst00.dat"), small_record(5) + records);
    ASSERT_FALSE(s.store.end_flow().failed());
    EXPECT_EQ(s.file("tst00.idx"), small_entry(2, flag_live, 32) + small_entry(9, flag_live, 16));
}

TEST(IndexedStoreAppendMany, MoreThanTheBufferHoldsWritesNothing) {
    Store s("");
    std::string records;
    for (int k = 1; k <= 5; ++k)
        records += small_record(k);
    std::size_t appended = 9;
    EXPECT_EQ(s.store.append_many(Store::bytes(records), appended), Result(msg_memory_full));
    EXPECT_EQ(appended, 0u);
    EXPECT_EQ(s.file("tst00.dat"), "");
}

TEST(IndexedStoreAppendMany, AFailedWriteIndexesOnlyWhatReachedTheFile) {
    Store s(small_record(5));
    set_file_fault_hook([](FileOp op, std::string_view) { return op == FileOp::write; });
    std::size_t appended = 9;
    EXPECT_EQ(s.store.append_many(Store::bytes(small_record(1) + small_record(2)), appended),
              Result(msg_write));
    EXPECT_EQ(appended, 0u);
    EXPECT_EQ(s.index.buffer_count(), 0u);
    set_file_fault_hook(nullptr);
    EXPECT_EQ(s.file("tst00.dat"), small_record(5));
}

}  // namespace
}  // namespace md
