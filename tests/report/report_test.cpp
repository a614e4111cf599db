#include "common/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/files.h"
#include "tests/support/scripted.h"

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
    ASSERT_TRUE(frame.open_printer());
    print_run(frame, 1);
    EXPECT_EQ(frame.close_printer(), 0);
    auto lines = printer.lines();
    ASSERT_EQ(lines.size(), 66u);
    expect_page(lines, 0, "  1", {1});
}

TEST(ReportFrame, FiveRecordsMakeTwoNumberedPages) {
    Printer printer;
    ReportFrame frame(format);
    ASSERT_TRUE(frame.open_printer());
    print_run(frame, 5);
    EXPECT_EQ(frame.close_printer(), 0);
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
        ASSERT_TRUE(frame.open_printer());
        print_run(frame, c.records);
        EXPECT_EQ(frame.close_printer(), 0);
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
    ASSERT_TRUE(frame.open_printer());
    std::uint16_t mode = print_first;
    // Midnight passes during the run: the later records are handed the next day.
    for (int r = 1; r <= 9; ++r) {
        Date today = r <= 2 ? run_date : Date{1986, 7, 4};
        frame.print_record(mode, today, [&](ReportFrame& f) { print_block(f, r); });
    }
    frame.finish(mode);
    // The next run takes its own date and starts again at page 1.
    print_run(frame, 1, Date{1986, 11, 12});
    EXPECT_EQ(frame.close_printer(), 0);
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
    ASSERT_TRUE(frame.open_printer());
    // An earlier run left its page state mid-page; a run that finds nothing to print
    // must not complete that page again.
    std::uint16_t mode = print_first;
    frame.print_record(mode, run_date, [&](ReportFrame& f) { print_block(f, 1); });
    frame.finish(mode);
    mode = print_first;
    frame.finish(mode);
    EXPECT_EQ(mode, print_finish);
    EXPECT_EQ(frame.close_printer(), 0);
    EXPECT_EQ(printer.lines().size(), 66u);
}

TEST(ReportFrame, PrinterFailures) {
    {
        Printer printer;
        ::setenv("MERIDALE_PRINTER", (printer.drives.root() / "missing" / "p.txt").c_str(), 1);
        ReportFrame frame(format);
        EXPECT_FALSE(frame.open_printer());
        EXPECT_FALSE(frame.printer_open());
        EXPECT_EQ(frame.close_printer(), 0);
    }
    {
        // A printer that stops taking data is reported when it is closed.
        Printer printer;
        ReportFrame frame(format);
        ASSERT_TRUE(frame.open_printer());
        set_file_fault_hook(
            [](FileOp op, std::string_view name) { return op == FileOp::write && name == "prn"; });
        print_run(frame, 1);
        EXPECT_EQ(frame.close_printer(), -1);
        set_file_fault_hook(nullptr);
        // The next job starts clean.
        ASSERT_TRUE(frame.open_printer());
        print_run(frame, 1);
        EXPECT_EQ(frame.close_printer(), 0);
        EXPECT_EQ(printer.lines().size(), 66u);
    }
    {
        Printer printer;
        ReportFrame frame(format);
        ASSERT_TRUE(frame.open_printer());
        set_file_fault_hook(
            [](FileOp op, std::string_view name) { return op == FileOp::close && name == "prn"; });
        EXPECT_EQ(frame.close_printer(), -1);
        EXPECT_FALSE(frame.printer_open());
    }
}

}  // namespace
}  // namespace md
