// mdaddr's main menu and its files: the menu as drawn, the files opened on the first choice
// (an index missing beside records built again from them), a record file or index that
// cannot be opened ending the program, and the close failures at the end.
#include <gtest/gtest.h>

#include <cstring>

#include "btree/btree.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "tests/address/session.h"

namespace md::address {
namespace {

using namespace test;

TEST(AddressMainMenu, DrawnWithItsOwnTitleLines) {
    Session s;
    const std::size_t menu = s.mark();
    s.key(key::down);
    const std::size_t moved = s.mark();
    s.key('r');
    s.run();

    const Screen& m = s.at(menu);
    EXPECT_EQ(m.text(0, 65, 11), "Version 2.0");
    EXPECT_EQ(m.text(3, 23, 37), "           M E R I D A L E           ");
    EXPECT_EQ(m.text(4, 26, 31), "N A M E   A N D   A D D R E S S");
    EXPECT_EQ(m.at(2, 14).ch, 201);
    EXPECT_EQ(m.at(5, 67).ch, 188);
    const char* entries[] = {"UPDATE NAME & ADDRESS INFORMATION", "VIEW NAME & ADDRESS INFORMATION",
                             "PRINT NAME & ADDRESS LIST", "COMPRESS NAME & ADDRESS FILE",
                             "RETURN TO MAIN MENU"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.text(8 + i, 24, static_cast<int>(std::strlen(entries[i]))), entries[i]);
    EXPECT_EQ(md::test::attribute_runs(m, 8), "0-23:7 24-56:112 57-79:7");
    EXPECT_EQ(md::test::attribute_runs(s.at(moved), 9), "0-23:7 24-54:112 55-79:7");
    // Nothing is opened before a choice that needs the files.
    EXPECT_FALSE(std::filesystem::exists(s.records_path));
}

TEST(AddressMainMenu, TheFirstChoiceOpensTheFilesAndBuildsAMissingIndex) {
    Session s;
    s.records(person("BERT") + deleted(person("ANNA")) + person("ANNA"));
    s.key('v');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.index(), (std::vector<Entry>{entry("ANNA", 3), entry("BERT", 1)}));
}

TEST(AddressMainMenu, FilesThatCannotBeOpenedEndTheProgram) {
    for (const char* file : {"b:adr00.dat", "b:temp.idx"}) {
        SCOPED_TRACE(file);
        Session s;
        s.records(person("BERT"));  // no index: it is built under the temp index name
        s.key('u');
        const std::size_t failed = s.mark();
        s.key(enter);
        set_file_fault_hook(
            [&](FileOp op, std::string_view name) { return op == FileOp::open && name == file; });
        s.run();
        EXPECT_EQ(s.at(failed).text(24, 0, 49),
                  "Unable to open name & addr  file: Press <return> ");
        EXPECT_FALSE(std::filesystem::exists(s.index_path));
    }
}

// Another program has the files open: the first choice that needs them says so and the
// program ends, having changed nothing (a missing index is not even built).
TEST(AddressMainMenu, FilesInUseByAnotherProgramEndTheProgram) {
    Session s;
    const std::string records = person("BERT");
    s.records(records);
    FileSetLock other;  // a lock of its own conflicts as another program's does
    ASSERT_EQ(other.take("b:adr00.dat"), FileSetLock::Take::taken);
    s.key('u');
    const std::size_t refused = s.mark();
    s.key(enter);
    s.run();
    EXPECT_EQ(s.at(refused).line(24),
              "Files in use by another program: Press <return>                                 ");
    EXPECT_EQ(md::test::attribute_runs(s.at(refused), 24), "0-46:112 47-79:7");
    EXPECT_FALSE(std::filesystem::exists(s.index_path));
    EXPECT_EQ(TempDrives::read(s.records_path), records);
}

TEST(AddressMainMenu, EachFileThatFailsToCloseIsReported) {
    Session s;
    {
        // Files that open without a close on the way (no index to build).
        BtreePackage package;
        IndexOperation op;
        op.operation = btree_operation::create;
        op.file_name = "b:adr00.idx";
        op.key_length = name_length;
        ASSERT_EQ(package.call(op), 0);
        op.operation = btree_operation::close;
        ASSERT_EQ(package.call(op), 0);
    }
    s.records("");
    s.key('v');
    s.key('r');
    s.key('r');
    const std::size_t first = s.mark();
    s.key(enter);
    const std::size_t second = s.mark();
    s.key(enter);
    set_file_fault_hook([](FileOp op, std::string_view) { return op == FileOp::close; });
    s.run();
    EXPECT_EQ(s.at(first).text(24, 0, 49), "Unable to close name & addr file: Press <return> ");
    EXPECT_EQ(s.at(second).text(24, 0, 49), "Unable to close name & addr file: Press <return> ");
}

}  // namespace
}  // namespace md::address
