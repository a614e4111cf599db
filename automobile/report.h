// The expense report: the reporting period, the figures kept in single precision while the
// selected transactions are read, and every line of the report. The same code writes to the
// printer and to the screen through a page frame; the lines themselves are pure functions of
// the records and the figures, so they can be checked without either.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "automobile/record.h"
#include "flows/report.h"
#include "storage/store.h"
#include "ui/console.h"

namespace md::automobile {

// The start and end dates ("MM/DD/YY" or eight blanks); both empty until first set, which
// selects nothing. Kept for the whole run of the program.
struct Period {
    std::string start;
    std::string end;
};

// The six characters year, month, day of a date, compared byte by byte; empty for an empty
// date, so that it sorts before anything.
std::string selection_key(std::string_view date);
bool in_period(const Period& period, ConstRecordBytes transaction);

// The report's figures, all single precision as they are summed.
struct Figures {
    float gas_cost = 0, oil_cost = 0, other_cost = 0, total_cost = 0;
    float gallons = 0, quarts = 0;
    float lowest_mileage = 0, highest_mileage = 0;
    float first_fill_mileage = 0, first_fill_gallons = 0;
};

// The mileage as a number: the leading digits of the field (0 when it is blank).
std::int32_t mileage_value(ConstRecordBytes transaction);
float quantity_value(ConstRecordBytes transaction);
float amount_value(ConstRecordBytes transaction);

// Adds one selected transaction to the figures, in the report's order of updates.
void update_figures(Figures& figures, ConstRecordBytes transaction);

// The seven ratios of the summary page, each 0 where its guard does not hold.
struct Summary {
    float total_miles;
    float gallons;
    float quarts;
    float miles_per_gallon;
    float gas_cost_per_gallon;
    float gas_cost_per_mile;
    float total_cost_per_mile;
};
Summary summarize(const Figures& figures);

inline constexpr std::size_t report_width = 80;

// The mileage right-aligned in seven places with a "," before the last three digits; a
// seven-digit reading has no room for the comma and is shown without it.
std::string mileage_column(std::string_view mileage);
// The detail line of a transaction, and its second line (description line 2 at column 50),
// empty when that line is all blanks.
std::string detail_line(ConstRecordBytes transaction);
std::string second_line(ConstRecordBytes transaction);
std::array<std::string, 3> totals_lines(const Figures& figures);
std::array<std::string, 7> summary_lines(const Figures& figures);
std::string vehicle_line(ConstRecordBytes vehicle);

// A page is full once it holds this many lines: the next transaction starts a new one.
inline constexpr int report_line_limit = 55;

struct ReportRun {
    bool selected_any = false;
    Result outcome;  // failed when the file could not be read to its end
};

// Writes the whole report over the store's live transactions in file order to the frame's
// sink: a page heading on each page, a detail line (or two) per selected transaction, the
// totals and the summary page. Nothing is written when no transaction is selected.
ReportRun write_expense_report(PageFrame& frame, RecordStore& transactions, const Period& period,
                               ConstRecordBytes vehicle, const Date& today);

// A page frame with the report's page heading and page policy, over a sink.
PageFrame expense_report_frame(LineSink& sink, ConstRecordBytes vehicle);

}  // namespace md::automobile
