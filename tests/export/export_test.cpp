// Whole exports of every kind, from files written byte for byte as the programs write them,
// compared with the CSV text they must give; each run also proves the drives unchanged.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "export/kinds.h"
#include "export/rows.h"
#include "export/walk.h"
#include "platform/settings.h"
#include "tests/export/export_support.h"

namespace md::exporting::test {
namespace {

// Writes small data files to a temporary drive b, runs the exporter on them and compares status,
// output and error text with literal expectations. The SetUp of the inventory, transaction and
// address fixtures writes the records first; a test then removes, overrides or adds what its case
// needs. Two tests go below the command: one calls walk_records to look at the open descriptors,
// the other drives RowWriter on a layout of its own. Expected rows are spelled out in full, so a
// new or moved column must be changed in the header constants and in the rows alike.
constexpr std::string_view inventory_header =
    "item_number,description,model_id,serial_number,insured_by,current_location,"
    "purchased_from,purchase_date,purchase_date_iso,purchase_cost,market_value,valuation_date,"
    "valuation_date_iso,warranty_date,warranty_date_iso,comments";

// Three items, each chosen for conversions that the expected rows then pin down: quoting, bad
// dates, code page characters, trailing blanks and rounding. Changing one item here changes the
// expected text in several tests.
class InventoryExport : public ExportFixture {
  protected:
    void SetUp() override {
        // Item 7 has a date that does not exist, 02/31/86, so its text is exported but its ISO
        // column stays empty. The bytes \x82 and \x9c are é and £ in code page 437. The second one
        // ends its literal because a hex escape takes every hex digit that follows, and the 5 of
        // "5 gift" would become part of it.
        put("inv00.dat",
            concat(item({42, "Sofa, leather", "07/04/86", 1250.5f, 1500000.0f, "say \"hi\""}),
                   item({7, "Caf\x82 table", "02/31/86", 19.99f, 0.0f, ""}),
                   item({100, "Lamp   ", "01/15/05", 0.0f, 0.1f,
                         "\x9c"
                         "5 gift"})));
        // Positions are byte offsets of 300-byte records: item 42 is at 0, item 7 at 300 and item
        // 100 at 600. The entries stand in number order while the records do not, so the tests can
        // tell index order from file order.
        put("inv00.idx", concat(item_entry(7, flag_deleted, 300), item_entry(42, flag_live, 0),
                                item_entry(100, flag_live, 600)));
    }
};

// Item 7 is left out because its index entry is flagged deleted; nothing in the record itself says
// so. The years 86 and 05 become 1986 and 2005, a quote inside a field is doubled, and 0.1f is
// rounded to 0.10.
TEST_F(InventoryExport, LiveItemsInIndexOrder) {
    const Result r = run({"inventory"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, concat(std::string(inventory_header), "\r\n",
                            "42,\"Sofa, leather\",,,,,,07/04/86,1986-07-04,1250.50,1500000.00,,,,,"
                            "\"say \"\"hi\"\"\"\r\n",
                            "100,Lamp,,,,,,01/15/05,2005-01-15,0.00,0.10,,,,,\u00a35 gift\r\n"));
}

TEST_F(InventoryExport, AllAddsTheDeletedWithADeletedColumn) {
    const Result r = run({"inventory", "--all"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, concat(std::string(inventory_header), ",deleted\r\n",
                            "7,Caf\u00e9 table,,,,,,02/31/86,,19.99,0.00,,,,,,yes\r\n",
                            "42,\"Sofa, leather\",,,,,,07/04/86,1986-07-04,1250.50,1500000.00,,,,,"
                            "\"say \"\"hi\"\"\",no\r\n",
                            "100,Lamp,,,,,,01/15/05,2005-01-15,0.00,0.10,,,,,\u00a35 gift,no\r\n"));
}

// The run to standard output supplies the expected text, so this test checks only where the bytes
// go and holds whatever the rows contain.
TEST_F(InventoryExport, OutputFileIsWrittenWholeBesideItsName) {
    const Result to_stdout = run({"inventory"});
    const Result r = run({"inventory", "-o", "items.csv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(TempDrives::read("items.csv"), to_stdout.out);
    // Nothing but the file itself is left beside it.
    std::size_t files = 0;
    // Counts the entries of the working directory other than items.csv. A temporary file left
    // behind by the export would make the count 1.
    for (const auto& e : std::filesystem::directory_iterator("."))
        files += e.path().filename() != "items.csv" ? 1 : 0;
    EXPECT_EQ(files, 0u);
}

// Replacing the output name with a new file would turn the device or the link into a regular file.
// The checks on file type catch that, and the last one shows that the text went through the link
// into target.csv in place of "old".
TEST_F(InventoryExport, OutputToADeviceOrThroughALinkKeepsThem) {
    EXPECT_EQ(run({"inventory", "-o", "/dev/null"}).status, 0);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    TempDrives::write("target.csv", "old");
    std::filesystem::create_symlink("target.csv", "link.csv");
    EXPECT_EQ(run({"inventory", "-o", "link.csv"}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink("link.csv"));
    EXPECT_EQ(TempDrives::read("target.csv").substr(0, 12), "item_number,");
}

TEST_F(ExportFixture, AnOutputThatFailsIsOneLineAndStatusOne) {
    // Enough items for many batches of rows, so the failure meets the export midway.
    std::string records, index;
    for (int i = 0; i < 20000; ++i) {
        // Each item takes 300 bytes, so record i starts at i * 300, and 20000 of them make
        // 6,000,000 bytes of input.
        records += item({i, "An item with a long description"});
        index += item_entry(i, flag_live, i * 300);
    }
    put("inv00.dat", records);
    put("inv00.idx", index);
    for (std::string_view kind : {"inventory", "vehicles"}) {
        // The vehicle list needs no index, so plain filler will do: with every byte a '1', no
        // vehicle has the number 00 that marks a deleted one.
        if (kind == "vehicles") put("veh00.dat", std::string(36 * 30000, '1'));
        // On Linux /dev/full opens normally and fails writes with "no space left", so the error
        // comes up while writing or flushing and not at the open.
        const Result r = run({kind, "-o", "/dev/full"});
        EXPECT_EQ(r.status, 1) << kind;
        EXPECT_EQ(r.err, "mdexport: the output cannot be written\n") << kind;
    }
}

// The target is the very file being exported, the worst case of writing to the drive. The snapshot
// check inside run would also fail if the file were touched before the refusal.
TEST_F(InventoryExport, OutputIsNeverWrittenOntoTheDataDrive) {
    const std::string target = (drive_b() / "inv00.dat").string();
    const Result r = run({"inventory", "-o", target});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("data drive"), std::string::npos) << r.err;
    const Result missing_dir = run({"inventory", "-o", "no/such/dir/items.csv"});
    EXPECT_EQ(missing_dir.status, 1);
    // A missing output directory is an error; the export does not create the path for it.
    EXPECT_FALSE(std::filesystem::exists("no"));
}

// The settings file lies in the working directory and is rewritten between runs, so the order of
// these steps matters. Item 5 exists only on drive c and item 42 only on drive b, which makes the
// number in the output tell which drive was read.
TEST_F(InventoryExport, TheDriveComesFromTheSettingsFileOrTheCommandLine) {
    // Drive c holds a different inventory; sys00.sys names it.
    TempDrives::write(drives.drive('c') / "inv00.dat", item({5, "On drive c"}));
    TempDrives::write(drives.drive('c') / "inv00.idx", item_entry(5, flag_live, 0));
    const SettingsRecord settings = make_settings_record('C');
    TempDrives::write(
        std::string(settings_file_name),
        std::string_view(reinterpret_cast<const char*>(settings.data()), settings.size()));
    EXPECT_NE(run({"inventory"}).out.find("5,On drive c,"), std::string::npos);
    // The settings file still names C here, so finding item 42 proves that the command line wins
    // over it.
    EXPECT_NE(run({"inventory", "--drive", "b"}).out.find("42,"), std::string::npos);
    // A drive character that is no letter names no file, as in the programs.
    const SettingsRecord digit = make_settings_record('1');
    TempDrives::write(std::string(settings_file_name),
                      std::string_view(reinterpret_cast<const char*>(digit.data()), digit.size()));
    const Result no_drive = run({"inventory"});
    EXPECT_EQ(no_drive.status, 1);
    EXPECT_EQ(no_drive.err, "mdexport: 1:inv00.dat: cannot be opened: names no file on a drive\n");
    // A settings file that is too short counts as none: drive b.
    TempDrives::write(std::string(settings_file_name), "c");
    // The single byte "c" would lead to item 5 if it were accepted as a drive, so item 42 shows
    // the fallback to b.
    EXPECT_NE(run({"inventory"}).out.find("42,"), std::string::npos);
}

// The index is still there, but without the record file there is nothing to list. Standard output
// stays empty, without even a header row.
TEST_F(InventoryExport, AMissingFileIsOneLineAndStatusOne) {
    std::filesystem::remove(drive_b() / "inv00.dat");
    const Result r = run({"inventory"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("b:inv00.dat"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
}

// Damaged files are read over their whole records; entries that do not match their record
// are skipped with a warning; records no entry reaches come where the program will put them.
TEST_F(ExportFixture, DamagedInventoryIsReadAroundWithWarnings) {
    // Five whole records at 0, 300, 600, 900 and 1200, then 120 bytes too short to be a sixth. The
    // second item 42 and items 50 and 8 have no index entry pointing at them.
    put("inv00.dat", concat(item({42, "Sofa"}), item({100, "Lamp"}), item({50, "Unreached"}),
                            item({42, "Unreached, key taken"}), item({8, "Also unreached"}),
                            std::string(120, 'x')));
    // Entry 2 gives number 60 for the record at 300, which holds 100, and entry 3 points to 9000,
    // past the end of the data. Entries 1 and 4 are good. Entries are counted from 1 in the
    // warnings.
    put("inv00.idx", concat(item_entry(42, flag_live, 0), item_entry(60, flag_live, 300),
                            item_entry(70, flag_live, 9000), item_entry(100, flag_live, 300),
                            std::string(5, '\0')));
    const Result r = run({"inventory"});
    EXPECT_EQ(r.status, 0);
    std::string numbers;
    // Starts at the end of the header and takes the text between each line end and the next comma,
    // giving one item number per row. This works because no field here contains a line break; the
    // size test stops it after the last row.
    for (std::size_t at = r.out.find("\r\n"); at != std::string::npos && at + 2 < r.out.size();
         at = r.out.find("\r\n", at + 2))
        numbers += r.out.substr(at + 2, r.out.find(',', at + 2) - at - 2) + " ";
    // Items 8 and 50 are merged into number order among the indexed ones. The second 42 is dropped
    // because an entry already claims that number, which is why the warning counts 2 unreached
    // records and not 3.
    EXPECT_EQ(numbers, "8 42 50 100 ");
    EXPECT_NE(r.out.find("50,Unreached,"), std::string::npos);
    EXPECT_EQ(r.out.find("key taken"), std::string::npos);
    for (const char* warning :
         {"120 bytes of a part record", "5 bytes of a part entry", "entry 2 does not match",
          "entry 3 points outside", "2 records that no index entry reaches"})
        EXPECT_NE(r.err.find(warning), std::string::npos) << warning << "\n" << r.err;
}

// With no index the order has to come from the record numbers. Of two records with the same number
// the later one in the file wins, so 42 is "New". A missing index is only a warning and the status
// stays 0, unlike a missing record file.
TEST_F(ExportFixture, ALostIndexListsTheRecordsInKeyOrder) {
    put("inv00.dat", concat(item({42, "Old"}), item({7, "Seven"}), item({42, "New"})));
    const Result r = run({"inventory"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("inv00.idx"), std::string::npos) << r.err;
    const std::string rows = r.out.substr(r.out.find("\r\n") + 2);
    // The inner find gives the end of the first row and the outer one the next comma after it, so
    // the compared text is all of row 7 plus the number that starts row 2.
    EXPECT_EQ(rows.substr(0, rows.find(',', rows.find("\r\n"))),
              "7,Seven,,,,,,,,0.00,0.00,,,,,\r\n42");
    EXPECT_NE(rows.find("42,New,"), std::string::npos);
    EXPECT_EQ(rows.find("Old"), std::string::npos);
}

TEST_F(ExportFixture, EveryFileIsOpenedReadOnly) {
    put("inv00.dat", item({1, "One"}));
    put("inv00.idx", item_entry(1, flag_live, 0));
    int seen = 0;
    // Runs inside the walk, while the files are still open; after walk_records returns there might
    // be no descriptor left to examine.
    const auto visit = [&](ConstRecordBytes, bool) {
        // Every descriptor open on the drive is open for reading only.
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            // Each entry in /proc/self/fd is a link to the open file. Links that cannot be read,
            // and files outside drive b, are passed over.
            const auto target = std::filesystem::read_symlink(fd.path(), ec);
            if (ec || target.parent_path() != drive_b()) continue;
            const int flags = ::fcntl(std::stoi(fd.path().filename().string()), F_GETFL);
            EXPECT_EQ(flags & O_ACCMODE, O_RDONLY) << target;
            ++seen;
        }
        return true;
    };
    const RecordKind& kind = *find_kind("inventory");
    EXPECT_FALSE(walk_records(kind, "b:inv00.dat", "b:inv00.idx", {}, visit, [](auto) {}));
    // There is one record, so the callback runs once and sees two descriptors. Without this count
    // the test would pass even if no descriptor had matched the drive's path.
    EXPECT_EQ(seen, 2);  // the record file and the index
}

// The number 00 marks a deleted vehicle. With --all it appears in its place in the file, between
// 01 and 03, not at the end.
TEST_F(ExportFixture, VehiclesInFileOrder) {
    put("veh00.dat",
        concat(vehicle("01", "1986", "Ford", "Escort"), vehicle("00", "1979", "AMC", "Pacer"),
               vehicle("03", "1990", "Honda", "Civic")));
    EXPECT_EQ(run({"vehicles"}).out,
              "number,year,make,model\r\n01,1986,Ford,Escort\r\n03,1990,Honda,Civic\r\n");
    EXPECT_EQ(run({"vehicles", "--all"}).out,
              "number,year,make,model,deleted\r\n01,1986,Ford,Escort,no\r\n"
              "00,1979,AMC,Pacer,yes\r\n03,1990,Honda,Civic,no\r\n");
}

// The second vehicle is deleted but its transaction file aut02.dat remains, and vehicle 03 has no
// file. A transaction numbered 0 is a deleted one. The tests depend on all three cases.
class TransactionExport : public ExportFixture {
  protected:
    void SetUp() override {
        put("veh00.dat",
            concat(vehicle("01", "1986", "Ford", "Escort"), vehicle("00", "1979", "AMC", "Pacer"),
                   vehicle("03", "1990", "Honda", "Civic")));
        put("aut01.dat",
            concat(
                transaction({1, "07/03/86", "1", "12345", "10.5", "12.50", "Fill up, Shell", ""}),
                transaction({0, "07/10/86", "2", "12400", "2", "3.00", "Oil", ""}),
                transaction({3, "08/01/86", "3", "12800", "", "45.00", "Tires", "rotated"})));
        put("aut02.dat", transaction({1, "01/02/80", "1", "500", "8", "7.00", "", ""}));
    }
    static constexpr std::string_view header =
        "vehicle,number,date,date_iso,type,mileage,quantity,amount,description1,description2";
};

// Vehicle 03 is live but has no transaction file. In a run over all vehicles that is no error: no
// row, no message and status 0.
TEST_F(TransactionExport, EveryLiveVehiclesTransactions) {
    const Result r = run({"transactions"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, concat(std::string(header), "\r\n",
                            "01,1,07/03/86,1986-07-03,1,12345,10.5,12.50,\"Fill up, Shell\",\r\n",
                            "01,3,08/01/86,1986-08-01,3,12800,,45.00,Tires,rotated\r\n"));
}

// The deleted vehicle's own number reads 00, yet its row says 02, from its place in the vehicle
// file, which also matches aut02.dat. The last column speaks of the transaction, so that row says
// "no" although its vehicle is deleted.
TEST_F(TransactionExport, AllAddsDeletedTransactionsAndVehicles) {
    EXPECT_EQ(run({"transactions", "--all"}).out,
              concat(std::string(header), ",deleted\r\n",
                     "01,1,07/03/86,1986-07-03,1,12345,10.5,12.50,\"Fill up, Shell\",,no\r\n",
                     "01,0,07/10/86,1986-07-10,2,12400,2,3.00,Oil,,yes\r\n",
                     "01,3,08/01/86,1986-08-01,3,12800,,45.00,Tires,rotated,no\r\n",
                     "02,1,01/02/80,1980-01-02,1,500,8,7.00,,,no\r\n"));
}

// A vehicle named on the command line is read even if it is deleted, without --all, and "2" is
// accepted for 02. Naming one that has no file is an error, unlike in the run over all vehicles.
TEST_F(TransactionExport, OneVehicle) {
    EXPECT_EQ(run({"transactions", "--vehicle", "2"}).out,
              concat(std::string(header), "\r\n", "02,1,01/02/80,1980-01-02,1,500,8,7.00,,\r\n"));
    // Vehicle 3 has never had a transaction file.
    const Result r = run({"transactions", "--vehicle", "03"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("b:aut03.dat"), std::string::npos) << r.err;
}

// No index is written, so the order must come from the names. The two Smiths test equal names,
// Adams has only a birth month, and the last record is deleted. The literal is split after \x82
// because the c of "clairs" is a hex digit.
class AddressExport : public ExportFixture {
  protected:
    void SetUp() override {
        put("adr00.dat",
            concat(
                address({"Smith, John", "12 Elm St", "Springfield", "Illinois", "62701", "217",
                         "555", "1234", "07", "03", "46", "06", "15", "70",
                         "Likes \x82"
                         "clairs"}),
                address({"Adams, Ann", "1 Main", "Boston", "MA", "02108", "", "555", "0000", "12"}),
                address({"Smith, John", "99 Oak Ave", "Peoria", "IL", "61602"}),
                address({"Zed", "Gone"}, true)));
    }
    static constexpr std::string_view header =
        "name,address,city,state,zip,area_code,exchange,number,birth_month,birth_day,birth_year,"
        "birth_date_iso,anniversary_month,anniversary_day,anniversary_year,anniversary_date_iso,"
        "comments";
};

// The Smith of 99 Oak Ave stands later in the file and so comes first of the two. Ann's month 12
// without day or year gives no ISO date.
TEST_F(AddressExport, NamesInIndexOrderEqualNamesNewestFirst) {
    const Result r = run({"addresses"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              concat(std::string(header), "\r\n",
                     "\"Adams, Ann\",1 Main,Boston,MA,02108,,555,0000,12,,,,,,,,\r\n",
                     "\"Smith, John\",99 Oak Ave,Peoria,IL,61602,,,,,,,,,,,,\r\n",
                     "\"Smith, John\",12 Elm St,Springfield,Illinois,62701,217,555,1234,07,03,46,"
                     "1946-07-03,06,15,70,1970-06-15,Likes \u00e9clairs\r\n"));
    const Result all = run({"addresses", "--all"});
    // The deleted record's mark stands in its first byte, shown as the screen shows it.
    EXPECT_EQ(
        all.out.substr(all.out.find("\r\n") + 2,
                       all.out.find("\r\n", all.out.find("\r\n") + 2) - all.out.find("\r\n") - 2),
        "\u263a"
        "ed,Gone,,,,,,,,,,,,,,,,yes");
}

// A name stored as "Smith, John" is turned round for FN and split for N. Properties without data
// are left out, so the Oak Ave card has no TEL or BDAY. A month alone gives the partial date --12,
// and the deleted record gets no card.
TEST_F(AddressExport, VcardsCarryEveryFieldThatHoldsSomething) {
    const Result r = run({"addresses", "--vcard"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Adams\r\nN:Adams;Ann;;;\r\n"
              "ADR;TYPE=home:;;1 Main;Boston;MA;02108;\r\nTEL;TYPE=home;VALUE=text:555-0000\r\n"
              "BDAY:--12\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:John Smith\r\nN:Smith;John;;;\r\n"
              "ADR;TYPE=home:;;99 Oak Ave;Peoria;IL;61602;\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:John Smith\r\nN:Smith;John;;;\r\n"
              "ADR;TYPE=home:;;12 Elm St;Springfield;Illinois;62701;\r\n"
              "TEL;TYPE=home;VALUE=text:(217) 555-1234\r\nBDAY:19460703\r\n"
              "ANNIVERSARY:19700615\r\nNOTE:Likes \u00e9clairs\r\nEND:VCARD\r\n");
}

TEST_F(ExportFixture, LongVcardLinesFoldWithoutSplittingACharacter) {
    // The comments are the fifteenth field, hence the run of blanks. As UTF-8 with escaped commas,
    // the note takes 5 + 30 * 2 + 30 * 2 = 125 bytes, well over the 75 a line may hold.
    put("adr00.dat", address({"Long; Note", "", "", "", "", "", "", "", "", "", "", "", "", "",
                              std::string(30, '\x82') + std::string(30, ',')}));
    const Result r = run({"addresses", "--vcard"});
    std::string unfolded;
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = r.out.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        // A byte of the form 10xxxxxx continues a UTF-8 character. A line that starts with one,
        // after the fold's leading space, would mean the fold had cut an é in two.
        EXPECT_NE(static_cast<unsigned char>(line[line[0] == ' ' ? 1 : 0]) & 0xC0, 0x80) << line;
        // A leading space marks a continuation, which is joined on without that space; other lines
        // start anew after a newline.
        if (line[0] == ' ')
            unfolded += line.substr(1);
        else
            unfolded += "\n" + line;
    }
    std::string note = "NOTE:";
    for (int i = 0; i < 30; ++i)
        note += "\u00e9";
    for (int i = 0; i < 30; ++i)
        note += "\\,";
    EXPECT_NE(unfolded.find("\n" + note + "\n"), std::string::npos) << unfolded;
    // With no comma in the name, the word after the space becomes the family name. The semicolon
    // in "Long;" must be escaped or it would be read as a separator between name parts.
    EXPECT_NE(unfolded.find("\nN:Note;Long\\;;;;\n"), std::string::npos) << unfolded;
}

// A kind with numbered lines (as recipes have), one row per record or one per used line.
TEST(ExportRows, RepeatedLinesBothWays) {
    // The arrays are static because the constexpr kind refers to them, and a constant expression
    // may only hold addresses of static storage.
    static constexpr Column base[] = {{"name", 0, 6, ColumnKind::text}};
    static constexpr Column line[] = {{"qty", 0, 3, ColumnKind::text},
                                      {"what", 3, 4, ColumnKind::text}};
    static constexpr RecordKind kind{
        .name = "boxes", .record_size = 20, .columns = base, .group = {"line", 6, 7, 2, line}};
    const std::string record = "Stew  " + std::string(7, ' ') + "2  salt";
    const ConstRecordBytes bytes(reinterpret_cast<const std::uint8_t*>(record.data()), 20);
    std::string wide;
    RowWriter(kind, {}).header(wide);
    RowWriter(kind, {}).rows(wide, bytes, false);
    EXPECT_EQ(wide, "name,line1_qty,line1_what,line2_qty,line2_what\r\nStew,,,2,salt\r\n");
    std::string lines;
    RowWriter(kind, {.deleted_column = true, .lines = true}).header(lines);
    RowWriter(kind, {.deleted_column = true, .lines = true}).rows(lines, bytes, true);
    EXPECT_EQ(lines, "name,line,qty,what,deleted\r\nStew,2,2,salt,yes\r\n");
}

}  // namespace
}  // namespace md::exporting::test
