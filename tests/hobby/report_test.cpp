// The five hobby reports through the report screen: the order each one prints its entries in
// (equal keys newest first), pages of five entries of ten lines byte for byte, the totals in
// cents, the period, the temporary index's life, and a printer that fails.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/hobby/session.h"

namespace md::hobby {
namespace {

using test::enter;
using test::Entry;
using test::entry;
using test::esc;
using test::Session;

const std::string one_hobby = test::hobby({.number = "01", .name = "Coins", .owner = "Pat Smith"});

// A 79-character line with texts at columns, then CR LF.
std::string line(std::initializer_list<std::pair<std::size_t, std::string_view>> texts) {
    std::string out(79, ' ');
    // Replacing as many characters as the text has keeps the line at 79, provided the text ends
    // within it.
    for (const auto& [column, text] : texts)
        out.replace(column, text.size(), text);
    return out + "\r\n";
}
const std::string blank = "\r\n";

// Brings a session to the report screen for one hobby. Files and keys are laid down first, run()
// then plays the whole script, and screens, printer text and files are looked at after it.
struct Reports : Session {
    explicit Reports(const std::string& entries) {
        put("lst00.dat", one_hobby);
        put("ent01.dat", entries);
        // A hobby must be active before 'p', or the main menu answers with its select message and
        // the keys that follow go astray.
        select_hobby();
        key('p');
    }
    // DATES with every part given (MMDDYY each), or all left blank.
    void dates(std::string_view start = "", std::string_view end = "") {
        key('d');
        for (std::string_view date : {start, end}) {
            // A typed date needs no Enter because two digits fill a part and move on to the next.
            // A blank date needs one Enter for each of its month, day and year.
            if (date.empty()) {
                keys_of({enter, enter, enter});
            } else {
                type(date);
            }
        }
    }
    // SELECT the report by its letter and PRINT it; the screen is left.
    void print(char letter) {
        // Choosing the letter already builds the temporary index; the last 'p' prints from it and
        // deletes it.
        key('s');
        key(letter);
        key('p');
    }
    // PRINT has gone back to the hobby menu by now, so this 'r' ends the program. A test that
    // stays on the report screen needs one more 'r' first.
    void end() { key('r'); }

    std::vector<std::string> printed_lines() const {
        std::vector<std::string> lines;
        const std::string all = printed();
        std::size_t at = 0;
        // Stepping past each CR LF means the last one adds no empty item, so a page of 66 lines
        // gives 66 strings.
        while (at < all.size()) {
            const std::size_t crlf = all.find("\r\n", at);
            lines.push_back(all.substr(at, crlf - at));
            at = crlf + 2;
        }
        return lines;
    }
    // The entry numbers in the order they were printed.
    std::vector<int> printed_order() const {
        std::vector<int> numbers;
        // The label fills columns 3 to 18 and the eight digits columns 19 to 26. The size test
        // keeps both reads inside the line and passes over the empty ones.
        for (const std::string& l : printed_lines())
            if (l.size() > 27 && l.compare(3, 16, "HOBBY ENTRY NO: ") == 0)
                numbers.push_back(std::stoi(l.substr(19, 8)));
        return numbers;
    }
};

TEST(HobbyReports, OneEntryOnAFullPageByteForByte) {
    // The cost "12." has no cents on purpose: the entry line must print it as stored, while the
    // total must turn it into "$12.00".
    Reports r(entry({.number = 1,
                     .description = "Silver dollar",
                     .classification = "Old coins",
                     .item_date = "070476",
                     .characteristics = "Mint",
                     .location = "Box A",
                     .purchase_date = "010280",
                     .purchased_from = "Coin shop",
                     .purchase_cost = "12.",
                     .valuation_date = "120185",
                     .valuation_amount = "1250.05",
                     .comments = "Keep"}));
    const std::size_t screen = r.mark();
    r.dates();
    r.print('i');
    r.end();
    r.run();
    const Screen& scr = r.at(screen);
    EXPECT_EQ(scr.text(3, 27, 25), "R E P O R T     P R I N T");
    EXPECT_EQ(scr.text(2, 19, 43), "H O B B I E S   R E C O R D   K E E P I N G");
    EXPECT_EQ(scr.text(5, 15, 5), "Coins");
    EXPECT_EQ(scr.text(24, 0, 38), "Press <return> to set reporting period");

    // The heading takes six lines. Its date has a blank before a one-digit month, 7-03-86, whereas
    // entry dates keep their zeros, 07/04/76.
    std::string page =
        line({{0, "DATE:  7-03-86"}, {29, "M E R I D A L E"}, {58, "       PAGE: 001"}}) + blank +
        line({{17, "H O B B Y   I T E M   D A T E   R E P O R T"}}) + blank +
        line({{3, "Coins"}, {45, "Pat Smith"}}) + blank;
    // From here to the blank after COMMENTS is one entry's ten lines, the number that fixes how
    // many fit on a page.
    page += line({{3, "HOBBY ENTRY NO: 00000001"}, {35, "ITEM DATE: 07/04/76"}}) + blank;
    page += line({{6, "DESCRIPTION: Silver dollar"}});
    page += line({{3, "CLASSIFICATION: Old coins"}});
    page += line({{2, "CHARACTERISTICS: Mint"}});
    page += line({{9, "LOCATION: Box A"}});
    page += line({{4, "PURCHASE DATE: 01/02/80"}, {28, "Coin shop"}, {66, "12."}});
    page += line({{3, "VALUATION DATE: 12/01/85"}, {62, "1250.05"}});
    page += line({{9, "COMMENTS: Keep"}}) + blank;
    // 12. counts as twelve dollars.
    page += line({{37, "TOTAL PURCHASE COST: "}, {63, "$12.00"}});
    // Amounts and totals all end at column 68: "$1250.05" starts at 61, "$12.00" at 63, and "12."
    // in the entry at 66.
    page += line({{34, "TOTAL VALUATION AMOUNT: "}, {61, "$1250.05"}});
    // Heading 6, entry 10 and totals 2 make 18 lines, so 48 blank ones fill the page to 66.
    for (int n = 18; n < 66; ++n)
        page += blank;
    EXPECT_EQ(r.printed(), page);
    EXPECT_FALSE(std::filesystem::exists(r.path("ent01.idx"))) << "deleted after PRINT";
}

TEST(HobbyReports, EachReportInItsOrderWithEqualKeysNewestFirst) {
    // Entries 1 and 4 share a location and a purchase date, which gives two reports a tie to
    // settle. The deleted entry has the same item date as entry 2; if it were printed, a 0 would
    // turn up in the order.
    const std::string entries = entry({.number = 1,
                                       .classification = "Coin",
                                       .item_date = "063086",
                                       .characteristics = "zzzz",
                                       .location = "Box B",
                                       .purchase_date = "010186",
                                       .valuation_date = "121585"}) +
                                entry({.number = 2,
                                       .classification = "Coin",
                                       .item_date = "010186",
                                       .location = "Box A",
                                       .purchase_date = "123185",
                                       .valuation_date = "011586"}) +
                                entry({.number = 0, .item_date = "010186"}) +  // deleted
                                entry({.number = 4,
                                       .classification = "Bill",
                                       .item_date = "120185",
                                       .location = "Box B",
                                       .purchase_date = "010186",
                                       .valuation_date = "121485"});
    // The dates are picked so that sorting the stored MMDDYY text would show. By valuation date it
    // would give 2, 4, 1, because 011586 is the lowest text; by year first it is 851214, 851215,
    // 860115, hence 4, 1, 2.
    const std::pair<char, std::vector<int>> cases[] = {
        {'i', {4, 2, 1}},  // YYMMDD
        {'c', {4, 2, 1}},  // Bill, then Coin by MMDDYY: 010186 before 063086
        {'l', {2, 4, 1}},  // equal Box B: highest number first
        {'p', {2, 4, 1}},  // 123185, then equal 010186 newest first
        {'v', {4, 1, 2}},  // valuation year, month, day
    };
    for (const auto& [letter, order] : cases) {
        SCOPED_TRACE(letter);
        // A new session for each letter starts from the same files and an empty printer.
        Reports r(entries);
        r.dates();
        r.print(letter);
        r.end();
        r.run();
        EXPECT_EQ(r.printed_order(), order);
    }
}

TEST(HobbyReports, FirstLinesAndTitlesOfEachReport) {
    const std::string one = entry({.number = 7,
                                   .classification = "Coin",
                                   .item_date = "010186",
                                   .location = "Box A",
                                   .purchase_date = "020286",
                                   .valuation_date = "030386",
                                   .valuation_amount = "0.00"});
    struct Case {
        char letter;
        std::size_t title_column;
        std::string_view title;
        std::string first;
    };
    // Each of these reports opens an entry with the field it is sorted by, then a blank line, then
    // the number. The item date report is not listed because its number line already carries the
    // sort date.
    const Case cases[] = {
        {'c', 11, "H O B B Y   C L A S S I F I C A T I O N   R E P O R T",
         line({{3, "CLASSIFICATION: Coin"}})},
        {'l', 17, "H O B B Y   L O C A T I O N   R E P O R T", line({{9, "LOCATION: Box A"}})},
        {'p', 14, "H O B B Y   P U R C H A S E   D A T E   R E P O R T",
         line({{4, "PURCHASE DATE: 02/02/86"}})},
        {'v', 13, "H O B B Y   V A L U A T I O N   D A T E   R E P O R T",
         line({{3, "VALUATION DATE: 03/03/86"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        Reports r(one);
        r.dates();
        r.print(c.letter);
        r.end();
        r.run();
        const auto lines = r.printed_lines();
        // An assertion rather than an expectation, since the lines below are reached by index.
        ASSERT_EQ(lines.size(), 66u);
        // The split removed the CR LF that line() adds, so it is put back before comparing.
        EXPECT_EQ(lines[2] + "\r\n", line({{c.title_column, c.title}}));
        EXPECT_EQ(lines[6] + "\r\n", c.first);
        EXPECT_EQ(lines[7], "");
        EXPECT_EQ(lines[8] + "\r\n",
                  line({{3, "HOBBY ENTRY NO: 00000007"}, {35, "ITEM DATE: 01/01/86"}}));
    }
}

std::string entries_numbered(int n) {
    std::string out;
    // One shared item date makes all keys equal, so the highest number prints first, and a cost of
    // 1.00 makes the total equal the count of entries.
    for (int i = 1; i <= n; ++i)
        out += entry({.number = i, .item_date = "010186", .purchase_cost = "1.00"});
    return out;
}

TEST(HobbyReports, PagesOfFiveEntriesAndNoBlankPageAfterAFullOne) {
    {
        Reports r(entries_numbered(5));
        r.dates();
        r.print('i');
        r.end();
        r.run();
        const auto lines = r.printed_lines();
        // 6 heading lines and 5 entries of 10 lines put the totals at index 56 and 57, and 8 blank
        // lines complete the page. Ending exactly on a full page must not start another one.
        ASSERT_EQ(lines.size(), 66u) << "five entries and the totals fill one page";
        EXPECT_EQ(lines[56] + "\r\n", line({{37, "TOTAL PURCHASE COST: "}, {64, "$5.00"}}));
    }
    {
        Reports r(entries_numbered(6));
        r.dates();
        r.print('i');
        r.end();
        r.run();
        const auto lines = r.printed_lines();
        ASSERT_EQ(lines.size(), 132u);
        EXPECT_EQ(lines[0].substr(58, 16), "       PAGE: 001");
        EXPECT_EQ(lines[66].substr(58, 16), "       PAGE: 002");
        // Entries 6 to 2 fill the first page, leaving entry 1 for the second. Its heading takes
        // index 66 to 71, the entry 72 to 81, and the totals follow at 82.
        EXPECT_EQ(lines[72].substr(3, 24), "HOBBY ENTRY NO: 00000001") << "newest first";
        EXPECT_EQ(lines[82] + "\r\n", line({{37, "TOTAL PURCHASE COST: "}, {64, "$6.00"}}));
        // The totals belong to the end of the report, so the first page leaves their place blank.
        for (std::size_t i = 56; i < 66; ++i)
            EXPECT_EQ(lines[i], "");
    }
}

TEST(HobbyReports, ThePeriodSelectsByYearMonthDay) {
    const std::string entries = entry({.number = 1, .item_date = "061585"}) +
                                entry({.number = 2, .item_date = "011586"}) +
                                entry({.number = 3});  // no item date
    {
        Reports r(entries);
        // As YYMMDD the period is 851201 to 860131. Entry 1 is 850615 and too early, entry 2 is
        // 860115 and inside, and entry 3 has a blank date that no set period takes in.
        r.dates("120185", "013186");
        r.print('i');
        r.end();
        r.run();
        EXPECT_EQ(r.printed_order(), std::vector<int>{2});
    }
    {
        // PRINT before DATES in a new run prints nothing at all.
        Reports r(entries);
        // The period is still all zero bytes, so no entry is selected, and then neither heading
        // nor totals may reach the printer.
        r.print('i');
        r.end();
        r.run();
        EXPECT_EQ(r.printed(), "");
    }
}

TEST(HobbyReports, PeriodPartsRefuseLettersAndStartAgainOnABackMove) {
    Reports r(entry({.number = 1, .item_date = "011586"}));
    r.key('d');
    const std::size_t form = r.mark();
    // The check runs once the second character fills the part, so no Enter is needed to be
    // refused. The cursor must go back to the month at column 18, as the mark after it shows.
    r.type("x1");  // refused: typed again
    const std::size_t again = r.mark();
    r.type("01");
    r.key(enter);  // day blank: 00
    r.type("8");
    // The move back comes after a blank day and a one-digit year were completed to 00 and 08. The
    // date is then typed in full, and 01/01/86 on the later screen shows that neither value
    // stayed.
    r.key(key::up);  // year 08, then back to the month
    r.type("01");
    r.type("01");
    r.type("86");
    const std::size_t end_date = r.mark();
    // A blank end date is filled with 99s, so the period stays open upwards and takes in 860115.
    r.keys_of({enter, enter, enter});
    r.print('i');
    r.end();
    r.run();
    EXPECT_EQ(r.at(form).text(10, 0, 24), "ENTER START DATE:   /  /");
    EXPECT_EQ(r.at(form).text(12, 0, 24), "  ENTER END DATE:   /  /");
    EXPECT_EQ(r.at(form).text(24, 0, 62),
              "Enter starting item date (MM/DD/YY) for entry record selection");
    EXPECT_GE(r.beeps(), 1);
    EXPECT_EQ(r.at(again).row(), 10);
    EXPECT_EQ(r.at(again).col(), 18);
    EXPECT_EQ(r.at(end_date).text(10, 18, 8), "01/01/86");
    EXPECT_EQ(r.at(end_date).text(24, 0, 60),
              "Enter ending item date (MM/DD/YY) for entry record selection");
    EXPECT_EQ(r.printed_order(), std::vector<int>{1});
}

TEST(HobbyReports, SelectScreenAndTheTemporaryIndex) {
    Reports r(entries_numbered(2));
    // The file is in place before the program runs. Its text is no index, so choosing a report has
    // to replace it instead of reading it.
    r.put("ent01.idx", "left over from a stopped run");
    r.key('s');
    const std::size_t menu = r.mark();
    r.key(key::down);
    // Esc after moving the highlight must choose nothing, even though another report was
    // highlighted.
    r.key(esc);  // no report: PRINT highlighted
    const std::size_t after_esc = r.mark();
    r.key('s');
    r.key('l');
    const std::size_t built = r.mark();
    // The report was chosen but never printed, so leaving the screen has to delete the index
    // itself.
    r.key('r');  // RETURN drops the index
    r.key('r');
    r.run();
    EXPECT_EQ(r.at(menu).text(8, 27, 26), "H O B B Y    R E P O R T S");
    EXPECT_EQ(r.at(menu).text(24, 0, 21), "Select desired report");
    EXPECT_EQ(r.at(menu).at(10, 30).attr, attr_reverse);
    EXPECT_EQ(r.at(menu).text(14, 30, 21), "Valuation Date Report");
    EXPECT_EQ(r.at(after_esc).at(6, 41).attr, attr_reverse);
    EXPECT_EQ(r.at(built).at(6, 41).attr, attr_reverse);
    EXPECT_FALSE(std::filesystem::exists(r.path("ent01.idx")));
}

TEST(HobbyReports, APrinterThatStopsTakingDataIsReportedAtClose) {
    Reports r(entries_numbered(1));
    r.dates();
    r.key('s');
    r.key('i');
    r.key('p');
    const std::size_t message = r.mark();
    r.key(enter);
    r.end();
    // The hook lets the printer open and fails its writes. It compares with "prn", the name the
    // program uses, and not with the path in MERIDALE_PRINTER. It is set before run(), as the keys
    // above have not been played yet.
    set_file_fault_hook(
        [](FileOp op, std::string_view name) { return op == FileOp::write && name == "prn"; });
    r.run();
    EXPECT_EQ(r.at(message).text(24, 0, 45), "Unable to open hobbies file; Press <return>: ");
    EXPECT_EQ(r.at(message).at(6, 49).attr, attr_reverse) << "RETURN highlighted";
    // A failed print must still delete the index.
    EXPECT_FALSE(std::filesystem::exists(r.path("ent01.idx")));
}

TEST(HobbyReports, APrinterThatCannotBeOpenedLeavesTheScreen) {
    // The session's constructor points the printer at a usable file, so the bad path has to be set
    // after it and before run(). The folder does not exist, so the file cannot be created. The
    // session's destructor clears the variable for the next test.
    Reports r(entries_numbered(1));
    ::setenv("MERIDALE_PRINTER", (r.drives.root() / "no-such-dir" / "p.txt").c_str(), 1);
    r.dates();
    r.key('s');
    r.key('i');
    r.key('p');
    const std::size_t message = r.mark();
    r.key(enter);
    const std::size_t menu = r.mark();
    r.end();
    r.run();
    EXPECT_EQ(r.at(message).text(24, 0, 45), "Unable to open hobbies file; Press <return>: ");
    EXPECT_EQ(r.at(message).at(6, 49).attr, attr_reverse) << "RETURN highlighted";
    // The failure ends the report screen, so the Enter that answers the message leads straight to
    // the hobby menu.
    EXPECT_EQ(r.at(menu).text(14, 27, 19), "RETURN TO MAIN MENU");
    EXPECT_FALSE(std::filesystem::exists(r.path("ent01.idx"))) << "no index is left behind";
}

TEST(HobbyReports, AnIndexThatCannotBeCreatedShowsTheWriteMessage) {
    Reports r(entries_numbered(1));
    r.key('s');
    r.key('i');
    // The message is already up after the letter, without PRINT, because the index is created when
    // the report is chosen.
    const std::size_t message = r.mark();
    r.key(enter);
    const std::size_t after = r.mark();
    // Unlike a failed print, this failure keeps the report screen, so one 'r' leaves it and end()
    // leaves the menu.
    r.key('r');
    r.end();
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::open && name.ends_with("ent01.idx");
    });
    r.run();
    EXPECT_EQ(r.at(message).text(24, 0, 46), "Unable to write hobbies file; Press <return>: ");
    EXPECT_EQ(r.at(after).at(6, 49).attr, attr_reverse);
}

}  // namespace
}  // namespace md::hobby
