// Vehicles, transactions and addresses from CSV, addresses from a phone's vCards: the records
// written byte for byte, numbers given as the programs give them, and the refusals printed.
#include "address/record.h"
#include "automobile/record.h"
#include "meal/record.h"
#include "storage/bytes.h"
#include "tests/import/import_support.h"

namespace md::importing::test {
namespace {

using exporting::test::address;
using exporting::test::transaction;
using exporting::test::vehicle;
using Transaction = exporting::test::Transaction;

// Adds nothing to ImportFixture; deriving from it gives these tests a suite name of their own, as
// the address and recipe classes further down do for theirs.
class AutomobileImport : public ImportFixture {};

TEST_F(AutomobileImport, VehiclesGetTheNextNumbers) {
    // One vehicle is already on file as 01, so the two rows must come after it as 02 and 03.
    put("veh00.dat", vehicle("01", "1980", "Volvo", "240"));
    // The headings are in mixed case and in another order than the record's fields, so columns are
    // matched by name. The Honda row leaves year and number empty, and a blank year is accepted.
    input("cars.csv", "MAKE,model,year,number\r\nFord,Escort,1984,77\r\nHonda,Accord LX,,\r\n");
    const Ran r = import({"vehicles", "cars.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The number column of a file is not kept: the program numbers its vehicles itself.
    EXPECT_EQ(file("veh00.dat"),
              concat(vehicle("01", "1980", "Volvo", "240"), vehicle("02", "1984", "Ford", "Escort"),
                     vehicle("03", "", "Honda", "Accord LX")));
}

TEST_F(AutomobileImport, TheHundredthVehicleIsRefused) {
    std::string on_file;
    // Vehicles 01 to 98 leave one number free. The first row takes 99, and the second finds none
    // left.
    for (int n = 1; n <= 98; ++n)
        on_file += vehicle(md::two_digits(n), "1990", "Make", "");
    put("veh00.dat", on_file);
    input("cars.csv", "make\r\nNinety-nine\r\nOne hundred\r\n");
    const Ran r = import({"vehicles", "cars.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "cars.csv:3: number: Vehicle file is full (99 vehicles)\n"
              "mdimport: cars.csv: 1 row refused; nothing stored\n");
}

TEST_F(AutomobileImport, TransactionsGoToTheirVehiclesFile) {
    // The record numbered 00 is a deleted vehicle that keeps its place, so vehicle 03 stays the
    // third record of the file.
    put("veh00.dat", concat(vehicle("01", "1984", "Ford", "Escort"),
                            vehicle("00", "1970", "Old", ""), vehicle("03", "1986", "Honda", "")));
    // Vehicle 01 has one transaction already, so its imported one must be number 2. Vehicle 03 is
    // given none, so its numbers start at 1.
    put("aut01.dat", transaction({1, "06/01/86", "3", "", "", "5.00", "Wash", ""}));
    // The values are written as people type them and must be stored in the record's form: 7/3/86
    // becomes 07/03/86, "12,345" becomes 12345, $15.25 becomes 15.25 and 20 becomes 20.00. The
    // mileage is quoted because of its comma.
    input("log.csv",
          "vehicle,date,type,mileage,quantity,amount,description1\r\n"
          "01,7/3/86,1,\"12,345\",10.5,$15.25,Shell\r\n"
          "03,07/04/86,3,,,20,Oil change\r\n");
    const Ran r = import({"transactions", "log.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The transaction already on file must keep its bytes and its place, with the new one added
    // after it.
    EXPECT_EQ(file("aut01.dat"),
              concat(transaction({1, "06/01/86", "3", "", "", "5.00", "Wash", ""}),
                     transaction({2, "07/03/86", "1", "12345", "10.5", "15.25", "Shell", ""})));
    EXPECT_EQ(file("aut03.dat"),
              transaction({1, "07/04/86", "3", "", "", "20.00", "Oil change", ""}));

    // --vehicle names the vehicle of every row; the vehicle column may say the same.
    input("more.csv", "date,type,amount\r\n7/5/86,3,1.50\r\n");
    // The vehicle is given as 3, without its leading zero, and must still reach aut03.dat. This
    // run depends on the import above, which left transaction 1 in that file, so its own row
    // becomes number 2.
    ASSERT_EQ(import({"transactions", "more.csv", "--vehicle", "3"}).status, 0);
    EXPECT_EQ(file("aut03.dat"),
              concat(transaction({1, "07/04/86", "3", "", "", "20.00", "Oil change", ""}),
                     transaction({2, "07/05/86", "3", "", "", "1.50", "", ""})));
}

TEST_F(AutomobileImport, TransactionRefusals) {
    put("veh00.dat",
        concat(vehicle("01", "1984", "Ford", "Escort"), vehicle("00", "1970", "Old", "")));
    input("log.csv",
          "vehicle,date,type,mileage,quantity,amount\r\n"
          "01,7/3/86,9,,,\r\n"        // no such type
          "01,7/3/86,1,,,10.00\r\n"   // fuel without a quantity
          "01,7/3/86,1,,0,10.00\r\n"  // a quantity of nothing, which the program asks for again
          "01,,3,,,\r\n"              // no date
          "01,7/3/86,3,12.5,,\r\n"    // mileage is whole miles
          "01,7/3/86,3,,,123456\r\n"  // more than the amount field holds
          "02,7/3/86,3,,,\r\n"        // a deleted vehicle
          "05,7/3/86,3,,,\r\n"        // no vehicle 05
          ",7/3/86,3,,,\r\n");        // no vehicle at all
    const Ran r = import({"transactions", "log.csv"});
    EXPECT_EQ(r.status, 1);
    // Messages come in the order of the rows, each with its line and column. A deleted vehicle and
    // one that was never on file are refused in the same words.
    EXPECT_EQ(r.err,
              "log.csv:2: type: Enter transaction type\n"
              "log.csv:3: quantity: Enter quantity\n"
              "log.csv:4: quantity: Enter quantity\n"
              "log.csv:5: date: Enter date - mm/dd/yy\n"
              "log.csv:6: mileage: Enter mileage\n"
              "log.csv:7: amount: Enter a dollar value\n"
              "log.csv:8: vehicle: no vehicle 02 on file\n"
              "log.csv:9: vehicle: no vehicle 05 on file\n"
              "log.csv:10: vehicle: empty, and no --vehicle given\n"
              "mdimport: log.csv: 9 rows refused; nothing stored\n");
    // Vehicle 03 is not on file either, but the message expected is the one about disagreeing with
    // --vehicle.
    input("one.csv", "vehicle,date,type\r\n03,7/3/86,3\r\n");
    EXPECT_EQ(import({"transactions", "one.csv", "--vehicle", "01"}).err,
              "one.csv:2: vehicle: not vehicle 01 of --vehicle\n"
              "mdimport: one.csv: 1 row refused; nothing stored\n");
}

class AddressImport : public ImportFixture {};

TEST_F(AddressImport, CsvRowsAsTheFormStoresThem) {
    // The single ISO date column fills three fields: 1986-07-03 becomes month 07, day 03 and year
    // 86. The two UTF-8 bytes of the accented letter become the one code page 437 byte 0x82. The
    // quotes keep the comma inside the name.
    input("book.csv",
          "name,city,zip,area_code,exchange,number,birth_date_iso,anniversary_month,comments\r\n"
          "\"Smith, John\",Springfield,62701,555,123,4567,1986-07-03,06,Caf\xC3\xA9\r\n"
          "Ann Lee,,,,,,,,\r\n");
    const Ran r = import({"addresses", "book.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Records are stored in the order of the rows, John Smith before Ann Lee, whatever the order
    // of their names.
    EXPECT_EQ(file("adr00.dat"),
              concat(address({"Smith, John", "", "Springfield", "", "62701", "555", "123", "4567",
                              "07", "03", "86", "06", "", "", "Caf\x82"}),
                     address({"Ann Lee"})));
    // Both are found by name through the index the store keeps.
    const Ran out = export_kind({"addresses"});
    // The search for the line end skips the heading line. Ann Lee was stored second but is
    // exported first, so the order is that of the names and not of the records.
    EXPECT_EQ(out.out.substr(out.out.find('\n') + 1, 8), "Ann Lee,");
}

TEST_F(AddressImport, Refusals) {
    // This name has to be stored by an import of its own, so that the next file meets it as one
    // already on file.
    input("first.csv", "name\r\nOn File\r\n");
    ASSERT_EQ(import({"addresses", "first.csv"}).status, 0);
    // A row of nothing but commas still counts as a row and is refused for its missing name,
    // unlike a blank line. The two Fay rows clash only with each other.
    input("book.csv",
          "name,zip,area_code,birth_month,birth_day,birth_year,anniversary_date_iso\r\n"
          "Ann,6270,,,,,\r\n"
          "Bob,,55a,,,,\r\n"
          "Cy,,,13,,,\r\n"
          "Di,,,,32,,\r\n"
          "On File,,,,,,\r\n"
          ",,,,,,\r\n"
          "Ed,,,,,,1986-13-01\r\n"
          "Fay,,,,,,\r\n"
          "Fay,,,,,,\r\n");
    const Ran r = import({"addresses", "book.csv"});
    EXPECT_EQ(r.status, 1);
    // A name already on file and a name met twice in the input get different messages. Of the two
    // Fay rows only the later is refused, and it names the line of the earlier. That makes 8
    // refusals in 9 rows, and the one good row is not stored either.
    EXPECT_EQ(r.err,
              "book.csv:2: zip: Enter numeric zip code number\n"
              "book.csv:3: area_code: Enter numeric telephone number\n"
              "book.csv:4: birth_month: Invalid date; use mm/dd/yy\n"
              "book.csv:5: birth_day: Invalid date; use mm/dd/yy\n"
              "book.csv:6: name: Duplicate name on file\n"
              "book.csv:7: name: Enter name\n"
              "book.csv:8: anniversary_date_iso: Invalid date; use mm/dd/yy\n"
              "book.csv:10: name: the same as on line 9\n"
              "mdimport: book.csv: 8 rows refused; nothing stored\n");
}

// As a phone writes its contacts: version 3.0, folded lines, groups, several numbers with
// one preferred, escapes, a birthday without a year; and a 4.0 card with a tel: URI.
constexpr std::string_view phone_cards =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "PRODID:-//Phone//Contacts//EN\r\n"
    "N:Smith;John;;;\r\n"
    "FN:John Smith\r\n"
    "item1.ADR;TYPE=HOME;TYPE=pref:;;12 Main St;Springfield;IL;62701;USA\r\n"
    "item1.X-ABLabel:_$!<Home>!$_\r\n"
    "TEL;TYPE=WORK;TYPE=VOICE:(555) 999-0000\r\n"
    "TEL;TYPE=CELL;TYPE=pref;TYPE=VOICE:+1 555-123-4567\r\n"
    "BDAY;VALUE=date:1986-07-03\r\n"
    "NOTE:Likes tea\\, not coffee\\nand cake; call af\r\n"
    " ter 6\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n"
    " /2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8U\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Ann Lee\r\n"
    "TEL;VALUE=uri;TYPE=home:tel:555-7654\r\n"
    "BDAY:--0412\r\n"
    "ANNIVERSARY:20010615\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:Nakamura;Kenji;;;\r\n"
    "END:VCARD\r\n";

TEST_F(AddressImport, APhonesVcards) {
    input("contacts.vcf", phone_cards);
    const Ran r = import({"addresses", "contacts.vcf"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each card counts as one row.
    EXPECT_EQ(r.out, "contacts.vcf: 3 rows stored\n");
    // The preferred cell number is taken although the work number comes first, and its +1 is
    // dropped. In the note the escaped line end becomes a comma and a space, and the folded "af"
    // and "ter" join as "after". Ann Lee's seven digits leave the area code blank, and --0412
    // gives month 04 and day 12 with no year. The last card has no FN, so its name is put together
    // from N, given name first.
    EXPECT_EQ(file("adr00.dat"),
              concat(address({"John Smith", "12 Main St", "Springfield", "IL", "62701", "555",
                              "123", "4567", "07", "03", "86", "", "", "",
                              "Likes tea, not coffee, and cake; call after 6"}),
                     address({"Ann Lee", "", "", "", "", "", "555", "7654", "04", "12", "", "06",
                              "15", "01"}),
                     address({"Kenji Nakamura"})));
}

TEST_F(AddressImport, VcardRefusals) {
    input("bad.vcf",
          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Far Away\r\nTEL:+44 20 7946 0958\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:When\r\nBDAY:circa 1950\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A name longer than the thirty places\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xE2\x98\x83 Snow\r\nEND:VCARD\r\n");
    const Ran r = import({"addresses", "bad.vcf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "bad.vcf:1: phone: TEL +44 20 7946 0958 is no 7 or 10 digit number\n"
              "bad.vcf:6: birth_date: BDAY circa 1950 is no date\n"
              "bad.vcf:11: name: longer than its 30 characters (36)\n"
              "bad.vcf:15: name: U+2603 has no code page 437 form\n"
              "mdimport: bad.vcf: 4 rows refused; nothing stored\n");
    // The card is never closed, so the whole file is refused: the summary gives no count of rows.
    input("cut.vcf", "BEGIN:VCARD\r\nFN:Cut\r\n");
    EXPECT_EQ(import({"addresses", "cut.vcf"}).err,
              "cut.vcf:2: the file ends inside the card that starts on line 1\n"
              "mdimport: cut.vcf: nothing stored\n");
    // The same cut file is used, yet the message is about the kind: a vCard file is turned away
    // for inventory before its broken card is reported.
    EXPECT_EQ(import({"inventory", "cut.vcf"}).err,
              "mdimport: cut.vcf: a vCard file holds addresses, not inventory\n");
}

}  // namespace
}  // namespace md::importing::test

namespace md::importing::test {
namespace {

// A recipe as the meal program stores it: header fields, then lines of quantity, measure,
// prepare, ingredient and preparation.
std::string recipe_record(std::initializer_list<std::string_view> header,
                          std::initializer_list<std::initializer_list<std::string_view>> lines) {
    meal::Record r;
    // Fields the caller does not give keep what the reset puts in them.
    recipe::reset_record(meal::layout, r);
    std::size_t i = 0;
    for (std::string_view h : header) {
        // Header strings are matched to fields by position, so a field to be left blank needs an
        // empty string to hold its place, and there must be no more strings than header_fields has
        // entries.
        const recipe::RecipeField& f = meal::header_fields[i++];
        put_text(r, TextField{f.offset, f.width}, h);
    }
    std::size_t line = 0;
    for (const auto& fields : lines) {
        std::size_t k = 0;
        for (std::string_view v : fields) {
            const recipe::RecipeField& f = meal::line_fields[k++];
            // A line field's offset counts from the start of its own line. The third line has
            // index 2, so its fields lie two line_size steps past lines_offset.
            put_text(r,
                     TextField{meal::layout.lines_offset + line * meal::layout.line_size + f.offset,
                               f.width},
                     v);
        }
        // An empty inner list writes nothing but still moves on one line, which is how a test
        // leaves a gap between lines.
        ++line;
    }
    // The raw bytes are returned so that they can be compared with the contents of a data file.
    return exporting::test::bytes_of(r);
}

class RecipeImport : public ImportFixture {};

TEST_F(RecipeImport, LinesGoToTheirNumberedPlaces) {
    input("book.csv",
          "name,serves,line1_quantity,line1_measure,line1_ingredient,line3_quantity,line3_measure,"
          "line3_ingredient,line3_preparation\r\n"
          "Pancakes,4,2,cup,flour,1 1/2,tsp,salt,\"Mix well, then rest\"\r\n");
    const Ran r = import({"recipes", "book.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("rcp00.dat"),
              recipe_record({"Pancakes", "", "", "4"},
                            {{"2", "cup", "", "flour", ""},
                             {},
                             {"1 1/2", "tsp", "", "salt", "Mix well, then rest"}}));
    // One recipe stored means an index of exactly one entry.
    EXPECT_EQ(file("rcp00.idx").size(), meal::index_layout.entry_size);
}

TEST_F(RecipeImport, TheRecipeFormsChecks) {
    // The first row breaks three rules at once. The last has a preparation of 37 characters, one
    // more than its field holds.
    input("book.csv",
          "name,serves,line1_quantity,line1_measure,line24_preparation\r\n"
          "Bad,x,7/8/9,furlong,\r\n"
          ",,,,\r\n"
          "Long,,,," +
              std::string(37, 'p') + "\r\n");
    const Ran r = import({"recipes", "book.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "book.csv:2: serves: Enter number served\n"
              "book.csv:2: line1_quantity: Enter quantity - n..n (n/n)\n"
              "book.csv:2: line1_measure: Unknown measure - reenter\n"
              "book.csv:3: name: Enter recipe name\n"
              "book.csv:4: line24_preparation: longer than its 36 characters (37)\n"
              "mdimport: book.csv: 3 rows refused; nothing stored\n");
}

}  // namespace
}  // namespace md::importing::test

namespace md::importing::test {
namespace {

// The numbers the programs refuse: the 100,000th transaction of a vehicle and the 65,536th
// address (whose record number no longer fits the index's 16 bits).
TEST_F(ImportFixture, TheLastNumbersThatFitAndTheFirstThatDoNot) {
    put("veh00.dat", vehicle("01", "1984", "Ford", "Escort"));
    std::string log;
    // Every copy carries the number 1, so the next number has to come from how many records the
    // file holds. Taken from the last record it would be 2, and nothing would be refused.
    const std::string one = transaction({1, "07/03/86", "3", "", "", "1.00", "", ""});
    for (int n = 1; n <= 99998; ++n)
        log += one;
    put("aut01.dat", log);
    input("log.csv", "date,type\r\n7/3/86,3\r\n7/4/86,3\r\n");
    EXPECT_EQ(import({"transactions", "log.csv", "--vehicle", "01"}).err,
              "log.csv:3: number: Transaction file is full (99999 transactions)\n"
              "mdimport: log.csv: 1 row refused; nothing stored\n");

    std::string book;
    // With 65,534 on file, "Last One" becomes record 65,535, the largest number 16 bits can hold,
    // and "One Too Many" is refused. The number in each name keeps the names different, so none is
    // a duplicate.
    for (int n = 1; n <= 65534; ++n)
        book += address({"Person " + std::to_string(n)});
    put("adr00.dat", book);
    input("book.csv", "name\r\nLast One\r\nOne Too Many\r\n");
    EXPECT_EQ(import({"addresses", "book.csv"}).err,
              "book.csv:3: name: Name & address file full; no more names can be added\n"
              "mdimport: book.csv: 1 row refused; nothing stored\n");
}

}  // namespace
}  // namespace md::importing::test
