// The expense report's figures, lines, period and pages, over transaction files written
// byte for byte.
#include "automobile/report.h"

#include <gtest/gtest.h>

#include "tests/automobile/session.h"

namespace md::automobile {
namespace {

using test::transaction;
using test::transaction_record;
using test::Tx;

// Feeds the transactions in the order given, starting from empty figures, with no check of date or
// period: selection is the report's work, not that of update_figures.
Figures figures_of(std::initializer_list<Tx> txs) {
    Figures f;
    for (const Tx& t : txs)
        update_figures(f, transaction_record(t));
    return f;
}

// A summary line holds its label in columns 0 to 27, a blank, and then the figure right-justified
// in the eight columns 29 to 36.
std::string value(const std::string& summary_line) {
    return summary_line.substr(29, 8);
}

// The summary strings stand in the order of the printed lines: miles, gas quantity, oil quantity,
// miles per gallon, gas cost per gallon, gas cost per mile, total cost per mile. In the worked
// example the last two are 26.40 / 500 = 0.0528 and 32.40 / 500 = 0.0648, shown as 0.05 and 0.06.
TEST(ExpenseFigures, SummaryAndTotalsOfEachCase) {
    struct Case {
        const char* what;
        std::vector<Tx> txs;
        std::array<std::string_view, 7> summary;
        std::array<std::string_view, 4> totals;  // gas, oil, other, total
    };
    // The fill-up with the lowest gas mileage is left out of the gallons for miles per gallon,
    // wherever it stands in the file. With the blank mileage that gives 200 / (28 - 10) = 11.11,
    // while gas cost per gallon takes in every gallon: 33.00 / 28 = 1.18. That cost shows 0.00
    // when there is no gas beyond the first fill-up. In the last case the unknown type still moves
    // the mileage, so miles are 200 - 100.
    const Case cases[] = {
        {"worked example",
         {{1, "01/01/86", "1", "100", "10", "12.00"},
          {2, "01/02/86", "1", "400", "12", "14.40"},
          {3, "01/03/86", "2", "600", "5", "6.00"}},
         {"     500", "   22.00", "    5.00", "   41.67", "    1.20", "    0.05", "    0.06"},
         {"   26.40", "    6.00", "    0.00", "    32.40"}},
        {"a single gas purchase",
         {{1, "01/01/86", "1", "100", "10", "12.00"}},
         {"       0", "   10.00", "    0.00", "    0.00", "    0.00", "    0.00", "    0.00"},
         {"   12.00", "    0.00", "    0.00", "    12.00"}},
        {"oil and other at one mileage",
         {{1, "01/01/86", "2", "500", "4", "6.00"}, {2, "01/02/86", "3", "500", "", "20.00"}},
         {"       0", "    0.00", "    4.00", "    0.00", "    0.00", "    0.00", "    0.00"},
         {"    0.00", "    6.00", "   20.00", "    26.00"}},
        {"a lower gas mileage later becomes the first fill-up",
         {{1, "01/01/86", "1", "400", "12", "14.40"}, {2, "01/02/86", "1", "100", "10", "12.00"}},
         {"     300", "   22.00", "    0.00", "   25.00", "    1.20", "    0.09", "    0.09"},
         {"   26.40", "    0.00", "    0.00", "    26.40"}},
        {"a blank mileage counts for no mileage",
         {{1, "01/01/86", "1", "", "8", "9.00"},
          {2, "01/02/86", "1", "100", "10", "12.00"},
          {3, "01/03/86", "1", "300", "10", "12.00"}},
         {"     200", "   28.00", "    0.00", "   11.11", "    1.18", "    0.17", "    0.17"},
         {"   33.00", "    0.00", "    0.00", "    33.00"}},
        {"a type outside 1-3 adds only to the total",
         {{1, "01/01/86", "1", "100", "10", "10.00"}, {2, "01/02/86", "9", "200", "1", "5.00"}},
         {"     100", "   10.00", "    0.00", "    0.00", "    0.00", "    0.10", "    0.15"},
         {"   10.00", "    0.00", "    0.00", "    15.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Figures f;
        for (const Tx& t : c.txs)
            update_figures(f, transaction_record(t));
        const auto summary = summary_lines(f);
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ(value(summary[i]), c.summary[i]) << summary[i];
        // The amounts are on the middle line, between two rules. Gas starts at column 22, oil at
        // 31 and other at 41, each eight wide; the total is nine wide and starts at 49, directly
        // after other.
        const auto totals = totals_lines(f);
        EXPECT_EQ(totals[1].substr(22, 8), c.totals[0]);
        EXPECT_EQ(totals[1].substr(31, 8), c.totals[1]);
        EXPECT_EQ(totals[1].substr(41, 8), c.totals[2]);
        EXPECT_EQ(totals[1].substr(49, 9), c.totals[3]);
    }
}

// One purchase leaves both divisors at zero: 100 - 100 miles, and 10 - 10 gallons beyond the first
// fill-up. Unguarded float division would give infinity or NaN, and neither compares equal to
// 0.0f.
TEST(ExpenseFigures, SingleGasMakesNoDivisionByZero) {
    const Summary s = summarize(figures_of({{1, "01/01/86", "1", "100", "10", "12.00"}}));
    EXPECT_EQ(s.miles_per_gallon, 0.0f);
    EXPECT_EQ(s.gas_cost_per_gallon, 0.0f);
    EXPECT_EQ(s.gas_cost_per_mile, 0.0f);
    EXPECT_EQ(s.total_cost_per_mile, 0.0f);
}

// Empty figures still print, as zeros. The upper rule covers just the gas, oil and other columns;
// the lower one has a fourth stretch under the total, in columns 50 to 57.
TEST(ExpenseLines, SummaryLabelsAndRules) {
    const auto summary = summary_lines(Figures{});
    EXPECT_EQ(summary[0].substr(0, 37), "                TOTAL MILES:        0");
    EXPECT_EQ(summary[4].substr(0, 37), "AVERAGE GAS COST PER GALLON:     0.00");
    EXPECT_EQ(summary[6].size(), report_width);
    const auto totals = totals_lines(Figures{});
    EXPECT_EQ(totals[0].substr(20, 31), "  -------- --------  --------  ");
    EXPECT_EQ(totals[2].substr(20, 40), "  ======== ========  ======== ========  ");
}

// The stored mileage is seven characters, padded with blanks after the digits; the column is seven
// wide and right-justified. From four digits on, the comma takes one of those places, so 123456
// fills the column exactly.
TEST(ExpenseLines, MileageColumnWithItsComma) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "       "},
        {"7", "      7"},
        {"100", "    100"},
        {"1234", "  1,234"},
        {"12345", " 12,345"},
        {"123456", "123,456"},
        // Seven digits leave no room for the comma; every digit is shown.
        {"1234567", "1234567"},
    };
    for (auto [mileage, shown] : cases)
        EXPECT_EQ(mileage_column(test::fit(mileage, 7)), shown) << mileage;
}

// The type decides which column gets the amount: gas ends at column 29, oil at 38 and other at 48.
// Quantity is right-justified in columns 17 to 20 and the description starts at 50. A type outside
// 1 to 3 leaves all three amount columns blank, so its 9.00 cannot be read from the line.
TEST(ExpenseLines, DetailLineColumnsPerType) {
    const std::string gas =
        detail_line(transaction_record({1, "01/05/86", "1", "12345", "10.5", "12.00", "FILL UP"}));
    EXPECT_EQ(gas.size(), report_width);
    EXPECT_EQ(gas.substr(0, 50), "01/05/86  12,345 10.5    12.00                    ");
    EXPECT_EQ(gas.substr(50), test::fit("FILL UP", 30));

    const std::string oil =
        detail_line(transaction_record({2, "01/06/86", "2", "600", "5", "6.00"}));
    EXPECT_EQ(oil.substr(9, 41), "    600    5              6.00           ");
    const std::string other =
        detail_line(transaction_record({3, "01/07/86", "3", "", "", "250.00", "TIRES"}));
    EXPECT_EQ(other.substr(9, 41), "                                  250.00 ");
    const std::string unknown =
        detail_line(transaction_record({4, "01/08/86", "7", "", "", "9.00"}));
    EXPECT_EQ(unknown.substr(21, 29), std::string(29, ' '));
}

// 12345.00 is eight characters, the full width of a column. Each first column here must match the
// one where totals_lines puts the same type, or details and totals would not line up.
TEST(ExpenseLines, FiveDigitAmountsKeepEveryDigitInEachColumn) {
    struct Case {
        std::string_view type;
        std::size_t first;
    };
    for (Case c : {Case{"1", 22}, Case{"2", 31}, Case{"3", 41}}) {
        const std::string line =
            detail_line(transaction_record({1, "01/05/86", c.type, "", "", "12345.00"}));
        EXPECT_EQ(line.substr(c.first, 8), "12345.00") << c.type;
    }
    // Below 10000.00 the oil column reads as it always did: blank at column 31.
    const std::string small =
        detail_line(transaction_record({1, "01/05/86", "2", "", "", "9999.99"}));
    EXPECT_EQ(small.substr(31, 8), " 9999.99");
}

// An empty string means that there is no second line to send. Otherwise the text is indented by 50
// columns, to stand under the first description.
TEST(ExpenseLines, SecondLineOnlyWithDescriptionTwo) {
    EXPECT_EQ(second_line(transaction_record({1, "01/05/86", "1", "", "", "", "ONE"})), "");
    const std::string two =
        second_line(transaction_record({1, "01/05/86", "1", "", "", "", "ONE", "TWO"}));
    EXPECT_EQ(two, std::string(50, ' ') + test::fit("TWO", 30));
}

// Dates are compared as year, month, day, although they are written month first: 12/15/85 counts
// as 851215 and falls between 851201 and 860131. Both ends belong to the period. Blanks sort
// before digits, so a period of blank dates takes in blank dates and nothing later.
TEST(ExpensePeriod, SelectionByYearMonthDay) {
    struct Case {
        std::string_view start, end, date;
        bool selected;
    };
    const Case cases[] = {
        {"12/01/85", "01/31/86", "12/15/85", true},
        {"12/01/85", "01/31/86", "01/31/86", true},
        {"12/01/85", "01/31/86", "02/01/86", false},
        {"12/01/85", "01/31/86", "11/30/85", false},
        {"12/01/85", "01/31/86", "01/15/85", false},
        {"02/01/86", "01/01/86", "01/15/86", false},  // start after end
        {"01/01/00", "12/31/99", "06/01/50", true},   // no century: 00 sorts first
        {"        ", "        ", "        ", true},   // blank end: blank dates only
        {"        ", "        ", "01/01/86", false},
        {"", "", "01/01/86", false},  // never set
        {"", "", "        ", false},
    };
    for (const Case& c : cases) {
        const Period p{std::string(c.start), std::string(c.end)};
        EXPECT_EQ(in_period(p, transaction_record({1, c.date, "1"})), c.selected)
            << c.start << ".." << c.end << " " << c.date;
    }
}

// Records what the report sends: lines, heading gaps and page fills.
struct RecordingSink : LineSink {
    std::vector<std::string> events;
    void line(std::string_view bytes) override { events.emplace_back(bytes); }
    void heading_gap() override { events.emplace_back("<gap>"); }
    void fill_page(int lines) override { events.push_back("<fill " + std::to_string(lines) + ">"); }
    void end_run() override { events.emplace_back("<end>"); }
};

struct ExpenseReportRun : ::testing::Test {
    md::test::TempDrives drives;
    Handle handle = 0;
    VehicleRecord car{};
    RecordingSink sink;

    // Copies the vehicle's text over the fixed-size record; the text must not be longer than the
    // record, since the copy checks no bounds.
    void SetUp() override {
        const std::string v = test::vehicle("01", "1984", "FORD", "ESCORT");
        std::copy(v.begin(), v.end(), car.begin());
    }
    // Closes the file before the temporary drives, a member of the fixture, are removed. A handle
    // of zero means that nothing is open.
    void TearDown() override {
        if (handle) file_close(handle);
    }
    // Writes the file, opens it under its drive name and runs the whole report into the sink. The
    // handle stays open for TearDown, so a test that calls this twice must close it and set it to
    // zero in between, or the first handle is lost. The fixed date gives the 7-03-86 of the
    // heading.
    ReportRun run(const std::string& file, const Period& period) {
        md::test::TempDrives::write(drives.drive('b') / "aut01.dat", file);
        handle = file_open("b:aut01.dat", "a");
        EXPECT_GT(handle, 0);
        PositionalStore store(transaction_layout, handle);
        PageFrame frame = expense_report_frame(sink, car);
        return write_expense_report(frame, store, period, car, Date{1986, 7, 3});
    }
    std::size_t count(std::string_view event) const {
        return static_cast<std::size_t>(std::count(sink.events.begin(), sink.events.end(), event));
    }
};

const Period all_86{"01/01/86", "12/31/86"};

TEST_F(ExpenseReportRun, PagesOfTheWorkedExample) {
    // Number 0 marks a deleted transaction: its date is in the period, but counting it would give
    // 550 miles and 125.40 for gas. The 1987 transaction stands before the last one of 1986, so
    // the scan may not stop at the first date outside the period.
    const std::string file = transaction({1, "01/01/86", "1", "100", "10", "12.00"}) +
                             transaction({0, "01/01/86", "1", "50", "99", "99.00"}) +
                             transaction({3, "01/02/86", "1", "400", "12", "14.40"}) +
                             transaction({4, "01/03/87", "3", "900", "", "50.00"}) +
                             transaction({5, "01/03/86", "2", "600", "5", "6.00"});
    ReportRun r = run(file, all_86);
    EXPECT_TRUE(r.selected_any);
    EXPECT_TRUE(r.outcome.succeeded());
    const auto& e = sink.events;
    // In order: eight heading events (four lines, each followed by a gap), three details, three
    // totals lines, a fill, six events of the summary heading, seven summary lines, a fill and the
    // end.
    ASSERT_EQ(e.size(), 8u + 3 + 3 + 1 + 6 + 7 + 1 + 1);
    EXPECT_EQ(e[0], test::fit("DATE:  7-03-86" + std::string(15, ' ') + "M E R I D A L E" +
                                  std::string(23, ' ') + "PAGE  1",
                              80));
    EXPECT_EQ(e[2].substr(10, 51), "1984 FORD            ESCORT          EXPENSE REPORT");
    EXPECT_EQ(e[4].substr(27, 19), "DETAIL  INFORMATION");
    EXPECT_EQ(e[6], test::fit(column_heading, 80));
    EXPECT_EQ(e[8].substr(0, 16), "01/01/86     100");
    EXPECT_EQ(e[10].substr(0, 16), "01/03/86     600");
    EXPECT_EQ(e[12].substr(22, 36), "   26.40     6.00      0.00    32.40");
    EXPECT_EQ(e[14], "<fill 14>");
    EXPECT_EQ(e[15].substr(67, 7), "PAGE  2");
    EXPECT_EQ(e[19].substr(27, 19), "SUMMARY INFORMATION");
    EXPECT_EQ(e[21].substr(29, 8), "     500");
    EXPECT_EQ(e[27].substr(29, 8), "    0.06");
    EXPECT_EQ(e[28], "<fill 13>");
    EXPECT_EQ(e[29], "<end>");
}

TEST_F(ExpenseReportRun, NothingSelectedWritesNothing) {
    const std::string file = transaction({1, "01/01/86", "1", "100", "10", "12.00"});
    for (const Period& p :
         {Period{}, Period{"02/01/86", "01/01/86"}, Period{"01/01/87", "12/31/87"}}) {
        // Not even a heading or the end marker is sent, so the heading has to wait until a first
        // transaction is selected.
        EXPECT_FALSE(run(file, p).selected_any);
        EXPECT_TRUE(sink.events.empty());
        file_close(handle);
        handle = 0;
    }
}

// Room is checked once per transaction, not once per line. With 54 lines used, number 47 still
// goes on the page with both its lines; with 56 used, number 48 opens the next page.
TEST_F(ExpenseReportRun, ATransactionStartingAtLine54KeepsBothLinesAndTheNextStartsAPage) {
    std::string file;
    for (int i = 1; i <= 46; ++i)
        file += transaction({i, "01/01/86", "3", "", "", "1.00"});
    file += transaction({47, "01/02/86", "3", "", "", "2.00", "FIRST", "SECOND"});
    file += transaction({48, "01/03/86", "3", "", "", "3.00"});
    run(file, all_86);
    const auto& e = sink.events;
    // 8 heading lines, 46 details (54 lines), the two lines of 47 (56), then a new page.
    ASSERT_GT(e.size(), 57u);
    EXPECT_EQ(e[54].substr(50, 5), "FIRST");
    EXPECT_EQ(e[55].substr(50, 6), "SECOND");
    EXPECT_EQ(e[56], "<fill 56>");
    EXPECT_EQ(e[57].substr(67, 7), "PAGE  2");
    EXPECT_EQ(e[65].substr(41, 8), "    3.00");
    EXPECT_EQ(e[66].substr(22, 8), "--------");
    // The second page holds eight heading lines, one detail and three totals lines, so 12. The 13
    // below is the summary page, six lines of heading and seven of figures.
    EXPECT_EQ(e[69], "<fill 12>");
    EXPECT_EQ(count("<fill 13>"), 1u);
}

// A tail shorter than a record counts as the end of the file, not as a read error. The page then
// holds 8 + 1 + 3 = 12 lines.
TEST_F(ExpenseReportRun, AFileCutShortIsReadOverItsWholeRecords) {
    const std::string file = transaction({1, "01/01/86", "1", "100", "10", "12.00"}) + "\x02\0\0\0";
    ReportRun r = run(file, all_86);
    EXPECT_TRUE(r.selected_any);
    EXPECT_TRUE(r.outcome.succeeded());
    EXPECT_EQ(count("<fill 12>"), 1u);  // the heading, one detail line and the totals
}

TEST_F(ExpenseReportRun, AReadFailureIsReportedNotPassedForTheEnd) {
    // The file has to be long enough to need a second read, because that is the one made to fail;
    // a short file would be read in one go and the hook would never fire.
    std::string file;
    for (int i = 1; i <= 1500; ++i)
        file += transaction({i, "01/01/86", "3", "", "", "1.00"});
    int reads = 0;
    set_file_fault_hook(
        [&](FileOp op, std::string_view) { return op == FileOp::read && ++reads == 2; });
    ReportRun r = run(file, all_86);
    // The hook holds a reference to the local counter, so it must be removed before the test
    // returns.
    set_file_fault_hook(nullptr);
    EXPECT_EQ(r.outcome, Result{msg_access});
    // A summary page always holds 13 lines, so the absence of that fill shows that the report
    // stopped before its summary.
    EXPECT_EQ(count("<fill 13>"), 0u) << "no summary over a part of the file";
}

}  // namespace
}  // namespace md::automobile
