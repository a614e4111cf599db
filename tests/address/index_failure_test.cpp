// The name index after a write to it failed, through real key scripts: the write message, and
// in the same session VIEW ALL shows every live person once and ADD refuses a name on file;
// an index that cannot be built again gives the access message to every search and ADD.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/address/session.h"

namespace md::address {
namespace {

using namespace test;

std::string numbered(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "PERSON %03d", n);
    return name;
}

// PERSON 001 .. PERSON <count>, indexed one insert at a time as ADD does: the leaf that
// PERSON 043 goes into is full, so its entry takes three block writes (the new right node,
// the old node, their parent).
std::vector<std::string> people(int count) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n)
        names.push_back(numbered(n));
    return names;
}

// VIEW ALL from the main menu, with one Enter for each of the count people it must show, back
// to the main menu. The names shown are read from the screens between the two marks.
struct ViewAll {
    std::size_t from = 0;
    std::size_t to = 0;
};
ViewAll view_all(Session& s, int count) {
    s.key('v');
    s.key(enter);
    s.type("ALL");
    s.key(enter);
    ViewAll v;
    v.from = s.mark();
    for (int i = 0; i < count; ++i)
        s.key(enter);
    v.to = s.mark();
    s.key('r');
    return v;
}
std::vector<std::string> names_shown(const Session& s, const ViewAll& v) {
    std::vector<std::string> names;
    for (std::size_t i = v.from; i < v.to; ++i) {
        const Screen& screen = s.at(i);
        if (screen.text(24, 0, 26) != "Press <return> to continue") continue;
        std::string name = screen.text(9, 12, 30);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

// ADD of a name from the main menu; the failure or duplicate message is read at the mark.
std::size_t add_name(Session& s, std::string_view name) {
    s.key('u');
    s.key('a');
    s.type(name);
    s.key(esc);
    s.key('a');
    return s.mark();
}

TEST(AddressIndexFailure, AFailedIndexWriteOfAddLeavesEveryoneInReach) {
    // The first block write of PERSON 043's entry, and each later one of its split.
    for (int failing_write = 1; failing_write <= 3; ++failing_write) {
        SCOPED_TRACE(failing_write);
        Session s;
        s.records(indexed_people("b:adr00.idx", people(42)));
        const std::size_t failed = add_name(s, numbered(43));
        s.key(enter);  // the message's key: the main menu
        const ViewAll v = view_all(s, 43);
        const std::size_t duplicate = add_name(s, numbered(20));
        s.key(esc);
        s.key('r');  // the ADD sub-bar's RETURN
        s.key('r');  // the update bar's RETURN
        s.key('r');  // the end of the program
        int writes = 0;
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            return op == FileOp::write && name == "b:adr00.idx" && ++writes == failing_write;
        });
        s.run();

        EXPECT_EQ(s.at(failed).text(24, 0, 49),
                  "Unable to write name & addr file: Press <return> ");
        EXPECT_EQ(names_shown(s, v), people(43));
        EXPECT_EQ(s.at(duplicate).text(24, 50, 22), "Duplicate name on file");
        EXPECT_EQ(s.records().size(), 43u * record_size);
    }
}

TEST(AddressIndexFailure, AnIndexThatCannotBeBuiltAgainEndsEverySearchAndAdd) {
    Session s;
    s.records(indexed_people("b:adr00.idx", people(42)));
    const std::size_t failed = add_name(s, numbered(43));
    s.key(enter);
    s.key('u');
    s.key('c');
    s.type("PERSON");
    s.key(enter);
    const std::size_t change = s.mark();
    s.key(enter);
    s.key('u');
    s.key('a');
    const std::size_t add = s.mark();  // at once, before a form is typed in vain
    s.key(enter);
    s.key('v');
    s.key(enter);
    s.type("ALL");
    s.key(enter);
    const std::size_t view = s.mark();
    s.key(enter);
    s.key(enter);  // RETURN on the view bar
    s.key('r');
    // From the first index write on, neither the index nor a new one can be written.
    bool failing = false;
    set_file_fault_hook([&failing](FileOp op, std::string_view name) {
        if (op == FileOp::write && name == "b:adr00.idx") failing = true;
        return failing && (name == "b:adr00.idx" || name == "b:temp.idx") &&
               (op == FileOp::write || op == FileOp::open);
    });
    s.run();

    const std::string access = "Unable to access name & addr file: Press <return>";
    EXPECT_EQ(s.at(failed).text(24, 0, 49), "Unable to write name & addr file: Press <return> ");
    for (std::size_t mark : {change, add, view}) {
        EXPECT_EQ(s.at(mark).text(24, 0, 49), access) << mark;
        EXPECT_EQ(s.at(mark).at(24, 0).attr, attr_reverse) << mark;
    }
    EXPECT_EQ(md::test::attribute_runs(s.at(add), 6), "0-48:7 49-54:112 55-79:7");
    // PERSON 043's record was written before its entry failed; nothing after it.
    EXPECT_EQ(s.records().size(), 43u * record_size);
}

TEST(AddressIndexFailure, AFailureWhileTheOpenIndexesRecordsIsShownAndMendedAtOnce) {
    // Ten people whose records were written after the index: the open indexes them, and the
    // first of their entries cannot be written.
    Session s;
    std::string records = indexed_people("b:adr00.idx", people(42));
    for (int n = 43; n <= 52; ++n)
        records += person(numbered(n));
    s.records(records);
    s.key('v');
    const std::size_t opened = s.mark();
    s.key(enter);  // the message's key: the screen chosen
    s.key(enter);
    s.type("ALL");
    s.key(enter);
    ViewAll v;
    v.from = s.mark();
    for (int i = 0; i < 52; ++i)
        s.key(enter);
    v.to = s.mark();
    s.key('r');
    const std::size_t duplicate = add_name(s, numbered(47));
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    int writes = 0;
    set_file_fault_hook([&writes](FileOp op, std::string_view name) {
        return op == FileOp::write && name == "b:adr00.idx" && ++writes == 1;
    });
    s.run();

    EXPECT_EQ(s.at(opened).text(24, 0, 49), "Unable to write name & addr file: Press <return> ");
    EXPECT_EQ(names_shown(s, v), people(52));
    EXPECT_EQ(s.at(duplicate).text(24, 50, 22), "Duplicate name on file");
    EXPECT_EQ(s.records(), records);
}

}  // namespace
}  // namespace md::address
