// AUTOMOBILE INFORMATION SET-UP through real key scripts: vehicles added, changed and
// deleted, the vehicle file byte for byte, numbers never reused, the 100th vehicle refused
// and every file failure ending the screen with its message.
#include <gtest/gtest.h>

#include "automobile/tables.h"
#include "tests/automobile/session.h"

namespace md::automobile {
namespace {

using test::enter;
using test::esc;
using test::Session;
using test::vehicle;

// From the main menu to the set-up bar.
void enter_setup(Session& s) {
    s.key('a');
}
// Leaves the set-up bar and the program.
void leave(Session& s) {
    // The first key goes back to the main menu and the second ends the program. Session::run()
    // expects the script to be used up exactly, so every test has to get back to the set-up bar
    // before calling this.
    s.key('r');
    s.key('r');
}

TEST(AutoSetup, ScreenAsDrawn) {
    Session s;
    enter_setup(s);
    // mark() is the number of keys queued so far, here 1. Snapshot 1 is taken when the key after
    // 'a' is read, so it shows the set-up bar before 'r' acts on it.
    const std::size_t bar = s.mark();
    leave(s);
    s.run();
    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(2, 22, 37), "           M E R I D A L E           ");
    EXPECT_EQ(b.text(3, 19, 45), "A U T O M O B I L E     M A I N T E N A N C E");
    EXPECT_EQ(b.text(4, 24, 35), "S E T - U P   I N F O R M A T I O N");
    EXPECT_EQ(b.at(1, 14).ch, 201);
    EXPECT_EQ(b.at(1, 68).ch, 187);
    EXPECT_EQ(b.at(5, 68).ch, 188);
    EXPECT_EQ(b.text(6, 26, 29), "ADD    CHANGE  DELETE  RETURN");
    EXPECT_EQ(b.at(6, 26).attr, attr_reverse);
    EXPECT_EQ(b.text(9, 0, 19), "VEHICLE NUMBER [  ]");
    EXPECT_EQ(b.text(12, 0, 32), "         MODEL [               ]");
    EXPECT_EQ(b.text(24, 0, 34), "Press <return> and enter new data ");
}

// Choosing ADD after Esc stores the form and opens a blank one with the next number. The second
// 'a' therefore writes 01, the third writes 02, and form 03 is left with RETURN, so it never
// reaches the file.
TEST(AutoSetup, AddedVehiclesGetTheNextNumbers) {
    Session s;
    enter_setup(s);
    s.key('a');
    const std::size_t form = s.mark();
    s.type("1984");  // fills YEAR and moves on
    s.type("FORD");
    // FORD is shorter than the 15 columns of MAKE, so Enter is needed to move on, unlike the full
    // YEAR field.
    s.key(enter);
    s.type("ESCORT");
    s.key(esc);
    s.key('a');
    const std::size_t next = s.mark();
    s.key(esc);  // all fields left blank
    s.key('a');
    s.key(esc);
    s.key('r');
    leave(s);
    s.run();
    EXPECT_EQ(s.at(form).text(9, 16, 2), "01");
    EXPECT_EQ(s.at(form).text(24, 0, 23), "Add new automobile data");
    EXPECT_EQ(s.at(form).row(), 10);
    EXPECT_EQ(s.at(form).col(), 16);
    EXPECT_EQ(s.at(next).text(9, 16, 2), "02");
    EXPECT_EQ(s.at(next).text(10, 16, 4), "    ");
    EXPECT_EQ(s.file("veh00.dat"), vehicle("01", "1984", "FORD", "ESCORT") + vehicle("02"));
}

// A deleted record keeps its place and its other fields and only its number becomes 00. The file
// still holds three records afterwards, which is why the next ADD offers 04 and not the freed 02.
TEST(AutoSetup, ChangeAndDeleteWriteInPlaceAndNumbersAreNotReused) {
    Session s;
    const std::string three = vehicle("01", "1980", "AMC", "EAGLE") +
                              vehicle("02", "1981", "BUICK", "SKYLARK") +
                              vehicle("03", "1982", "CHEVY", "CITATION");
    s.put("veh00.dat", three);
    enter_setup(s);
    s.key('d');
    const std::size_t del_prompt = s.mark();
    s.type("2");
    s.key(enter);
    const std::size_t del_bar = s.mark();
    // Confirms the deletion on the DELETE/CANCEL bar. The program then asks for another number to
    // delete.
    s.key('d');
    s.key(enter);  // empty number: back to the set-up bar
    s.key('c');
    s.type("2");
    s.key(enter);
    // Number 02 was deleted a few keys earlier, so CHANGE must refuse it and ask again. The 3
    // typed next answers that second prompt.
    const std::size_t not_found = s.mark();
    s.type("3");
    s.key(enter);
    const std::size_t shown = s.mark();
    // The cursor starts on YEAR, so these four characters replace 1982. The 'c' after Esc writes
    // the record, and the empty number after it returns to the set-up bar.
    s.type("1983");
    s.key(esc);
    s.key('c');
    s.key(enter);
    s.key('a');
    const std::size_t add = s.mark();
    // Esc and RETURN drop form 04 unsaved, so the file is expected to end after the third record.
    s.key(esc);
    s.key('r');
    leave(s);
    s.run();
    EXPECT_EQ(s.at(del_prompt).text(24, 0, 41), "Enter vechicle number of record to delete");
    EXPECT_EQ(s.at(del_bar).text(11, 16, 15), "BUICK          ");
    EXPECT_EQ(s.at(del_bar).text(6, 34, 14), "DELETE  CANCEL");
    // The message ends at column 79, so it neither wraps nor scrolls the screen.
    EXPECT_EQ(s.at(not_found).text(24, 48, 32), "Vehicle number not found-reenter");
    EXPECT_EQ(s.at(not_found).text(9, 0, 14), "VEHICLE NUMBER");
    EXPECT_EQ(s.at(shown).text(12, 16, 15), "CITATION       ");
    EXPECT_EQ(s.at(add).text(9, 16, 2), "04");
    EXPECT_EQ(s.file("veh00.dat"), vehicle("01", "1980", "AMC", "EAGLE") +
                                       vehicle("00", "1981", "BUICK", "SKYLARK") +
                                       vehicle("03", "1983", "CHEVY", "CITATION"));
}

TEST(AutoSetup, NumbersThatNameNoVehicleAreNotFound) {
    for (std::string_view typed : {"0", "-1", "ab", "9", "99"}) {
        SCOPED_TRACE(std::string(typed));
        Session s;
        s.put("veh00.dat", vehicle("01", "1980"));
        enter_setup(s);
        s.key('c');
        s.type(typed);
        // An Enter sent after "-1", "ab" or "99" would be taken as an empty answer to the repeated
        // question, and the rest of the script would be one step off.
        if (typed.size() < 2) s.key(enter);  // two characters fill the field
        const std::size_t answer = s.mark();
        // An empty number leaves the repeated question for the set-up bar, where leave() takes
        // over.
        s.key(enter);
        leave(s);
        s.run();
        EXPECT_EQ(s.at(answer).text(24, 48, 32), "Vehicle number not found-reenter");
        EXPECT_EQ(s.at(answer).text(9, 16, 2), "  ")
            << "the number is asked again on a blank field";
    }
}

TEST(AutoSetup, AHundredthVehicleIsRefusedBeforeAnythingIsWritten) {
    Session s;
    std::string full;
    // Numbers 01 to 99 use up what the two-character number field can hold, so no number is left
    // for another vehicle.
    for (std::uint32_t i = 1; i <= 99; ++i)
        full += vehicle(two_digits(i), "1986");
    s.put("veh00.dat", full);
    enter_setup(s);
    s.key('a');
    // ADD shows the message at once instead of a form. The Enter below dismisses it and brings
    // back the bar with ADD highlighted.
    const std::size_t message = s.mark();
    s.key(enter);
    const std::size_t bar = s.mark();
    leave(s);
    s.run();
    EXPECT_EQ(s.at(message).line(24).substr(0, vehicle_file_full.size()), vehicle_file_full);
    EXPECT_EQ(s.at(bar).at(6, 26).attr, attr_reverse);
    EXPECT_EQ(s.file("veh00.dat"), full);
}

TEST(AutoSetup, FileFailuresEndTheScreenWithTheirMessage) {
    struct Case {
        const char* what;
        int op_key;  // 'a', 'c' or 'd'
        FileOp op;
        int skip;  // operations of that kind let through first
        Message message;
        // Column of row 6 that must be in reverse video while the message shows. In the set-up
        // bar, which starts at column 26, RETURN begins at 26 + 23 = 49; in the delete bar, which
        // starts at 34, CANCEL begins at 34 + 8 = 42.
        int highlighted_column;
    };
    const Case cases[] = {
        {"add: the end cannot be found", 'a', FileOp::seek, 0, msg_access, 49},
        {"add: the write fails", 'a', FileOp::write, 0, msg_write, 45},
        {"change: the write fails", 'c', FileOp::write, 0, msg_write, 45},
        {"delete: the write fails", 'd', FileOp::write, 0, msg_write, 42},
        {"delete: the seek before the write fails", 'd', FileOp::seek, 1, msg_write, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        const std::string one = vehicle("01", "1980", "AMC", "EAGLE");
        s.put("veh00.dat", one);
        enter_setup(s);
        s.key(c.op_key);
        if (c.op_key == 'a') {
            // With a failing seek the first 'a' already ends in the message, so no form opens. A
            // failing write shows only when the form is left with Esc and stored with the second
            // 'a'.
            if (c.op != FileOp::seek) {
                s.key(esc);
                s.key('a');
            }
        } else {
            s.type("1");
            s.key(enter);
            // CHANGE puts the cursor into the fields, so Esc is needed to reach its bar; DELETE
            // shows its bar straight away.
            if (c.op_key == 'c') s.key(esc);
            s.key(c.op_key);
        }
        const std::size_t message = s.mark();
        s.key(enter);
        const std::size_t menu = s.mark();
        // One 'r' is enough, because the failure has already ended the set-up screen and the main
        // menu is showing.
        s.key('r');
        int seen = 0;
        // The counter goes up only for the chosen operation on this file, since && stops at the
        // first false test. With skip 1 the first call gives 0 >= 1 and passes, the second gives 1
        // >= 1 and fails, as do all later ones.
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            return op == c.op && name.ends_with("veh00.dat") && seen++ >= c.skip;
        });
        s.run();
        // The hook refers to seen, which is destroyed before s, so it is cleared here and not left
        // to the Session destructor.
        set_file_fault_hook(nullptr);
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[c.message]);
        EXPECT_EQ(s.at(message).at(6, c.highlighted_column).attr, attr_reverse);
        EXPECT_EQ(s.at(menu).text(8, 27, 24), "SELECT ACTIVE AUTOMOBILE")
            << "back on the main menu";
        EXPECT_EQ(s.file("veh00.dat"), one);
    }
}

}  // namespace
}  // namespace md::automobile
