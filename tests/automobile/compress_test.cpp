// COMPRESS TRANSACTION INFORMATION through real key scripts: the live transactions copied to
// another drive and numbered again from 1, the old file untouched, no active vehicle
// afterwards, x to cancel, an existing target refused, and the failures.
#include <gtest/gtest.h>

#include "automobile/tables.h"
#include "tests/automobile/session.h"

namespace md::automobile {
namespace {

using test::enter;
using test::Session;
using test::transaction;
using test::Tx;
using test::vehicle;

// Number 0 stands for a deleted transaction. The date and description carry the place in the list
// instead of the number, so a record can still be recognised after it has been renumbered. The
// date has room for one digit, so at most nine places fit.
std::string numbered(std::initializer_list<int> numbers) {
    std::string out;
    int place = 0;
    for (int n : numbers) {
        ++place;
        out += transaction({n, "01/0" + std::to_string(place) + "/86", "3", "", "", "1.00",
                            "PLACE " + std::to_string(place)});
    }
    return out;
}

// The vehicle number 01 is also part of the transaction file name, so both files belong together.
// The vehicle is made active before c opens the compress screen.
void start(Session& s, const std::string& transactions) {
    s.put("veh00.dat", vehicle("01", "1984", "FORD", "ESCORT"));
    s.put("aut01.dat", transactions);
    s.select_vehicle();
    s.key('c');
}

std::filesystem::path target(const Session& s) {
    return s.drives.drive('c') / "aut01.dat";
}

TEST(AutoCompress, LiveTransactionsAreRenumberedOnTheOtherDrive) {
    Session s;
    const std::string source = numbered({1, 0, 3, 0, 5});
    start(s, source);
    const std::size_t bar = s.mark();
    s.key(enter);
    const std::size_t prompt = s.mark();
    // The drive letter is taken as a single key, without Enter. The same holds for x and for a key
    // that names no drive.
    s.type("c");
    const std::size_t done = s.mark();
    s.key(enter);
    // UPDATE needs an active vehicle, so choosing it shows whether the compress has dropped the
    // one selected at the start.
    s.key('u');
    const std::size_t no_vehicle = s.mark();
    s.key(enter);
    s.key('r');
    s.run();

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(3, 22, 37), "      F I L E   C O M P R E S S      ");
    // Characters 187 and 188 are the upper and lower right corners of a double-line frame in the
    // PC character set.
    EXPECT_EQ(b.at(0, 67).ch, 187);
    EXPECT_EQ(b.at(4, 67).ch, 188);
    EXPECT_EQ(b.text(5, 26, 27), "1984 FORD            ESCORT");
    EXPECT_EQ(b.text(6, 33, 14), "COMPRS  RETURN");
    EXPECT_EQ(b.at(6, 33).attr, attr_reverse);
    const Screen& p = s.at(prompt);
    EXPECT_EQ(p.text(8, 5, 64), "No automobile maintenance files should exist on destination path");
    EXPECT_EQ(p.text(10, 5, 64),
              "To terminate this operation, enter 'x' for the drive designation");
    EXPECT_EQ(p.text(12, 5, 50), "Enter drive designation for new Transaction File: ");
    const Screen& d = s.at(done);
    EXPECT_EQ(d.text(14, 5, 61), "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y");
    EXPECT_EQ(d.at(14, 5).attr, attr_reverse);
    EXPECT_EQ(d.text(16, 5, 56), "See documentation for instructions on replacing old data");
    EXPECT_EQ(d.at(16, 5).attr, attr_blink);
    EXPECT_EQ(d.at(6, 33).attr, attr_normal);
    // The highlight has moved from COMPRS in column 33 to RETURN, eight columns further on, so
    // Enter now leaves the screen.
    EXPECT_EQ(d.at(6, 41).attr, attr_reverse);
    EXPECT_EQ(s.at(no_vehicle).line(24).substr(0, 48), messages[msg_select_vehicle]);

    std::string expected;
    // The number k grows only for records that are kept, while place counts them all. Places 1, 3
    // and 5 therefore get the numbers 1, 2 and 3, and places 2 and 4 are dropped.
    for (int k = 1, place = 1; place <= 5; ++place) {
        if (place == 2 || place == 4) continue;
        expected += transaction({k++, "01/0" + std::to_string(place) + "/86", "3", "", "", "1.00",
                                 "PLACE " + std::to_string(place)});
    }
    EXPECT_EQ(md::test::TempDrives::read(target(s)), expected);
    EXPECT_EQ(s.file("aut01.dat"), source);
    // The name ending in .part must be gone too, so that a finished compress leaves just the one
    // new file on the drive.
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('c') / "aut01.dat.part"));
}

TEST(AutoCompress, AnEmptyOrAllDeletedSourceGivesAnEmptyCopy) {
    // Both sources have nothing to copy, but the second makes the program read and skip two
    // records before it reaches the end.
    for (const std::string& source : {std::string{}, numbered({0, 0})}) {
        Session s;
        start(s, source);
        s.key(enter);
        s.type("c");
        const std::size_t done = s.mark();
        s.key(enter);
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(done).text(14, 5, 15), "C O M P R E S S");
        // Existence is checked apart from the contents, because the result must be a file of
        // length 0 and not a missing file.
        EXPECT_TRUE(std::filesystem::exists(target(s)));
        EXPECT_EQ(md::test::TempDrives::read(target(s)), "");
    }
}

TEST(AutoCompress, XCancelsAndAnExistingTargetIsRefused) {
    Session s;
    start(s, numbered({1}));
    // The target exists before x is typed, so the same script shows that cancelling ignores it and
    // that choosing c refuses it.
    md::test::TempDrives::write(target(s), "already here");
    s.key(enter);
    s.type("x");
    const std::size_t again = s.mark();
    s.key(enter);
    s.type("c");
    const std::size_t exists = s.mark();
    s.key(enter);
    const std::size_t redrawn = s.mark();
    s.key('r');
    // Neither cancelling nor the refusal drops the vehicle, so UPDATE opens its screen here
    // instead of asking for a selection.
    s.key('u');  // still active
    const std::size_t update = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(again).text(8, 5, 10), "          ");
    EXPECT_EQ(s.at(again).at(6, 33).attr, attr_reverse);
    const Screen& e = s.at(exists);
    EXPECT_EQ(e.text(24, 0, 54), "Transaction file exists on drive 'c'; Press <return>: ");
    EXPECT_EQ(e.at(24, 0).attr, attr_reverse);
    EXPECT_EQ(e.row(), 24);
    EXPECT_EQ(e.col(), 53);
    EXPECT_EQ(s.at(redrawn).at(6, 33).attr, attr_reverse);
    EXPECT_EQ(s.at(update).text(3, 23, 37), "T R A N S A C T I O N     U P D A T E");
    EXPECT_EQ(md::test::TempDrives::read(target(s)), "already here");
    // The x is taken as the cancel key and not as a drive, so no directory for such a drive may
    // appear.
    EXPECT_FALSE(std::filesystem::exists(s.drives.drive('x')));
}

TEST(AutoCompress, FailuresShowTheirMessageAndLeaveNoPartialCopy) {
    struct Case {
        const char* what;
        FileOp op;
        bool on_target;
        Message message;
        // Only the failed seek on the source leaves the vehicle active. The failures from creating
        // the target onwards end without one, just as a successful compress does.
        bool still_active;
    };
    const Case cases[] = {
        {"the source cannot be positioned", FileOp::seek, false, msg_access, true},
        {"the target cannot be created", FileOp::open, true, msg_open, false},
        {"a write to the target fails", FileOp::write, true, msg_write, false},
        {"the source cannot be closed", FileOp::close, false, msg_close, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        start(s, numbered({1, 0, 3}));
        s.key(enter);
        s.type("c");
        const std::size_t message = s.mark();
        s.key(enter);
        s.key('u');
        const std::size_t after = s.mark();
        // The two outcomes need different keys: with a vehicle, r leaves the update screen, and
        // without one, Enter answers the message. The r after them ends the program in both cases.
        if (c.still_active) {
            s.key('r');
        } else {
            s.key(enter);
        }
        s.key('r');
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            const bool target_file = name.starts_with("c:");
            // On drive c any file name counts, so the fault also strikes if the copy is written
            // under a temporary name. Elsewhere only aut01.dat counts, which keeps the vehicle
            // file working.
            return op == c.op && target_file == c.on_target &&
                   (target_file || name.ends_with("aut01.dat"));
        });
        s.run();
        set_file_fault_hook(nullptr);
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[c.message]);
        if (c.still_active)
            EXPECT_EQ(s.at(after).text(3, 23, 37), "T R A N S A C T I O N     U P D A T E");
        else
            EXPECT_EQ(s.at(after).line(24).substr(0, 48), messages[msg_select_vehicle]);
        // Even the failed close of the source, which comes from a file that was only read, must
        // leave no copy behind.
        EXPECT_FALSE(std::filesystem::exists(target(s)));
        EXPECT_FALSE(std::filesystem::exists(s.drives.drive('c') / "aut01.dat.part"));
        EXPECT_EQ(s.file("aut01.dat"), numbered({1, 0, 3}));
    }
}

TEST(AutoCompress, AKeyThatNamesNoDriveFailsTheCreateAndClosesTheSource) {
    Session s;
    start(s, numbered({1}));
    s.key(enter);
    // A question mark is neither x nor a drive letter. It is not refused at the prompt but fails
    // when the target is created, with the same message and the same loss of the active vehicle as
    // a failed open.
    s.type("?");
    const std::size_t message = s.mark();
    s.key(enter);
    s.key('u');
    const std::size_t after = s.mark();
    s.key(enter);
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_open]);
    EXPECT_EQ(s.at(after).line(24).substr(0, 48), messages[msg_select_vehicle]);
}

}  // namespace
}  // namespace md::automobile
