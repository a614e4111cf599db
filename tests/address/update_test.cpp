// UPDATE NAME & ADDRESS INFORMATION through real key scripts from the main menu: ADD with its
// duplicate test, CHANGE and DELETE over every match of a partial name, the not-found
// prompt, the 16-bit record number limit and the file failures; the record file is checked
// byte for byte and the index through the B-tree package.
#include <gtest/gtest.h>

#include "btree/btree.h"
#include "platform/files.h"
#include "tests/address/session.h"

namespace md::address {
namespace {

using namespace test;

// The first screens of the program: the main menu, then the update bar.
void to_update(Session& s) {
    s.key('u');
}
// From the update bar back to the end of the program.
void leave(Session& s) {
    s.key('r');
    s.key('r');
}

// On the ADD form: a name only, then ADD on the sub-bar.
void add_name(Session& s, std::string_view name) {
    s.type(name);
    // Esc ends the form from whichever field the cursor is in, so the fields after NAME stay
    // blank.
    s.key(esc);
    s.key('a');
}

// One walk through the screens without adding: u opens the bar, a the form, Esc the sub-bar, and
// the first r goes back from the sub-bar to the update bar. The marks are 1, 2 and 3, each the
// screen on which the following key was read.
TEST(AddressUpdate, ScreenAndAddFormAsDrawn) {
    Session s;
    to_update(s);
    const std::size_t bar = s.mark();
    s.key('a');
    const std::size_t form = s.mark();
    s.key(esc);
    const std::size_t sub = s.mark();
    s.key('r');
    leave(s);
    s.run();

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(2, 22, 37), "           M E R I D A L E           ");
    // The program line stands at (3,26); the border covers its last blank.
    EXPECT_EQ(b.text(3, 22, 46),
              std::string(9, ' ') + "N A M E   &   A D D R E S S" + std::string(9, ' ') + "\xba");
    EXPECT_EQ(b.text(4, 22, 37), " I N F O R M A T I O N   U P D A T E ");
    EXPECT_EQ(b.text(6, 26, 29), "ADD    CHANGE  DELETE  RETURN");
    // The highlight is six columns wide for the three letters of ADD. CHANGE follows at 33-38,
    // DELETE at 41-46 and RETURN at 49-54, which are the runs to look for in the tests below.
    EXPECT_EQ(md::test::attribute_runs(b, 6), "0-25:7 26-31:112 32-79:7");
    EXPECT_EQ(b.text(9, 6, 37), "NAME [                              ]");
    EXPECT_EQ(b.text(15, 5, 73), "PHONE [(   )    -    ]" + std::string(5, ' ') +
                                     "BIRTH DATE [MM/DD/YY]   ANNIVERSARY [MM/DD/YY]");
    EXPECT_EQ(b.text(13, 6, 69), "CITY [" + std::string(20, ' ') + "]    STATE [" +
                                     std::string(15, ' ') + "]    ZIP [     ]");
    EXPECT_EQ(b.text(17, 2, 71), "COMMENTS [" + std::string(60, ' ') + "]");
    EXPECT_EQ(b.text(24, 0, 39), "Press <return> and enter new data      ");

    const Screen& f = s.at(form);
    EXPECT_EQ(f.text(6, 30, 21), "ADD    EDIT    RETURN");
    EXPECT_EQ(f.text(24, 0, 30), "Add new name and address data ");
    EXPECT_EQ(md::test::attribute_runs(f, 24), "0-28:112 29-79:7");
    EXPECT_EQ(f.row(), 9);
    EXPECT_EQ(f.col(), 12);
    // On this sub-bar ADD is highlighted at 30-35, and RETURN stands at 45-50.
    EXPECT_EQ(md::test::attribute_runs(s.at(sub), 6), "0-29:7 30-35:112 36-79:7");
    // Nothing was added.
    EXPECT_EQ(s.records(), "");
    EXPECT_EQ(s.index(), (std::vector<Entry>{}));
}

TEST(AddressUpdate, AddsWholeRecordsAndIndexesTheirNames) {
    Session s;
    to_update(s);
    s.key('a');
    s.type("JOHN SMITH");
    s.key(enter);
    s.type("12 ELM ST");
    s.key(enter);
    s.type("BOSTON");
    s.key(enter);
    s.type("MA");
    s.key(enter);
    s.type("02139");  // a full field moves on by itself
    // The 18 digits fill seven fields without an Enter: 617, 555, 1234, then 07, 04, 47 for the
    // birth date and 06 for the anniversary month.
    s.type("617555123407044706");
    s.type("15");
    s.type("70");
    s.type("FRIEND");
    s.key(enter);  // past the last field: the sub-bar
    s.key('a');
    const std::size_t next = s.mark();
    add_name(s, "ADAMS, ANN");
    s.key(esc);
    s.key('r');
    leave(s);
    s.run();

    EXPECT_EQ(s.at(next).text(9, 12, 30), std::string(30, ' '));  // a blank form at once
    EXPECT_EQ(s.records(), person("JOHN SMITH", {{field_address, "12 ELM ST"},
                                                 {field_city, "BOSTON"},
                                                 {field_state, "MA"},
                                                 {field_zip, "02139"},
                                                 {field_area_code, "617"},
                                                 {field_exchange, "555"},
                                                 {field_number, "1234"},
                                                 {field_birth_month, "07"},
                                                 {field_birth_day, "04"},
                                                 {field_birth_year, "47"},
                                                 {field_anniversary_month, "06"},
                                                 {field_anniversary_day, "15"},
                                                 {field_anniversary_year, "70"},
                                                 {field_comments, "FRIEND"}}) +
                               person("ADAMS, ANN"));
    // The entries come in name order while the numbers tell the order of adding: ADAMS, ANN was
    // added second and stands first.
    EXPECT_EQ(s.index(), (std::vector<Entry>{entry("ADAMS, ANN", 2), entry("JOHN SMITH", 1)}));
}

TEST(AddressUpdate, AddRefusesAnEmptyNameAndALiveDuplicate) {
    Session s;
    s.records(person("JOHN SMITH") + deleted(person("MARY JONES")));
    to_update(s);
    s.key('a');
    s.key(esc);
    s.key('a');  // no name
    const std::size_t empty = s.mark();
    add_name(s, "JOHN SMITH");
    const std::size_t duplicate = s.mark();
    // Back in NAME at its first position: overwrite with another case.
    add_name(s, "John Smith");
    add_name(s, "MARY JONES");  // its only record is deleted
    s.key(esc);
    s.key('r');
    leave(s);
    s.run();

    EXPECT_EQ(s.at(empty).text(24, 50, 10), "Enter name");
    EXPECT_EQ(s.at(empty).at(24, 50).attr, attr_reverse);
    EXPECT_EQ(s.at(empty).col(), 12);
    EXPECT_EQ(s.at(duplicate).text(24, 50, 22), "Duplicate name on file");
    EXPECT_EQ(s.at(duplicate).row(), 9);
    EXPECT_EQ(s.at(duplicate).col(), 12);
    // The deleted record keeps its place and is not used again: the two new names become records 3
    // and 4.
    EXPECT_EQ(s.records(), person("JOHN SMITH") + deleted(person("MARY JONES")) +
                               person("John Smith") + person("MARY JONES"));
    // Capitals sort before small letters, so JOHN SMITH comes before John Smith. The index was
    // built at the first open, and the deleted record 2 got no entry in it.
    EXPECT_EQ(s.index(), (std::vector<Entry>{entry("JOHN SMITH", 1), entry("John Smith", 3),
                                             entry("MARY JONES", 4)}));
}

// The matches come in name order and not in file order: ADAMS, SMITH is record 3 and is offered
// before SMITH, JOHN, record 1. JONES does not match and is skipped.
TEST(AddressUpdate, ChangeOffersEveryMatchInNameOrder) {
    Session s;
    s.records(person("SMITH, JOHN", {{field_city, "RENO"}}) + person("JONES") +
              person("ADAMS, SMITH"));
    to_update(s);
    s.key('c');
    const std::size_t prompt = s.mark();
    s.type("SMITH");
    s.key(enter);
    const std::size_t first = s.mark();
    s.type("1 MAIN ST");
    s.key(esc);
    s.key('c');  // written; the next match follows
    const std::size_t second = s.mark();
    s.key(esc);
    // After a bypassed match the end of the search leads to the bar. When each match was written,
    // as in the next test, the prompt for a name comes back instead.
    s.key('b');  // BYPASS: after the search the update bar comes back
    const std::size_t bar = s.mark();
    leave(s);
    s.run();

    EXPECT_EQ(s.at(prompt).text(24, 0, 36), "Enter full or partial name to change");
    EXPECT_EQ(md::test::attribute_runs(s.at(prompt), 6), "0-32:7 33-38:112 39-79:7");
    const Screen& f = s.at(first);
    EXPECT_EQ(f.text(9, 12, 12), "ADAMS, SMITH");
    EXPECT_EQ(f.text(24, 0, 29), "Change name and address data ");
    EXPECT_EQ(f.text(6, 30, 21), "CHANGE  EDIT   BYPASS");
    EXPECT_EQ(f.row(), 11);  // editing starts at ADDRESS
    EXPECT_EQ(s.at(second).text(9, 12, 11), "SMITH, JOHN");
    EXPECT_EQ(s.at(second).text(13, 12, 4), "RENO");
    EXPECT_EQ(md::test::attribute_runs(s.at(bar), 6), "0-32:7 33-38:112 39-79:7");
    // A change is written over the record's own place, so file order stays as it was, and the
    // bypassed SMITH, JOHN keeps its data.
    EXPECT_EQ(s.records(), person("SMITH, JOHN", {{field_city, "RENO"}}) + person("JONES") +
                               person("ADAMS, SMITH", {{field_address, "1 MAIN ST"}}));
}

TEST(AddressUpdate, ChangeOfEveryMatchAsksAgainAndEditKeepsTheForm) {
    Session s;
    s.records(person("SMITH, JOHN") + person("SMITH, ANN"));
    to_update(s);
    s.key('c');
    s.type("SMITH");
    s.key(enter);
    s.type("2 OAK");  // SMITH, ANN
    s.key(esc);
    s.key('e');  // EDIT: again from ADDRESS with the form as it is
    const std::size_t edit = s.mark();
    // Enter leaves ADDRESS as it is and moves on to CITY, so the record ends up with the text of
    // both rounds of editing.
    s.key(enter);
    s.type("RENO");
    s.key(esc);
    s.key('c');
    s.key(esc);  // SMITH, JOHN unchanged but written
    s.key('c');
    const std::size_t again = s.mark();
    // An empty answer to the prompt leads to the update bar, from which leave can start.
    s.key(enter);
    leave(s);
    s.run();

    EXPECT_EQ(s.at(edit).text(24, 0, 27), "Edit name and address data ");
    EXPECT_EQ(s.at(edit).row(), 11);
    EXPECT_EQ(s.at(edit).text(11, 12, 5), "2 OAK");
    EXPECT_EQ(s.at(again).text(24, 0, 36), "Enter full or partial name to change");
    EXPECT_EQ(s.records(), person("SMITH, JOHN") + person("SMITH, ANN", {{field_address, "2 OAK"},
                                                                         {field_city, "RENO"}}));
}

// Unlike an empty search in VIEW, a name without a match brings a message here, and it needs an
// Enter of its own before the prompt returns.
TEST(AddressUpdate, ChangeOfANameNotFoundWaitsThenAsksAgain) {
    Session s;
    s.records(person("JONES"));
    to_update(s);
    s.key('c');
    s.type("Jones");  // case differs
    s.key(enter);
    const std::size_t not_found = s.mark();
    s.key(enter);
    const std::size_t again = s.mark();
    s.key(enter);  // empty: the update bar with CHANGE
    const std::size_t bar = s.mark();
    leave(s);
    s.run();

    const Screen& n = s.at(not_found);
    EXPECT_EQ(n.text(24, 0, 49), "Full or partial name not found; Press <return>:  ");
    EXPECT_EQ(n.at(24, 0).attr, attr_reverse);
    EXPECT_EQ(n.row(), 24);
    // The message is 49 characters long with two blanks at its end, and the cursor waits on the
    // second of them.
    EXPECT_EQ(n.col(), 48);
    EXPECT_EQ(s.at(again).text(24, 0, 36), "Enter full or partial name to change");
    EXPECT_EQ(s.at(again).text(9, 12, 5), "     ");
    EXPECT_EQ(md::test::attribute_runs(s.at(bar), 6), "0-32:7 33-38:112 39-79:7");
}

// CANCEL passes over one match and the search goes on: SMITH A is kept, SMITH B deleted and SMITH
// C kept. After that the bar comes back with DELETE highlighted.
TEST(AddressUpdate, DeleteMarksTheRecordAndLeavesItsEntry) {
    Session s;
    s.records(person("SMITH A") + person("SMITH B") + person("SMITH C"));
    to_update(s);
    s.key('d');
    const std::size_t prompt = s.mark();
    s.type("SMITH");
    s.key(enter);
    const std::size_t first = s.mark();
    s.key('c');  // CANCEL
    const std::size_t second = s.mark();
    s.key('d');  // DELETE
    s.key('c');
    const std::size_t bar = s.mark();
    // The deleted record is its name's only match: nothing is shown, no message, and the
    // prompt comes again.
    s.key('d');
    s.type("SMITH B");
    s.key(enter);
    const std::size_t again = s.mark();
    s.key(enter);
    leave(s);
    s.run();

    EXPECT_EQ(s.at(prompt).text(24, 0, 36), "Enter full or partial name to delete");
    const Screen& f = s.at(first);
    EXPECT_EQ(f.text(9, 12, 7), "SMITH A");
    // The sub-bar's title gives way to DELETE's help as soon as DELETE is highlighted.
    EXPECT_EQ(f.text(24, 0, 30), "Press <return> to delete data ");
    EXPECT_EQ(md::test::attribute_runs(f, 6), "0-33:7 34-39:112 40-79:7");
    EXPECT_EQ(f.text(6, 34, 14), "DELETE  CANCEL");
    EXPECT_EQ(s.at(second).text(9, 12, 7), "SMITH B");
    EXPECT_EQ(md::test::attribute_runs(s.at(bar), 6), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(s.at(again).text(24, 0, 36), "Enter full or partial name to delete");
    // Deleting changes the record's first byte and neither removes nor moves a record, so the
    // numbers in the index stay right.
    EXPECT_EQ(s.records(), person("SMITH A") + deleted(person("SMITH B")) + person("SMITH C"));
    // SMITH B still has its entry, so a later search does reach record 2 and has to see from the
    // record itself that it is deleted.
    EXPECT_EQ(s.index(),
              (std::vector<Entry>{entry("SMITH A", 1), entry("SMITH B", 2), entry("SMITH C", 3)}));
}

TEST(AddressUpdate, RefusesTheRecordThatWouldGetNumber65536BeforeWriting) {
    Session s;
    {
        // An empty index is made beforehand, so the open finds one and does not have to build it.
        // The block ends the package's life before the program opens the same file.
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
    // With 65535 records in the file the next would be number 65536, one more than 16 bits can
    // hold. Growing the file by its size saves writing the records one by one.
    std::filesystem::resize_file(s.records_path, 65535 * record_size);
    const std::string index_before = TempDrives::read(s.index_path);
    to_update(s);
    s.key('a');
    const std::size_t refused = s.mark();
    s.key(enter);
    const std::size_t bar = s.mark();
    leave(s);
    s.run();

    EXPECT_EQ(s.at(refused).text(24, 0, 52),
              "Name & address file full; no more names can be added");
    EXPECT_EQ(s.at(refused).at(24, 0).attr, attr_reverse);
    EXPECT_EQ(md::test::attribute_runs(s.at(bar), 6), "0-25:7 26-31:112 32-79:7");
    EXPECT_EQ(std::filesystem::file_size(s.records_path), 65535u * record_size);
    // Both files are compared after the run, so neither a record nor an entry may have been
    // written before the refusal.
    EXPECT_EQ(TempDrives::read(s.index_path), index_before);
}

TEST(AddressUpdate, AddOverADamagedIndexShowsTheAccessMessage) {
    Session s;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("P" + std::to_string(10 + i));
    s.records(indexed_people("b:adr00.idx", names));
    std::string idx = TempDrives::read(s.index_path);
    ASSERT_EQ(idx[512 + 511], 'Y');  // the leftmost leaf, where P10 lies
    idx[512 + 511] = 'Q';
    TempDrives::write(s.index_path, idx);
    to_update(s);
    s.key('a');
    // P10 is the first name in order, so the duplicate test has to go down to the damaged leaf to
    // look for it.
    add_name(s, "P10");
    const std::size_t failed = s.mark();
    s.key(enter);
    const std::size_t menu = s.mark();
    // The Enter after the message has already ended the update screen, so one r ends the program
    // and leave would give a key too many.
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(failed).text(24, 0, 49), "Unable to access name & addr file: Press <return>");
    EXPECT_EQ(md::test::attribute_runs(s.at(failed), 6), "0-44:7 45-50:112 51-79:7");
    EXPECT_EQ(s.at(menu).text(8, 24, 33), "UPDATE NAME & ADDRESS INFORMATION");
    EXPECT_EQ(s.records().size(), 40u * record_size);  // nothing added
}

TEST(AddressUpdate, ARecordThatCannotBeReadInTheDuplicateTestSendsBackToName) {
    Session s;
    s.records(indexed_people("b:adr00.idx", {"ANNA"}));
    to_update(s);
    s.key('a');
    // The name has an entry, so the duplicate test goes on to read record 1, and that read fails.
    // ADD must not take this for a new name: the file still holds one ANNA at the end.
    add_name(s, "ANNA");
    const std::size_t again = s.mark();
    s.key(esc);
    s.key('r');
    leave(s);
    // Every read after the one of the open, which looks for records that no entry reaches.
    int reads = 0;
    set_file_fault_hook([&reads](FileOp op, std::string_view name) {
        return op == FileOp::read && name == "b:adr00.dat" && ++reads > 1;
    });
    s.run();
    // No message: NAME is edited again.
    EXPECT_EQ(s.at(again).text(24, 50, 30), std::string(30, ' '));
    EXPECT_EQ(s.at(again).row(), 9);
    EXPECT_EQ(s.at(again).col(), 12);
    EXPECT_EQ(s.records(), person("ANNA"));
}

struct FailureCase {
    const char* what;
    char operation;  // 'a', 'c' or 'd'
    FileOp op;
    const char* file;
    std::string_view message;
    // On the ADD and CHANGE sub-bars column 45 is the start of RETURN and BYPASS; on the DELETE
    // one column 42 is the start of CANCEL.
    int highlighted_column;  // the sub-bar entry shown with the message
};

// ADD stands here twice because it writes two files, first the record file and then the index. A
// failure in either gives the same message.
const FailureCase failure_cases[] = {
    {"ADD write", 'a', FileOp::write, "b:adr00.dat", "Unable to write name & addr file", 45},
    {"ADD insert", 'a', FileOp::write, "b:adr00.idx", "Unable to write name & addr file", 45},
    {"CHANGE write", 'c', FileOp::write, "b:adr00.dat", "Unable to write name & addr file", 45},
    {"DELETE write", 'd', FileOp::write, "b:adr00.dat", "Unable to access name & addr file", 42},
};

TEST(AddressUpdate, FileFailuresShowTheirMessageAndEndTheScreen) {
    for (const FailureCase& c : failure_cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.records(person("ANNA"));
        to_update(s);
        // The operation's letter is also the key that picks it on the update bar.
        s.key(c.operation);
        if (c.operation == 'a') {
            add_name(s, "BERT");
        } else {
            s.type("ANNA");
            s.key(enter);
            // CHANGE opens the form for editing, so Esc is needed to reach the sub-bar. DELETE
            // shows its sub-bar at once, and an Esc there would be a different answer.
            if (c.operation == 'c') s.key(esc);
            s.key(c.operation == 'c' ? 'c' : 'd');
        }
        const std::size_t failed = s.mark();
        s.key(enter);  // the message's key: back to the main menu
        const std::size_t menu = s.mark();
        s.key('r');
        bool armed = false;
        bool fired = false;
        // The first open builds the index and so writes b:adr00.idx itself. A hook armed from the
        // start could fail there and never reach the insert that the second case is about.
        set_file_fault_hook([&](FileOp op, std::string_view name) {
            // Once, after the record file has been opened.
            if (op == FileOp::seek && name == "b:adr00.dat") armed = true;
            // After one failure the hook lets everything through, so writes made while the program
            // ends do not fail as well.
            if (!armed || fired || op != c.op || name != c.file) return false;
            fired = true;
            return true;
        });
        s.run();

        const Screen& f = s.at(failed);
        EXPECT_EQ(f.text(24, 0, c.message.size()), c.message);
        EXPECT_EQ(f.at(6, c.highlighted_column).attr, attr_reverse);
        EXPECT_EQ(s.at(menu).text(8, 24, 33), "UPDATE NAME & ADDRESS INFORMATION");
        // The first 200 bytes are the whole record of ANNA, which a failed change or delete must
        // leave as it was. The rest is not compared, since in the ADD insert case BERT may already
        // be in the record file.
        EXPECT_EQ(s.records().substr(0, 200), person("ANNA"));
    }
}

}  // namespace
}  // namespace md::address
