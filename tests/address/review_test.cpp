// VIEW NAME & ADDRESS INFORMATION and PRINT NAME & ADDRESS LIST through key scripts: ALL
// and the name search, the Esc rules, failures, and the printed address list byte for byte
// (the NUL-separated lines as the frame sends them, and the pages the printer receives).
#include <gtest/gtest.h>

#include <cstdlib>

#include "address/state.h"
#include "address/tables.h"
#include "btree/btree.h"
#include "platform/files.h"
#include "tests/address/session.h"

namespace md::address {
namespace {

using namespace test;

// ---- VIEW ----

// The names shown at each "Press <return> to continue" between two marks.
std::vector<std::string> shown_names(const Session& s, std::size_t from, std::size_t to) {
    std::vector<std::string> names;
    for (std::size_t i = from; i < to; ++i) {
        const Screen& screen = s.at(i);
        if (screen.text(24, 0, 26) != "Press <return> to continue") continue;
        EXPECT_EQ(screen.row(), 9);
        EXPECT_EQ(screen.col(), 12);
        std::string name = screen.text(9, 12, 30);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

// The record numbers 1 to 5 follow this order, which is not name order, so a walk by number would
// be noticed. The deleted ADAMS, SMITH stands before a live one of the same name: showing the
// deleted record too would list the name twice.
const std::string five_people = person("SMITH, JOHN") + person("JONES", {{field_city, "RENO"}}) +
                                deleted(person("ADAMS, SMITH")) + person("SMITHSON, ANN") +
                                person("ADAMS, SMITH");

// The keys go from the main menu to the bar, take the highlighted VIEW with Enter, answer the
// prompt and give one Enter for each of the four live records. With "all" typed, first is 6 and
// back is 10; with "Allen" they are 8 and 12.
TEST(AddressView, AllShowsEveryLiveRecordInNameOrderThenTheBar) {
    // Neither case nor text after the three letters matters: Allen must list the four people too,
    // though none of their names contains it.
    for (std::string_view typed : {"all", "ALL", "Allen"}) {
        SCOPED_TRACE(typed);
        Session s;
        s.records(five_people);
        s.key('v');
        const std::size_t bar = s.mark();
        s.key(enter);
        const std::size_t prompt = s.mark();
        s.type(typed);
        s.key(enter);
        const std::size_t first = s.mark();
        for (int i = 0; i < 4; ++i)
            s.key(enter);
        const std::size_t back = s.mark();
        s.key('r');
        s.key('r');
        s.run();

        const Screen& b = s.at(bar);
        EXPECT_EQ(b.text(3, 22, 37), "   N A M E   A N D   A D D R E S S   ");
        EXPECT_EQ(b.text(4, 22, 37), " I N F O R M A T I O N   R E V I E W ");
        EXPECT_EQ(b.text(6, 26, 22), "       VIEW    RETURN ");
        // The checked text starts at column 26 with seven blanks, so VIEW is the highlighted run
        // 33-36; RETURN stands at 41-46.
        EXPECT_EQ(md::test::attribute_runs(b, 6), "0-32:7 33-36:112 37-79:7");
        EXPECT_EQ(b.text(24, 0, 22), "Press <return> to view");
        EXPECT_EQ(s.at(prompt).text(24, 0, 44), "Enter partial or full name to review or ALL ");
        EXPECT_EQ(
            shown_names(s, first, back),
            (std::vector<std::string>{"ADAMS, SMITH", "JONES", "SMITH, JOHN", "SMITHSON, ANN"}));
        // JONES has a city and SMITH, JOHN after it has none, so the field must be blanked between
        // records and not keep RENO.
        EXPECT_EQ(s.at(first + 1).text(13, 12, 20), "RENO" + std::string(16, ' '));
        EXPECT_EQ(s.at(first + 2).text(13, 12, 20), std::string(20, ' '));
        EXPECT_EQ(md::test::attribute_runs(s.at(back), 6), "0-32:7 33-36:112 37-79:7");
    }
}

// SMITH is found anywhere in a name, so it brings ADAMS, SMITH and SMITHSON, ANN beside SMITH,
// JOHN. Three Enters use up the matches and the prompt returns; a search without a match returns
// to it at once. Esc leaves the screen altogether, so a single r then ends the program.
TEST(AddressView, ANameSearchAsksAgainAndEscEndsTheScreen) {
    Session s;
    s.records(five_people);
    s.key('v');
    s.key('v');
    s.type("SMITH");
    s.key(enter);
    const std::size_t first = s.mark();
    s.key(enter);
    s.key(enter);
    s.key(enter);
    const std::size_t again = s.mark();
    s.type("Smith");  // every name is in capitals: nothing, no message
    s.key(enter);
    const std::size_t nothing = s.mark();
    s.type("SMITH");
    s.key(enter);
    const std::size_t esc_at = s.mark();
    s.key(enter);
    s.key(esc);  // on the second of three: the main menu comes back
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();

    EXPECT_EQ(shown_names(s, first, again),
              (std::vector<std::string>{"ADAMS, SMITH", "SMITH, JOHN", "SMITHSON, ANN"}));
    EXPECT_EQ(s.at(again).text(24, 0, 43), "Enter partial or full name to review or ALL");
    EXPECT_EQ(s.at(again).text(9, 12, 30), std::string(30, ' '));
    EXPECT_EQ(s.at(nothing).text(24, 0, 43), "Enter partial or full name to review or ALL");
    EXPECT_EQ(s.at(nothing).text(24, 44, 36), std::string(36, ' '));
    // The screen on which Esc was read counts too, so these two keys give two names and the third
    // match is missing.
    EXPECT_EQ(shown_names(s, esc_at, menu),
              (std::vector<std::string>{"ADAMS, SMITH", "SMITH, JOHN"}));
    EXPECT_EQ(s.at(menu).text(9, 24, 31), "VIEW NAME & ADDRESS INFORMATION");
    EXPECT_EQ(s.at(menu).at(9, 24).attr, attr_reverse);
}

// Two ways out are tried in one run. Esc in the walk of ALL goes to the bar with RETURN
// highlighted, so a left arrow is needed to get back to VIEW. The failed read in a name search
// shows its message, and the Enter after it leads to the main menu, where one r is enough.
TEST(AddressView, EscDuringAllBringsTheBarWithReturnAndAFailureShowsTheAccessMessage) {
    Session s;
    s.records(five_people);
    s.key('v');
    s.key('v');
    s.type("ALL");
    s.key(enter);
    s.key(esc);
    const std::size_t bar = s.mark();
    s.key(key::left);  // VIEW again
    s.key(enter);
    s.type("JONES");
    s.key(enter);
    const std::size_t failed = s.mark();
    s.key(enter);
    const std::size_t menu = s.mark();
    s.key('r');
    int reads = 0;
    // The order of the conditions matters: ++reads comes last, so other operations and reads of
    // other files are not counted. The hook refers to the local count, which must therefore live
    // until run has removed the hook.
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        // The record file's reads: the index built at open reads it once, the walk of ALL
        // once per record shown; the JONES record then fails.
        return op == FileOp::read && name == "b:adr00.dat" && ++reads == 3;
    });
    s.run();

    EXPECT_EQ(md::test::attribute_runs(s.at(bar), 6), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(s.at(failed).text(24, 0, 49), "Unable to access name & addr file: Press <return>");
    EXPECT_EQ(md::test::attribute_runs(s.at(failed), 6), "0-40:7 41-46:112 47-79:7");
    EXPECT_EQ(s.at(menu).text(9, 24, 31), "VIEW NAME & ADDRESS INFORMATION");
}

// Here the index fails and not the record file. The Enter after the message leads back to the bar,
// not to the main menu as after the failed name search, hence the two r keys at the end.
TEST(AddressView, ADamagedIndexGivesTheAccessMessage) {
    Session s;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("P" + std::to_string(10 + i));
    // The Session has to exist before this call, since the index is created by its name on drive
    // b, which is a folder of the session.
    const std::string records = indexed_people("b:adr00.idx", names);
    s.records(records);
    // The first leaf in the file loses its node kind: the root still reads.
    std::string idx = TempDrives::read(s.index_path);
    ASSERT_GT(idx.size(), 3u * 512);
    ASSERT_EQ(idx[512 + 511], 'Y');
    idx[512 + 511] = 'Q';
    // The damaged index must be in place before run: without an index file the open would build a
    // new one from the records and the damage would be gone.
    TempDrives::write(s.index_path, idx);
    s.key('v');
    s.key('v');
    s.type("ALL");
    s.key(enter);
    const std::size_t failed = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(failed).text(24, 0, 49), "Unable to access name & addr file: Press <return>");
    EXPECT_EQ(md::test::attribute_runs(s.at(failed), 6), "0-40:7 41-46:112 47-79:7");
}

// ---- the address list ----

// The lines the frame sends, as they are sent (NUL bytes included).
struct Recorder : LineSink {
    std::vector<std::string> lines;
    // The view carries its length, so NUL bytes inside a line are kept.
    void line(std::string_view bytes) override { lines.emplace_back(bytes); }
    void heading_gap() override { lines.emplace_back(); }
    void fill_page(int n) override {
        // Here n is the number of lines already on the page: 12 adds 54 empty ones, and 66 or more
        // adds none.
        for (; n < 66; ++n)
            lines.emplace_back();
    }
    void end_run() override {}
};

// Built from a count and a character, because a string made from a literal would end at its first
// NUL and be empty.
const std::string nul(1, '\0');
// NUL bytes take no column on the paper, so columns are looked up in a line without them.
std::string plain(std::string s) {
    std::erase(s, '\0');
    return s;
}

TEST(AddressList, HeadingAndBlockAreTheTemplatesOfTheirByteCounts) {
    Recorder sink;
    PageFrame frame(sink, address_list_policy, address_list_heading);
    frame.start_run(Date{1986, 3, 3});
    Record r;
    const std::string p = person("JOHN SMITH", {{field_address, "12 ELM ST"},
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
                                                {field_comments, "FRIEND"}});
    std::copy(p.begin(), p.end(), r.begin());
    frame.block([&](PageFrame& f) { address_block(f, r); });
    frame.finish();

    // The heading and the block take six lines each, and 54 empty ones complete the page.
    ASSERT_EQ(sink.lines.size(), 66u);
    const std::vector<std::string> expected = {
        "DATE: " + nul + " 3-03-86" + nul + std::string(16, ' ') + nul +
            "M E R I D A L E              " + nul + "        PAGE" + nul + "  1" + nul + " ",
        "",
        nul + std::string(22, ' ') + nul + "N A M E   A N D   A D D R E S S" + nul + nul + "   ",
        "",
        std::string(21, ' ') + nul + "I N F O R M A T I O N   P R I N T" + nul + "  ",
        "",
        "     NAME " + nul + name30("JOHN SMITH"),
        "  ADDRESS " + nul + name30("12 ELM ST"),
        "     CITY " + nul + "BOSTON" + std::string(14, ' ') + "    STATE " + nul + "MA" +
            std::string(13, ' ') + "    ZIP " + nul + "02139",
        "    PHONE (" + nul + "617) " + nul + "555-" + nul + "1234      BIRTHDATE " + nul + "07/" +
            nul + "04/" + nul + "47   ANNIVERSARY " + nul + "06/" + nul + "15/" + nul + "70",
        " COMMENTS " + nul + "FRIEND" + std::string(54, ' '),
        "",
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sink.lines[i], expected[i]) << "line " << i + 1;
    // The sizes count the NUL bytes: the first line has 75 printed characters and 6 NULs, which
    // makes 81, and the phone line has 71 and 9, which makes 80.
    const std::size_t sizes[] = {81, 0, 60, 0, 58, 0, 41, 41, 71, 80, 71, 0};
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(sink.lines[i].size(), sizes[i]) << "line " << i + 1;
    // On paper: the suite title at columns 30-44, PAGE at 67-70, the birth date at 40-47.
    EXPECT_EQ(plain(sink.lines[0]).find("M E R I D A L E"), 30u);
    EXPECT_EQ(plain(sink.lines[0]).find("PAGE"), 67u);
    EXPECT_EQ(plain(sink.lines[2]).find("N A M E"), 22u);
    EXPECT_EQ(plain(sink.lines[4]).find("I N F O"), 21u);
    EXPECT_EQ(plain(sink.lines[9]).find("07/04/47"), 40u);
    EXPECT_EQ(plain(sink.lines[9]).find("06/15/70"), 63u);
    EXPECT_EQ(plain(sink.lines[8]).find("02139"), 63u);
    for (std::size_t i = 12; i < 66; ++i)
        EXPECT_EQ(sink.lines[i], "");
}

// The printer as a file for the life of the test.
struct PrinterFile {
    std::filesystem::path path;
    // The file lies in the session's temporary folder, so the Session must be declared first and
    // still live when lines is called. The variable must be set before run.
    explicit PrinterFile(const Session& s) : path(s.drives.root() / "printer.txt") {
        ::setenv("MERIDALE_PRINTER", path.c_str(), 1);
    }
    ~PrinterFile() { ::unsetenv("MERIDALE_PRINTER"); }
    // Splits at each CR LF. For A, CR LF, B, CR LF it returns A and B, and start ends at 6, the
    // size; text after the last CR LF would leave start short of the size and fail the check.
    std::vector<std::string> lines() const {
        std::string all = TempDrives::read(path);
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.push_back(all.substr(start, end - start));
        EXPECT_EQ(start, all.size()) << "output ends inside a line";
        return out;
    }
};

// The names printed on NAME lines, and the page numbers of the headings, in order.
std::vector<std::string> printed(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.starts_with("     NAME ")) {
            std::string name = l.substr(10);
            name.erase(name.find_last_not_of(' ') + 1);
            out.push_back(name);
        } else if (l.starts_with("DATE: ")) {
            // PAGE stands at columns 67-70, so its number is the three columns from 71, blanks
            // included: the first heading gives "page  1".
            out.push_back("page" + l.substr(71, 3));
        }
    }
    return out;
}

std::string people(int n, int deleted_one = -1) {
    // Numbering from 10 gives two digits to each of up to 90 people, which keeps name order and
    // record order the same. The default -1 equals no i, so nobody is deleted.
    std::string all;
    for (int i = 0; i < n; ++i) {
        std::string p = person("P" + std::to_string(10 + i));
        all += i == deleted_one ? deleted(p) : p;
    }
    return all;
}

void print_all(Session& s, std::string_view typed = "ALL") {
    // The first p opens the print screen from the main menu and the second takes PRINT on its bar.
    // After the run ALL ends on the bar, while a name search ends on the prompt again.
    s.key('p');
    s.key('p');
    s.type(typed);
    s.key(enter);
}

TEST(AddressPrint, AllPrintsNineBlocksAPageInNameOrder) {
    Session s;
    PrinterFile printer(s);
    s.records(people(11, 3));  // ten live records
    print_all(s);
    const std::size_t bar = s.mark();
    s.key('r');
    s.key('r');
    s.run();

    const auto lines = printer.lines();
    // Six heading lines and nine blocks of six make 60, and six blank lines fill the page to 66.
    // The tenth live person therefore starts a second page, with the heading at 66-71 and the
    // block at 72-77.
    ASSERT_EQ(lines.size(), 132u);
    EXPECT_EQ(printed(lines),
              (std::vector<std::string>{"page  1", "P10", "P11", "P12", "P14", "P15", "P16", "P17",
                                        "P18", "P19", "page  2", "P20"}));
    EXPECT_EQ(lines[0], "DATE:  7-03-86" + std::string(16, ' ') + "M E R I D A L E" +
                            std::string(22, ' ') + "PAGE  1 ");
    EXPECT_EQ(lines[2], std::string(22, ' ') + "N A M E   A N D   A D D R E S S   ");
    for (int i = 60; i < 66; ++i)
        EXPECT_EQ(lines[i], "") << i;
    for (int i = 78; i < 132; ++i)
        EXPECT_EQ(lines[i], "") << i;
    EXPECT_EQ(lines[66].substr(67), "PAGE  2 ");
    // Back on the bar with PRINT highlighted.
    EXPECT_EQ(md::test::attribute_runs(s.at(bar), 6), "0-32:7 33-37:112 38-79:7");
}

// While a run prints, the screen is shown at the rate the console allows: with a clock that
// moves 50 ms at every look, each record appears under "Printing in process " as it is
// printed. The screen the run ends on is the same as without presents between.
TEST(AddressPrint, EachRecordIsShownAsItIsPrinted) {
    std::vector<Screen> ends;
    // A clock that stands still never makes a second present due, so in that pass P10 alone is
    // seen, yet the three records must still be printed.
    for (const auto tick : {std::chrono::milliseconds(50), std::chrono::milliseconds(0)}) {
        Session s;
        PrinterFile printer(s);
        s.records(people(3));
        s.sc.device.set_tick(tick);
        print_all(s);
        s.key('r');
        s.key('r');
        s.run();
        std::vector<std::string> shown;
        for (const Screen& screen : s.sc.device.presents())
            if (screen.text(24, 0, 20) == "Printing in process ")
                shown.push_back(screen.text(9, 12, 3));
        if (tick.count() > 0)
            EXPECT_EQ(shown, (std::vector<std::string>{"P10", "P11", "P12"}));
        else
            EXPECT_EQ(shown, (std::vector<std::string>{"P10"})) << "the start of the run";
        EXPECT_EQ(printed(printer.lines()),
                  (std::vector<std::string>{"page  1", "P10", "P11", "P12"}));
        // A copy is kept, because the session and its snapshots are gone at the end of the pass.
        ends.push_back(s.last());
    }
    EXPECT_EQ(md::test::render(ends[0]), md::test::render(ends[1]));
}

TEST(AddressPrint, AFullLastPageIsNotFollowedByABlankOne) {
    Session s;
    PrinterFile printer(s);
    s.records(people(9));
    print_all(s);
    s.key('r');
    s.key('r');
    s.run();
    // A new heading has to wait for a tenth block; one sent as soon as the ninth filled the page
    // would make 132 lines.
    EXPECT_EQ(printer.lines().size(), 66u);
}

// Each answered prompt starts again at page 1 and completes its own page. Both runs end up in one
// file, so opening the printer a second time must not drop what is already there.
TEST(AddressPrint, EachPromptIsARunOfItsOwnAndNothingPrintsNothing) {
    Session s;
    PrinterFile printer(s);
    s.records(people(3) + deleted(person("GONE")));
    print_all(s, "P11");
    const std::size_t again = s.mark();
    s.type("P12");
    s.key(enter);
    s.type("GONE");  // no live match: the printer is not even opened
    s.key(enter);
    s.key(enter);  // empty: the bar
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(again).text(24, 0, 42), "Enter partial or full name to print or ALL");
    const auto lines = printer.lines();
    ASSERT_EQ(lines.size(), 132u);
    EXPECT_EQ(printed(lines), (std::vector<std::string>{"page  1", "P11", "page  1", "P12"}));
}

TEST(AddressPrint, EscTypedWhilePrintingStopsAfterThatRecord) {
    Session s;
    PrinterFile printer(s);
    s.records(people(5));
    print_all(s);
    // The markers answer the look for a typed key that follows each record. P11 is already printed
    // when Esc is read, so it stays on the page and P12 is not begun.
    s.key(md::test::no_key_yet);  // after the first record nothing was typed
    s.key(md::test::key_typed);   // during the second, Esc
    s.key(esc);
    // Nine entries are in the script so far: p, p, A, L, L, Enter, two markers and Esc. Seven of
    // them are key reads, so the bar is snapshot 7.
    const std::size_t bar = s.mark() - 2;  // the two markers are no key reads
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(printed(printer.lines()), (std::vector<std::string>{"page  1", "P10", "P11"}));
    EXPECT_EQ(printer.lines().size(), 66u);  // the page is still completed
    EXPECT_EQ(md::test::attribute_runs(s.at(bar), 6), "0-40:7 41-46:112 47-79:7");
}

TEST(AddressPrint, PrinterFailuresAreShown) {
    struct Case {
        const char* what;
        FileOp op;
        std::string_view message;
    };
    for (const Case& c : {Case{"open", FileOp::open, "Unable to access name & addr file"},
                          Case{"write", FileOp::write, "Unable to close name & addr file"}}) {
        SCOPED_TRACE(c.what);
        Session s;
        PrinterFile printer(s);
        s.records(people(2));
        print_all(s);
        const std::size_t failed = s.mark();
        s.key(enter);
        s.key('r');
        s.key('r');
        // The hook sees the printer under the name prn and not under the path from the
        // environment. A failed open gives the access message, a failed write the one about
        // closing.
        set_file_fault_hook(
            [&](FileOp op, std::string_view name) { return op == c.op && name == "prn"; });
        s.run();
        EXPECT_EQ(s.at(failed).text(24, 0, c.message.size()), c.message);
        EXPECT_EQ(md::test::attribute_runs(s.at(failed), 6), "0-40:7 41-46:112 47-79:7");
    }
}

// A printer that names a folder that does not exist: the program's message stays, and what
// failed stands beside it.
TEST(AddressPrint, APrinterThatCannotBeOpenedSaysWhy) {
    // PrinterFile would name a file in a folder that exists, so the variable is set and cleared by
    // hand here.
    Session s;
    s.records(people(2));
    ::setenv("MERIDALE_PRINTER", (s.drives.root() / "no-such-dir" / "p.txt").c_str(), 1);
    print_all(s);
    const std::size_t failed = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();
    ::unsetenv("MERIDALE_PRINTER");
    const Screen& shown = s.at(failed);
    // The program's message takes columns 0-48, one blank follows, the 23 characters of the reason
    // take 50-72, and seven blanks fill the line to 80.
    EXPECT_EQ(shown.line(24),
              "Unable to access name & addr file: Press <return> Printer: no such folder       ");
    EXPECT_EQ(md::test::attribute_runs(shown, 24), "0-48:112 49-49:7 50-72:112 73-79:7");
    EXPECT_EQ(md::test::attribute_runs(shown, 6), "0-40:7 41-46:112 47-79:7");
}

}  // namespace
}  // namespace md::address
