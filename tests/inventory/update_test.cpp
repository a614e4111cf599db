// UPDATE INVENTORY INFORMATION through real key scripts from the main menu: ADD, CHANGE and
// DELETE with their repetition, the user's key errors, the files byte for byte, and every
// file failure shown in the bar with the entries collected so far still merged.
#include <gtest/gtest.h>
#include "storage/indexed_store.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flows/shell.h"
#include "inventory/record.h"
#include "inventory/state.h"
#include "inventory/tables.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "tests/support/scripted.h"

namespace md::inventory {
namespace {

using test::TempDrives;

// Whole update sessions are played through the real program: a test puts data files on a temporary
// drive, collects keys, runs the main menu on them, and then checks both the screens seen on the
// way and the final bytes of the files. Session ties the two together, because the position of a
// key in the script is also the number of the snapshot taken when that key is read. Additions
// append records at once, while their index entries wait in a buffer until the flow ends and
// merges them, so the index is checked after the run. Failure cases share one table and one loop,
// and the last test drives the update flow directly to reach its hooks.
constexpr int enter = key::enter;
constexpr int esc = key::esc;
constexpr int up = key::up;

// The expected index files are built from these strings. The key is taken out of a scratch record
// by index_layout, and position is the byte offset of the record, a multiple of 300 for a whole
// record.
std::string entry(std::int32_t key, std::uint8_t flag, std::int32_t position) {
    Record r{};
    set_item_number(r, key);
    IndexEntry e;
    e.set(index_layout, r.data(), flag, position);
    return std::string(reinterpret_cast<const char*>(e.bytes.data()), index_layout.entry_size);
}

// Starts from reset_record like a blank form, so the result can be compared byte for byte with
// what ADD writes when just these fields are typed.
Record item(std::int32_t number, std::string_view what = "") {
    Record r;
    reset_record(r);
    set_item_number(r, number);
    set_text(r, description, what);
    return r;
}

std::string bytes(const Record& r) {
    return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

// mdinv on the scripted console with its data files on drive b. Keys are collected, then the
// whole program runs on them and must end by itself exactly when they are used up.
struct Session {
    TempDrives drives;
    test::ScriptedConsole sc;
    std::vector<int> keys;

    // Takes the memory hook away even when a test leaves early, so that it cannot make allocations
    // fail in the next test.
    ~Session() { set_memory_fault_hook(nullptr); }

    void key(int k) { keys.push_back(k); }
    void type(std::string_view text) {
        for (char c : text)
            keys.push_back(static_cast<unsigned char>(c));
    }
    // Position of the next key: the screen snapshot taken when it is read.
    std::size_t mark() const { return keys.size(); }

    // On the ADD form: one item, then ADD on the sub-bar (the next blank form follows).
    void add(std::string_view number, std::string_view what = "") {
        type(number);
        // With no description the number is simply left by Esc. Otherwise the cursor has to reach
        // the next field first: a six-digit number such as "000020" fills its field and moves on
        // by itself, and an Enter there would skip ITEM DESCRIPTION.
        if (!what.empty()) {
            if (number.size() < 6) key(enter);
            type(what);
        }
        key(esc);
        key('a');
    }

    void run() {
        for (int k : keys)
            sc.device.add({k});
        // The program is built after the files are in place and is gone when run returns, before a
        // test reads the files back.
        Program program(sc.console);
        inventory::run(program);
        EXPECT_EQ(sc.device.keys_left(), 0u) << test::render(sc.screen());
    }
    // Throws if the program ended before key n was read, so a script that went wrong does not
    // index past the snapshots.
    const Screen& at(std::size_t n) const { return sc.device.snapshots().at(n); }

    std::filesystem::path path(std::string_view name) const { return drives.drive('b') / name; }
    std::string file(std::string_view name) const { return TempDrives::read(path(name)); }
    void put(std::string_view name, const std::string& content) const {
        TempDrives::write(path(name), content);
    }
};

std::string row24(const Screen& s, int col, int n) {
    return s.text(24, col, n);
}

TEST(InventoryUpdate, ScreenBarAndAddFormAsDrawn) {
    Session s;
    s.key('u');
    // 'u' is key 0, so bar is 1: the update bar as it waits for its first key. Right is read
    // there, and the screen with CHANGE highlighted is bar + 1.
    const std::size_t bar = s.mark();
    s.key(key::right);  // CHANGE highlighted, then back
    s.key(key::left);
    s.key(enter);  // ADD
    const std::size_t form = s.mark();
    s.key(esc);
    const std::size_t sub = s.mark();
    // The three returns leave the sub-bar, the update bar and the main menu in turn.
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(2, 22, 37), "           M E R I D A L E           ");
    EXPECT_EQ(b.text(3, 22, 37), "H O U S E H O L D   I N V E N T O R Y");
    EXPECT_EQ(b.text(4, 22, 37), " I N F O R M A T I O N   U P D A T E ");
    EXPECT_EQ(b.at(1, 14).ch, 201);
    EXPECT_EQ(b.at(5, 67).ch, 188);
    EXPECT_EQ(b.line(6).substr(26, 29), "ADD    CHANGE  DELETE  RETURN");
    EXPECT_EQ(test::attribute_runs(b, 6), "0-25:7 26-31:112 32-79:7");
    EXPECT_EQ(row24(b, 0, 39), "Press <return> and enter new data      ");
    EXPECT_EQ(b.line(9).substr(0, 25), "     ITEM NUMBER [      ]");
    EXPECT_EQ(b.line(17).substr(0, 29), "   PURCHASE COST [          ]");
    EXPECT_EQ(b.line(21).substr(0, 59), "        COMMENTS [" + std::string(40, ' ') + "]");
    EXPECT_EQ(b.row(), 6);
    EXPECT_EQ(b.col(), 26);
    EXPECT_EQ(row24(s.at(bar + 1), 0, 39), "Press <return> and enter ITEM NUMBER   ");

    const Screen& f = s.at(form);
    EXPECT_EQ(f.line(6).substr(30, 21), "ADD    EDIT    RETURN");
    EXPECT_EQ(test::attribute_runs(f, 6), "0-79:7");
    EXPECT_EQ(f.line(24).substr(0, 23), "Add new inventory data ");
    EXPECT_EQ(test::attribute_runs(f, 24), "0-21:112 22-79:7");
    EXPECT_EQ(f.row(), 9);
    EXPECT_EQ(f.col(), 18);

    const Screen& u = s.at(sub);
    EXPECT_EQ(test::attribute_runs(u, 6), "0-29:7 30-35:112 36-79:7");
    EXPECT_EQ(u.line(24).substr(0, 32), "Press <return>  to add new data ");
    // RETURN on the sub-bar brings the update bar back with ADD highlighted.
    EXPECT_EQ(test::attribute_runs(s.at(sub + 1), 6), "0-25:7 26-31:112 32-79:7");
}

TEST(InventoryUpdate, AddedItemsAreAppendedAndMergedIntoASortedIndex) {
    // Record 25 is at 0 and 15 at 300, so the file is out of key order from the start and the
    // three additions go to 600, 900 and 1200.
    Session s;
    // The index already holds 15 and 25; 30, 10 and 20 are added in one flow.
    s.put("inv00.dat", bytes(item(25, "OLD 25")) + bytes(item(15, "OLD 15")));
    s.put("inv00.idx", entry(15, flag_live, 300) + entry(25, flag_live, 0));
    s.key('u');
    s.key('a');
    s.add("30", "CHAIR");
    const std::size_t next_form = s.mark();
    s.add("10");
    s.add("000020", "LAMP");
    // The third ADD has opened one more blank form. Esc and RETURN leave it unsaved, and the
    // second RETURN ends the flow, which starts the merge.
    s.key(esc);
    s.key('r');
    s.key('r');
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();

    // A new blank form follows each ADD at once.
    EXPECT_EQ(s.at(next_form).text(9, 18, 6), "      ");
    EXPECT_EQ(s.at(next_form).text(10, 18, 5), "     ");
    EXPECT_EQ(s.at(next_form).row(), 9);
    EXPECT_EQ(s.at(menu).text(8, 27, 28), "UPDATE INVENTORY INFORMATION");

    // Records stay in the order they were typed, while the entries below are sorted by number
    // across old and new. "000020" is stored as plain 20.
    EXPECT_EQ(s.file("inv00.dat"), bytes(item(25, "OLD 25")) + bytes(item(15, "OLD 15")) +
                                       bytes(item(30, "CHAIR")) + bytes(item(10)) +
                                       bytes(item(20, "LAMP")));
    EXPECT_EQ(s.file("inv00.idx"), entry(10, flag_live, 900) + entry(15, flag_live, 300) +
                                       entry(20, flag_live, 1200) + entry(25, flag_live, 0) +
                                       entry(30, flag_live, 600));
    EXPECT_FALSE(std::filesystem::exists(s.path("inv00.tmp")));
}

TEST(InventoryUpdate, EnteredFieldsAreStoredAsChecked) {
    Session s;
    s.key('u');
    s.key('a');
    s.type("7");
    s.key(key::pgdn);  // COMMENTS
    s.type("GIFT");
    s.key(up);  // WARR. EXP. DATE
    s.key(up);  // VALUATION DATE
    s.key(up);  // MARKET VALUE
    s.type("$1,250.5");
    s.key(enter);  // rejected: the cursor stays
    const std::size_t rejected = s.mark();
    // The cursor is back at the start of the field, and the new text is one character longer than
    // the rejected one, so it covers it completely.
    s.type("$1,250.50");
    s.key(enter);
    // Esc leaves the form from inside this field, and the date is still checked and stored as
    // "07/04/86".
    s.type("7/4/86");
    s.key(esc);
    s.key('a');
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(rejected), 50, 20), "Enter a dollar value");
    EXPECT_EQ(s.at(rejected).row(), 18);
    EXPECT_EQ(s.at(rejected).col(), 18);
    Record expected = item(7);
    set_market_value(expected, 1250.5f);
    // Fields not touched stay as item() leaves them; comparing the whole record shows that the
    // jumps with PgDn and Up changed nothing on the way.
    set_text(expected, valuation_date, "07/04/86");
    set_text(expected, comments, "GIFT");
    EXPECT_EQ(s.file("inv00.dat"), bytes(expected));
    EXPECT_EQ(s.file("inv00.idx"), entry(7, flag_live, 0));
}

TEST(InventoryUpdate, KeyErrorsOnAddLeadBackToTheItemNumber) {
    Session s;
    // One live and one deleted entry: 5 must be refused as a duplicate, while 6 is free to be used
    // again.
    s.put("inv00.dat", bytes(item(5)) + bytes(item(6)));
    s.put("inv00.idx", entry(5, flag_live, 0) + entry(6, flag_deleted, 300));
    s.key('u');
    s.key('a');
    s.key(esc);
    s.key('a');  // empty item number
    const std::size_t empty = s.mark();
    s.type("5");
    s.key(esc);
    s.key('a');  // in the index
    const std::size_t in_file = s.mark();
    // Del removes the 5 under the cursor, as the rejected number is left in the field.
    s.key(key::del);
    s.type("6");  // only a deleted entry: accepted
    s.key(esc);
    s.key('a');
    // This 6 has a record in the file but no entry in the index yet, so the duplicate can be found
    // only in the buffer of new entries.
    s.add("6");  // added earlier in this flow
    const std::size_t in_buffer = s.mark();
    s.key(key::del);
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    for (std::size_t at : {empty, in_file, in_buffer}) {
        EXPECT_EQ(s.at(at).row(), 9) << at;
        EXPECT_EQ(s.at(at).col(), 18) << at;
    }
    EXPECT_EQ(row24(s.at(empty), 50, 26), "Enter numeric item number ");
    EXPECT_EQ(row24(s.at(in_file), 50, 30), "Duplicate item number-reenter ");
    EXPECT_EQ(row24(s.at(in_buffer), 50, 30), "Duplicate item number-reenter ");
    EXPECT_EQ(test::attribute_runs(s.at(empty), 24), "0-30:112 31-49:7 50-74:112 75-79:7");
    EXPECT_EQ(test::attribute_runs(s.at(in_file), 24), "0-30:112 31-49:7 50-78:112 79-79:7");
    // The new live 6 is placed before the old deleted 6 with the same key.
    EXPECT_EQ(s.file("inv00.idx"),
              entry(5, flag_live, 0) + entry(6, flag_live, 600) + entry(6, flag_deleted, 300));
    // Two old records and one new one: the refused attempts wrote nothing.
    EXPECT_EQ(s.file("inv00.dat").size(), 900u);
}

TEST(InventoryUpdate, ChangeRewritesTheRecordInPlace) {
    Session s;
    const std::string index = entry(10, flag_live, 0) + entry(20, flag_live, 300);
    s.put("inv00.dat", bytes(item(10, "OLD")) + bytes(item(20, "KEEP")));
    s.put("inv00.idx", index);
    s.key('u');
    s.key('c');
    const std::size_t prompt = s.mark();
    s.type("99");
    s.key(enter);
    const std::size_t not_found = s.mark();
    s.key(key::del);
    s.key(key::del);
    s.type("10");
    s.key(enter);
    const std::size_t shown = s.mark();
    // ITEM NUMBER cannot be changed here, so ITEM DESCRIPTION is the first field that takes the
    // cursor.
    s.key(up);  // Up on the first editable field leaves the form
    const std::size_t sub = s.mark();
    s.key('e');
    const std::size_t edit = s.mark();
    // Typed over "OLD" letter by letter. The record is rewritten when CHANGE is chosen on the
    // sub-bar, not when the form is left.
    s.type("NEW");
    s.key(esc);
    s.key('c');
    const std::size_t again = s.mark();
    // An empty number is the way out of the repeating prompt, back to the update bar.
    s.key(enter);  // empty item number
    const std::size_t back = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(prompt), 0, 38), "Enter item number of record to change ");
    EXPECT_EQ(test::attribute_runs(s.at(prompt), 24), "0-36:112 37-79:7");
    EXPECT_EQ(test::attribute_runs(s.at(prompt), 6), "0-32:7 33-38:112 39-79:7");
    EXPECT_EQ(s.at(prompt).row(), 9);
    EXPECT_EQ(row24(s.at(not_found), 50, 29), "Item number not found-reenter");
    EXPECT_EQ(row24(s.at(not_found), 0, 37), "Enter item number of record to change");
    EXPECT_EQ(s.at(not_found).row(), 9);
    EXPECT_EQ(s.at(not_found).col(), 18);

    const Screen& f = s.at(shown);
    EXPECT_EQ(f.text(9, 18, 6), "10    ");
    EXPECT_EQ(f.text(10, 18, 4), "OLD ");
    EXPECT_EQ(f.text(17, 18, 10), "0.00      ");
    EXPECT_EQ(f.line(6).substr(30, 21), "CHANGE  EDIT   RETURN");
    EXPECT_EQ(row24(f, 0, 22), "Change inventory data ");
    EXPECT_EQ(f.row(), 10) << "the field loop starts at ITEM DESCRIPTION";
    EXPECT_EQ(f.col(), 18);
    EXPECT_EQ(s.at(sub).row(), 6);
    EXPECT_EQ(s.at(sub).col(), 30);
    EXPECT_EQ(row24(s.at(edit), 0, 20), "Edit inventory data ");
    EXPECT_EQ(s.at(edit).row(), 10);
    // After CHANGE the next prompt follows at once with a blank form.
    EXPECT_EQ(row24(s.at(again), 0, 37), "Enter item number of record to change");
    EXPECT_EQ(s.at(again).text(10, 18, 3), "   ");
    EXPECT_EQ(test::attribute_runs(s.at(back), 6), "0-32:7 33-38:112 39-79:7");

    // The second record is part of the comparison, so a rewrite at the wrong offset or of the
    // wrong length would be seen.
    EXPECT_EQ(s.file("inv00.dat"), bytes(item(10, "NEW")) + bytes(item(20, "KEEP")));
    EXPECT_EQ(s.file("inv00.idx"), index) << "CHANGE does not touch the index";
}

TEST(InventoryUpdate, DeleteFlagsTheEntryInPlaceAndCancelWritesNothing) {
    Session s;
    const std::string records = bytes(item(10)) + bytes(item(20, "TWENTY")) + bytes(item(30));
    s.put("inv00.dat", records);
    s.put("inv00.idx",
          entry(10, flag_live, 0) + entry(20, flag_live, 300) + entry(30, flag_live, 600));
    s.key('u');
    s.key('d');
    s.type("20");
    s.key(enter);
    const std::size_t confirm = s.mark();
    // The delete takes effect at once and the prompt comes back, so the 20 typed next is already
    // looked up against the flagged entry.
    s.key('d');
    s.type("20");  // deleted now
    s.key(enter);
    const std::size_t gone = s.mark();
    s.key(key::del);
    s.key(key::del);
    s.type("30");
    s.key(enter);
    s.key(key::right);
    s.key(enter);  // CANCEL
    // Unlike DELETE, CANCEL does not ask for another number: the update bar waits here with DELETE
    // highlighted.
    const std::size_t cancelled = s.mark();
    s.key('c');  // CHANGE does not find the deleted item either
    s.type("20");
    s.key(enter);
    const std::size_t change_gone = s.mark();
    s.key(key::del);
    s.key(key::del);
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();

    const Screen& c = s.at(confirm);
    EXPECT_EQ(c.text(10, 18, 6), "TWENTY");
    EXPECT_EQ(c.line(6).substr(34, 14), "DELETE  CANCEL");
    EXPECT_EQ(test::attribute_runs(c, 6), "0-33:7 34-39:112 40-79:7");
    EXPECT_EQ(row24(c, 0, 30), "Press <return> to delete data ");
    EXPECT_EQ(row24(s.at(gone), 50, 29), "Item number not found-reenter");
    EXPECT_EQ(row24(s.at(gone), 0, 37), "Enter item number of record to delete");
    EXPECT_EQ(test::attribute_runs(s.at(cancelled), 6), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(row24(s.at(change_gone), 50, 29), "Item number not found-reenter");

    // The record of 20 stays in its place. What changes is the flag of its entry, with key and
    // offset kept.
    EXPECT_EQ(s.file("inv00.dat"), records);
    EXPECT_EQ(s.file("inv00.idx"),
              entry(10, flag_live, 0) + entry(20, flag_deleted, 300) + entry(30, flag_live, 600));
    EXPECT_FALSE(std::filesystem::exists(s.path("inv00.tmp")));
}

TEST(InventoryUpdate, ItemDeletedInTheSameFlowCanBeAddedAgain) {
    Session s;
    s.key('u');
    s.key('a');
    s.add("20", "FIRST");
    s.key(esc);
    s.key('r');
    s.key('d');
    // 20 is not yet merged at this point, so the search has to cover the new entries as well as
    // the index file.
    s.type("20");
    s.key(enter);
    const std::size_t found = s.mark();
    s.key('d');
    // Leaves the repeated DELETE prompt with an empty number.
    s.key(enter);
    s.key('a');
    s.add("20", "SECOND");
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(found).text(10, 18, 5), "FIRST") << "found in the new-entry buffer";
    EXPECT_EQ(s.file("inv00.dat"), bytes(item(20, "FIRST")) + bytes(item(20, "SECOND")));
    // Both entries survive the merge. The live one, for the second record at 300, comes before the
    // deleted one at 0.
    EXPECT_EQ(s.file("inv00.idx"), entry(20, flag_live, 300) + entry(20, flag_deleted, 0));
}

TEST(InventoryUpdate, HundredthAddEndsTheFlowAndEverythingIsMerged) {
    Session s;
    s.key('u');
    s.key('a');
    // Added from 700 down to 7, so the merge receives the numbers in reverse and has to sort them
    // all.
    for (int i = 100; i >= 1; --i)
        s.add(std::to_string(i * 7));
    const std::size_t full = s.mark();
    // Acknowledges the message. The flow then ends without a RETURN from the user, which is why
    // the next key is read by the main menu.
    s.key(enter);
    const std::size_t menu = s.mark();
    // The next update flow goes on adding with a new buffer.
    s.key('u');
    s.key('a');
    s.add("1");
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(row24(s.at(full), 0, 47), "Dynamic memory full: Press <return>            ");
    EXPECT_EQ(test::attribute_runs(s.at(full), 6), "0-44:7 45-50:112 51-79:7");
    EXPECT_EQ(s.at(menu).text(8, 27, 28), "UPDATE INVENTORY INFORMATION");
    // The item added in the second flow follows 100 records, so it is at 30000, and its number 1
    // puts it first in the index.
    std::string index = entry(1, flag_live, 100 * 300);
    for (int i = 1; i <= 100; ++i)
        index += entry(i * 7, flag_live, (100 - i) * 300);
    EXPECT_EQ(s.file("inv00.idx"), index);
    EXPECT_EQ(s.file("inv00.dat").size(), 101u * 300u);
}

// Fails the n-th call (from 1) of one operation on one file.
void fail_nth(FileOp op, std::string name, int n) {
    // The counter is shared because the lambda may be copied when it is stored as a hook; the
    // copies then keep one count.
    auto seen = std::make_shared<int>(0);
    set_file_fault_hook(
        [=](FileOp o, std::string_view file) { return o == op && file == name && ++*seen == n; });
}

// One row of the failure table. The program runs with arrange's files and hooks on the keys that
// keys adds, and index_after and records_after are what must be on disk once it has ended.
struct FailureCase {
    const char* name;
    std::function<void(Session&)> arrange;  // files and hooks
    std::function<void(Session&)> keys;     // up to the failure
    Message message;
    const char* bar_row;  // row 6 while the message waits
    std::string index_after;
    std::string records_after;
};

TEST(InventoryUpdate, FileFailuresShowTheirMessageAndEndTheFlowThroughTheMerge) {
    const std::string old_records = bytes(item(10, "TEN"));
    const std::string old_index = entry(10, flag_live, 0);
    auto with_item = [=](Session& s) {
        s.put("inv00.dat", old_records);
        s.put("inv00.idx", old_index);
    };
    // The message stands against RETURN, and its columns tell which bar was up: 49 to 54 on the
    // update bar, 45 to 50 on the sub-bar of ADD and CHANGE.
    const char* update_return = "0-48:7 49-54:112 55-79:7";
    const char* sub_return = "0-44:7 45-50:112 51-79:7";
    const FailureCase cases[] = {
        // The first seek of each file is the size check of the recovery at open.
        {"index cannot be measured",
         [=](Session& s) {
             with_item(s);
             fail_nth(FileOp::seek, "b:inv00.idx", 2);
         },
         [](Session& s) { s.key('u'); }, msg_access, update_return, old_index, old_records},
        {"no memory for the new-entry buffer",
         [=](Session& s) {
             with_item(s);
             // Makes each allocation that asks the hook fail. The message appears on entering the
             // update flow, before a choice is made.
             set_memory_fault_hook([](std::size_t) { return true; });
         },
         [](Session& s) { s.key('u'); }, msg_allocate, update_return, old_index, old_records},
        {"end of the record file cannot be found",
         [=](Session& s) {
             with_item(s);
             fail_nth(FileOp::seek, "b:inv00.dat", 2);
         },
         [](Session& s) {
             s.key('u');
             s.key('a');
         },
         msg_access, update_return, old_index, old_records},
        {"second record cannot be written",
         [=](Session& s) {
             with_item(s);
             // Write 1 is the record of item 1 and write 2 that of item 2. Item 1 was complete, so
             // its entry must still be merged, pointing to 300 behind the old record.
             fail_nth(FileOp::write, "b:inv00.dat", 2);
         },
         [](Session& s) {
             s.key('u');
             s.key('a');
             s.add("1");
             s.add("2");
         },
         msg_write, sub_return, entry(1, flag_live, 300) + old_index, old_records + bytes(item(1))},
        {"index cannot be searched",
         // Seeks of the index: the size check at open, measure, two probes for 1, then the
         // first probe for 2.
         [=](Session& s) {
             with_item(s);
             fail_nth(FileOp::seek, "b:inv00.idx", 5);
         },
         [](Session& s) {
             s.key('u');
             s.key('a');
             s.add("1");
             // The search for a duplicate comes before the record is written, so item 2 leaves no
             // trace in either file.
             s.add("2");
         },
         msg_access, sub_return, entry(1, flag_live, 300) + old_index,
         old_records + bytes(item(1))},
        {"changed record cannot be written",
         [=](Session& s) {
             with_item(s);
             fail_nth(FileOp::write, "b:inv00.dat", 1);
         },
         [](Session& s) {
             s.key('u');
             s.key('c');
             s.type("10");
             s.key(enter);
             s.type("NEW");
             s.key(esc);
             s.key('c');
         },
         msg_write, sub_return, old_index, old_records},
        {"changed record cannot be reached",
         [=](Session& s) {
             with_item(s);
             // Seek 2 fetches the record for the form and seek 3 goes back to it for the rewrite.
             // The failure therefore shows on the sub-bar, after the item was displayed.
             fail_nth(FileOp::seek, "b:inv00.dat", 3);
         },
         [](Session& s) {
             s.key('u');
             s.key('c');
             s.type("10");
             s.key(enter);
             s.key(esc);
             s.key('c');
         },
         msg_access, sub_return, old_index, old_records},
        {"deleted entry cannot be written",
         [=](Session& s) {
             with_item(s);
             // The flag is written straight into the index file, so the first write to that file
             // is the delete itself. The highlighted columns below are those of CANCEL.
             fail_nth(FileOp::write, "b:inv00.idx", 1);
         },
         [](Session& s) {
             s.key('u');
             s.key('d');
             s.type("10");
             s.key(enter);
             s.key('d');
         },
         msg_write, "0-41:7 42-47:112 48-79:7", old_index, old_records},
        {"temp index cannot be created",
         [=](Session& s) {
             with_item(s);
             // The merge at the end of the flow opens the temp file. When it cannot, the old index
             // must stay as it was, while the record of item 1 is already in the file without an
             // entry.
             fail_nth(FileOp::open, "b:inv00.tmp", 1);
         },
         [](Session& s) {
             s.key('u');
             s.key('a');
             s.add("1");
             s.key(esc);
             s.key('r');
             s.key('r');
         },
         msg_open, update_return, old_index, old_records + bytes(item(1))},
        {"index entry points past the end of the record file",
         [=](Session& s) {
             s.put("inv00.dat", old_records);
             // The file is 300 bytes long, so offset 3000 is far beyond it. The number is found in
             // the index, but the fetch must report a failure instead of showing an empty item.
             s.put("inv00.idx", entry(10, flag_live, 3000));
         },
         [](Session& s) {
             s.key('u');
             s.key('c');
             s.type("10");
             s.key(enter);
         },
         msg_access, update_return, entry(10, flag_live, 3000), old_records},
        {"index entry points at a record with another key",
         [=](Session& s) {
             s.put("inv00.dat", old_records + bytes(item(11)));
             // The offsets are crossed: entry 10 leads to the record of 11. The key in the record
             // is compared with the one asked for, and the item is refused before it can be
             // deleted.
             s.put("inv00.idx", entry(10, flag_live, 300) + entry(11, flag_live, 0));
         },
         [](Session& s) {
             s.key('u');
             s.key('d');
             s.type("10");
             s.key(enter);
         },
         msg_access, update_return, entry(10, flag_live, 300) + entry(11, flag_live, 0),
         old_records + bytes(item(11))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        c.arrange(s);
        c.keys(s);
        // After the failing step the program waits on the message, so this is the snapshot that
        // shows it. In the case with the single key 'u' it is snapshot 1.
        const std::size_t shown = s.mark();
        s.key('x');  // any key acknowledges
        const std::size_t menu = s.mark();
        s.key('r');
        s.run();
        // The hooks are cleared before the files are read back and before the next case sets up
        // its own.
        set_file_fault_hook(nullptr);
        set_memory_fault_hook(nullptr);

        const Screen& m = s.at(shown);
        EXPECT_EQ(row24(m, 0, 47), messages[c.message]);
        EXPECT_EQ(test::attribute_runs(m, 24), "0-46:112 47-79:7");
        EXPECT_EQ(test::attribute_runs(m, 6), c.bar_row) << test::render(m);
        EXPECT_GE(s.sc.device.beeps(), 1);
        EXPECT_EQ(s.at(menu).text(8, 27, 28), "UPDATE INVENTORY INFORMATION")
            << "the flow ended and the main menu came back";
        EXPECT_EQ(s.file("inv00.idx"), c.index_after);
        EXPECT_EQ(s.file("inv00.dat"), c.records_after);
        // Holds for each case, including the one where the temp file could not be created.
        EXPECT_FALSE(std::filesystem::exists(s.path("inv00.tmp")));
    }
}

// Items whose entries never reached the index (a merge that failed, a program stopped in an
// update) are indexed again when the files are opened, and the user is told.
TEST(InventoryUpdate, ItemsNoEntryReachesAreRecoveredAtOpen) {
    Session s;
    s.put("inv00.dat", bytes(item(10, "TEN")) + bytes(item(20, "TWENTY")));
    // The record of 20 at offset 300 has no entry, so it is the one item to recover.
    s.put("inv00.idx", entry(10, flag_live, 0));
    s.key('u');
    const std::size_t told = s.mark();
    // Acknowledges the notice. The update screen goes on as usual afterwards, and the recovered
    // item can be found at once.
    s.key(enter);
    s.key('c');
    s.type("20");
    s.key(enter);
    const std::size_t found = s.mark();
    s.key(esc);
    s.key('r');
    s.key(key::esc);
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(row24(s.at(told), 0, 47), "1 item recovered into the index: Press <return>");
    EXPECT_EQ(s.at(found).text(10, 18, 6), "TWENTY");
    EXPECT_EQ(s.file("inv00.idx"), entry(10, flag_live, 0) + entry(20, flag_live, 300));
}

// The recovery may take a while: the choice is shown before it starts, with nothing yet on
// row 24, and the notice after it.
TEST(InventoryUpdate, TheChoiceIsShownBeforeTheRecoveryAtOpen) {
    Session s;
    s.put("inv00.dat", bytes(item(10, "TEN")) + bytes(item(20, "TWENTY")));
    s.put("inv00.idx", entry(10, flag_live, 0));
    s.key('v');
    // Acknowledges the notice, after which the two returns leave the VIEW screen and the main
    // menu.
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();
    // The screens presented are needed here, not the snapshots: no key is read between the choice
    // and the notice, so a snapshot would miss the moment in between.
    const auto& presents = s.sc.device.presents();
    ASSERT_GE(presents.size(), 3u);
    EXPECT_EQ(test::attribute_runs(presents[0], 8), "0-26:7 27-54:112 55-79:7") << "the menu";
    EXPECT_EQ(test::attribute_runs(presents[1], 9), "0-26:7 27-52:112 53-79:7")
        << "VIEW chosen" << test::render(presents[1]);
    EXPECT_EQ(presents[1].line(24), std::string(80, ' '));
    EXPECT_EQ(row24(presents[2], 0, 47), "1 item recovered into the index: Press <return>");
}

// A compress stopped between its renames left the index under its partial name beside the
// record file; used as the data disk, the pair is made whole at open instead of the index
// being created empty (or rebuilt without its deletions).
TEST(InventoryUpdate, AnIndexLeftUnderItsPartialNameIsTakenAtOpen) {
    Session s;
    const std::string index = entry(10, flag_live, 0) + entry(20, flag_live, 300);
    s.put("inv00.dat", bytes(item(10, "TEN")) + bytes(item(20, "TWENTY")));
    // There is no inv00.idx at all, just the partial name with a full index in it.
    s.put("inv00.idx.part", index);
    s.key('u');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(row24(s.at(1), 0, 39), "Press <return> and enter new data      ")
        << "no recovery notice: nothing was missing";
    // The content must come through byte for byte and the partial name must be gone, which means
    // the file was taken over and not merely read.
    EXPECT_EQ(s.file("inv00.idx"), index);
    EXPECT_FALSE(std::filesystem::exists(s.path("inv00.idx.part")));
}

// A failed write can leave a piece of a record at the end of the file (seen after ENOSPC);
// the next item is written over it at the place of the whole records, so every later record
// stays aligned.
TEST(InventoryUpdate, AddAfterAPieceOfARecordKeepsRecordsAligned) {
    Session s;
    const std::string old_records = bytes(item(10, "TEN"));
    // The file is 450 bytes long, which holds one whole record. The next item therefore goes to
    // 300 and covers the 150 stray bytes; placed at 450, it and each later record would start in
    // the middle of a slot.
    s.put("inv00.dat", old_records + std::string(150, 'x'));
    s.put("inv00.idx", entry(10, flag_live, 0));
    s.key('u');
    s.key('a');
    s.add("20");
    s.key(esc);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.file("inv00.dat"), old_records + bytes(item(20)));
    EXPECT_EQ(s.file("inv00.idx"), entry(10, flag_live, 0) + entry(20, flag_live, 300));
}

TEST(InventoryUpdate, ReturnWithoutAddLeavesTheIndexAlone) {
    Session s;
    const std::string index = entry(10, flag_live, 0);
    s.put("inv00.dat", bytes(item(10)));
    s.put("inv00.idx", index);
    // The temp index is watched: a flow that adds nothing must never create it.
    bool temp_opened = false;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        if (op == FileOp::open && name == "b:inv00.tmp") temp_opened = true;
        // Returning false lets the operation go ahead, so the hook watches without causing a
        // failure.
        return false;
    });
    s.key('u');
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_FALSE(temp_opened);
    EXPECT_EQ(s.file("inv00.idx"), index);
}

// The hooks through which a program with its own form (the recipe form) takes over steps of
// the flow: the field loop and extra keys on the DELETE sub-bar.
TEST(UpdateFlowHooks, ProgramFieldLoopAndDeleteBarKeys) {
    TempDrives drives;
    TempDrives::write(drives.drive('b') / "inv00.dat", bytes(item(10)));
    TempDrives::write(drives.drive('b') / "inv00.idx", entry(10, flag_live, 0));
    test::ScriptedConsole sc;
    Program program(sc.console);
    // Without the shell the data files have to be opened here. The rest of the test depends on
    // them, so it stops unless they open with nothing to report.
    ASSERT_EQ(open_data_files(sc.console, program.state, program.names[record_file],
                              program.names[index_file], messages),
              Shown::nothing);
    const UpdateTables tables = update_tables;
    UpdateForm form = update_form(program);
    std::vector<std::pair<int, FieldRules>> loops;
    // Notes how the flow calls the field loop, then passes the work on to the ordinary edit_form
    // so that the scripted keys still act on a real form.
    form.edit_form = [&](int start, FieldRules rules) {
        loops.emplace_back(start, rules);
        edit_form(sc.console, inventory::form, program.form_buffer, start, rules, 0, 12);
    };
    std::vector<int> paged;
    form.delete_bar_key = [&](int k) {
        // The return value tells the flow whether the key was taken. False hands it back, so the
        // sub-bar can still act on 'c' and beep at 'x'.
        if (k != key::pgup && k != key::pgdn) return false;
        paged.push_back(k);
        return true;
    };
    sc.device.add({'a', esc, 'r'});                   // ADD, leave the form, RETURN
    sc.device.add({'c', '1', '0', enter, esc, 'r'});  // CHANGE 10, RETURN
    // The two paging keys go to the hook, 'x' is taken by nobody and 'c' cancels, so the item
    // stays live.
    sc.device.add({'d', '1', '0', enter, key::pgdn, key::pgup, 'x', 'c'});  // DELETE 10, CANCEL
    sc.device.add({'r'});
    RecordIndex index(index_layout, program.state);
    IndexedStore store(index, index_files(program), new_entry_capacity);
    run_update_flow(sc.console, program.state, store, tables, form);
    EXPECT_EQ(sc.device.keys_left(), 0u);
    // One call each for ADD and CHANGE. DELETE shows the item without running the field loop.
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0], std::pair(0, FieldRules::entry));
    // CHANGE starts at field 1, since the item number in field 0 is fixed once the record has been
    // found.
    EXPECT_EQ(loops[1], std::pair(1, FieldRules::change));
    EXPECT_EQ(paged, (std::vector<int>{key::pgdn, key::pgup}));
    EXPECT_EQ(sc.device.beeps(), 1) << "only the key nobody took beeps";
}

}  // namespace
}  // namespace md::inventory
