// Hobbies and their entries from CSV: the records written byte for byte, numbers given as the
// hobbies program gives them, its field checks' refusals, its limits, and its lock.
#include "platform/file_lock.h"
#include "storage/bytes.h"
#include "tests/hobby/session.h"
#include "tests/import/import_support.h"

namespace md::importing::test {
namespace {

using md::hobby::test::entry;
using md::hobby::test::hobby;

class HobbyImport : public ImportFixture {};

TEST_F(HobbyImport, HobbiesGetTheNextNumbers) {
    put("lst00.dat", concat(hobby({"01", "Stamps", "Ann"}), hobby({"00", "Coins", "Ann"})));
    input("hobbies.csv",
          "NAME,owner,start_date_iso,total_value,number,description\r\n"
          "Models,Bob,1986-07-03,1250,77,\"Trains, planes\"\r\n"
          "Caf\xC3\xA9 menus,,,,,\r\n");
    const Ran r = import({"hobbies", "hobbies.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "hobbies.csv: 2 rows stored\n");
    // The number column is not kept: the program numbers its hobbies after the last one,
    // deleted or not. A blank total value stays blank, as the set-up form leaves it.
    EXPECT_EQ(file("lst00.dat"),
              concat(hobby({"01", "Stamps", "Ann"}), hobby({"00", "Coins", "Ann"}),
                     hobby({"03", "Models", "Bob", "Trains, planes", "070386", "1250.00"}),
                     hobby({"04", "Caf\x82 menus"})));
}

TEST_F(HobbyImport, HobbyRefusals) {
    put("lst00.dat", hobby({"01", "Stamps", "Ann"}));
    input("hobbies.csv",
          "name,owner,start_month,start_day,start_year,total_value\r\n"
          "A,,13,01,86,\r\n"                 // no 13th month
          "B,,12,32,86,\r\n"                 // no 32nd day
          "C,,12,00,86,\r\n"                 // nor a day 0
          "D,,1,1,8x,\r\n"                   // a year is two digits
          "E,,,,,12345678\r\n"               // no room left for ".00"
          "F,,,,,1.234\r\n"                  // 0 or 2 decimals
          "G,Owner of twenty-one c,,,,\r\n"  // the form takes 20 of the owner's 30
          "Name of thirty-one characters..,,,,,\r\n"
          "H,,,,,\xE2\x82\xAC"
          "5\r\n");  // no euro sign in code page 437
    const Ran r = import({"hobbies", "hobbies.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "hobbies.csv:2: start_month: Enter date - mm/dd/yy\n"
              "hobbies.csv:3: start_day: Enter date - mm/dd/yy\n"
              "hobbies.csv:4: start_day: Enter date - mm/dd/yy\n"
              "hobbies.csv:5: start_year: Enter date - mm/dd/yy\n"
              "hobbies.csv:6: total_value: Enter a dollar value\n"
              "hobbies.csv:7: total_value: Enter a dollar value\n"
              "hobbies.csv:8: owner: longer than its 20 characters (21)\n"
              "hobbies.csv:9: name: longer than its 30 characters (31)\n"
              "hobbies.csv:10: total_value: U+20AC has no code page 437 form\n"
              "mdimport: hobbies.csv: 9 rows refused; nothing stored\n");
    EXPECT_EQ(file("lst00.dat"), hobby({"01", "Stamps", "Ann"}));
}

TEST_F(HobbyImport, TheHundredthHobbyIsRefused) {
    std::string on_file;
    for (int n = 1; n <= 98; ++n)
        on_file += hobby({md::two_digits(n), "Hobby"});
    put("lst00.dat", on_file);
    input("hobbies.csv", "name\r\nNinety-nine\r\nOne hundred\r\n");
    const Ran r = import({"hobbies", "hobbies.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "hobbies.csv:3: number: Hobby list is full (99 hobbies)\n"
              "mdimport: hobbies.csv: 1 row refused; nothing stored\n");

    input("last.csv", "name\r\nNinety-nine\r\n");
    ASSERT_EQ(import({"hobbies", "last.csv"}).status, 0);
    EXPECT_EQ(file("lst00.dat"), concat(on_file, hobby({"99", "Ninety-nine"})));
}

TEST_F(HobbyImport, EntriesGoToTheirHobbysFile) {
    put("lst00.dat", concat(hobby({"01", "Stamps", "Ann"}), hobby({"00", "Coins", "Ann"}),
                            hobby({"03", "Models", "Bob"})));
    put("ent01.dat", entry({1, "Penny Black"}));
    input("entries.csv",
          "hobby,description,item_date_iso,purchase_month,purchase_day,purchase_year,"
          "purchase_cost,valuation_amount,comments\r\n"
          "01,Two Penny Blue,1840-05-08,12,31,99,\"$1,250.50\",,Mint\r\n"
          "3,Locomotive,,1,2,03,,15,\r\n");
    const Ran r = import({"entries", "entries.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A blank purchase cost or valuation amount is stored as "0.00", as ADD stores it.
    EXPECT_EQ(file("ent01.dat"), concat(entry({1, "Penny Black"}),
                                        entry({2, "Two Penny Blue", "", "050840", "", "", "123199",
                                               "", "1250.50", "", "0.00", "Mint"})));
    EXPECT_EQ(file("ent03.dat"),
              entry({1, "Locomotive", "", "", "", "", "010203", "", "0.00", "", "15.00"}));

    // --hobby names the hobby of every row; the hobby column may say the same.
    input("more.csv", "hobby,description,number\r\n03,Tender,9\r\n,Coach,\r\n");
    ASSERT_EQ(import({"entries", "more.csv", "--hobby", "3"}).status, 0);
    EXPECT_EQ(file("ent03.dat"),
              concat(entry({1, "Locomotive", "", "", "", "", "010203", "", "0.00", "", "15.00"}),
                     entry({2, "Tender"}), entry({3, "Coach"})));
}

TEST_F(HobbyImport, EntryRefusals) {
    put("lst00.dat", concat(hobby({"01", "Stamps", "Ann"}), hobby({"00", "Coins", "Ann"})));
    input("entries.csv",
          "hobby,description,item_month,item_day,item_year,purchase_cost,valuation_date_iso\r\n"
          "01,A,00,01,86,,\r\n"      // no month 0
          "01,B,,,,9999999999,\r\n"  // no room left for ".00"
          "01,C,,,,,1986-13-01\r\n"  // the ISO date's month goes through the check
          "01,D,,,,,July 4\r\n"      // not an ISO date
          "02,E,,,,,\r\n"            // a deleted hobby
          "05,F,,,,,\r\n"            // no hobby 05
          ",G,,,,,\r\n"              // no hobby at all
          "1x,H,,,,,\r\n");          // not a number
    const Ran r = import({"entries", "entries.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "entries.csv:2: item_month: Enter date - mm/dd/yy\n"
              "entries.csv:3: purchase_cost: Enter a dollar value\n"
              "entries.csv:4: valuation_date_iso: Enter date - mm/dd/yy\n"
              "entries.csv:5: valuation_date_iso: not a date YYYY-MM-DD\n"
              "entries.csv:6: hobby: no hobby 02 on file\n"
              "entries.csv:7: hobby: no hobby 05 on file\n"
              "entries.csv:8: hobby: empty, and no --hobby given\n"
              "entries.csv:9: hobby: \"1x\" is no hobby number\n"
              "mdimport: entries.csv: 8 rows refused; nothing stored\n");
    EXPECT_FALSE(std::filesystem::exists(drive_b() / "ent01.dat"));

    input("one.csv", "hobby,description\r\n02,Dime\r\n");
    EXPECT_EQ(import({"entries", "one.csv", "--hobby", "01"}).err,
              "one.csv:2: hobby: not hobby 01 of --hobby\n"
              "mdimport: one.csv: 1 row refused; nothing stored\n");
    EXPECT_EQ(import({"entries", "one.csv", "--hobby", "100"}).status, 2);
    EXPECT_EQ(import({"hobbies", "one.csv", "--hobby", "01"}).status, 2);
}

TEST_F(HobbyImport, TheEntryPast65535IsRefused) {
    put("lst00.dat", hobby({"01", "Stamps", "Ann"}));
    // 65,534 entries on file, all deleted (number 0): two more rows are one too many.
    put("ent01.dat", "");
    std::filesystem::resize_file(drive_b() / "ent01.dat", 65534u * hobby::entry_size);
    input("entries.csv", "description\r\nLast\r\nOne too many\r\n");
    const Ran r = import({"entries", "entries.csv", "--hobby", "01"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "entries.csv:3: number: Entry file is full (65535 entries)\n"
              "mdimport: entries.csv: 1 row refused; nothing stored\n");

    input("last.csv", "description\r\nLast\r\n");
    ASSERT_EQ(import({"entries", "last.csv", "--hobby", "01"}).status, 0);
    const std::string written = file("ent01.dat");
    ASSERT_EQ(written.size(), 65535u * hobby::entry_size);
    EXPECT_EQ(written.substr(65534u * hobby::entry_size), entry({65535, "Last"}));
}

TEST_F(HobbyImport, TheHobbyListAndItsEntriesAreRefusedWhileMdhobbyHasThem) {
    put("lst00.dat", hobby({"01", "Stamps", "Ann"}));
    input("hobbies.csv", "name\r\nModels\r\n");
    input("entries.csv", "hobby,description\r\n01,Penny Black\r\n");
    FileSetLock held;  // as mdhobby holds it while it runs
    ASSERT_EQ(held.take("b:lst00.dat"), FileSetLock::Take::taken);
    EXPECT_EQ(import({"hobbies", "hobbies.csv"}).err,
              "mdimport: the hobbies files are in use by another program; nothing stored\n");
    EXPECT_EQ(import({"entries", "entries.csv"}).err,
              "mdimport: the entries files are in use by another program; nothing stored\n");
    held.release();
    EXPECT_EQ(import({"entries", "entries.csv"}).status, 0);
}

// The hobbies program takes the same lock while it runs: mdimport waits for it to end.
TEST(HobbyProgramLock, MdhobbyHoldsTheHobbyListsLock) {
    md::hobby::test::Session s;
    s.put("lst00.dat", hobby({"01", "Stamps", "Ann"}));
    FileSetLock held;
    ASSERT_EQ(held.take("b:lst00.dat"), FileSetLock::Take::taken);
    s.key(md::hobby::test::enter);  // the title screen
    s.key(md::hobby::test::enter);  // the files-in-use message
    s.run();
    bool shown = false;
    for (std::size_t n = 0; n < s.sc.device.snapshots().size(); ++n)
        shown = shown || md::test::render(s.at(n)).find("Files in use by another program") !=
                             std::string::npos;
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace md::importing::test
