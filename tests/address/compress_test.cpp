// COMPRESS NAME & ADDRESS FILE through key scripts: the screen as drawn, the compress in
// place with its completion notice, RETURN changing nothing, and a failure at each step of
// the copy and the renames shown with its message, the files left as the old pair or the new.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/address/session.h"

namespace md::address {
namespace {

using namespace test;

const std::string five = person("EVE") + deleted(person("BERT")) + person("ANNA") +
                         deleted(person("DORA")) + person("CARL");
const std::string three = person("EVE") + person("ANNA") + person("CARL");
const std::vector<Entry> three_index = {entry("ANNA", 2), entry("CARL", 3), entry("EVE", 1)};

TEST(AddressCompress, CompressesInPlaceAndShowsTheNotice) {
    Session s;
    s.records(five);
    s.key('c');
    const std::size_t bar = s.mark();
    s.key(enter);
    const std::size_t done = s.mark();
    s.key(enter);
    // A name search afterwards: ANNA's old entry is gone with her deleted record.
    s.key('v');
    s.key('v');
    s.type("ANNA");
    s.key(enter);
    const std::size_t shown = s.mark();
    s.key(esc);
    s.key('r');
    s.run();

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(2, 22, 37), "           M E R I D A L E           ");
    EXPECT_EQ(b.text(3, 25, 31), "N A M E   A N D   A D D R E S S");
    EXPECT_EQ(b.text(4, 22, 37), "      F I L E   C O M P R E S S      ");
    EXPECT_EQ(b.at(1, 13).ch, 201);
    EXPECT_EQ(b.at(1, 67).ch, 187);
    EXPECT_EQ(b.at(5, 13).ch, 200);
    EXPECT_EQ(b.at(3, 13).ch, 186);
    EXPECT_EQ(b.at(1, 14).ch, 205);
    EXPECT_EQ(b.text(6, 33, 14), "COMPRS  RETURN");
    EXPECT_EQ(md::test::attribute_runs(b, 6), "0-32:7 33-38:112 39-79:7");
    EXPECT_EQ(b.text(24, 0, 34), "Press <return> to compress data   ");

    const Screen& d = s.at(done);
    EXPECT_EQ(d.text(10, 0, 10), std::string(10, ' '));
    EXPECT_EQ(d.text(10, 10, 61), "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y");
    EXPECT_EQ(d.at(10, 10).attr, attr_normal);
    EXPECT_EQ(md::test::attribute_runs(d, 6), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(s.at(shown).text(9, 12, 4), "ANNA");

    EXPECT_EQ(s.records(), three);
    EXPECT_EQ(s.index(), three_index);
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('b') / "temp.dat"));
}

TEST(AddressCompress, ReturnChangesNothing) {
    Session s;
    s.records(five);
    s.key('c');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.records(), five);
    EXPECT_EQ(s.index(), (std::vector<Entry>{entry("ANNA", 3), entry("CARL", 5), entry("EVE", 1)}));
}

struct FailureCase {
    const char* what;
    FileOp op;
    const char* file;
    std::string_view message;
    bool new_pair;
};

const FailureCase failure_cases[] = {
    {"create scratch", FileOp::open, "b:temp.dat", "Unable to open name & addr  file", false},
    {"write scratch", FileOp::write, "b:temp.dat", "Unable to write name & addr file", false},
    {"close scratch", FileOp::close, "b:temp.dat", "Unable to close name & addr file", false},
    {"close index", FileOp::close, "b:adr00.idx", "Unable to close name & addr file", false},
    {"rename records", FileOp::rename, "b:temp.dat", "Unable to access name & addr file", false},
    {"rename index", FileOp::rename, "b:temp.idx", "Unable to access name & addr file", true},
};

TEST(AddressCompress, AFailureShowsItsMessageAndLeavesAWholePair) {
    for (const FailureCase& c : failure_cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.records(five);
        s.key('c');
        s.key(enter);
        const std::size_t failed = s.mark();
        s.key(enter);
        const std::size_t menu = s.mark();
        // The next choice opens what the failure left closed; a missing index is built.
        s.key('v');
        s.key('r');
        s.key('r');
        bool armed = false;
        bool fired = false;
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            // The index built at the first open is written under the temp index name too.
            if (op == FileOp::rename && name == "b:temp.idx" && !armed) {
                armed = true;
                return false;
            }
            if (!armed || fired || op != c.op || name != c.file) return false;
            fired = true;
            return true;
        });
        s.run();

        const Screen& f = s.at(failed);
        EXPECT_EQ(f.text(24, 0, c.message.size()), c.message);
        EXPECT_EQ(f.at(24, 0).attr, attr_reverse);
        EXPECT_EQ(f.text(6, 33, 6), "COMPRS");
        EXPECT_EQ(f.at(6, 33).attr, attr_normal);
        EXPECT_EQ(s.at(menu).text(11, 24, 28), "COMPRESS NAME & ADDRESS FILE");
        EXPECT_EQ(s.records(), c.new_pair ? three : five);
        if (c.new_pair)
            EXPECT_EQ(s.index(), three_index);
        else
            EXPECT_EQ(s.index(),
                      (std::vector<Entry>{entry("ANNA", 3), entry("CARL", 5), entry("EVE", 1)}));
        EXPECT_FALSE(std::filesystem::exists(s.drives.drive('b') / "temp.dat"));
    }
}

}  // namespace
}  // namespace md::address
