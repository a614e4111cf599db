// Round trips: files as the programs write them, exported, read back by mdimport into an
// empty drive and exported again give the same text; and a file that fails while rows are
// stored, after which every row said to be stored is found by the programs.
#include <sys/resource.h>

#include <csignal>

#include "address/record.h"
#include "inventory/record.h"
#include "platform/files.h"
#include "storage/btree_store.h"
#include "storage/index_recovery.h"
#include "storage/record_index.h"
#include "tests/hobby/session.h"
#include "tests/import/import_support.h"

namespace md::importing::test {
namespace {

using exporting::test::address;
using exporting::test::item;
using exporting::test::item_entry;
using exporting::test::transaction;
using exporting::test::vehicle;

class RoundTrip : public ImportFixture {
  protected:
    // Exports with args, empties drive b, imports the export with import_args (the export
    // file's name is added), exports again: the two exports must be the same text.
    void same_again(std::vector<std::string_view> export_args,
                    std::vector<std::string_view> import_args, std::string_view name,
                    bool keep_drive = false) {
        const Ran first = export_kind(export_args);
        ASSERT_EQ(first.status, 0) << first.err;
        input(name, first.out);
        if (!keep_drive) std::filesystem::remove_all(drive_b());
        import_args.insert(import_args.begin() + 1, name);
        const Ran imported = import(import_args);
        ASSERT_EQ(imported.status, 0) << imported.err;
        const Ran second = export_kind(export_args);
        EXPECT_EQ(second.out, first.out);
    }
};

TEST_F(RoundTrip, Inventory) {
    put("inv00.dat",
        concat(item({42, "Sofa, leather", "07/04/86", 1250.5f, 1500000.0f, "say \"hi\""}),
               item({7, "Caf\x82 table", "02/28/86", 19.99f, 0.0f, ""}),
               item({100, "Lamp", "01/15/05", 0.0f, 0.1f,
                     "\x9c"
                     "5 gift"})));
    put("inv00.idx", concat(item_entry(7, flag_live, 300), item_entry(42, flag_live, 0),
                            item_entry(100, flag_live, 600)));
    same_again({"inventory"}, {"inventory"}, "items.csv");
}

TEST_F(RoundTrip, VehiclesAndTheirTransactions) {
    put("veh00.dat",
        concat(vehicle("01", "1984", "Ford", "Escort"), vehicle("02", "1986", "Honda", "Accord")));
    put("aut01.dat",
        concat(transaction({1, "07/03/86", "1", "12345", "10.5", "15.25", "Shell", "Main St"}),
               transaction({2, "07/04/86", "3", "", "", "20.00", "Oil, filter", ""})));
    put("aut02.dat", transaction({1, "08/01/86", "2", "", "1", "3.50", "", ""}));
    const Ran transactions = export_kind({"transactions"});
    input("log.csv", transactions.out);
    same_again({"vehicles"}, {"vehicles"}, "cars.csv");
    // The vehicles are back; their transactions follow them.
    const Ran imported = import({"transactions", "log.csv"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(export_kind({"transactions"}).out, transactions.out);
}

TEST_F(RoundTrip, HobbiesAndTheirEntries) {
    using md::hobby::test::entry;
    using md::hobby::test::hobby;
    put("lst00.dat", concat(hobby({"01", "Stamps", "Ann", "Postage, old", "070386", "1250.00"}),
                            hobby({"02", "Caf\x82 menus", "Bob"})));
    put("ent01.dat", concat(entry({1, "Penny Black", "Stamp", "050140", "Used", "Album 1", "123199",
                                   "Dealer, London", "12.50", "010200", "100.00", "say \"hi\""}),
                            entry({2, "Two Penny Blue"})));
    put("ent02.dat", entry({1, "Ritz", "Paris", "", "", "", "", "", "0.10"}));
    const Ran entries = export_kind({"entries"});
    ASSERT_EQ(entries.status, 0) << entries.err;
    input("entries.csv", entries.out);
    same_again({"hobbies"}, {"hobbies"}, "hobbies.csv");
    // The hobbies are back; their entries follow them, each to its hobby's file.
    const Ran imported = import({"entries", "entries.csv"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(export_kind({"entries"}).out, entries.out);
    EXPECT_EQ(file("ent02.dat"), entry({1, "Ritz", "Paris", "", "", "", "", "", "0.10"}));
}

TEST_F(RoundTrip, AddressesAsCsvAndAsVcards) {
    input("seed.csv",
          "name,address,city,state,zip,area_code,exchange,number,birth_month,birth_day,birth_year,"
          "anniversary_month,anniversary_day,anniversary_year,comments\r\n"
          "\"Smith, John\",12 Main St,Springfield,IL,62701,555,123,4567,07,03,86,06,15,01,\"Tea, "
          "not coffee\"\r\n"
          "Ann Lee,,,,,,555,7654,04,12,,,,,\r\n"
          "Caf\xC3\xA9 Owner,,Paris,,,,,,,,,,,,\r\n");
    ASSERT_EQ(import({"addresses", "seed.csv"}).status, 0);
    same_again({"addresses"}, {"addresses"}, "book.csv");
    same_again({"addresses", "--vcard"}, {"addresses"}, "book.vcf");
}

// Every write to the named file after the first `allowed` ones fails.
struct FailingWrites {
    FailingWrites(std::string_view file, int allowed) {
        set_file_fault_hook(
            [name = std::string(file), allowed](FileOp op, std::string_view n) mutable {
                if (op != FileOp::write || n != name) return false;
                return allowed-- <= 0;
            });
    }
    ~FailingWrites() { set_file_fault_hook(nullptr); }
};

std::string numbered_items(int rows) {
    std::string csv = "item_number,description\r\n";
    for (int n = 1; n <= rows; ++n)
        csv += std::to_string(n * 10) + ",Item " + std::to_string(n) + "\r\n";
    return csv;
}

// The items found through the index after the program's opening step has run.
std::vector<std::int32_t> items_found(const std::vector<std::int32_t>& numbers) {
    StateRecord state;
    state.record_handle = file_open("b:inv00.dat", "a");
    state.index_handle = file_open("b:inv00.idx", "a");
    RecordIndex index(inventory::index_layout, state);
    const IndexFileNames names{"b:inv00.dat", "b:inv00.idx", "b:inv00.tmp"};
    EXPECT_FALSE(index_unreached_records(index, names).outcome.failed());
    if (state.index_handle == 0) state.index_handle = file_open("b:inv00.idx", "a");
    EXPECT_FALSE(index.measure_index().failed());
    std::vector<std::int32_t> found;
    for (std::int32_t n : numbers) {
        std::uint8_t key[4];
        put_i32(key, 0, n);
        IndexEntry entry;
        if (index.find_key(key, entry).found()) found.push_back(n);
    }
    static_cast<void>(file_close(state.record_handle));
    static_cast<void>(file_close(state.index_handle));
    return found;
}

TEST_F(RoundTrip, AFailedRecordWriteKeepsTheRowsStoredBeforeIt) {
    // Into a record file that holds a record, rows are written a run of 3,328 (about a
    // megabyte) at a time: the third write fails.
    input("first.csv", "item_number\r\n5\r\n");
    ASSERT_EQ(import({"inventory", "first.csv"}).status, 0);
    input("items.csv", numbered_items(7000));
    Ran r;
    {
        FailingWrites failing("b:inv00.dat", 2);
        r = import({"inventory", "items.csv"});
    }
    EXPECT_EQ(r.status, status_stored_in_part);
    EXPECT_EQ(
        r.err,
        "mdimport: items.csv: Unable to write inventory file after 6656 rows stored; the rows "
        "stored are kept and the program finds them when it next opens its files\n");
    std::vector<std::int32_t> all{5}, stored{5};
    for (int n = 1; n <= 7000; ++n) {
        all.push_back(n * 10);
        if (n <= 6656) stored.push_back(n * 10);
    }
    EXPECT_EQ(items_found(all), stored);
}

// Into empty files the checked records are written beside the record file and take its place
// with a rename: when the rename fails, they are stored as into a record file that holds some.
TEST_F(RoundTrip, AFailedRenameOfThePlacedRecordsStoresThemAsAppends) {
    input("items.csv", numbered_items(7000));
    Ran r;
    {
        int renames = 0;
        set_file_fault_hook([&renames](FileOp op, std::string_view name) {
            if (op != FileOp::rename || name != "b:inv00.dat.import") return false;
            ++renames;
            return true;
        });
        r = import({"inventory", "items.csv"});
        set_file_fault_hook(nullptr);
        EXPECT_EQ(renames, 1);
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "items.csv: 7000 rows stored\n");
    std::vector<std::int32_t> all;
    for (int n = 1; n <= 7000; ++n)
        all.push_back(n * 10);
    EXPECT_EQ(items_found(all), all);
    EXPECT_EQ(exporting::test::TempDrives::read(drive_b() / "inv00.dat").size(),
              7000u * inventory::record_size);
}

// A drive that fills while the records are placed: the rows are read again and stored as far
// as the drive takes them, the placed file removed. (The file size limit plays the full drive.)
TEST_F(RoundTrip, ADriveThatFillsWhileTheRecordsArePlacedStoresWhatItTakes) {
    input("items.csv", numbered_items(1000));
    Ran r;
    {
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 500 * inventory::record_size;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        r = import({"inventory", "items.csv"});
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
    }
    EXPECT_EQ(r.status, status_stored_in_part);
    EXPECT_EQ(r.err,
              "mdimport: items.csv: Unable to write inventory file after 500 rows stored; the rows "
              "stored are kept and the program finds them when it next opens its files\n");
    std::vector<std::int32_t> all, stored;
    for (int n = 1; n <= 1000; ++n) {
        all.push_back(n * 10);
        if (n <= 500) stored.push_back(n * 10);
    }
    EXPECT_EQ(items_found(all), stored);
}

TEST_F(RoundTrip, AFailedMergeLeavesEveryRowForTheRecoveryAtOpen) {
    input("items.csv", numbered_items(4));
    Ran r;
    {
        FailingWrites failing("b:inv00.tmp", 0);
        r = import({"inventory", "items.csv"});
    }
    EXPECT_EQ(r.status, status_stored_in_part);
    EXPECT_NE(r.err.find("after 4 rows stored"), std::string::npos) << r.err;
    EXPECT_EQ(exporting::test::TempDrives::read(drive_b() / "inv00.idx"), "");
    EXPECT_EQ(items_found({10, 20, 30, 40}), (std::vector<std::int32_t>{10, 20, 30, 40}));
}

TEST_F(RoundTrip, AFailedIndexInsertKeepsTheAddressesStored) {
    input("book.csv", "name\r\nAnn\r\nBob\r\nCy\r\n");
    Ran r;
    {
        // The index is created and two names inserted; then its writes fail.
        FailingWrites failing("b:adr00.idx", 4);
        r = import({"addresses", "book.csv"});
    }
    EXPECT_EQ(r.status, status_stored_in_part);
    const std::size_t at = r.err.find("after ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const int stored = std::stoi(r.err.substr(at + 6));
    // The third record reached the file before its index entry failed: it counts as stored,
    // and the store's open indexes it again.
    EXPECT_EQ(stored, 3);
    StateRecord state;
    BtreePackage package;
    BtreeNameStore store(package, state, {"b:adr00.dat", "b:adr00.idx", "b:temp.dat", "b:temp.idx"},
                         address::record_size, address::name_length);
    ASSERT_FALSE(store.open().failed());
    const char* names[] = {"Ann", "Bob", "Cy"};
    for (int i = 0; i < stored; ++i) {
        std::string key(names[i]);
        key.resize(address::name_length, ' ');
        EXPECT_TRUE(
            store.key_in_use({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()})
                .found())
            << names[i];
    }
    EXPECT_FALSE(store.close().failed());
}

}  // namespace
}  // namespace md::importing::test

namespace md::importing::test {
namespace {

TEST_F(RoundTrip, Recipes) {
    input("seed.csv",
          "name,class,entree,serves,line1_quantity,line1_measure,line1_prepare,line1_ingredient,"
          "line1_preparation,line24_quantity,line24_ingredient\r\n"
          "Pancakes,Breakfast,yes,4,2,cup,sifted,flour,\"Mix, then rest\",1,egg\r\n"
          "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65,Dessert,,6,,,,,,,\r\n");
    ASSERT_EQ(import({"recipes", "seed.csv"}).status, 0);
    same_again({"recipes"}, {"recipes"}, "recipes.csv");
}

}  // namespace
}  // namespace md::importing::test

namespace md::importing::test {
namespace {

TEST_F(RoundTrip, Drinks) {
    input("seed.csv",
          "name,type,line1_quantity,line1_measure,line1_ingredient,line1_preparation,"
          "line2_quantity,line2_measure,line2_ingredient\r\n"
          "Martini,Cocktail,2,oz,gin,\"Stir, strain\",1/2,oz,vermouth\r\n"
          "Lemonade,,,,,,,,\r\n");
    const Ran seeded = import({"drinks", "seed.csv"});
    ASSERT_EQ(seeded.status, 0) << seeded.err;
    same_again({"drinks"}, {"drinks"}, "drinks.csv");
    input("bad.csv", "name,line1_measure,line1_quantity\r\nBad,furlong,x\r\n");
    EXPECT_EQ(import({"drinks", "bad.csv"}).err,
              "bad.csv:2: line1_quantity: Enter quantity - n..n (n/n)\n"
              "bad.csv:2: line1_measure: Unknown measure - reenter\n"
              "mdimport: bad.csv: 1 row refused; nothing stored\n");
}

}  // namespace
}  // namespace md::importing::test
