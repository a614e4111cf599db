// UPDATE TRANSACTION INFORMATION through real key scripts: transactions added with every
// field check, changed and deleted in place, the file byte for byte, the completeness check,
// the 100,000th transaction refused, and every file failure shown with its message.
#include <gtest/gtest.h>

#include "automobile/tables.h"
#include "tests/automobile/session.h"

namespace md::automobile {
namespace {

using test::enter;
using test::esc;
using test::Session;
using test::transaction;
using test::Tx;
using test::vehicle;

// A session with vehicle 01 active and the update screen's bar on the screen.
void start(Session& s, const std::string& transactions = "") {
    // put() writes the files at once, while the key calls only queue keys for run(). Without
    // transactions no aut01.dat is created, so the screen starts with no stored records.
    s.put("veh00.dat", vehicle("01", "1984", "FORD", "ESCORT"));
    if (!transactions.empty()) s.put("aut01.dat", transactions);
    s.select_vehicle();
    s.key('u');
}
// From the update bar: the first RETURN leads to the main menu and the second ends the program.
void leave(Session& s) {
    s.key('r');
    s.key('r');
}

// On a blank ADD form: fills every field as typed (Enter after each that does not fill its
// field), leaves the form and chooses ADD.
void add(Session& s, std::string_view date, std::string_view type, std::string_view mileage,
         std::string_view quantity, std::string_view amount, std::string_view line1 = "") {
    // A text as long as its field moves the cursor on by itself, so an Enter after it would skip
    // the next field. "01/06/86" fills the 8 columns and gets none; an empty text gets just the
    // Enter that leaves the field blank.
    auto field = [&](std::string_view text, std::size_t width) {
        s.type(text);
        if (text.size() < width) s.key(enter);
    };
    field(date, 8);
    field(type, 1);
    field(mileage, 7);
    field(quantity, 4);
    field(amount, 8);
    s.type(line1);
    // Esc leaves the form from whichever field the cursor is in, so line1 needs no Enter. The 'a'
    // stores the record and opens the next blank form, which the caller has to leave.
    s.key(esc);
    s.key('a');
}

TEST(AutoUpdate, ScreenAsDrawn) {
    Session s;
    start(s);
    const std::size_t bar = s.mark();
    s.key('a');
    const std::size_t form = s.mark();
    // Esc followed by RETURN gives up the blank form without storing it and goes back to the
    // update bar.
    s.key(esc);
    s.key('r');
    leave(s);
    s.run();
    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(1, 22, 37), "           M E R I D A L E           ");
    EXPECT_EQ(b.text(2, 19, 45), "A U T O M O B I L E     M A I N T E N A N C E");
    EXPECT_EQ(b.text(3, 23, 37), "T R A N S A C T I O N     U P D A T E");
    EXPECT_EQ(b.at(0, 14).ch, 201);
    EXPECT_EQ(b.at(0, 68).ch, 187);
    EXPECT_EQ(b.at(4, 68).ch, 188);
    EXPECT_EQ(b.at(4, 14).ch, 200);
    // The active vehicle heads the screen, with its make padded to 15 columns: 4 for the year, a
    // blank, 15, a blank and 6 for ESCORT make 27.
    EXPECT_EQ(b.text(5, 26, 27), "1984 FORD            ESCORT");
    EXPECT_EQ(b.text(6, 26, 29), "ADD    CHANGE  DELETE  RETURN");
    EXPECT_EQ(b.text(9, 0, 24), "  TRANSACTION NO [     ]");
    EXPECT_EQ(b.text(16, 0, 49), "               2 [" + std::string(30, ' ') + "]");
    EXPECT_EQ(b.at(17, 60).ch, 218);
    EXPECT_EQ(b.at(17, 70).ch, 191);
    EXPECT_EQ(b.at(23, 60).ch, 192);
    EXPECT_EQ(b.at(23, 70).ch, 217);
    EXPECT_EQ(b.at(19, 65).ch, 196);
    EXPECT_EQ(b.at(20, 70).ch, 179);
    EXPECT_EQ(b.text(18, 63, 4), "TYPE");
    EXPECT_EQ(b.text(22, 61, 9), "3 - OTHER");
    EXPECT_EQ(b.text(24, 0, 34), "Press <return> and enter new data ");
    const Screen& f = s.at(form);
    EXPECT_EQ(f.text(9, 18, 5), "00001");
    EXPECT_EQ(f.text(24, 0, 24), "Add new transaction data");
    EXPECT_EQ(f.row(), 10);
    EXPECT_EQ(f.col(), 18);
}

// Each field is rewritten in its stored form when it passes its check: 1-5-86 becomes 01/05/86,
// 12,345 loses its comma and $12 becomes 12.00. The file must hold these forms and not the typed
// ones.
TEST(AutoUpdate, AddedTransactionsAreStoredAsChecked) {
    Session s;
    start(s);
    s.key('a');
    s.type("1-5-86");
    s.key(enter);
    s.type("1");
    // Taken after the type has filled its one column, when the type's name and the unit of the
    // quantity have appeared beside the fields.
    const std::size_t typed = s.mark();
    s.type("12,345");
    s.key(enter);
    s.type("10.5");
    // No Enter comes before this, because 10.5 fills the four columns of the quantity.
    s.type("$12");
    s.key(enter);
    const std::size_t amount = s.mark();
    s.type("FILL UP");
    s.key(esc);
    s.key('a');
    const std::size_t next = s.mark();
    add(s, "01/06/86", "3", "", "", "", "WASH");
    // add() has left a third blank form open. It is dropped here, so the file ends after two
    // records.
    s.key(esc);
    s.key('r');
    leave(s);
    s.run();
    EXPECT_EQ(s.at(typed).text(11, 22, 5), "GAS  ");
    EXPECT_EQ(s.at(typed).text(13, 25, 7), "GALLONS");
    EXPECT_EQ(s.at(amount).text(14, 18, 8), "12.00   ");
    EXPECT_EQ(s.at(next).text(9, 18, 5), "00002");
    EXPECT_EQ(s.at(next).text(11, 22, 5), "     ") << "a new blank form";
    EXPECT_EQ(s.file("aut01.dat"),
              transaction({1, "01/05/86", "1", "12345", "10.5", "12.00", "FILL UP"}) +
                  transaction({2, "01/06/86", "3", "", "", "", "WASH"}));
}

TEST(AutoUpdate, RefusedFieldsKeepTheCursorThere) {
    struct Case {
        // Screen row where the cursor must still be after the refusal.
        int field_row;
        std::vector<std::string_view> before;  // fields typed before (each completed)
        // Width of the refused field, used to overwrite all of it with blanks.
        int width;
        std::string_view bad;
        std::string_view message;
    };
    // Each row breaks one check, such as month 13, a misplaced comma or two decimal points. With
    // cents added as in 12.00, 123456 would take nine characters, one more than the amount field
    // holds.
    const Case cases[] = {
        {10, {}, 8, "13/01/86", "Enter date - mm/dd/yy"},
        {11, {"01/05/86"}, 1, "5", "Enter transaction type"},
        {12, {"01/05/86", "1"}, 7, "1,234,5", "Enter mileage"},
        {13, {"01/05/86", "1", "100"}, 4, "1..2", "Enter quantity"},
        {14, {"01/05/86", "1", "100", "10"}, 8, "123456", "Enter a dollar value"},
        {14, {"01/05/86", "1", "100", "10"}, 8, "98765432", "Enter a dollar value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bad));
        Session s;
        start(s);
        s.key('a');
        for (auto text : c.before) {
            s.type(text);
            // The lengths 8, 1 and 4 stand for a full date, type and quantity, which move on
            // without Enter. The test looks at the text and not at the field, so a mileage or
            // amount placed in this list must not have one of these lengths.
            if (text.size() != 8 && text.size() != 1 && text.size() != 4) s.key(enter);
        }
        s.type(c.bad);
        if (c.bad.size() != 8 && c.bad.size() != 1 && c.bad.size() != 4) s.key(enter);
        const std::size_t refused = s.mark();
        // The field is left only once it passes: blanked, it does.
        s.type(std::string(static_cast<std::size_t>(c.width), ' '));
        s.key(esc);
        s.key('r');
        leave(s);
        s.run();
        EXPECT_EQ(s.at(refused).text(24, 50, static_cast<int>(c.message.size())), c.message);
        EXPECT_EQ(s.at(refused).at(24, 50).attr, attr_reverse);
        EXPECT_EQ(s.at(refused).row(), c.field_row);
        EXPECT_EQ(s.at(refused).col(), 18);
        EXPECT_EQ(s.file("aut01.dat"), "");
    }
}

// Leaving with Esc is allowed on an unfinished form; the completeness check comes when ADD is
// chosen. It returns the cursor to the field at fault with that field's message. An empty mileage
// is accepted, as the stored record shows.
TEST(AutoUpdate, IncompleteFormsGoBackToTheField) {
    Session s;
    start(s);
    s.key('a');
    s.key(esc);
    s.key('a');  // nothing typed: back to DATE
    const std::size_t no_date = s.mark();
    s.type("01/05/86");
    s.type("1");
    s.key(enter);  // mileage left empty
    // 0.0 passes the check made on leaving the field and is refused only when the form is to be
    // stored.
    s.type("0.0");
    s.key(enter);
    s.type("5");
    s.key(enter);
    s.key(esc);
    s.key('a');  // quantity 0.0: back to QUANTITY with its message
    const std::size_t zero = s.mark();
    // Overwriting starts at the first column: 1 replaces the 0 and 0 replaces the point, while the
    // last 0 stays. The quantity becomes 100, which the completeness check accepts.
    s.type("10");
    s.key(esc);
    s.key('a');
    s.key(esc);
    s.key('r');
    leave(s);
    s.run();
    EXPECT_EQ(s.at(no_date).text(24, 50, 21), "Enter date - mm/dd/yy");
    EXPECT_EQ(s.at(no_date).row(), 10);
    EXPECT_EQ(s.at(zero).text(24, 50, 14), "Enter quantity");
    EXPECT_EQ(s.at(zero).row(), 13);
    // "10" typed over "0.0" in overwrite mode.
    EXPECT_EQ(s.file("aut01.dat"), transaction({1, "01/05/86", "1", "", "100", "5.00"}));
}

TEST(AutoUpdate, DeleteThenAddGivesTheNextNumberAndTheDeletedIsNotFound) {
    std::string five;
    // Tx holds only views. The date built here is a temporary that lives until the end of the full
    // expression, long enough for transaction() to copy it. A Tx variable initialised this way
    // would be left with a dangling view.
    for (int i = 1; i <= 5; ++i)
        five += transaction({i, "01/0" + std::to_string(i) + "/86", "3", "", "", "1.00"});
    Session s;
    start(s, five);
    s.key('d');
    const std::size_t prompt = s.mark();
    s.type("3");
    s.key(enter);
    const std::size_t shown = s.mark();
    // Confirms the deletion, after which the program asks for the next number to delete.
    s.key('d');
    s.type("3");  // asked again: already deleted
    s.key(enter);
    const std::size_t not_found = s.mark();
    s.key(enter);  // empty: back to the bar
    s.key('a');
    const std::size_t add_form = s.mark();
    // The new form is given up unsaved; it was opened only to see its number, 00006, which follows
    // the five records still in the file.
    s.key(esc);
    s.key('r');
    s.key('c');
    s.type("4");
    s.key(enter);
    const std::size_t change = s.mark();
    // Fills DATE, where the cursor starts, and leaves the other fields as they were. The record is
    // written by the 'c' after Esc, and the empty number then leads back to the bar.
    s.type("02/28/86");
    s.key(esc);
    s.key('c');
    s.key(enter);
    leave(s);
    s.run();
    EXPECT_EQ(s.at(prompt).text(24, 0, 44), "Enter transaction number of record to delete");
    EXPECT_EQ(s.at(shown).text(9, 18, 5), "3    ");
    EXPECT_EQ(s.at(shown).text(10, 18, 8), "01/03/86");
    EXPECT_EQ(s.at(shown).text(11, 22, 5), "OTHER");
    EXPECT_EQ(s.at(not_found).text(24, 44, 36), "Transaction number not found-reenter");
    EXPECT_EQ(s.at(not_found).text(9, 18, 5), "     ");
    EXPECT_EQ(s.at(add_form).text(9, 18, 5), "00006");
    EXPECT_EQ(s.at(change).text(10, 18, 8), "01/04/86");
    std::string expected;
    // Record 3 keeps its place and its fields with the number set to 0, and record 4 differs only
    // in its date, so the file length does not change.
    for (int i = 1; i <= 5; ++i)
        expected +=
            transaction({i == 3 ? 0 : i, i == 4 ? "02/28/86" : "01/0" + std::to_string(i) + "/86",
                         "3", "", "", "1.00"});
    EXPECT_EQ(s.file("aut01.dat"), expected);
}

TEST(AutoUpdate, TheHundredThousandthTransactionIsRefused) {
    std::string full;
    // The file grows to 99999 records of 92 bytes, about 9.2 MB, so the space is reserved once.
    full.reserve(99999 * transaction_size);
    const std::string one = transaction({1, "01/01/86", "3", "", "", "1.00"});
    // Every copy carries number 1, so the refusal has to come from how many records the file holds
    // and not from the numbers stored in them.
    for (int i = 1; i <= 99999; ++i)
        full += one;
    Session s;
    start(s, full);
    s.key('a');
    const std::size_t message = s.mark();
    s.key(enter);
    leave(s);
    s.run();
    EXPECT_EQ(s.at(message).line(24).substr(0, transaction_file_full.size()),
              transaction_file_full);
    // Comparing the size is enough to show that nothing was appended, without reading the whole
    // file back.
    EXPECT_EQ(std::filesystem::file_size(s.path("aut01.dat")), full.size());
}

TEST(AutoUpdate, FileFailuresEndTheScreenAndLeaveTheFileAsItWas) {
    struct Case {
        const char* what;
        int op_key;
        FileOp op;
        int skip;
        Message message;
        int highlighted_column;
    };
    // Changing and deleting seek once to fetch the record and again before writing it, so skip 1
    // hits the second seek. The message for that failure differs between the two: CHANGE reports
    // msg_write and DELETE msg_access.
    const Case cases[] = {
        {"add: the end cannot be found", 'a', FileOp::seek, 0, msg_access, 49},
        {"add: the write fails", 'a', FileOp::write, 0, msg_write, 45},
        {"change: the write fails", 'c', FileOp::write, 0, msg_write, 45},
        {"change: the seek before the write fails", 'c', FileOp::seek, 1, msg_write, 45},
        {"delete: the write fails", 'd', FileOp::write, 0, msg_write, 42},
        {"delete: the seek before the write fails", 'd', FileOp::seek, 1, msg_access, 42},
    };
    const std::string one = transaction({1, "01/01/86", "3", "", "", "1.00"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        start(s, one);
        s.key(c.op_key);
        if (c.op_key == 'a') {
            // A failing seek stops the first 'a' before a form opens. For a failing write, add()
            // fills the form and its closing 'a' starts the write.
            if (c.op != FileOp::seek) add(s, "01/02/86", "3", "", "", "");
        } else {
            s.type("1");
            s.key(enter);
            // CHANGE has the cursor in the fields and needs Esc to reach its bar, while DELETE is
            // already on its own.
            if (c.op_key == 'c') s.key(esc);
            s.key(c.op_key);
        }
        const std::size_t message = s.mark();
        s.key(enter);
        const std::size_t menu = s.mark();
        // The failure has closed the update screen, so a single RETURN from the main menu ends the
        // program.
        s.key('r');
        // Only the update screen seeks and writes the transaction file.
        int seen = 0;
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            return op == c.op && name.ends_with("aut01.dat") && seen++ >= c.skip;
        });
        s.run();
        // Cleared while seen still exists: the hook holds a reference to it, and s, whose
        // destructor also clears the hook, is destroyed later.
        set_file_fault_hook(nullptr);
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[c.message]);
        EXPECT_EQ(s.at(message).at(6, c.highlighted_column).attr, attr_reverse);
        EXPECT_EQ(s.at(menu).text(9, 27, 30), "UPDATE TRANSACTION INFORMATION");
        EXPECT_EQ(s.file("aut01.dat"), one);
    }
}

}  // namespace
}  // namespace md::automobile
