// The hobby list and the entries of each hobby, written in the hobbies program's exact bytes.
#include "tests/export/export_support.h"
#include "tests/hobby/session.h"

namespace md::exporting::test {
namespace {

using md::hobby::test::entry;
using md::hobby::test::hobby;

// Exports a small hobby list and the entries of its hobbies, and compares the CSV with literal
// rows. SetUp writes lst00.dat with a deleted second hobby, numbered 00, and entry files for
// hobbies 1 and 2 only, so hobby 03 is live without a file. The tests then read the list alone,
// the entries of all live hobbies, those of one hobby, and everything with the deleted included.
class HobbyExport : public ExportFixture {
  protected:
    void SetUp() override {
        put("lst00.dat", concat(hobby({"01", "Stamps", "Ann", "Postage, old", "070386", "1250.00"}),
                                hobby({"00", "Coins", "Ann"}), hobby({"03", "Models", "Bob"})));
        put("ent01.dat", concat(entry({1, "Penny Black", "Stamp", "050140", "", "Album 1", "123199",
                                       "Dealer, London", "12.50", "", "0.00", ""}),
                                entry({0, "Gone"})));
        put("ent02.dat", entry({1, "Dime", "Coin", "", "", "", "", "", "0.10"}));
    }
    static constexpr std::string_view entry_header =
        "hobby,number,description,classification,item_month,item_day,item_year,item_date_iso,"
        "characteristics,location,purchase_month,purchase_day,purchase_year,purchase_date_iso,"
        "purchased_from,purchase_cost,valuation_month,valuation_day,valuation_year,"
        "valuation_date_iso,valuation_amount,comments";
    static constexpr std::string_view penny =
        "01,1,Penny Black,Stamp,05,01,40,1940-05-01,,Album 1,12,31,99,1999-12-31,"
        "\"Dealer, London\",12.50,,,,,0.00,";
};

// The six digits 070386 are split into month, day and year columns and also joined into an ISO
// date. A hobby without a total gets an empty column, not 0.00.
TEST_F(HobbyExport, HobbiesInFileOrder) {
    EXPECT_EQ(run({"hobbies"}).out,
              "number,name,owner,description,start_month,start_day,start_year,start_date_iso,"
              "total_value\r\n"
              "01,Stamps,Ann,\"Postage, old\",07,03,86,1986-07-03,1250.00\r\n"
              "03,Models,Bob,,,,,,\r\n");
}

TEST_F(HobbyExport, EntriesOfEveryLiveHobbyOrOfOne) {
    const Result r = run({"entries"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, concat(std::string(entry_header), "\r\n", std::string(penny), "\r\n"));
    // Hobby 1 is the only live one with entries, so asking for it alone must give the same text as
    // asking for all.
    EXPECT_EQ(run({"entries", "--hobby", "1"}).out, r.out);
    // The comma runs stand for blank columns: 13 lead from the description, column 3, to the
    // purchase cost, column 16. The Dime row says 02 by the deleted hobby's place in the list, and
    // "no" because the entry itself is live.
    EXPECT_EQ(run({"entries", "--all"}).out,
              concat(std::string(entry_header), ",deleted\r\n", std::string(penny), ",no\r\n",
                     "01,0,Gone", std::string(13, ','), "0.00", std::string(5, ','),
                     "0.00,,yes\r\n", "02,1,Dime,Coin", std::string(12, ','), "0.10",
                     std::string(5, ','), "0.00,,no\r\n"));
    const Result missing = run({"entries", "--hobby", "03"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("b:ent03.dat"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace md::exporting::test
