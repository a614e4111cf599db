#include "flows/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/scripted.h"

// The second half of this file tests the frame through a small report of its own: a
// heading of four lines each followed by a gap, one- or two-line detail blocks, a page
// break from 55 lines on, three total lines and a summary page with its own heading.

namespace md {
namespace {

using test::TempDrives;

constexpr std::string_view program_line =
    "                   H O U S E H O L D   I N V E N T O R Y ";
constexpr std::string_view report_line = "                      I N F O R M A T I O N   P R I N T ";
constexpr ReportFormat format{program_line, report_line, 4};

constexpr Date run_date{1986, 7, 3};

// The printer as a file in a temporary directory, for the life of the test.
struct Printer {
    TempDrives drives;
    std::filesystem::path file = drives.root() / "printer.txt";
    Printer() { ::setenv("MERIDALE_PRINTER", file.c_str(), 1); }
    ~Printer() { ::unsetenv("MERIDALE_PRINTER"); }

    // The printed lines, each without its carriage return and line feed. Fails the test
    // when the output does not end with a complete line.
    std::vector<std::string> lines() const {
        std::string all = TempDrives::read(file);
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.push_back(all.substr(start, end - start));
        EXPECT_EQ(start, all.size()) << "output ends inside a line";
        return out;
    }
};

// A 14-line block like the inventory's: 13 text lines naming the record, one empty line.
void print_block(ReportFrame& frame, int record) {
    for (int i = 1; i <= 13; ++i)
        frame.line("record " + std::to_string(record) + " line " + std::to_string(i));
    frame.empty_line();
}

// One print run of n records: mode 1, n records, finish.
void print_run(ReportFrame& frame, int n, Date date = run_date) {
    std::uint16_t mode = print_first;
    for (int r = 1; r <= n; ++r)
        frame.print_record(mode, date, [&](ReportFrame& f) { print_block(f, r); });
    frame.finish(mode);
    EXPECT_EQ(mode, print_finish);
}

std::string header_line(std::string_view date, std::string_view page) {
    return "DATE: " + std::string(date) + std::string(15, ' ') + "M E R I D A L E" +
           std::string(23, ' ') + "PAGE" + std::string(page) + " ";
}

// Checks one 66-line page starting at line first: the header, the records' blocks in
// order, then empty lines.
void expect_page(const std::vector<std::string>& lines, std::size_t first, std::string_view page,
                 std::vector<int> records) {
    ASSERT_GE(lines.size(), first + 66);
    EXPECT_EQ(lines[first], header_line(" 7-03-86", page));
    EXPECT_EQ(lines[first + 1], "");
    EXPECT_EQ(lines[first + 2], program_line);
    EXPECT_EQ(lines[first + 3], "");
    EXPECT_EQ(lines[first + 4], report_line);
    EXPECT_EQ(lines[first + 5], "");
    std::size_t at = first + 6;
    for (int r : records) {
        for (int i = 1; i <= 13; ++i)
            EXPECT_EQ(lines[at++], "record " + std::to_string(r) + " line " + std::to_string(i));
        EXPECT_EQ(lines[at++], "");
    }
    for (; at < first + 66; ++at)
        EXPECT_EQ(lines[at], "") << "line " << at - first + 1 << " of the page";
}

TEST(ReportFrame, HeaderLineColumns) {
    std::string line = standard_date_line(" 7-03-86", 1);
    EXPECT_EQ(line.size(), 75u);
    EXPECT_EQ(line.substr(0, 14), "DATE:  7-03-86");
    EXPECT_EQ(line.substr(29, 15), "M E R I D A L E");
    EXPECT_EQ(line.substr(67, 8), "PAGE  1 ");
    EXPECT_EQ(program_line.substr(19, 37), "H O U S E H O L D   I N V E N T O R Y");
    EXPECT_EQ(report_line.substr(22, 33), "I N F O R M A T I O N   P R I N T");
}

TEST(ReportFrame, PageNumbersAreRightJustifiedInThreePositions) {
    struct Case {
        int page;
        std::string_view printed;
    } cases[] = {{1, "  1"}, {7, "  7"}, {10, " 10"}, {123, "123"}};
    for (const auto& c : cases)
        EXPECT_EQ(standard_date_line(" 7-03-86", c.page).substr(71, 3), c.printed) << c.page;
}

TEST(ReportFrame, OneRecordFillsOnePage) {
    Printer printer;
    ReportFrame frame(format);
    ASSERT_TRUE(frame.open_printer().succeeded());
    print_run(frame, 1);
    EXPECT_TRUE(frame.close_printer().succeeded());
    auto lines = printer.lines();
    ASSERT_EQ(lines.size(), 66u);
    expect_page(lines, 0, "  1", {1});
}

TEST(ReportFrame, FiveRecordsMakeTwoNumberedPages) {
    Printer printer;
    ReportFrame frame(format);
    ASSERT_TRUE(frame.open_printer().succeeded());
    print_run(frame, 5);
    EXPECT_TRUE(frame.close_printer().succeeded());
    auto lines = printer.lines();
    ASSERT_EQ(lines.size(), 132u);
    expect_page(lines, 0, "  1", {1, 2, 3, 4});
    expect_page(lines, 66, "  2", {5});
}

TEST(ReportFrame, PageCountsForRunLengths) {
    // A run that ends on a full page feeds out no empty page after it.
    struct Case {
        int records;
        std::size_t lines;
    } cases[] = {{3, 66}, {4, 66}, {8, 132}, {9, 198}, {28, 462}};
    for (const auto& c : cases) {
        Printer printer;
        ReportFrame frame(format);
        ASSERT_TRUE(frame.open_printer().succeeded());
        print_run(frame, c.records);
        EXPECT_TRUE(frame.close_printer().succeeded());
        auto lines = printer.lines();
        EXPECT_EQ(lines.size(), c.lines) << c.records << " records";
        if (c.records == 28 && lines.size() == c.lines) {
            expect_page(lines, 6 * 66, "  7", {25, 26, 27, 28});
        }
    }
}

TEST(ReportFrame, EveryPageCarriesTheDateTheRunStarted) {
    Printer printer;
    ReportFrame frame(format);
    ASSERT_TRUE(frame.open_printer().succeeded());
    std::uint16_t mode = print_first;
    // Midnight passes during the run: the later records are handed the next day.
    for (int r = 1; r <= 9; ++r) {
        Date today = r <= 2 ? run_date : Date{1986, 7, 4};
        frame.print_record(mode, today, [&](ReportFrame& f) { print_block(f, r); });
    }
    frame.finish(mode);
    // The next run takes its own date and starts again at page 1.
    print_run(frame, 1, Date{1986, 11, 12});
    EXPECT_TRUE(frame.close_printer().succeeded());
    auto lines = printer.lines();
    ASSERT_EQ(lines.size(), 4u * 66);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(lines[static_cast<std::size_t>(p) * 66],
                  header_line(" 7-03-86", std::string("  ") + char('1' + p)));
    EXPECT_EQ(lines[3 * 66], header_line("11-12-86", "  1"));
}

TEST(ReportFrame, FinishWithoutARecordPrintsNothing) {
    Printer printer;
    ReportFrame frame(format);
    ASSERT_TRUE(frame.open_printer().succeeded());
    // An earlier run left its page state mid-page; a run that finds nothing to print
    // must not complete that page again.
    std::uint16_t mode = print_first;
    frame.print_record(mode, run_date, [&](ReportFrame& f) { print_block(f, 1); });
    frame.finish(mode);
    mode = print_first;
    frame.finish(mode);
    EXPECT_EQ(mode, print_finish);
    EXPECT_TRUE(frame.close_printer().succeeded());
    EXPECT_EQ(printer.lines().size(), 66u);
}

TEST(ReportFrame, PrinterFailures) {
    {
        Printer printer;
        ::setenv("MERIDALE_PRINTER", (printer.drives.root() / "missing" / "p.txt").c_str(), 1);
        ReportFrame frame(format);
        EXPECT_EQ(frame.open_printer(), Result{msg_open});
        EXPECT_FALSE(frame.printer_open());
        EXPECT_TRUE(frame.close_printer().succeeded());
    }
    {
        // A printer that stops taking data is reported when it is closed.
        Printer printer;
        ReportFrame frame(format);
        ASSERT_TRUE(frame.open_printer().succeeded());
        set_file_fault_hook(
            [](FileOp op, std::string_view name) { return op == FileOp::write && name == "prn"; });
        print_run(frame, 1);
        EXPECT_EQ(frame.close_printer(), Result{msg_close});
        set_file_fault_hook(nullptr);
        // The next job starts clean.
        ASSERT_TRUE(frame.open_printer().succeeded());
        print_run(frame, 1);
        EXPECT_TRUE(frame.close_printer().succeeded());
        EXPECT_EQ(printer.lines().size(), 66u);
    }
    {
        Printer printer;
        ReportFrame frame(format);
        ASSERT_TRUE(frame.open_printer().succeeded());
        set_file_fault_hook(
            [](FileOp op, std::string_view name) { return op == FileOp::close && name == "prn"; });
        EXPECT_EQ(frame.close_printer(), Result{msg_close});
        EXPECT_FALSE(frame.printer_open());
    }
}

// ---------------------------------------------------------------------------------------
// The frame over either sink, through a test report.

using test::key_typed;
using test::no_key_yet;
using test::ScriptedConsole;

// One detail record of the test report: its number and whether it takes a second line.
struct Detail {
    int number;
    bool second_line = false;
};

std::string detail_text(int n) {
    return ReportLine(80).at(0, "detail").ending_at(15, std::to_string(n)).str();
}

void test_heading(PageFrame& f, std::string_view title) {
    f.line(standard_date_line(f.date(), f.page()));
    f.heading_gap();
    f.line(ReportLine(80).at(10, "1986 ROADSTER").at(47, "EXPENSE REPORT").str());
    f.heading_gap();
    f.line(ReportLine(80).at(27, title).str());
    f.heading_gap();
    f.line("  DATE     MILES");
    f.heading_gap();
}

constexpr PagePolicy line_policy{.line_limit = 55};

// The whole test report on a frame that the caller has set up over its sink. Stops early
// when the sink has been stopped.
void write_test_report(PageFrame& frame, const std::vector<Detail>& details) {
    frame.start_run(run_date);
    for (const Detail& d : details) {
        if (frame.stopped()) break;
        frame.block([&](PageFrame& f) {
            f.line(detail_text(d.number));
            if (d.second_line) f.line(ReportLine(80).at(50, "second line").str());
        });
    }
    if (!details.empty()) {
        frame.line(ReportLine(60).at(22, "--------").str());
        frame.line(ReportLine(60).at(22, "   26.40").str());
        frame.line(ReportLine(60).at(22, "========").str());
        frame.complete_page();
        frame.start_page([](PageFrame& f) { test_heading(f, "SUMMARY INFORMATION"); });
        frame.line("                TOTAL MILES:      500");
    }
    frame.finish();
}

std::vector<Detail> details(int n) {
    std::vector<Detail> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({i});
    return out;
}

// The lines of one printed page, from its first line.
std::vector<std::string> page_of(const std::vector<std::string>& lines, std::size_t page) {
    return {lines.begin() + static_cast<std::ptrdiff_t>(page * 66),
            lines.begin() + static_cast<std::ptrdiff_t>(page * 66 + 66)};
}

TEST(PageFrame, LineLimitBreaksPagesAndTheSummaryHasItsOwnPage) {
    Printer printer;
    PrinterSink sink;
    ASSERT_TRUE(sink.open().succeeded());
    PageFrame frame(sink, line_policy,
                    [](PageFrame& f) { test_heading(f, "DETAIL  INFORMATION"); });
    // 8 heading lines and 47 details make 55: the 48th detail starts page 2.
    write_test_report(frame, details(50));
    EXPECT_TRUE(sink.close().succeeded());
    auto lines = printer.lines();
    ASSERT_EQ(lines.size(), 3u * 66);

    auto page1 = page_of(lines, 0);
    EXPECT_EQ(page1[0], header_line(" 7-03-86", "  1"));
    EXPECT_EQ(page1[1], "");
    EXPECT_EQ(page1[2].substr(47, 14), "EXPENSE REPORT");
    EXPECT_EQ(page1[4].substr(27, 19), "DETAIL  INFORMATION");
    EXPECT_EQ(page1[6], "  DATE     MILES");
    EXPECT_EQ(page1[7], "");
    EXPECT_EQ(page1[8], detail_text(1));
    EXPECT_EQ(page1[54], detail_text(47));
    for (std::size_t i = 55; i < 66; ++i)
        EXPECT_EQ(page1[i], "") << i;

    auto page2 = page_of(lines, 1);
    EXPECT_EQ(page2[0], header_line(" 7-03-86", "  2"));
    EXPECT_EQ(page2[8], detail_text(48));
    EXPECT_EQ(page2[10], detail_text(50));
    // The totals follow the last detail on its page, before the fill.
    EXPECT_EQ(page2[11].substr(22, 8), "--------");
    EXPECT_EQ(page2[13].substr(22, 8), "========");
    EXPECT_EQ(page2[14], "");

    auto page3 = page_of(lines, 2);
    EXPECT_EQ(page3[0], header_line(" 7-03-86", "  3"));
    EXPECT_EQ(page3[4].substr(27, 19), "SUMMARY INFORMATION");
    EXPECT_EQ(page3[8], "                TOTAL MILES:      500");
    EXPECT_EQ(page3[9], "");
}

TEST(PageFrame, ABlockStartedBelowTheLimitStaysWholeOnItsPage) {
    Printer printer;
    PrinterSink sink;
    ASSERT_TRUE(sink.open().succeeded());
    PageFrame frame(sink, line_policy,
                    [](PageFrame& f) { test_heading(f, "DETAIL  INFORMATION"); });
    // 46 one-line details leave 54 lines; the two-line 47th makes 56; the 48th goes on.
    auto list = details(48);
    list[46].second_line = true;
    write_test_report(frame, list);
    EXPECT_TRUE(sink.close().succeeded());
    auto lines = printer.lines();
    ASSERT_EQ(lines.size(), 3u * 66);
    EXPECT_EQ(lines[54], detail_text(47));
    EXPECT_EQ(lines[55].substr(50, 11), "second line");
    EXPECT_EQ(lines[56], "");
    EXPECT_EQ(lines[66 + 8], detail_text(48));
}

TEST(PageFrame, BlocksPerPageWithTotalsOnTheLastPage) {
    // Five blocks of ten lines to a page; the totals follow the last block on its page.
    struct Case {
        int blocks;
        std::size_t pages;
        std::size_t totals_line;  // of the last page
    } cases[] = {{1, 1, 16}, {5, 1, 56}, {6, 2, 16}, {10, 2, 56}, {11, 3, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks);
        Printer printer;
        PrinterSink sink;
        ASSERT_TRUE(sink.open().succeeded());
        PageFrame frame(sink, PagePolicy{.blocks_per_page = 5}, [](PageFrame& f) {
            for (int i = 0; i < 6; ++i)
                f.line("heading " + std::to_string(f.page()));
        });
        frame.start_run(run_date);
        for (int b = 0; b < c.blocks; ++b)
            frame.block([&](PageFrame& f) {
                for (int i = 0; i < 10; ++i)
                    f.line("block " + std::to_string(b));
            });
        frame.line("TOTAL PURCHASE COST:");
        frame.line("TOTAL VALUATION AMOUNT:");
        frame.finish();
        EXPECT_TRUE(sink.close().succeeded());
        auto lines = printer.lines();
        ASSERT_EQ(lines.size(), 66 * c.pages);
        const std::size_t last = (c.pages - 1) * 66;
        EXPECT_EQ(lines[last], "heading " + std::to_string(c.pages));
        EXPECT_EQ(lines[last + c.totals_line], "TOTAL PURCHASE COST:");
        EXPECT_EQ(lines[last + c.totals_line + 1], "TOTAL VALUATION AMOUNT:");
        EXPECT_EQ(lines[last + c.totals_line + 2], "");
    }
}

TEST(PageFrame, NulBytesTakeNoColumnOnPaperOrScreen) {
    const std::string line = std::string("     NAME ") + '\0' + "Smith, John";
    Printer printer;
    PrinterSink sink;
    ASSERT_TRUE(sink.open().succeeded());
    sink.line(line);
    EXPECT_TRUE(sink.close().succeeded());
    EXPECT_EQ(TempDrives::read(printer.file), "     NAME Smith, John\r\n");

    ScriptedConsole sc;
    PagerSink pager(sc.console, PagerLayout{});
    pager.start_run();
    pager.line(line);
    pager.line(std::string(85, 'x'));
    EXPECT_EQ(sc.screen().line(9), ReportLine(80).at(0, "     NAME Smith, John").str());
    // A line longer than the screen is cut at its edge and does not run onto the next row.
    EXPECT_EQ(sc.screen().line(10), std::string(80, 'x'));
    EXPECT_EQ(sc.screen().line(11), std::string(80, ' '));
}

// The screen after n key reads, as the pager left it for the user.
struct PagerRun {
    ScriptedConsole sc;
    PagerLayout layout;
    PagerSink sink{sc.console, layout};
    PageFrame frame{sink, line_policy,
                    [](PageFrame& f) { test_heading(f, "DETAIL  INFORMATION"); }};

    explicit PagerRun(std::initializer_list<int> keys) {
        sc.device.add(keys);
        // Something the report's screen showed before the run.
        sc.console.write_at(5, 26, "1986 ROADSTER");
        sc.console.write_at(24, 0, "Expense Report in progress", attr_reverse);
    }
    const std::vector<Screen>& screens() const { return sc.device.snapshots(); }
};

TEST(PagerSink, ThirteenLinesAScreenWithoutTheHeadingGaps) {
    // 30 details: 4 heading lines and 30 details on screen, then 3 totals, then the
    // summary's 4 heading lines and its line: 42 lines, four screens.
    PagerRun run({key::enter, 'x', key::enter, key::enter});
    write_test_report(run.frame, details(30));
    EXPECT_EQ(run.sc.device.keys_left(), 0u);
    const auto& shots = run.screens();
    ASSERT_EQ(shots.size(), 4u);

    const Screen& first = shots[0];
    EXPECT_EQ(first.text(5, 26, 13), "1986 ROADSTER") << "rows above 9 are left alone";
    EXPECT_EQ(first.line(9), standard_date_line(" 7-03-86", 1) + std::string(5, ' '));
    EXPECT_EQ(first.text(10, 47, 14), "EXPENSE REPORT");
    EXPECT_EQ(first.text(11, 27, 19), "DETAIL  INFORMATION");
    EXPECT_EQ(first.text(12, 0, 16), "  DATE     MILES");
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(first.line(12 + i), detail_text(i)) << i;
    EXPECT_EQ(first.line(22), std::string(80, ' '));
    EXPECT_EQ(first.line(24), ReportLine(80).at(0, "Press <return> to continue").str());
    EXPECT_EQ(test::attribute_runs(first, 24), "0-79:7");
    EXPECT_EQ(first.row(), 24);
    EXPECT_EQ(first.col(), 26);

    // The next screenful starts at row 9 again, on a cleared screen.
    const Screen& second = shots[1];
    EXPECT_EQ(second.line(9), detail_text(10));
    EXPECT_EQ(second.line(21), detail_text(22));
    EXPECT_EQ(second.text(24, 0, 26), "Press <return> to continue");

    const Screen& third = shots[2];
    EXPECT_EQ(third.line(9), detail_text(23));
    EXPECT_EQ(third.line(16), detail_text(30));
    EXPECT_EQ(third.text(17, 22, 8), "--------");
    EXPECT_EQ(third.text(19, 22, 8), "========");
    // The page break shows no fill: the summary heading follows at once.
    EXPECT_EQ(third.line(20), standard_date_line(" 7-03-86", 2) + std::string(5, ' '));
    EXPECT_EQ(third.text(21, 47, 14), "EXPENSE REPORT");

    // The last screenful waits as well, with the rest of its rows cleared.
    const Screen& last = shots[3];
    EXPECT_EQ(last.text(9, 27, 19), "SUMMARY INFORMATION");
    EXPECT_EQ(last.line(11), ReportLine(80).at(0, "                TOTAL MILES:      500").str());
    for (int r = 12; r <= 23; ++r)
        EXPECT_EQ(last.line(r), std::string(80, ' ')) << r;
    EXPECT_EQ(last.text(24, 0, 26), "Press <return> to continue");
    EXPECT_EQ(run.frame.page(), 2);
}

TEST(PagerSink, EscAtAPauseStopsTheRun) {
    PagerRun run({key::esc});
    write_test_report(run.frame, details(30));
    EXPECT_EQ(run.sc.device.keys_left(), 0u);
    ASSERT_EQ(run.screens().size(), 1u) << "no further screen and no last pause";
    EXPECT_TRUE(run.frame.stopped());
    // The screen keeps the screenful on which Esc was pressed.
    EXPECT_EQ(run.sc.screen().line(21), detail_text(9));

    // The next run starts afresh.
    run.sc.device.add({key::enter});
    write_test_report(run.frame, details(1));
    EXPECT_FALSE(run.frame.stopped());
    EXPECT_EQ(run.screens().size(), 2u);
    EXPECT_EQ(run.screens().back().line(13), detail_text(1));
}

TEST(PagerSink, EscCanBeAnOrdinaryKey) {
    PagerRun run({key::esc, key::esc, key::esc, key::esc});
    run.layout.esc_stops = false;
    run.sink.set_layout(run.layout);
    write_test_report(run.frame, details(30));
    EXPECT_EQ(run.screens().size(), 4u);
    EXPECT_FALSE(run.frame.stopped());
}

TEST(PagerSink, ARunThatWritesNothingShowsNothing) {
    PagerRun run({});
    write_test_report(run.frame, {});
    EXPECT_TRUE(run.screens().empty());
    EXPECT_EQ(run.sc.screen().text(24, 0, 26), "Expense Report in progress");
}

TEST(PagerSink, AScreenfulExactlyFullWaitsOnce) {
    // 4 heading lines and 9 details fill one screen; the totals and summary follow.
    ScriptedConsole sc;
    PagerLayout layout;
    PagerSink sink(sc.console, layout);
    PageFrame frame(sink, line_policy, [](PageFrame& f) { test_heading(f, "D"); });
    sc.device.add({key::enter});
    frame.start_run(run_date);
    for (int i = 1; i <= 9; ++i)
        frame.block([&](PageFrame& f) { f.line(detail_text(i)); });
    frame.finish();
    EXPECT_EQ(sc.device.keys_left(), 0u);
    ASSERT_EQ(sc.device.snapshots().size(), 1u);
    EXPECT_EQ(sc.device.snapshots()[0].line(21), detail_text(9));
}

TEST(PageFrame, SameReportOnPaperAndScreen) {
    // The lines on screen are the printed lines without the gaps and the fill.
    Printer printer;
    PrinterSink paper;
    ASSERT_TRUE(paper.open().succeeded());
    PageFrame frame(paper, line_policy, [](PageFrame& f) { test_heading(f, "D"); });
    write_test_report(frame, details(12));
    EXPECT_TRUE(paper.close().succeeded());
    std::vector<std::string> printed;
    for (const auto& l : printer.lines())
        if (!l.empty()) printed.push_back(ReportLine(80).at(0, l).str());

    ScriptedConsole sc;
    sc.device.add({key::enter, key::enter});
    PagerSink screen(sc.console, PagerLayout{});
    frame.set_sink(screen);
    write_test_report(frame, details(12));
    std::vector<std::string> shown;
    for (const Screen& s : sc.device.snapshots())
        for (int r = 9; r <= 21; ++r)
            if (s.line(r) != std::string(80, ' ')) shown.push_back(s.line(r));
    EXPECT_EQ(shown, printed);
}

TEST(ReportLine, PlacesTextsAtColumnsAndRightAligned) {
    struct Case {
        std::size_t width;
        std::size_t column;
        bool right;
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {10, 2, false, "abc", "  abc     "},
        {10, 8, false, "abc", "        ab"},  // cut at the end
        {10, 12, false, "abc", "          "},
        {10, 4, true, "abc", "  abc     "},  // ends at column 4
        {10, 9, true, "12.50", "     12.50"},
        {10, 1, true, "12345", "45        "},  // cut before column 0
    };
    for (const auto& c : cases) {
        ReportLine line(c.width);
        if (c.right)
            line.ending_at(c.column, c.text);
        else
            line.at(c.column, c.text);
        EXPECT_EQ(line.str(), c.expected) << c.text << " at " << c.column;
    }
    EXPECT_EQ(format_value("%8.2f", 26.4f), "   26.40");
    EXPECT_EQ(format_value("%03d", 7), "007");
}

// A print loop that notices Esc typed while it prints, as the address list does: after each
// record every key typed meanwhile is read and dropped.
TEST(KeyPending, APrintLoopStopsAfterTheRecordDuringWhichEscWasTyped) {
    struct Case {
        std::vector<int> keys;
        int printed;
    } cases[] = {
        {{}, 5},                                                 // nothing typed
        {{key_typed, key::esc}, 1},                              // typed during the first record
        {{no_key_yet, key_typed, 'x', key_typed, key::esc}, 2},  // other keys are dropped
        {{no_key_yet, key_typed, 'x', no_key_yet, no_key_yet, key_typed, key::esc}, 4},
        {{no_key_yet, key_typed, key::enter}, 5},  // a key that is not Esc goes on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        Printer printer;
        ReportFrame report(format);
        ScriptedConsole sc;
        sc.device.add({});
        for (int k : c.keys)
            sc.device.add({k});
        ASSERT_TRUE(report.open_printer().succeeded());
        std::uint16_t mode = print_first;
        int printed = 0;
        for (int r = 1; r <= 5; ++r) {
            report.print_record(mode, run_date, [&](ReportFrame& f) { print_block(f, r); });
            ++printed;
            if (sc.console.esc_typed()) break;
        }
        report.finish(mode);
        EXPECT_TRUE(report.close_printer().succeeded());
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(sc.device.keys_left(), 0u);
        EXPECT_EQ(printer.lines().size(), 66u * static_cast<std::size_t>((c.printed + 3) / 4));
    }
}

}  // namespace
}  // namespace md
