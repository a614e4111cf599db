// PRINT EXPENSE REPORT through real key scripts: the period, the report a screenful at a
// time, the printer's 66-line pages byte for byte, and the printer's failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "automobile/report.h"
#include "automobile/tables.h"
#include "tests/automobile/session.h"

namespace md::automobile {
namespace {

using test::enter;
using test::esc;
using test::Session;
using test::transaction;
using test::vehicle;

// Three transactions fall in 1986 and the last in 1987, so a report for 1986 has to leave that one
// out. Gas comes to 12.00 + 14.40 = 26.40 and oil to 6.00, together 32.40; mileage runs from 100
// to 600, which makes 500 miles. The 99.00 of 1987 would show in the OTHER and total columns if
// the period were not applied.
const std::string worked = transaction({1, "01/10/86", "1", "100", "10", "12.00", "FILL"}) +
                           transaction({2, "02/10/86", "1", "400", "12", "14.40"}) +
                           transaction({3, "03/10/86", "2", "600", "5", "6.00", "OIL"}) +
                           transaction({4, "03/10/87", "3", "900", "", "99.00", "LATER"});

void start(Session& s) {
    s.put("veh00.dat", vehicle("01", "1984", "FORD", "ESCORT"));
    s.put("aut01.dat", worked);
    s.select_vehicle();
    s.key('p');
}
// Eight characters, as in 01/01/86, fill a date field and end it; a shorter date needs Enter. An
// Enter after a full date would go to whatever comes next. Once both dates are in, the highlight
// is on SCREEN, so callers choose PRINT by its letter.
void set_dates(Session& s, std::string_view from, std::string_view to) {
    s.key('d');
    s.type(from);
    if (from.size() < 8) s.key(enter);
    s.type(to);
    if (to.size() < 8) s.key(enter);
}

// Sends printer output to a file in the session's own folder for as long as the object lives. It
// must exist before run() and through it; the destructor clears the variable so that a later test
// does not inherit the path.
struct Printer {
    std::filesystem::path file;
    explicit Printer(const Session& s) : file(s.drives.root() / "printer.txt") {
        ::setenv("MERIDALE_PRINTER", file.c_str(), 1);
    }
    ~Printer() { ::unsetenv("MERIDALE_PRINTER"); }
    // Cuts the text at each CR LF, so a blank printed line comes back as an empty string. Text
    // after the last CR LF is not returned but fails the expectation, since the position then
    // falls short of the size. An empty file gives no lines and passes.
    std::vector<std::string> lines() const {
        const std::string all = md::test::TempDrives::read(file);
        std::vector<std::string> out;
        std::size_t at = 0;
        for (std::size_t end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2)
            out.push_back(all.substr(at, end - at));
        EXPECT_EQ(at, all.size()) << "every line ends in CR LF";
        return out;
    }
};

TEST(AutoReportScreen, DatesThenTheReportAScreenfulAtATime) {
    Session s;
    start(s);
    const std::size_t bar = s.mark();
    s.key('d');
    const std::size_t start_prompt = s.mark();
    s.type("13/01/86");  // refused: asked again
    const std::size_t refused = s.mark();
    s.type("01/01/86");
    const std::size_t end_prompt = s.mark();
    s.type("12/31/86");
    const std::size_t after = s.mark();
    s.key(enter);  // SCREEN
    const std::size_t page1 = s.mark();
    s.key(enter);
    const std::size_t page2 = s.mark();
    s.key(enter);
    // Enter on the last screenful goes to the main menu, not back to the report bar, which is why
    // the script has to choose 'p' again before 's'.
    const std::size_t menu = s.mark();
    // The period is kept: SCREEN again at once shows the same report.
    s.key('p');
    s.key('s');
    const std::size_t again = s.mark();
    s.key(enter);
    s.key(enter);
    s.key('r');
    s.run();

    const Screen& b = s.at(bar);
    EXPECT_EQ(b.text(3, 20, 43), "E X P E N S E     R E P O R T     P R I N T");
    EXPECT_EQ(b.text(6, 26, 29), "DATES  SCREEN  PRINT   RETURN");
    EXPECT_EQ(b.text(24, 0, 39), "Press <return> to set reporting period ");
    EXPECT_EQ(s.at(start_prompt).text(24, 0, 45), "Enter starting date for transaction selection");
    EXPECT_EQ(s.at(start_prompt).text(10, 0, 17), "Enter start date:");
    EXPECT_EQ(s.at(start_prompt).row(), 10);
    EXPECT_EQ(s.at(start_prompt).col(), 18);
    EXPECT_EQ(s.at(refused).text(24, 50, 21), "Enter date - mm/dd/yy");
    EXPECT_EQ(s.at(end_prompt).text(24, 0, 43), "Enter ending date for transaction selection");
    EXPECT_EQ(s.at(end_prompt).text(12, 0, 17), "  Enter end date:");
    EXPECT_EQ(s.at(after).at(6, 33).attr, attr_reverse) << "SCREEN comes next";

    // On screen the heading lines stand on adjoining rows, without the blank lines the printer
    // gets between them. Rows 9 to 12 are the heading, 13 to 15 the details, 16 to 18 the totals
    // with their rules, and the second page's heading follows at once on row 19.
    const Screen& p1 = s.at(page1);
    EXPECT_EQ(p1.text(9, 0, 15), "DATE:  7-03-86 ");
    EXPECT_EQ(p1.text(9, 67, 7), "PAGE  1");
    EXPECT_EQ(p1.text(10, 10, 51), "1984 FORD            ESCORT          EXPENSE REPORT");
    EXPECT_EQ(p1.text(11, 27, 19), "DETAIL  INFORMATION");
    EXPECT_EQ(p1.line(12), test::fit(column_heading, 80));
    EXPECT_EQ(p1.text(13, 0, 30), "01/10/86     100   10    12.00");
    EXPECT_EQ(p1.text(15, 0, 39), "03/10/86     600    5              6.00");
    EXPECT_EQ(p1.text(17, 22, 36), "   26.40     6.00      0.00    32.40");
    EXPECT_EQ(p1.text(19, 67, 7), "PAGE  2");
    EXPECT_EQ(p1.text(21, 27, 19), "SUMMARY INFORMATION");
    EXPECT_EQ(p1.text(24, 0, 26), "Press <return> to continue");
    EXPECT_EQ(p1.at(24, 0).attr, attr_normal);

    // The seven summary lines fill rows 9 to 15. Miles per gallon leaves out the first fill-up:
    // 500 / (22 - 10) = 41.67. Cost per mile is 32.40 / 500 = 0.0648, shown as 0.06.
    const Screen& p2 = s.at(page2);
    EXPECT_EQ(p2.text(9, 0, 37), "                TOTAL MILES:      500");
    EXPECT_EQ(p2.text(12, 0, 37), "           MILES PER GALLON:    41.67");
    EXPECT_EQ(p2.text(15, 0, 37), "        TOTAL COST PER MILE:     0.06");
    EXPECT_EQ(p2.line(16), std::string(80, ' '));

    EXPECT_EQ(s.at(menu).text(8, 27, 24), "SELECT ACTIVE AUTOMOBILE");
    EXPECT_EQ(s.at(again).text(13, 0, 8), "01/10/86");
}

// With nothing selected there is no page to dismiss: SCREEN and PRINT both go straight back to the
// main menu, so the script has no Enter between its letters.
TEST(AutoReportScreen, APeriodNeverSetShowsNothing) {
    Session s;
    start(s);
    s.key('s');
    const std::size_t menu = s.mark();
    s.key('p');
    s.key('p');  // PRINT sends nothing either
    s.key('r');
    Printer printer(s);
    s.run();
    EXPECT_EQ(s.at(menu).text(8, 27, 24), "SELECT ACTIVE AUTOMOBILE");
    EXPECT_EQ(md::test::TempDrives::read(printer.file), "");
}

TEST(AutoReportScreen, PrintedPagesOf66Lines) {
    Session s;
    start(s);
    set_dates(s, "01/01/86", "12/31/86");
    s.key('p');
    s.key('r');
    Printer printer(s);
    s.run();
    const std::vector<std::string> lines = printer.lines();
    // Two pages of 66 lines. The first uses 14: four heading lines each with a blank after it,
    // three details and three totals lines, then 52 blanks. The second uses 13, six for the
    // heading and seven for the summary, then 53 blanks.
    ASSERT_EQ(lines.size(), 132u);
    EXPECT_EQ(lines[0], test::fit("DATE:  7-03-86" + std::string(15, ' ') + "M E R I D A L E" +
                                      std::string(23, ' ') + "PAGE  1",
                                  80));
    for (int blank : {1, 3, 5, 7})
        EXPECT_EQ(lines[static_cast<std::size_t>(blank)], "") << blank;
    EXPECT_EQ(lines[6], test::fit(column_heading, 80));
    EXPECT_EQ(lines[8].substr(0, 30), "01/10/86     100   10    12.00");
    EXPECT_EQ(lines[8].substr(50, 4), "FILL");
    EXPECT_EQ(lines[12].substr(22, 36), "   26.40     6.00      0.00    32.40");
    for (std::size_t i = 14; i < 66; ++i)
        EXPECT_EQ(lines[i], "") << i;
    EXPECT_EQ(lines[66].substr(67, 7), "PAGE  2");
    EXPECT_EQ(lines[70].substr(27, 19), "SUMMARY INFORMATION");
    EXPECT_EQ(lines[72].substr(0, 37), "                TOTAL MILES:      500");
    EXPECT_EQ(lines[78].substr(0, 37), "        TOTAL COST PER MILE:     0.06");
    for (std::size_t i = 79; i < 132; ++i)
        EXPECT_EQ(lines[i], "") << i;
    for (const auto& line : lines)
        EXPECT_TRUE(line.empty() || line.size() == 80) << line;
    // The notice was shown while the pages were written.
    const auto& presents = s.sc.device.presents();
    // The notice comes and goes between two keys, where no mark can catch it, so all the presented
    // screens are searched.
    EXPECT_TRUE(std::any_of(presents.begin(), presents.end(), [](const Screen& shown) {
        return shown.text(24, 0, 26) == "Expense Report in progress" &&
               shown.at(24, 0).attr == attr_reverse;
    }));
}

TEST(AutoReportScreen, PrinterFailures) {
    {
        // The printer cannot be opened.
        Session s;
        start(s);
        set_dates(s, "01/01/86", "12/31/86");
        s.key('p');
        const std::size_t message = s.mark();
        s.key(enter);
        s.key('r');
        ::setenv("MERIDALE_PRINTER", (s.drives.root() / "missing" / "p.txt").c_str(), 1);
        s.run();
        ::unsetenv("MERIDALE_PRINTER");
        // The message takes the first 48 columns of row 24, and the reason given for the printer
        // starts at column 50 of the same row.
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_open]);
        EXPECT_EQ(s.at(message).at(6, 41).attr, attr_reverse);
        EXPECT_EQ(s.at(message).text(24, 50, 30), "Printer: no such folder       ");
        EXPECT_EQ(s.at(message).at(24, 50).attr, attr_reverse);
    }
    {
        // The printer stops taking data: reported when it is closed.
        Session s;
        start(s);
        set_dates(s, "01/01/86", "12/31/86");
        s.key('p');
        const std::size_t message = s.mark();
        s.key(enter);
        s.key('r');
        Printer printer(s);
        // The hook is given the device name "prn", not the path in MERIDALE_PRINTER. Opening still
        // succeeds, so the failure comes out as the close message and not as the open message of
        // the first case.
        set_file_fault_hook(
            [](FileOp op, std::string_view name) { return op == FileOp::write && name == "prn"; });
        s.run();
        EXPECT_EQ(s.at(message).line(24).substr(0, 48), messages[msg_close]);
    }
}

}  // namespace
}  // namespace md::automobile
