/*
 * Sorts a hobby's entries through a temporary index and prints them as paged reports with totals.
 * build_report_index reads the whole entry file, makes a key for each live entry and builds the
 * index. print_from_index then walks that index, fetches each entry by its number and feeds it to
 * print_report, which drops entries outside the period, lays out the rest and adds up their
 * amounts. The report number picks the key, the title and the line order, so both steps must be
 * given the same one, and the index must be open before printing.
 */
#include "hobby/report.h"

#include <algorithm>

#include "storage/btree_build.h"
#include "storage/positional_store.h"

namespace md::hobby {

namespace {

constexpr std::size_t amount_last_column = 68;
constexpr std::size_t amount_first_column = 59;

std::string_view field(ConstRecordBytes e, TextField f) {
    return get_text(e, f);
}

// An amount as the entry lines show it: blank when "0.00", else its text right-aligned to
// end at column 68.
void put_amount(ReportLine& line, std::string_view stored) {
    // For an all-blank text the search gives npos, and npos + 1 wraps to 0, which leaves an empty
    // view.
    std::string_view text = stored.substr(0, stored.find_last_not_of(' ') + 1);
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first);
    // "0.00" is what entry_form_to_record stores for an amount left blank, so such an amount
    // prints as blank again.
    if (text.empty() || text == "0.00") return;
    line.ending_at(amount_last_column, text);
}

ReportLine date_line(std::size_t column, std::string_view label, ConstRecordBytes e,
                     TextField month, TextField day, TextField year) {
    ReportLine line(report_line_width);
    // The parts go in after the label and fill the gaps around its slashes, which both callers'
    // start columns place at 21 and 24. A label of another length needs its own start column to
    // keep them there.
    line.at(column, label).at(19, field(e, month)).at(22, field(e, day)).at(25, field(e, year));
    return line;
}

// Names what a line holds, not where it stands; line_orders decides the place.
enum Line {
    number_line,
    description_line,
    classification_line,
    characteristics_line,
    location_line,
    purchase_line,
    valuation_line,
    comments_line
};

// The order of an entry's lines in each report.
constexpr std::array<std::array<Line, 8>, report_count> line_orders{{
    {number_line, description_line, classification_line, characteristics_line, location_line,
     purchase_line, valuation_line, comments_line},
    {classification_line, number_line, description_line, characteristics_line, location_line,
     purchase_line, valuation_line, comments_line},
    {location_line, number_line, description_line, classification_line, characteristics_line,
     purchase_line, valuation_line, comments_line},
    {purchase_line, number_line, description_line, classification_line, characteristics_line,
     location_line, valuation_line, comments_line},
    {valuation_line, number_line, description_line, classification_line, characteristics_line,
     location_line, purchase_line, comments_line},
}};

ReportLine entry_line(Line which, ConstRecordBytes e) {
    ReportLine line(report_line_width);
    switch (which) {
        case number_line:
            line.at(3, "HOBBY ENTRY NO: ")
                .at(19, eight_digits(static_cast<std::uint32_t>(entry_number(e))))
                .at(35, "ITEM DATE:   /  /")
                .at(46, field(e, entry_item_month))
                .at(49, field(e, entry_item_day))
                .at(52, field(e, entry_item_year));
            break;
        case description_line:
            line.at(6, "DESCRIPTION: ").at(19, field(e, entry_description));
            break;
        case classification_line:
            line.at(3, "CLASSIFICATION:").at(19, field(e, entry_classification));
            break;
        case characteristics_line:
            line.at(2, "CHARACTERISTICS:").at(19, field(e, entry_characteristics));
            break;
        case location_line:
            line.at(9, "LOCATION:").at(19, field(e, entry_location));
            break;
        case purchase_line:
            // The assignment replaces the whole line, so it has to come before the seller and the
            // amount are added.
            line = date_line(4, "PURCHASE DATE:   /  /", e, entry_purchase_month,
                             entry_purchase_day, entry_purchase_year);
            // Thirty characters from column 28 end at 57, clear of a ten-character amount, which
            // starts at 59.
            line.at(28, field(e, entry_purchased_from));
            put_amount(line, field(e, entry_purchase_cost));
            break;
        case valuation_line:
            line = date_line(3, "VALUATION DATE:   /  /", e, entry_valuation_month,
                             entry_valuation_day, entry_valuation_year);
            put_amount(line, field(e, entry_valuation_amount));
            break;
        case comments_line:
            line.at(9, "COMMENTS:").at(19, field(e, entry_comments));
            break;
    }
    return line;
}

// A total right-aligned to end at column 68; one too long for the place before it runs on
// to the right instead, so no digit is lost and the label stays whole.
ReportLine total_line(std::size_t column, std::string_view label, std::int64_t cents) {
    ReportLine line(report_line_width);
    line.at(column, label);
    const std::string total = dollar_text(cents);
    const std::size_t first = column + label.size();
    // Both labels end just before column 58, which leaves eleven places: "$9999999.99" still lines
    // up at column 68, while "$10000000.00" starts at 58 and ends at 69.
    if (total.size() <= amount_last_column + 1 - first)
        line.ending_at(amount_last_column, total);
    else
        line.at(first, total);
    return line;
}

std::string heading_date_line(std::string_view date, int page) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", page);
    std::string out = "DATE: ";
    out += date;
    out.append(15, ' ');
    out += "M E R I D A L E";
    out.append(14, ' ');
    out += "       PAGE: ";
    out += number;
    // Pads or cuts to the line width, so the heading keeps its length whatever the date text and
    // page number take up.
    out.resize(report_line_width, ' ');
    return out;
}

}  // namespace

std::string report_key(int report, ConstRecordBytes e) {
    std::string key;
    switch (report) {
        case item_date_report:
            key = year_month_day(e, entry_item_month, entry_item_day, entry_item_year);
            break;
        case classification_report:
            // Reads on past the 20 characters of the classification, up to offset 84, so entries
            // of the same classification are ordered by the bytes that follow it.
            key = field(e, TextField{entry_classification.offset, report_key_length});
            break;
        case location_report:
            key = field(e, entry_location);
            break;
        case purchase_report:
            key = year_month_day(e, entry_purchase_month, entry_purchase_day, entry_purchase_year);
            break;
        case valuation_report:
            key =
                year_month_day(e, entry_valuation_month, entry_valuation_day, entry_valuation_year);
            break;
        default:
            break;
    }
    // Index keys have one fixed length, so a six-character date gets 24 blanks. An unknown report
    // number gives a key of blanks only.
    key.resize(report_key_length, ' ');
    return key;
}

bool complete_period_part(char (&part)[2], std::string_view filler) {
    // Both characters are tested before either is changed, so a refused part stays as typed.
    for (char c : part)
        if (c != ' ' && (c < '0' || c > '9')) return false;
    // With the fillers, a period given only as year 85 runs from "850000" to "859999" and so takes
    // in every date of that year.
    if (part[0] == ' ' && part[1] == ' ') {
        part[0] = filler[0];
        part[1] = filler[1];
    } else if (part[1] == ' ') {
        // The digit moves right before the zero is put in front: "7 " becomes "07". In the other
        // order the digit would be lost.
        part[1] = part[0];
        part[0] = '0';
    } else if (part[0] == ' ') {
        part[0] = '0';
    }
    return true;
}

// An entry with a blank item date compares below even a start of "000000" and is left out.
bool in_period(ConstRecordBytes e, const Period& period) {
    const std::string date = year_month_day(e, entry_item_month, entry_item_day, entry_item_year);
    const std::string_view start{period.start.data(), period.start.size()};
    const std::string_view end{period.end.data(), period.end.size()};
    // Compared as unsigned bytes, as the dates are text.
    auto less = [](std::string_view a, std::string_view b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    };
    // Both ends belong to the period: an entry dated exactly on the start or end date is printed.
    return !less(date, start) && !less(end, date);
}

ReportTotals print_report(LineSink& sink, const Date& today, int report, ConstRecordBytes hobby,
                          const Period& period,
                          const std::function<bool(EntryRecord& entry)>& next) {
    // Indexes the titles, their columns and the line orders without a range check, so the report
    // must be 0 to 4.
    const auto r = static_cast<std::size_t>(report);
    // The frame calls this for the heading of a page, which takes six lines.
    PageFrame frame(sink, PagePolicy{.blocks_per_page = entries_per_page}, [&](PageFrame& f) {
        f.line(heading_date_line(f.date(), f.page()));
        f.empty_line();
        f.line(ReportLine(report_line_width)
                   .at(static_cast<std::size_t>(report_title_columns[r]), report_titles[r]));
        f.empty_line();
        f.line(ReportLine(report_line_width)
                   .at(3, get_text(hobby, hobby_name))
                   .at(45, get_text(hobby, hobby_owner)));
        f.empty_line();
    });
    ReportTotals totals;
    EntryRecord entry{};
    frame.start_run(today);
    while (next(entry)) {
        // Tested here as well, although the index holds live entries only, because next() may hand
        // over entries from any source.
        if (entry_number(entry) == 0 || !in_period(entry, period)) continue;
        const auto& order = line_orders[r];
        frame.block([&](PageFrame& f) {
            for (std::size_t i = 0; i < order.size(); ++i) {
                f.line(entry_line(order[i], entry));
                // The comments stand last in every order, so these two blank lines bring the eight
                // text lines to ten. Five entries fill 50 lines, which with the heading makes 56
                // of the page's 66.
                if (i == 0 || order[i] == comments_line) f.empty_line();
            }
        });
        ++totals.entries;
        // Added only after the period test, so the totals cover just the entries printed.
        totals.purchase_cents += amount_cents(get_text(entry, entry_purchase_cost));
        totals.valuation_cents += amount_cents(get_text(entry, entry_valuation_amount));
    }
    // Without this test an empty period would still print two totals of zero.
    if (totals.entries > 0) {
        frame.line(total_line(37, "TOTAL PURCHASE COST: ", totals.purchase_cents));
        frame.line(total_line(34, "TOTAL VALUATION AMOUNT: ", totals.valuation_cents));
    }
    frame.finish();
    return totals;
}

ReportIndex build_report_index(BtreePackage& package, Handle entries, int report,
                               const std::string& index_file) {
    ReportIndex result;
    PositionalStore store(entry_layout, entries);
    BtreeKeys keys(report_key_length);
    auto cursor = store.find(Query{.kind = Query::Kind::all});
    EntryRecord entry{};
    Match match;
    for (;;) {
        const Result step = cursor->next(match, entry);
        // Running out of entries is the normal end of the loop, not a failure.
        if (step.not_found()) break;
        // A file longer than the index's numbers is not reported in part.
        if (step.failed() || match.number > max_entries) {
            result.result = msg_access;
            return result;
        }
        // The check above protects this cast: entry 65536 would turn into 0 in 16 bits.
        keys.add(report_key(report, entry), static_cast<std::uint16_t>(match.number));
    }
    // Comes after the whole file has been read, so a read that fails part way has created no index
    // file.
    const BtreeBuild built = build_btree(package, index_file, keys);
    if (built.failed == BtreeBuild::Failed::create)
        result.result = msg_write;
    else if (built.failed == BtreeBuild::Failed::insert)
        result.result = msg_access;
    else
        result.index_number = built.index_number;
    return result;
}

ReportTotals print_from_index(LineSink& sink, BtreePackage& package, std::uint16_t index,
                              Handle entries, const Date& today, int report, ConstRecordBytes hobby,
                              const Period& period) {
    // Kept outside the callback so that what one step leaves in it carries over to the next;
    // setting record_number to 0 for each entry would start the walk again every time.
    IndexOperation op;
    op.record_number = 0;  // a new walk
    return print_report(sink, today, report, hobby, period, [&](EntryRecord& entry) {
        op.operation = btree_operation::next;
        op.index_number = index;
        // Any status but done ends the report, so the totals then cover the entries printed so
        // far.
        if (package.call(op) != btree_error::done) return false;
        // Entries count from 1, so number 3 lies at offset 600. The highest number, 65535, gives
        // 19660200, which fits the 32-bit offset that the read takes.
        const std::int64_t offset = (static_cast<std::int64_t>(op.record_number) - 1) *
                                    static_cast<std::int64_t>(entry_size);
        return file_read_at(entries, static_cast<std::int32_t>(offset), entry.data(), entry_size,
                            1) == 1;
    });
}

}  // namespace md::hobby
