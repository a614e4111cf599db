// The five hobby reports: their sort keys, the ten lines of an entry in each report's order,
// the page heading and the totals, printed on 66-line pages of five entries. Pure pieces fed
// their inputs: the screen builds the index and walks it, these write the lines.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "btree/btree.h"
#include "flows/report.h"
#include "hobby/record.h"
#include "hobby/state.h"
#include "storage/result.h"
#include "storage/store.h"
#include "ui/console.h"

namespace md::hobby {

inline constexpr int report_count = 5;
inline constexpr std::uint16_t report_key_length = 30;
inline constexpr int entries_per_page = 5;
inline constexpr std::size_t report_line_width = 79;

enum Report {
    item_date_report = 0,
    classification_report,
    location_report,
    purchase_report,
    valuation_report
};

inline constexpr std::string_view report_titles[] = {
    "H O B B Y   I T E M   D A T E   R E P O R T",
    "H O B B Y   C L A S S I F I C A T I O N   R E P O R T",
    "H O B B Y   L O C A T I O N   R E P O R T",
    "H O B B Y   P U R C H A S E   D A T E   R E P O R T",
    "H O B B Y   V A L U A T I O N   D A T E   R E P O R T",
};
inline constexpr int report_title_columns[] = {17, 11, 17, 14, 13};

// The 30-character key of an entry in a report's index: a date as YYMMDD, the 30 bytes from
// the classification on (classification, item date as MMDDYY, four characters of the
// characteristics), or the location; blank-filled.
std::string report_key(int report, ConstRecordBytes entry);

// A part of a period date as typed: each character a blank or a digit, else false. Both
// blank become the filler ("00" in the start date, "99" in the end date); a digit with a
// blank on either side gets its leading zero.
bool complete_period_part(char (&part)[2], std::string_view filler);

// An entry's item date within the period, both as YYMMDD text.
bool in_period(ConstRecordBytes entry, const Period& period);

struct ReportTotals {
    int entries = 0;
    std::int64_t purchase_cents = 0;
    std::int64_t valuation_cents = 0;
};

// Prints the entries that next() hands over (false when there are no more), leaving out the
// deleted ones and those outside the period; the totals close the last page. Nothing at all
// is printed when no entry is in the period.
ReportTotals print_report(LineSink& sink, const Date& today, int report, ConstRecordBytes hobby,
                          const Period& period,
                          const std::function<bool(EntryRecord& entry)>& next);

// SELECT: a report's temporary index over the live entries of the open entry file, in file
// order (equal keys come out newest first). On success the index is open; a failure names
// its message (write: the index cannot be created; access: the file cannot be read, an entry
// lies beyond the index's 16-bit numbers or an insert failed) and leaves no index behind.
struct ReportIndex {
    Result result;
    std::uint16_t index_number = 0;  // the open index when the result succeeded
};
ReportIndex build_report_index(BtreePackage& package, Handle entries, int report,
                               const std::string& index_file);

// PRINT: the report in the order of its index, each entry read by its number; the walk stops
// at the end of the index or at an entry that cannot be read.
ReportTotals print_from_index(LineSink& sink, BtreePackage& package, std::uint16_t index,
                              Handle entries, const Date& today, int report, ConstRecordBytes hobby,
                              const Period& period);

}  // namespace md::hobby
