// The main menu and the vehicle selection list through real key scripts: the menu's own
// title box, the screens that need an active vehicle, pages of 14 live vehicles, SELECTED,
// and the transaction file opened, created and closed on the events that call for it.
#include <gtest/gtest.h>

#include "automobile/tables.h"
#include "tests/automobile/session.h"

namespace md::automobile {
namespace {

using test::enter;
using test::esc;
using test::Session;
using test::vehicle;

// Record i gets number, year and names made from i, so a screen shows which record it came from:
// record 3 is 03, 1973, MAKE3. The deleted record gets number 00; the default of 0 matches none,
// as i starts at 1. Only the last two digits are kept, so record 99 has year 1969, record 100 gets
// number 00 and record 101 gets 01.
std::string vehicles(int n, int deleted = 0) {
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += vehicle(i == deleted ? "00" : two_digits(static_cast<std::uint32_t>(i)),
                       "19" + two_digits(static_cast<std::uint32_t>(70 + i)),
                       "MAKE" + std::to_string(i), "MODEL" + std::to_string(i));
    return out;
}

TEST(AutoMainMenu, TitleBoxAndEntriesAsDrawn) {
    Session s;
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();
    const Screen& m = s.at(menu);
    EXPECT_EQ(m.text(0, 65, 11), "Version 2.0");
    EXPECT_EQ(m.text(3, 22, 37), "           M E R I D A L E           ");
    EXPECT_EQ(m.text(4, 19, 45), "A U T O M O B I L E     M A I N T E N A N C E");
    // The corners are checked as character codes and fix the box at rows 2 to 5 and columns 14 to
    // 68. The entries below are compared with the main_menu table itself, so a change of text or
    // row there needs no change here.
    EXPECT_EQ(m.at(2, 14).ch, 201);
    EXPECT_EQ(m.at(2, 68).ch, 187);
    EXPECT_EQ(m.at(5, 68).ch, 188);
    EXPECT_EQ(m.at(5, 14).ch, 200);
    EXPECT_EQ(m.at(3, 68).ch, 186);
    EXPECT_EQ(m.at(2, 67).ch, 205);
    for (std::size_t i = 0; i < std::size(main_menu); ++i)
        EXPECT_EQ(m.text(main_menu[i].row, 27, static_cast<int>(main_menu[i].text.size())),
                  main_menu[i].text);
    EXPECT_EQ(m.at(8, 27).attr, attr_reverse);
    // Leaving at once opens and creates nothing.
    EXPECT_FALSE(std::filesystem::exists(s.path("veh00.dat")));
}

// Each letter stands for a screen that works on the active vehicle's transactions. The two Downs
// first move the highlight away from SELECT, so that finding it there again after the message
// proves that the program put it back.
TEST(AutoMainMenu, TransactionScreensAskForAVehicleFirst) {
    for (int letter : {'u', 'v', 'p', 'c'}) {
        SCOPED_TRACE(static_cast<char>(letter));
        Session s;
        s.key(key::down);
        s.key(key::down);
        s.key(letter);
        const std::size_t message = s.mark();
        s.key(enter);
        const std::size_t menu = s.mark();
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_select_vehicle]);
        EXPECT_EQ(s.at(message).at(24, 0).attr, attr_reverse);
        EXPECT_EQ(s.at(menu).at(8, 27).attr, attr_reverse) << "the highlight is on SELECT";
        EXPECT_EQ(s.at(menu).at(9, 27).attr, attr_normal);
        EXPECT_EQ(s.at(menu).row(), 8);
        // The vehicle file was opened (created) by the choice.
        EXPECT_TRUE(std::filesystem::exists(s.path("veh00.dat")));
    }
}

TEST(AutoMainMenu, AVehicleFileThatCannotBeOpenedEndsTheProgram) {
    Session s;
    s.key('s');
    const std::size_t message = s.mark();
    s.key(enter);  // and the program ends: no further key is read
    // The name is matched by its ending, so the hook does not depend on the drive or folder in
    // front of it.
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::open && name.ends_with("veh00.dat");
    });
    s.run();
    EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_open]);
}

// Every close fails, and each failure waits for its own Enter. The second message proves that the
// first failure did not keep the program from closing the other file; the files are the vehicle
// file and the transaction file opened by the selection.
TEST(AutoMainMenu, FailedClosesAtTheEndAreShownAndBothFilesAreClosed) {
    Session s;
    s.put("veh00.dat", vehicle("01", "1984"));
    s.select_vehicle();
    s.key('r');
    const std::size_t first = s.mark();
    s.key(enter);
    const std::size_t second = s.mark();
    s.key(enter);
    set_file_fault_hook([](FileOp op, std::string_view) { return op == FileOp::close; });
    s.run();
    EXPECT_EQ(s.at(first).line(24).substr(0, 48), messages[msg_close]);
    EXPECT_EQ(s.at(second).line(24).substr(0, 48), messages[msg_close]);
}

// Record 2 is deleted, so vehicle 03 stands on the second row of the list. Choosing that row must
// open aut03.dat: the file name follows the vehicle's place in the file, not its row on the
// screen. The transaction file did not exist and is created empty.
TEST(AutoSelection, ListsLiveVehiclesAndSelectsOne) {
    Session s;
    s.put("veh00.dat", vehicles(3, 2));
    s.key('s');
    const std::size_t bar = s.mark();
    s.key('s');
    const std::size_t list = s.mark();
    s.key(key::down);
    s.key(enter);
    const std::size_t chosen = s.mark();
    s.key('r');
    s.key('u');  // the update screen shows the active vehicle
    const std::size_t update = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(4, 19, 45), "A U T O M O B I L E     M A I N T E N A N C E");
    EXPECT_EQ(b.text(6, 33, 14), "SELECT  RETURN");
    EXPECT_EQ(b.at(6, 33).attr, attr_reverse);
    EXPECT_EQ(b.text(8, 17, 45), "V E H I C L E    S E L E C T I O N    L I S T");
    EXPECT_EQ(b.text(24, 0, 42), "Press <return> to select active automobile");

    const Screen& l = s.at(list);
    EXPECT_EQ(l.text(9, 23, 39), "01 1971 MAKE1           MODEL1         ");
    EXPECT_EQ(l.text(10, 23, 39), "03 1973 MAKE3           MODEL3         ");
    EXPECT_EQ(l.text(11, 0, 80), std::string(80, ' '));
    EXPECT_EQ(l.text(24, 0, 35), "Press <return> to select automobile");
    EXPECT_EQ(l.row(), 9);
    EXPECT_EQ(l.col(), 23);

    const Screen& c = s.at(chosen);
    EXPECT_EQ(c.text(10, 13, 8), "SELECTED");
    EXPECT_EQ(c.at(10, 13).attr, attr_reverse);
    EXPECT_EQ(c.text(9, 13, 8), "        ");
    // Choosing a vehicle also ends the list and moves the highlight to RETURN, so the next 'r'
    // goes to the bar and not to the list.
    EXPECT_EQ(c.at(6, 41).attr, attr_reverse) << "RETURN highlighted when the list ends";
    EXPECT_EQ(c.text(24, 0, 32), "Press <return> to exit this menu");

    EXPECT_EQ(s.at(update).text(5, 26, 30), "1973 MAKE3           MODEL3   ");
    EXPECT_TRUE(std::filesystem::exists(s.path("aut03.dat")));
    EXPECT_EQ(s.file("aut03.dat"), "");
}

// The vehicle file does not exist beforehand and is created empty by the first choice. The list
// then ends at once with RETURN highlighted and takes no key, so two 'r' leave the bar and the
// main menu.
TEST(AutoSelection, AnEmptyVehicleFileListsNothing) {
    Session s;
    s.key('s');
    s.key('s');
    const std::size_t after = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(after).at(6, 41).attr, attr_reverse);
    EXPECT_EQ(s.at(after).text(9, 0, 80), std::string(80, ' '));
}

// A page is rows 9 to 22. With record 3 deleted, the first page runs 01, 02, 04 and on to 15 in
// row 22, which leaves 16 alone on the second. PgDn goes to the last row of the page first; the
// next page comes only from a Down, or another PgDn, on that row.
TEST(AutoSelection, PagesOfFourteenAndBackToTheFirst) {
    Session s;
    s.put("veh00.dat", vehicles(16, 3));  // 15 live: 14 on the first page, one on the second
    s.key('s');
    s.key('s');
    const std::size_t first = s.mark();
    s.key(key::pgdn);
    const std::size_t last_row = s.mark();
    s.key(key::down);
    const std::size_t second = s.mark();
    s.key(key::up);  // on the first row: the first page again
    const std::size_t again = s.mark();
    s.key('x');  // any other key beeps
    s.key(key::pgdn);
    s.key(key::pgdn);  // on the last row: as Down
    s.key(key::down);  // past the last row of a page the file ended in: the list ends
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(first).text(22, 23, 2), "15");
    EXPECT_EQ(s.at(last_row).row(), 22);
    EXPECT_EQ(s.at(second).text(9, 23, 2), "16");
    EXPECT_EQ(s.at(second).text(10, 0, 80), std::string(80, ' '));
    EXPECT_EQ(s.at(again).text(9, 23, 2), "01");
    EXPECT_EQ(s.at(again).text(11, 23, 2), "04");
    EXPECT_EQ(s.at(again).row(), 9);
    EXPECT_GE(s.beeps(), 1);
}

// A full page does not show that the file has ended. Down on its last row finds no further vehicle
// and must end the list with the page still standing, not clear it for an empty second page.
TEST(AutoSelection, ExactlyFourteenVehiclesStayOnScreenWhenTheListEnds) {
    Session s;
    s.put("veh00.dat", vehicles(14));
    s.key('s');
    s.key('s');
    s.key(key::pgdn);
    s.key(key::down);
    const std::size_t ended = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(ended).text(22, 23, 2), "14");
    EXPECT_EQ(s.at(ended).at(6, 41).attr, attr_reverse);
}

TEST(AutoSelection, SetUpAndAFailedOpenLeaveNoActiveVehicle) {
    {
        Session s;
        s.put("veh00.dat", vehicles(2));
        s.select_vehicle(1);
        // After this no vehicle is active, even though one was selected before, so 'u' at the main
        // menu has to ask for a selection again.
        s.key('a');  // set-up closes the transaction file
        s.key('r');
        s.key('u');
        const std::size_t message = s.mark();
        s.key(enter);
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_select_vehicle]);
    }
    {
        Session s;
        s.put("veh00.dat", vehicles(2));
        // Only the transaction file fails to open. The vehicle file opens as usual, so the list
        // appears and the failure comes at the moment of choosing.
        set_file_fault_hook([](FileOp op, std::string_view name) {
            return op == FileOp::open && name.ends_with("aut01.dat");
        });
        s.key('s');
        s.key('s');
        s.key(enter);
        const std::size_t failed = s.mark();
        s.key(enter);
        const std::size_t after = s.mark();
        s.key('r');
        s.key('u');
        const std::size_t message = s.mark();
        s.key(enter);
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(failed).line(24).substr(0, 48), messages[msg_open]);
        EXPECT_EQ(s.at(after).text(9, 13, 8), "        ") << "no SELECTED";
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_select_vehicle]);
    }
}

// The old file has to be closed before the new one is opened. When that close fails the change is
// given up: the update screen still shows 1971, the year of record 1, and aut02.dat was never
// created.
TEST(AutoSelection, AFailedCloseOfTheOldFileKeepsTheOldVehicleActive) {
    Session s;
    s.put("veh00.dat", vehicles(2));
    s.select_vehicle(0);
    s.key('s');
    s.key('s');
    s.key(key::down);
    s.key(enter);  // the close of aut01.dat fails
    const std::size_t message = s.mark();
    s.key(enter);
    const std::size_t after = s.mark();
    s.key('r');
    s.key('u');
    const std::size_t update = s.mark();
    s.key('r');
    s.key('r');
    int closes = 0;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        // The name is tested before the counter, so only closes of aut01.dat are counted, and only
        // the first fails. The close at the end of the program then succeeds and shows no message,
        // for which the script has no Enter.
        return op == FileOp::close && name.ends_with("aut01.dat") && ++closes == 1;
    });
    s.run();
    EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_close]);
    EXPECT_EQ(s.at(after).text(10, 13, 8), "        ") << "no SELECTED";
    EXPECT_EQ(s.at(update).text(5, 26, 4), "1971");
    EXPECT_FALSE(std::filesystem::exists(s.path("aut02.dat")));
}

// The vehicle file opens, but the list cannot position in it. The highlight is already on RETURN
// while the message is up, so after the Enter two 'r' are enough to leave.
TEST(AutoSelection, ASeekFailureShowsTheAccessMessage) {
    Session s;
    s.put("veh00.dat", vehicles(2));
    s.key('s');
    s.key('s');
    const std::size_t message = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::seek && name.ends_with("veh00.dat");
    });
    s.run();
    EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_access]);
    EXPECT_EQ(s.at(message).at(6, 41).attr, attr_reverse);
}

// The five bytes at the end are less than a record and must not show up as a third row or as an
// error. Esc leaves the list without selecting, so the script goes on from the bar.
TEST(AutoSelection, AVehicleFileWithATornLastRecordListsItsWholeRecords) {
    Session s;
    s.put("veh00.dat", vehicles(2) + "03 19");
    s.key('s');
    s.key('s');
    const std::size_t list = s.mark();
    s.key(esc);
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(list).text(10, 23, 2), "02");
    EXPECT_EQ(s.at(list).text(11, 23, 2), "  ");
}

// A foreign or damaged vehicle file of 110 records: the records past 99 carry numbers of
// their own ("01" .. "10" from record 101 on), but the two digits of a transaction file name
// can only stand for records 1 to 99. The list ends with record 99, so no record past it can
// open the transaction file of the vehicle whose number its place would wrap to.
TEST(AutoSelection, AVehicleFileOfMoreThan99RecordsListsOnlyTheFirst99) {
    // To the eighth page, which holds record 99 (record 100 is marked deleted).
    auto to_last_page = [](Session& s) {
        s.key('s');
        s.key('s');
        // Records 1 to 98 are all live and fill seven pages of 14, so record 99 is the first row
        // of the eighth. PgDn goes to the last row of a page and Down turns to the next; seven
        // such pairs lead from page 1 to page 8.
        for (int page = 2; page <= 8; ++page) {
            s.key(key::pgdn);
            s.key(key::down);
        }
    };
    {
        Session s;
        s.put("veh00.dat", vehicles(110));
        to_last_page(s);
        const std::size_t last_page = s.mark();
        s.key(key::down);  // past the last row: the list ends
        const std::size_t ended = s.mark();
        s.key(enter);  // RETURN
        s.key('u');
        const std::size_t message = s.mark();
        s.key(enter);
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(last_page).text(9, 23, 20), "99 1969 MAKE99      ");
        EXPECT_EQ(s.at(last_page).text(10, 0, 80), std::string(80, ' '));
        EXPECT_EQ(s.at(ended).at(6, 41).attr, attr_reverse);
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_select_vehicle]);
        // aut01.dat and aut10.dat are the names that records 101 and 110 would reach by their last
        // two digits. aut99.dat is absent as well, because record 99 was only shown here and not
        // chosen.
        for (const char* name : {"aut01.dat", "aut10.dat", "aut99.dat"})
            EXPECT_FALSE(std::filesystem::exists(s.path(name))) << name;
    }
    {
        Session s;
        s.put("veh00.dat", vehicles(110));
        to_last_page(s);
        // Record 99 is the last that can be chosen. The cursor is on row 9, its only row, so Enter
        // selects it and its own transaction file is created.
        s.key(enter);
        const std::size_t chosen = s.mark();
        s.key('r');
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(chosen).text(9, 13, 8), "SELECTED");
        EXPECT_TRUE(std::filesystem::exists(s.path("aut99.dat")));
    }
}

}  // namespace
}  // namespace md::automobile
