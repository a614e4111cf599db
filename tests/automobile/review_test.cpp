// VIEW TRANSACTION INFORMATION through real key scripts: one transaction by number, every
// live one for ALL in any case, Esc, and the access message when the file cannot be read.
#include <gtest/gtest.h>

#include "automobile/tables.h"
#include "tests/automobile/session.h"

namespace md::automobile {
namespace {

using test::enter;
using test::esc;
using test::Session;
using test::transaction;
using test::vehicle;

// Number 0 marks the middle record as deleted, so number 2 is a hole in the file. The third has no
// mileage or quantity but has both descriptions.
const std::string three = transaction({1, "01/01/86", "1", "100", "10", "12.00", "ONE"}) +
                          transaction({0, "01/02/86", "2", "200", "1", "2.00", "GONE"}) +
                          transaction({3, "01/03/86", "3", "", "", "3.00", "THREE", "LINE 2"});

// Ends on the view bar, with vehicle 01 active and the given bytes as its transaction file.
void start(Session& s, const std::string& transactions) {
    s.put("veh00.dat", vehicle("01", "1984", "FORD", "ESCORT"));
    s.put("aut01.dat", transactions);
    s.select_vehicle();
    s.key('v');
}

TEST(AutoReview, AllShowsEveryLiveTransactionInFileOrder) {
    for (std::string_view all : {"all", "ALL", "aLl"}) {
        SCOPED_TRACE(std::string(all));
        // Each spelling gets its own session and script, so none starts from the screen another
        // left.
        Session s;
        start(s, three);
        const std::size_t bar = s.mark();
        s.key(enter);
        const std::size_t prompt = s.mark();
        s.type(all);
        s.key(enter);
        const std::size_t first = s.mark();
        s.key(enter);
        const std::size_t second = s.mark();
        // A key other than Enter moves on as well. After the last live record the prompt comes
        // back.
        s.key('x');
        const std::size_t again = s.mark();
        s.key(enter);  // empty: back to the view bar
        s.key('r');
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(bar).text(3, 23, 37), "T R A N S A C T I O N     R E V I E W");
        EXPECT_EQ(s.at(bar).text(6, 33, 14), "VIEW    RETURN");
        EXPECT_EQ(s.at(bar).at(6, 33).attr, attr_reverse);
        EXPECT_EQ(s.at(prompt).text(24, 0, 41), "Enter transaction number to review or ALL");
        EXPECT_EQ(s.at(first).text(9, 18, 5), "1    ");
        // The type code 1 is shown with its name, GAS, beside it; code 3 gives OTHER.
        EXPECT_EQ(s.at(first).text(11, 22, 5), "GAS  ");
        EXPECT_EQ(s.at(first).text(15, 18, 30), test::fit("ONE", 30));
        EXPECT_EQ(s.at(first).text(24, 0, 26), "Press <return> to continue");
        EXPECT_EQ(s.at(first).at(24, 0).attr, attr_reverse);
        EXPECT_EQ(s.at(first).row(), 9);
        EXPECT_EQ(s.at(first).col(), 18);
        EXPECT_EQ(s.at(second).text(9, 18, 5), "3    ");
        EXPECT_EQ(s.at(second).text(11, 22, 5), "OTHER");
        EXPECT_EQ(s.at(second).text(16, 18, 6), "LINE 2");
        EXPECT_EQ(s.at(again).text(24, 0, 41), "Enter transaction number to review or ALL");
        // The prompt returns on a cleared form, without transaction 3's number.
        EXPECT_EQ(s.at(again).text(9, 18, 5), "     ");
    }
}

// A number that is not found asks again at once, with no key to dismiss the message, while a
// transaction that is shown waits for one. Number 2 fails because its record is deleted, number 9
// because it lies past the end.
TEST(AutoReview, OneByNumberAndNumbersNotFound) {
    Session s;
    start(s, three);
    s.key(enter);
    s.type("3");
    s.key(enter);
    const std::size_t shown = s.mark();
    s.key(enter);
    s.type("2");
    s.key(enter);
    const std::size_t deleted = s.mark();
    s.type("9");
    s.key(enter);
    const std::size_t beyond = s.mark();
    s.type("1");
    s.key(enter);
    s.key(esc);  // Esc: back to the view bar
    const std::size_t bar = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(shown).text(10, 18, 8), "01/03/86");
    EXPECT_EQ(s.at(deleted).text(24, 44, 36), "Transaction number not found-reenter");
    EXPECT_EQ(s.at(deleted).text(9, 18, 5), "     ") << "asked again on a blank field";
    EXPECT_EQ(s.at(beyond).text(24, 44, 36), "Transaction number not found-reenter");
    EXPECT_EQ(s.at(bar).at(6, 33).attr, attr_reverse);
}

TEST(AutoReview, EscStopsAllAndAnEmptyFileListsNothing) {
    Session s;
    start(s, three);
    s.key(enter);
    s.type("ALL");
    s.key(enter);
    // Esc on transaction 1 must skip transaction 3 and the prompt as well, going straight to the
    // view bar.
    s.key(esc);
    const std::size_t bar = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(bar).at(6, 33).attr, attr_reverse);

    Session e;
    start(e, "");
    e.key(enter);
    e.type("ALL");
    e.key(enter);
    // With no live record ALL shows nothing and waits for no key; the prompt is back at once.
    const std::size_t prompt = e.mark();
    e.key(enter);
    e.key('r');
    e.key('r');
    e.run();
    EXPECT_EQ(e.at(prompt).text(24, 0, 41), "Enter transaction number to review or ALL");
}

TEST(AutoReview, AnUnreadableFileShowsTheAccessMessage) {
    Session s;
    start(s, three);
    s.key(enter);
    s.type("ALL");
    s.key(enter);
    const std::size_t message = s.mark();
    s.key(enter);
    // After the message the view bar is back, so two r keys still end the program.
    s.key('r');
    s.key('r');
    // Limited to aut01.dat, so the vehicle file still reads and the selection before it works. The
    // failure comes up when ALL reads the file, not when it is opened.
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::read && name.ends_with("aut01.dat");
    });
    s.run();
    EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_access]);
}

}  // namespace
}  // namespace md::automobile
