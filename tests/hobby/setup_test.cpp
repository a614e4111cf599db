// The main menu, the set-up screen and the selection list through real key scripts: hobby
// records checked byte for byte, numbers never reused, the 100th hobby refused, pages of 14
// live hobbies, SELECTED, and the entry file opened and closed on the events that call for it.
#include <gtest/gtest.h>

#include "tests/hobby/session.h"

namespace md::hobby {
namespace {

using test::enter;
using test::esc;
using test::Hobby;
using test::Session;

// Builds the list file's text with n records in number order. A deleted hobby keeps its place and
// its name and has "00" for a number, so hobbies(3, 2) holds 01, 00, 03. The default 0 deletes
// none, as numbering starts at 1.
std::string hobbies(int n, int deleted = 0) {
    std::string out;
    for (int i = 1; i <= n; ++i)
        out +=
            test::hobby({.number = i == deleted ? "00" : two_digits(static_cast<std::uint32_t>(i)),
                         .name = "HOBBY" + std::to_string(i)});
    return out;
}

TEST(HobbyMainMenu, TitleBoxEntriesAndTheScreensThatNeedAHobby) {
    Session s;
    const std::size_t menu = s.mark();
    // These four screens work on the active hobby's entries. With none selected each letter brings
    // the message, which takes one Enter before the next letter can be read.
    for (int letter : {'u', 'v', 'p', 'c'}) {
        s.key(letter);
        s.key(enter);  // the select message
    }
    const std::size_t after = s.mark();
    s.key('r');
    s.run();
    const Screen& m = s.at(menu);
    EXPECT_EQ(m.text(0, 65, 11), "Version 1.0");
    EXPECT_EQ(m.text(3, 22, 26), "           M E R I D A L E");
    EXPECT_EQ(m.text(4, 19, 44), "H O B B I E S   R E C O R D    K E E P I N G");
    EXPECT_EQ(m.at(2, 14).ch, 201);
    EXPECT_EQ(m.at(2, 68).ch, 187);
    EXPECT_EQ(m.at(5, 68).ch, 188);
    // Rows and texts come from the program's own table, so this checks that the menu is drawn from
    // it at column 27, not what the entries say.
    for (std::size_t i = 0; i < std::size(main_menu); ++i)
        EXPECT_EQ(m.text(main_menu[i].row, 27, static_cast<int>(main_menu[i].text.size())),
                  main_menu[i].text);
    EXPECT_EQ(m.at(8, 27).attr, attr_reverse);
    // Screens are numbered by key, so menu + 1 is the one after the first letter.
    const Screen& message = s.at(menu + 1);
    EXPECT_EQ(message.text(24, 0, 37), "Select active hobby; Press <return>: ");
    EXPECT_EQ(message.at(24, 0).attr, attr_reverse);
    EXPECT_EQ(s.at(after).at(8, 27).attr, attr_reverse) << "the highlight is back on SELECT";
    // The session put no list file on the drive; the program has to create it.
    EXPECT_TRUE(std::filesystem::exists(s.path("lst00.dat")));
}

TEST(HobbyMainMenu, AListThatCannotBeOpenedEndsTheProgram) {
    Session s;
    s.key('h');
    const std::size_t message = s.mark();
    // No 'r' follows, so after this Enter the program must end by itself. Going on to the menu
    // would leave it waiting for a key the script does not have.
    s.key(enter);
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::open && name.ends_with("lst00.dat");
    });
    s.run();
    EXPECT_EQ(s.at(message).text(24, 0, 45), "Unable to open hobbies file; Press <return>: ");
}

TEST(HobbySetUp, AddNumbersNeverReusedAndRecordsByteForByte) {
    Session s;
    // The list holds 01, 00, 03. The next number must be 04, because giving out the freed 02 again
    // would attach the new hobby to the old one's entry file.
    s.put("lst00.dat", hobbies(3, 2));
    s.key('h');
    const std::size_t setup = s.mark();
    s.key('a');
    const std::size_t add = s.mark();
    s.type("Coins\r");
    s.type("Pat Smith\r");
    s.type("Old coins of Europe\r");
    s.type("5");  // month: becomes 05
    // A single digit does not fill the two-character part, so Enter is needed to leave it, and
    // leaving it adds the zero.
    s.key(enter);
    s.type("7");
    s.key(enter);
    s.type("86");  // the year fills its field
    // The comma goes and the cents are added when the field is left, so both screen and record
    // show 1234.00.
    s.type("1,234\r");
    const std::size_t bar = s.mark();
    // Leaving the last field leads to the form's own bar, where ADD writes the record. The first
    // 'a' did no more than open the form.
    s.key('a');
    const std::size_t after = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    const Screen& scr = s.at(setup);
    EXPECT_EQ(scr.text(4, 24, 35), "S E T - U P   I N F O R M A T I O N");
    EXPECT_EQ(scr.text(3, 19, 44), "H O B B I E S   R E C O R D    K E E P I N G");
    EXPECT_EQ(scr.text(9, 0, 17), "HOBBY NUMBER [  ]");
    EXPECT_EQ(scr.text(17, 0, 23), "  START DATE [  /  /  ]");
    EXPECT_EQ(scr.text(19, 0, 25), " TOTAL VALUE [          ]");
    EXPECT_EQ(s.at(add).text(24, 0, 18), "Add new hobby data");
    EXPECT_EQ(s.at(add).text(9, 14, 2), "04") << "after three hobbies, 02 deleted";
    EXPECT_EQ(s.at(bar).text(17, 14, 8), "05/07/86");
    EXPECT_EQ(s.at(bar).text(19, 14, 10), "1234.00   ");
    // ADD goes back to the set-up bar, ADD highlighted.
    EXPECT_EQ(s.at(after).at(6, 26).attr, attr_reverse);
    EXPECT_EQ(s.at(after).text(9, 14, 2), "  ");
    // The new record goes at the end, and the three before it, the deleted one included, keep
    // their bytes.
    EXPECT_EQ(s.file("lst00.dat"),
              hobbies(3, 2) + test::hobby({.number = "04",
                                           .name = "Coins",
                                           .owner = "Pat Smith",
                                           .description = "Old coins of Europe",
                                           .start = "050786",
                                           .value = "1234.00"}));
}

TEST(HobbySetUp, FieldChecksRefuseWithTheirMessages) {
    struct Case {
        // Name, owner and description come first, so 3 Enters reach the month and 6 the value,
        // past the day and year.
        int field_keys;  // Enters to reach the field from the name
        const char* typed;
        const char* message;
    };
    // "13" and "0132" need no Enter because a full date part is checked at once: in the second,
    // month 01 passes and day 32 is refused. The value field is wider than what is typed, so its
    // cases end with one.
    const Case cases[] = {
        {3, "13", "Enter date - mm/dd/yy"},
        {3, "0132", "Enter date - mm/dd/yy"},  // the day
        {6, "12345678\r", "Enter a dollar value"},
        {6, "12.5\r", "Enter a dollar value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Session s;
        s.key('h');
        s.key('a');
        for (int i = 0; i < c.field_keys; ++i)
            s.key(enter);
        s.type(c.typed);
        const std::size_t refused = s.mark();
        // The same message must still be there after Esc, since a refused text holds the cursor in
        // its field.
        s.key(esc);  // a refused field cannot be left
        const std::size_t still = s.mark();
        s.keys_of({key::ctrl_end});
        // Blank the field and leave the form.
        for (int i = 0; i < 10; ++i)
            s.key(key::del);
        s.key(esc);
        // The first 'r' leaves the form's bar without adding, the second leaves set-up and the
        // third ends the program.
        s.key('r');
        s.key('r');
        s.key('r');
        s.run();
        EXPECT_EQ(s.at(refused).text(24, 50, static_cast<int>(std::string_view(c.message).size())),
                  c.message);
        EXPECT_EQ(s.at(refused).at(24, 50).attr, attr_reverse);
        EXPECT_EQ(s.at(still).text(24, 50, static_cast<int>(std::string_view(c.message).size())),
                  c.message);
        EXPECT_EQ(s.file("lst00.dat"), "") << "nothing was added";
    }
}

TEST(HobbySetUp, ChangeAndDeleteByNumberAndNotFound) {
    Session s;
    s.put("lst00.dat", hobbies(3, 2));
    s.key('h');
    s.key('c');
    const std::size_t prompt = s.mark();
    // The record is still in the file, but its number is now "00", so looking for 2 must find
    // nothing and ask again.
    s.type("2\r");  // deleted
    const std::size_t not_found = s.mark();
    s.type("3\r");
    const std::size_t shown = s.mark();
    // The new name is as long as HOBBY3, so it covers the old one completely. Esc then skips the
    // remaining fields, and the 'c' after it on the form's bar writes the change.
    s.type("Stamps\r");
    s.key(esc);
    s.key('c');
    const std::size_t after_change = s.mark();
    s.key('d');
    // The number alone deletes nothing: it shows the hobby and a bar of DELETE and CANCEL, and the
    // next 'd' carries it out.
    s.type("1\r");
    const std::size_t confirm = s.mark();
    s.key('d');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(prompt).text(24, 0, 38), "Enter hobby number of record to change");
    EXPECT_EQ(s.at(not_found).text(24, 50, 30), "Hobby number not found-reenter");
    EXPECT_EQ(s.at(not_found).text(9, 14, 2), "  ") << "the number is typed again";
    EXPECT_EQ(s.at(shown).text(11, 14, 6), "HOBBY3");
    EXPECT_EQ(s.at(shown).text(24, 0, 17), "Change hobby data");
    EXPECT_EQ(s.at(after_change).at(6, 33).attr, attr_reverse) << "CHANGE highlighted again";
    EXPECT_EQ(s.at(confirm).text(24, 0, 29), "Press <return> to delete data");
    EXPECT_EQ(s.at(confirm).text(6, 29, 6), "DELETE");
    EXPECT_EQ(s.at(confirm).text(6, 37, 6), "CANCEL");
    // Deleting rewrites the number to "00" and leaves the rest of the record where it was. The
    // file does not shrink, and the hobbies after it keep their places.
    std::string expected = test::hobby({.number = "00", .name = "HOBBY1"}) +
                           test::hobby({.number = "00", .name = "HOBBY2"}) +
                           test::hobby({.number = "03", .name = "Stamps"});
    EXPECT_EQ(s.file("lst00.dat"), expected);
}

TEST(HobbySetUp, AHundredthHobbyIsRefusedBeforeAnythingIsWritten) {
    Session s;
    // Numbers have two digits and "00" marks a deleted hobby, so 99 is the last that can be given
    // out.
    s.put("lst00.dat", hobbies(99));
    s.key('h');
    s.key('a');
    // The message comes straight after 'a', before the form opens, so nobody fills in a hobby that
    // could not be stored.
    const std::size_t message = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(message).text(24, 0, 49), "Hobby list is full (99 hobbies); Press <return>: ");
    EXPECT_EQ(s.file("lst00.dat"), hobbies(99));
}

TEST(HobbySetUp, AFailedWriteShowsItsMessageAndTheScreenStays) {
    Session s;
    s.put("lst00.dat", hobbies(1));
    s.key('h');
    s.key('c');
    // This Enter ends the number and shows the record. Esc then leaves the fields as they are, so
    // the write under test would store the same hobby again.
    s.type("1\r");
    s.key(esc);
    s.key('c');  // the write fails
    const std::size_t message = s.mark();
    s.key(enter);
    const std::size_t after = s.mark();
    // Enter works as RETURN here because the failure moved the highlight to it; the 'r' after it
    // ends the program.
    s.key(enter);  // RETURN
    s.key('r');
    // The hook fails writes but not opens, so the list is read and shown as usual and the fault
    // appears when the change is stored.
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::write && name.ends_with("lst00.dat");
    });
    s.run();
    EXPECT_EQ(s.at(message).text(24, 0, 46), "Unable to write hobbies file; Press <return>: ");
    EXPECT_EQ(s.at(after).text(4, 24, 35), "S E T - U P   I N F O R M A T I O N");
    EXPECT_EQ(s.at(after).at(6, 49).attr, attr_reverse) << "RETURN highlighted";
    EXPECT_EQ(s.file("lst00.dat"), hobbies(1));
}

TEST(HobbySelection, PagesOfFourteenLiveHobbiesAndSelected) {
    Session s;
    // Without number 3 the first page holds 01, 02 and 04 to 15, fourteen hobbies on rows 9 to 22,
    // and 16 is left for the second.
    s.put("lst00.dat", hobbies(16, 3));  // 15 live
    s.key('s');
    const std::size_t bar = s.mark();
    s.key('s');
    const std::size_t first = s.mark();
    // Thirteen moves reach the last row of the page; the one after them has to turn the page.
    for (int i = 0; i < 13; ++i)
        s.key(key::down);
    s.key(key::down);
    const std::size_t second = s.mark();
    s.key(enter);
    const std::size_t chosen = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(bar).text(8, 19, 40), "H O B B Y   S E L E C T I O N    L I S T");
    EXPECT_EQ(s.at(bar).text(24, 0, 37), "Press <return> to select active hobby");
    const Screen& p1 = s.at(first);
    EXPECT_EQ(p1.text(9, 30, 9), "01 HOBBY1");
    EXPECT_EQ(p1.text(11, 30, 9), "04 HOBBY4") << "the deleted hobby is left out";
    EXPECT_EQ(p1.text(22, 30, 10), "15 HOBBY15");
    EXPECT_EQ(p1.row(), 9);
    EXPECT_EQ(p1.col(), 30);
    const Screen& p2 = s.at(second);
    EXPECT_EQ(p2.text(9, 30, 10), "16 HOBBY16");
    // The second page has a single hobby, so the rows the first page used below it must be
    // cleared.
    EXPECT_EQ(p2.text(10, 30, 10), std::string(10, ' '));
    // The mark stands beside the chosen hobby on the page being shown, so 16 has it on row 9.
    EXPECT_EQ(s.at(chosen).text(9, 20, 8), "SELECTED");
    EXPECT_EQ(s.at(chosen).at(9, 20).attr, attr_reverse);
    EXPECT_EQ(s.at(chosen).at(6, 41).attr, attr_reverse) << "RETURN highlighted";
    // The entry file is named after the hobby's number, 16, and not after its place in the list,
    // 15, and selecting the hobby creates it.
    EXPECT_TRUE(std::filesystem::exists(s.path("ent16.dat")));
}

TEST(HobbySelection, NoLiveHobbyGoesStraightToReturn) {
    Session s;
    s.put("lst00.dat", hobbies(1, 1));
    // With no hobby to move to, the list must not wait for a choice. The highlight goes to RETURN,
    // and two 'r' keys leave the screen and the program.
    s.key('s');
    s.key('s');
    const std::size_t after = s.mark();
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(after).at(6, 41).attr, attr_reverse);
    EXPECT_EQ(s.at(after).text(9, 30, 10), std::string(10, ' '));
}

TEST(HobbySelection, TheActiveHobbyLastsUntilSetUp) {
    Session s;
    s.put("lst00.dat", hobbies(2));
    // Row 1 is the second hobby, so a program that took the first one regardless would show HOBBY1
    // on the update screen.
    s.select_hobby(1);
    s.key('u');  // the update screen of hobby 02
    const std::size_t update = s.mark();
    s.key('r');
    // Nothing is changed in set-up. Entering it is enough to end the active hobby, so the next 'u'
    // must bring the select message.
    s.key('h');
    s.key('r');  // set-up ends the active hobby
    s.key('u');
    const std::size_t message = s.mark();
    s.key(enter);
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(update).text(3, 27, 28), "E N T R I E S    U P D A T E");
    EXPECT_EQ(s.at(update).text(5, 15, 6), "HOBBY2");
    EXPECT_EQ(s.at(message).text(24, 0, 37), "Select active hobby; Press <return>: ");
    EXPECT_TRUE(std::filesystem::exists(s.path("ent02.dat")));
}

TEST(HobbySelection, AnEntryFileThatCannotBeOpenedLeavesNoHobbyActive) {
    Session s;
    s.put("lst00.dat", hobbies(1));
    s.key('s');
    s.key('s');
    // Enter picks the hobby and opens its entry file, which is where the fault strikes.
    s.key(enter);
    const std::size_t message = s.mark();
    s.key(enter);
    s.key('r');
    // If the failed choice had counted, this would open the update screen; the select message
    // shows that no hobby became active.
    s.key('u');
    const std::size_t select = s.mark();
    s.key(enter);
    s.key('r');
    // The fault is tied to the entry file's name, so the hobby list itself opens and can be shown.
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::open && name.ends_with("ent01.dat");
    });
    s.run();
    EXPECT_EQ(s.at(message).text(24, 0, 45), "Unable to open hobbies file; Press <return>: ");
    EXPECT_EQ(s.at(select).text(24, 0, 37), "Select active hobby; Press <return>: ");
}

}  // namespace
}  // namespace md::hobby

namespace md::hobby {
namespace {

TEST(HobbySelection, AFailedCloseOfTheEntryFileShowsTheCloseMessage) {
    test::Session s;
    s.put("lst00.dat", test::hobby({.number = "01", .name = "Coins"}));
    s.select_hobby();
    // The hobby list is not affected by the fault, so the message comes from closing ent01.dat on
    // the way into set-up.
    s.key('h');  // set-up closes the entry file first: it fails
    const std::size_t message = s.mark();
    s.key(test::enter);
    const std::size_t menu = s.mark();
    // The hobby stops being active even though the close failed. If it were still active, 'u'
    // would open the update screen and the keys after it would be used up there instead of ending
    // the program.
    s.key('u');  // no hobby is active any more
    s.key(test::enter);
    s.key('r');
    // The hook fails closes alone, so the hobby is selected and its file opened normally before
    // the fault.
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::close && name.ends_with("ent01.dat");
    });
    s.run();
    EXPECT_EQ(s.at(message).text(24, 0, 46), "Unable to close hobbies file; Press <return>: ");
    EXPECT_EQ(s.at(menu).text(14, 27, 19), "RETURN TO MAIN MENU") << "set-up did not start";
}

}  // namespace
}  // namespace md::hobby
