// Inventory rows in CSV as people have them, against the records and index entries written
// byte for byte, or against the errors printed with nothing written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "inventory/record.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "tests/import/import_support.h"

namespace md::importing::test {
namespace {

using exporting::test::bytes_of;
using exporting::test::item_entry;

// Writes CSV text to the current directory, imports it in-process and compares the drive's record
// and index files, or the errors, with expected ones. An Item holds the fields a test cares about;
// record() turns it into the bytes of one record and index_of() turns a list of them into the
// index file. Later tests steer the import through hooks that choose its threads, its piece size
// and its file for checked rows, and one makes a write fail. Others feed it more rows than one
// merge takes, or a pipe.
struct Item {
    std::int32_t number;
    std::string_view description = "";
    std::string_view purchase_date = "";
    float cost = 0.0f;
    float value = 0.0f;
    std::string_view comments = "";
    std::string_view model = "";
};

// Builds the expected bytes with the inventory program's own setters, starting from a reset
// record, so a field the Item leaves out compares as the program's blank. The dollar amounts are
// set as floats, hence values such as 0.5 and 1250.5 that a float holds exactly.
std::string record(const Item& i) {
    inventory::Record r;
    inventory::reset_record(r);
    inventory::set_item_number(r, i.number);
    inventory::set_text(r, inventory::description, i.description);
    inventory::set_text(r, inventory::model_id, i.model);
    inventory::set_text(r, inventory::purchase_date, i.purchase_date);
    inventory::set_purchase_cost(r, i.cost);
    inventory::set_market_value(r, i.value);
    inventory::set_text(r, inventory::comments, i.comments);
    return bytes_of(r);
}

// The index of records written in this order: live entries sorted by item number.
std::string index_of(const std::vector<Item>& items) {
    // Each key pairs an item number with its record's position, 300 further on for each record
    // before it. Items 12 and 3 in that order give (12, 0) and (3, 300), and the sorted index
    // lists 3 at 300 and then 12 at 0.
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;
    for (std::size_t i = 0; i < items.size(); ++i)
        keys.emplace_back(items[i].number, static_cast<std::int32_t>(300 * i));
    std::sort(keys.begin(), keys.end());
    std::string index;
    for (auto [number, position] : keys)
        index += item_entry(number, flag_live, position);
    return index;
}

// One input that must be stored whole. The items stand in the order of the CSV rows because
// records are appended in that order; index_of() does the sorting.
struct StoredCase {
    const char* what;
    std::string csv;
    std::vector<Item> items;  // in file order
};

class InventoryImport : public ImportFixture {};

TEST_F(InventoryImport, RowsAreStoredAsTheFormStoresThem) {
    // Fields an Item leaves out must come out blank, so each case also checks that absent columns
    // and short rows add nothing. Where a hex escape comes before a digit the literal is split, as
    // in "\x9c" "5 gift", since the 5 would otherwise be read as part of the escape.
    const StoredCase cases[] = {
        {"header in any order and case, missing columns blank",
         "Description,ITEM_NUMBER,purchase_cost\r\nLamp,12,10\r\nDesk,3,0.50\r\n",
         {{12, "Lamp", "", 10.0f}, {3, "Desk", "", 0.5f}}},
        {"LF line ends, a byte-order mark, no line end at the end",
         "\xEF\xBB\xBFitem_number,description\n5,Chair\n6,Stool",
         {{5, "Chair"}, {6, "Stool"}}},
        {"quoted fields with commas, quotes and blanks kept in front",
         "item_number,description,comments\r\n1,\"Sofa, leather\",\"say \"\"hi\"\"\"\r\n"
         "2,\"  indented\",\r\n",
         {{1, "Sofa, leather", "", 0, 0, "say \"hi\""}, {2, "  indented"}}},
        {"dates and dollars rewritten by the form's checks",
         "item_number,purchase_date,purchase_cost,market_value\r\n9,7-3-86,\"$1,250.50\","
         "1500000\r\n",
         {{9, "", "07/03/86", 1250.5f, 1500000.0f}}},
        {"the ISO date column read when the date column is absent",
         "item_number,purchase_date_iso\r\n4,1986-07-03\r\n5,\r\n",
         {{4, "", "07/03/86"}, {5}}},
        {"UTF-8 text as code page 437",
         "item_number,description,comments\r\n8,Caf\xC3\xA9 table,\xC2\xA3\x35 gift\r\n",
         {{8, "Caf\x82 table", "", 0, 0,
           "\x9c"
           "5 gift"}}},
        {"trailing blanks are the record's blank fill, a full field fits",
         "item_number,model_id\r\n7,ABCDEFGHIJKLMNO   \r\n",
         {{7, "", "", 0, 0, "", "ABCDEFGHIJKLMNO"}}},
        {"blank lines passed over, a short row blank at its end",
         "item_number,description,comments\r\n\r\n11,Vase\r\n\r\n",
         {{11, "Vase"}}},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases use some item numbers again, such as 5, so each starts from an empty drive;
        // otherwise the later one would be refused as a duplicate.
        std::filesystem::remove_all(drive_b());
        input("items.csv", c.csv);
        const Ran r = import({"inventory", "items.csv"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string records;
        for (const Item& i : c.items)
            records += record(i);
        EXPECT_EQ(file("inv00.dat"), records);
        EXPECT_EQ(file("inv00.idx"), index_of(c.items));
    }
}

// One input that must be refused. The errors are the whole of the error output, so an extra,
// missing or reordered message fails the case.
struct RefusedCase {
    const char* what;
    std::string csv;
    std::string errors;
};

TEST_F(InventoryImport, EveryBadRowIsListedAndNothingIsWritten) {
    // One item on file already.
    put("inv00.dat", record({50, "On file"}));
    // The entry points item 50 at the record at position 0. Both files are written once for all
    // the cases: a refused import has to leave them as they are, which import() itself checks.
    put("inv00.idx", item_entry(50, flag_live, 0));
    const RefusedCase cases[] = {
        {"the field checks' messages, each bad row by its line",
         "item_number,purchase_date,purchase_cost,description\r\n"
         "1,13/01/86,,ok\r\n"
         "2,,12.5,ok\r\n"
         "3,,,ok\r\n"
         "4a,,,\r\n",
         "items.csv:2: purchase_date: Enter date - mm/dd/yy\n"
         "items.csv:3: purchase_cost: Enter a dollar value\n"
         "items.csv:5: item_number: Enter numeric item number\n"
         "mdimport: items.csv: 3 rows refused; nothing stored\n"},
        {"a text longer than its field, an amount longer than its field, a number too long",
         "item_number,description,purchase_cost\r\n"
         "1," +
             std::string(51, 'x') + ",\r\n2,,12345678.00\r\n1234567,,\r\n",
         "items.csv:2: description: longer than its 50 characters (51)\n"
         "items.csv:3: purchase_cost: longer than its 10 characters (11)\n"
         "items.csv:4: item_number: longer than its 6 characters (7)\n"
         "mdimport: items.csv: 3 rows refused; nothing stored\n"},
        {"a character without a code page 437 form, bytes that are not UTF-8",
         "item_number,description\r\n1,\xE2\x82\xAC 5\r\n2,\xC3\r\n",
         "items.csv:2: description: U+20AC has no code page 437 form\n"
         "items.csv:3: description: bytes that are not UTF-8\n"
         "mdimport: items.csv: 2 rows refused; nothing stored\n"},
        {"keys: empty, on file, twice in the file",
         "item_number,description\r\n,x\r\n50,x\r\n7,x\r\n7,y\r\n",
         "items.csv:2: item_number: Enter numeric item number\n"
         "items.csv:3: item_number: Duplicate item number\n"
         "items.csv:5: item_number: the same as on line 4\n"
         "mdimport: items.csv: 3 rows refused; nothing stored\n"},
        {"a row with more fields than the header, a quoted field over two lines is one row",
         "item_number,description\r\n1,a,b\r\n2,\"two\nlines\"\r\n",
         "items.csv:2: row: 3 fields where the header has 2\n"
         "items.csv:3: description: U+000A has no code page 437 form\n"
         "mdimport: items.csv: 2 rows refused; nothing stored\n"},
        {"a bad ISO date", "item_number,warranty_date_iso\r\n1,3 July 1986\r\n",
         "items.csv:2: warranty_date_iso: not a date YYYY-MM-DD\n"
         "mdimport: items.csv: 1 row refused; nothing stored\n"},
        {"a file that ends inside quotes", "item_number,description\r\n1,\"open\r\n",
         "items.csv:2: the file ends inside a quoted field\nmdimport: items.csv: nothing stored\n"},
        {"a header with no column of the kind", "name,city\r\nAnn,Paris\r\n",
         "items.csv:1: warning: column \"name\" is not a column of inventory; ignored\n"
         "items.csv:1: warning: column \"city\" is not a column of inventory; ignored\n"
         "items.csv:1: header: no column of this kind of record\n"
         "mdimport: items.csv: nothing stored\n"},
        {"a column named twice", "item_number,Item_Number\r\n1,2\r\n",
         "items.csv:1: item_number: the column is named twice\nmdimport: items.csv: nothing "
         "stored\n"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        input("items.csv", c.csv);
        const Ran r = import({"inventory", "items.csv"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.errors);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(InventoryImport, UnknownColumnsAreAWarningAndDryRunOnlyChecks) {
    input("items.csv", "item_number,colour,description\r\n1,red,Lamp\r\n");
    // The dry run comes first, on an empty drive. It exits with 0, yet import() still compares the
    // drives before and after because of the option, so the real import below starts from nothing.
    const Ran dry = import({"inventory", "items.csv", "--dry-run"});
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.err,
              "items.csv:1: warning: column \"colour\" is not a column of inventory; ignored\n");
    EXPECT_EQ(dry.out, "items.csv: 1 row would be stored (--dry-run: nothing stored)\n");
    EXPECT_FALSE(std::filesystem::exists(drive_b() / "inv00.dat"));

    const Ran r = import({"inventory", "items.csv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "items.csv: 1 row stored\n");
    EXPECT_EQ(file("inv00.dat"), record({1, "Lamp"}));
}

TEST_F(InventoryImport, RowsAnExportMarkedDeletedAreNotBroughtBack) {
    // The value of the deleted column is matched whatever its case, here "YES". Such a row is left
    // out with a warning and is not an error: the status stays 0 and the other row is stored.
    input("items.csv", "item_number,description,deleted\r\n1,Kept,no\r\n2,Gone,YES\r\n");
    const Ran r = import({"inventory", "items.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "items.csv: warning: 1 row marked deleted not imported\n");
    EXPECT_EQ(file("inv00.dat"), record({1, "Kept"}));
}

// The keys on file are looked for row by row while the rows are few beside the entries of the
// index, and else all at once at the end: either way an item number on file (and only a live
// one) is refused at its line.
TEST_F(InventoryImport, AnItemNumberOnFileIsFoundRowByRowOrAtTheEnd) {
    struct Case {
        const char* what;
        int on_file;  // items 1000 and up, and item 50 deleted, before item 60
    };
    // The input has four rows. The index has two entries more than on_file: 42 beside the four
    // rows in the first case, 3 in the second, which puts the cases on either side of the choice.
    for (const Case c : {Case{"few rows, many items: row by row", 40},
                         Case{"many rows, few items: at the end", 1}}) {
        SCOPED_TRACE(c.what);
        std::string records, index;
        for (int i = 0; i < c.on_file; ++i) {
            records += record({1000 + i, "On file"});
            index += item_entry(1000 + i, flag_live, 300 * i);
        }
        // Items 50 and 60 are written after the others, so with 40 on file their positions are
        // 12000 and 12300. In the index they go in front, because it must be sorted by item number
        // and the others start at 1000.
        records += concat(record({50, "Deleted"}), record({60, "On file"}));
        index = concat(item_entry(50, flag_deleted, 300 * c.on_file),
                       item_entry(60, flag_live, 300 * (c.on_file + 1)), index);
        put("inv00.dat", records);
        put("inv00.idx", index);
        input("items.csv", "item_number\r\n7\r\n50\r\n60\r\n9\r\n");
        const Ran r = import({"inventory", "items.csv"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "items.csv:4: item_number: Duplicate item number\n"
                  "mdimport: items.csv: 1 row refused; nothing stored\n");
    }
}

TEST_F(InventoryImport, NewRowsJoinTheItemsOnFile) {
    put("inv00.dat", concat(record({50, "On file"}), record({20, "Deleted"})));
    // Positions follow the order of the records, while entries follow the item numbers: 20 is the
    // second record, at 300, but comes first here.
    put("inv00.idx", concat(item_entry(20, flag_deleted, 300), item_entry(50, flag_live, 0)));
    // A deleted item's number is free again, as ADD finds it.
    input("items.csv", "item_number,description\r\n20,Again\r\n60,New\r\n");
    const Ran r = import({"inventory", "items.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("inv00.dat"), concat(record({50, "On file"}), record({20, "Deleted"}),
                                        record({20, "Again"}), record({60, "New"})));
    // The two new records follow the two on file, at 600 and 900. Number 20 now has two entries,
    // and the new live one must stand before the deleted one. The deleted record and its entry
    // stay in place.
    EXPECT_EQ(file("inv00.idx"),
              concat(item_entry(20, flag_live, 600), item_entry(20, flag_deleted, 300),
                     item_entry(50, flag_live, 0), item_entry(60, flag_live, 900)));
}

// Status 2 is for a command line that can't be run; a well-formed one whose file is missing gives
// 1. Only the start of each message is compared, which leaves the usage text after it free to
// change.
TEST_F(InventoryImport, CommandLine) {
    const struct {
        std::vector<std::string_view> args;
        int status;
        std::string_view err_start;
    } cases[] = {
        {{}, 2, "mdimport: no record kind given; usage: mdimport KIND FILE"},
        {{"inventory"}, 2, "mdimport: no file given; usage:"},
        {{"stamps", "a.csv"}, 2, "mdimport: unknown record kind 'stamps'; usage:"},
        {{"inventory", "a.csv", "b.csv"}, 2, "mdimport: one file at a time; usage:"},
        {{"inventory", "a.csv", "--vehicle", "01"},
         2,
         "mdimport: --vehicle does not apply to inventory;"},
        {{"transactions", "a.csv", "--vehicle", "100"},
         2,
         "mdimport: --vehicle needs a number from 1 to 99;"},
        {{"inventory", "a.csv", "--drive", "1"}, 2, "mdimport: --drive needs one drive letter;"},
        {{"inventory", "a.csv", "--fast"}, 2, "mdimport: unknown option '--fast';"},
        {{"inventory", "missing.csv"}, 1, "mdimport: missing.csv: cannot be opened\n"},
    };
    for (const auto& c : cases) {
        const Ran r = import(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start);
    }
    const Ran version = import({"--version"});
    EXPECT_EQ(version.status, 0);
    // The first 19 characters are the program and suite names; the version after them is not
    // compared.
    EXPECT_EQ(version.out.substr(0, 19), "mdimport (MERIDALE)");
    const Ran help = import({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--dry-run"), std::string::npos);
}

TEST_F(InventoryImport, FilesThatAProgramHasOpenAreRefused) {
    input("items.csv", "item_number\r\n1\r\n");
    input("cars.csv", "make\r\nFord\r\n");
    input("log.csv", "vehicle,date,type\r\n01,7/3/86,3\r\n");
    // One lock stands for a set of files and is taken by the name of its first file. The
    // automobile lock, taken on veh00.dat, has to stop the vehicles and the transactions imports
    // alike.
    FileSetLock inventory;  // as mdinv and mdauto hold them while they run
    FileSetLock automobile;
    ASSERT_EQ(inventory.take("b:inv00.dat"), FileSetLock::Take::taken);
    ASSERT_EQ(automobile.take("b:veh00.dat"), FileSetLock::Take::taken);
    const Ran r = import({"inventory", "items.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "mdimport: the inventory files are in use by another program; nothing stored\n");
    EXPECT_EQ(import({"vehicles", "cars.csv"}).status, 1);
    EXPECT_EQ(import({"transactions", "log.csv"}).err,
              "mdimport: the transactions files are in use by another program; nothing stored\n");
    EXPECT_FALSE(std::filesystem::exists(drive_b() / "inv00.dat"));

    // The same input is stored once its own lock is free, although the automobile lock is still
    // held: the sets are independent.
    inventory.release();
    EXPECT_EQ(import({"inventory", "items.csv"}).status, 0);
}

TEST_F(InventoryImport, FilesThatCannotBeOpenedStoreNothing) {
    // A directory in the record file's place makes opening it fail whatever the user's
    // permissions. The import must then stop before it leaves an index behind.
    std::filesystem::create_directories(drive_b() / "inv00.dat");  // no file can be opened there
    input("items.csv", "item_number\r\n1\r\n");
    const Ran r = import({"inventory", "items.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "mdimport: the inventory files could not be opened: Unable to open inventory file; "
              "nothing stored\n");
    EXPECT_FALSE(std::filesystem::exists(drive_b() / "inv00.idx"));
}

TEST_F(InventoryImport, TheDriveComesFromTheSettingsFileOrTheCommandLine) {
    input("items.csv", "item_number\r\n1\r\n");
    // The drive letter is given in upper case and must reach the same directory as 'c'.
    ASSERT_EQ(import({"inventory", "items.csv", "--drive", "C"}).status, 0);
    EXPECT_EQ(TempDrives::read(drives.drive('c') / "inv00.dat"), record({1}));
    EXPECT_FALSE(std::filesystem::exists(drive_b() / "inv00.dat"));

    // The settings file in the current directory names drive d.
    TempDrives::write(std::filesystem::current_path() / "sys00.sys", "d" + std::string(127, ' '));
    // Item 1 is already on drive c, but each drive has its own files, so it is no duplicate on d.
    // With no --drive given, the letter in the settings file decides.
    ASSERT_EQ(import({"inventory", "items.csv"}).status, 0);
    EXPECT_EQ(TempDrives::read(drives.drive('d') / "inv00.dat"), record({1}));
    EXPECT_FALSE(std::filesystem::exists(drive_b() / "inv00.dat"));
}

}  // namespace
}  // namespace md::importing::test

namespace md::importing::test {
namespace {

// Sets the import's hooks for one scope.
struct Hooks {
    // The hooks are global to the process. The destructor puts the defaults back even when a
    // failed ASSERT returns early, so one test's hooks can't reach the next.
    explicit Hooks(const ImportHooks& hooks) { set_import_hooks(hooks); }
    ~Hooks() { set_import_hooks({}); }
};

// Stands in for a temporary file that can't be created.
std::FILE* no_file() {
    return nullptr;
}
// On Linux /dev/full opens normally but refuses writes for lack of space. Because stdio buffers,
// the failure may show up only at a flush, well after the first row was handed over.
std::FILE* full_file() {
    return std::fopen("/dev/full", "w+");
}

TEST_F(InventoryImport, EveryWayOfCheckingAndStoringGivesTheSameFilesAndErrors) {
    // Rows enough for several batches of forms and of writes, in no order of their numbers.
    const std::string header = "item_number,description,purchase_cost\r\n";
    std::vector<std::string> rows;
    std::vector<Item> items;
    for (int i = 0; i < 1300; ++i) {
        // 7 and 1300 have no common factor, so every number from 1 to 1300 comes up exactly once,
        // out of order: 1, 8, 15 and so on, with 3 first reached at i = 186.
        const int number = (i * 7) % 1300 + 1;
        rows.push_back(std::to_string(number) + ",\"Item, " + std::to_string(i) + "\"," +
                       std::to_string(i % 50) + ".50\r\n");
        // The description is left empty because Item holds only a view and the text built for the
        // row is gone after this pass. It is filled in again where the records are compared; the
        // index needs just the number.
        items.push_back({number, "", "", static_cast<float>(i % 50) + 0.5f});
    }
    std::string csv = header;
    for (const std::string& row : rows)
        csv += row;
    // The same rows, two of them refused far apart: one in a late batch, one a key met on the
    // first row.
    std::string bad = header;
    for (std::size_t i = 0; i < rows.size(); ++i)
        bad += (i == 1100 ? "x" : "") + rows[i];
    bad += "1,again,\r\n";
    const std::string refused =
        "items.csv:1102: item_number: Enter numeric item number\n"
        "items.csv:1302: item_number: the same as on line 2\n"
        "mdimport: items.csv: 2 rows refused; nothing stored\n";

    // Each way sets the file for checked rows, the number of threads and, where given, a piece
    // size. The expected files and errors are worked out once, outside the loop, so a result that
    // depends on threads or piece boundaries fails.
    const struct {
        const char* what;
        ImportHooks hooks;
    } ways[] = {
        {"on the caller's thread", {nullptr, 0}},
        {"on one thread", {nullptr, 1}},
        {"on three threads", {nullptr, 3}},
        {"pieces of a few rows each, on three threads", {nullptr, 3, 100}},
        {"no file for the checked rows: read and checked again", {no_file, 2}},
        {"read again in pieces of a few rows", {no_file, 2, 100}},
        {"a file for the checked rows that cannot be written", {full_file, 0}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        const Hooks hooks(way.hooks);
        // The way before this one stored all 1300 numbers, so without a clean drive each row would
        // be a duplicate. The bad input runs first and stores nothing, leaving the drive empty for
        // the good one.
        std::filesystem::remove_all(drive_b());
        input("items.csv", bad);
        const Ran no = import({"inventory", "items.csv"});
        EXPECT_EQ(no.status, 1);
        EXPECT_EQ(no.err, refused);

        input("items.csv", csv);
        const Ran r = import({"inventory", "items.csv"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "items.csv: 1300 rows stored\n");
        std::string records;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item item = items[i];
            // This string has to outlive the call to record(), since the item only views it.
            const std::string description = "Item, " + std::to_string(i);
            item.description = description;
            records += record(item);
        }
        EXPECT_EQ(file("inv00.dat"), records);
        EXPECT_EQ(file("inv00.idx"), index_of(items));
    }
}

TEST_F(InventoryImport, ReadAgainToStoreAFailedWriteKeepsTheRowsStoredBeforeIt) {
    // Read again to be stored, rows go 256 to a write: the third write fails.
    std::string csv = "item_number\r\n";
    for (int n = 1; n <= 600; ++n)
        csv += std::to_string(n) + "\r\n";
    input("items.csv", csv);
    Ran r;
    {
        const Hooks hooks({no_file, -1});
        int allowed = 2;
        // Only writes to the record file use up the allowance, because the name is tested before
        // the count. The count goes 2, 1, 0: two writes pass and the third fails. With 600 rows
        // those are 256, 256 and the last 88, so 512 rows are kept.
        set_file_fault_hook([&allowed](FileOp op, std::string_view name) {
            return op == FileOp::write && name == "b:inv00.dat" && allowed-- <= 0;
        });
        r = import({"inventory", "items.csv"});
        // The hook refers to a local variable of this block and must be cleared before the block
        // ends.
        set_file_fault_hook(nullptr);
    }
    // This status is apart from 1 and 2, for which import() demands unchanged drives; here the
    // rows already written must stay.
    EXPECT_EQ(r.status, status_stored_in_part);
    EXPECT_EQ(r.err,
              "mdimport: items.csv: Unable to write inventory file after 512 rows stored; the rows "
              "stored are kept and the program finds them when it next opens its files\n");
    // The record file ends on a whole record, with nothing of the failed write in it.
    EXPECT_EQ(file("inv00.dat").size(), 512u * inventory::record_size);
}

}  // namespace
}  // namespace md::importing::test

namespace md::importing::test {
namespace {

TEST_F(InventoryImport, RowsBeyondWhatOneMergeTakesAreAllIndexed) {
    // The new-entry buffer takes 65,535 entries: the write that fills it is split, the buffer
    // merged, and the rest follow into the next merge.
    constexpr int rows = 65535 + 300;
    std::string csv = "item_number\r\n";
    std::vector<Item> items;
    for (int i = 0; i < rows; ++i) {
        // Numbers run down from 65835 to 1, so the 300 rows left for the second merge have the
        // lowest numbers. They must go in front of all the entries merged before them, not just be
        // added at the end.
        const int number = rows - i;  // the last rows sort first
        csv += std::to_string(number) + "\r\n";
        items.push_back({number});
    }
    input("items.csv", csv);
    const Ran r = import({"inventory", "items.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "items.csv: 65835 rows stored\n");
    EXPECT_EQ(file("inv00.idx"), index_of(items));
    const std::string records = file("inv00.dat");
    ASSERT_EQ(records.size(), static_cast<std::size_t>(rows) * inventory::record_size);
    // The whole index is compared, but only four records: the first, the last that fits in the
    // full buffer (65534, counting from 0), the first after the split, and the last of all. A row
    // lost or repeated at the split would shift the later ones.
    for (const std::size_t i : {std::size_t{0}, std::size_t{65534}, std::size_t{65535},
                                static_cast<std::size_t>(rows - 1)})
        EXPECT_EQ(records.substr(i * inventory::record_size, inventory::record_size),
                  record(items[i]))
            << i;
}

// A pipe: its text written by a thread of its own while the import reads it.
class PipeInput {
  public:
    PipeInput(const std::string& name, std::string text) {
        // The pipe must exist before the thread starts and before the import looks for it by name.
        EXPECT_EQ(::mkfifo(name.c_str(), 0600), 0);
        writer_ = std::thread([name, text = std::move(text)] {
            // Opening a pipe for writing waits until someone opens it for reading. That is why the
            // writer has its own thread: on the test's thread it would wait for an import not yet
            // begun.
            const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
            for (std::size_t done = 0; fd >= 0 && done < text.size();) {
                // A write may take only part of the text, so the loop goes on from what has been
                // done.
                const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            if (fd >= 0) ::close(fd);
        });
    }
    // Waits for the writer, so an import has to have opened the pipe before this object goes out
    // of scope, or the join never returns.
    ~PipeInput() { writer_.join(); }

  private:
    std::thread writer_;
};

// A file that cannot go back to its start is read whole once, then imported as a file is: its
// first bytes tell CSV from vCard, and its rows are checked and stored.
TEST_F(InventoryImport, APipeIsReadAsAFileIs) {
    std::string csv = "item_number,description\r\n";
    std::vector<Item> items;
    for (int i = 1; i <= 3000; ++i) {  // more than a pipe holds at once
        csv += std::to_string(i) + ",Item " + std::to_string(i) + "\r\n";
        // Only the number is kept, which is all index_of() uses; the one record compared below is
        // built with its description.
        items.push_back({i});
    }
    {
        // The inner scope ends the writer thread before the stored files are compared and the pipe
        // is removed.
        PipeInput pipe("items.pipe", csv);
        const Ran r = import({"inventory", "items.pipe"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "items.pipe: 3000 rows stored\n");
    }
    EXPECT_EQ(file("inv00.idx"), index_of(items));
    // Item 3000 is the record after the first 2999. Taking everything from there to the end also
    // shows that nothing follows it.
    EXPECT_EQ(file("inv00.dat").substr(2999 * inventory::record_size), record({3000, "Item 3000"}));
    std::filesystem::remove("items.pipe");

    // The kind of file is told from its first bytes, which a pipe gives only once, so they must be
    // kept for the import. A vCard is refused here because the kind asked for is inventory.
    PipeInput pipe("cards.pipe", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n");
    const Ran r = import({"inventory", "cards.pipe"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mdimport: cards.pipe: a vCard file holds addresses, not inventory\n");
    std::filesystem::remove("cards.pipe");
}

}  // namespace
}  // namespace md::importing::test
