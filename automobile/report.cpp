/*
 * Builds the expense report of one vehicle for a period. write_expense_report reads the matching
 * transactions, adds each to a Figures with update_figures and prints its detail lines as it goes.
 * After the last one it prints the totals, then a summary page whose values summarize derives from
 * the same Figures. The line functions return plain strings and share fixed columns, so details
 * and totals line up only while their column numbers are changed together.
 */
#include "automobile/report.h"

#include "automobile/tables.h"

#include <charconv>
#include <system_error>

namespace md::automobile {

namespace {

std::string trimmed(std::string_view text) {
    const std::size_t n = used_length(text);
    return std::string(text.substr(0, n));
}

// The decimal value of a field's leading number (leading blanks skipped), rounded once to
// single precision; 0 when the field holds no number.
float decimal(std::string_view text) {
    // from_chars does not skip leading blanks itself, so they are passed over here.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    float value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    return error == std::errc{} ? value : 0.0f;
}

}  // namespace

// The last pair of characters goes first: "03/15/91" becomes "910315", so comparing keys as text
// compares year, month and day in that order. A date that is too short gives an empty key, which
// sorts before all others: as a start it admits everything, as an end nothing.
std::string selection_key(std::string_view date) {
    if (date.size() < 8) return {};
    return {date[6], date[7], date[0], date[1], date[3], date[4]};
}

bool in_period(const Period& period, ConstRecordBytes transaction) {
    const std::string key = selection_key(get_text(transaction, transaction_date));
    return key >= selection_key(period.start) && key <= selection_key(period.end);
}

// Reading stops at the first character that is not a digit, so trailing blanks do no harm and a
// blank field gives 0. Seven digits at most fit the integer easily.
std::int32_t mileage_value(ConstRecordBytes transaction) {
    std::int32_t m = 0;
    for (char c : get_text(transaction, transaction_mileage)) {
        if (c < '0' || c > '9') break;
        m = m * 10 + (c - '0');
    }
    return m;
}

float quantity_value(ConstRecordBytes transaction) {
    return decimal(get_text(transaction, transaction_quantity));
}

float amount_value(ConstRecordBytes transaction) {
    return decimal(get_text(transaction, transaction_amount));
}

// Adds one transaction to the running figures. A mileage of 0 means that none was entered: the
// amount and quantity still count, but the mileage range and the first fill stay untouched.
void update_figures(Figures& f, ConstRecordBytes transaction) {
    const float m = static_cast<float>(mileage_value(transaction));
    const float q = quantity_value(transaction);
    const float a = amount_value(transaction);
    const char type = get_text(transaction, transaction_type)[0];
    // The first fill is the gas purchase with the lowest mileage. This takes the first one met,
    // and the test further down replaces it when a later record has a lower mileage, so records
    // need not be in mileage order.
    if (m != 0 && type == '1' && f.first_fill_gallons == 0) {
        f.first_fill_mileage = m;
        f.first_fill_gallons = q;
    }
    // Both limits at 0 mean that no mileage has been seen. Without this start the lowest would
    // stay at 0, since no mileage is below it.
    if (m != 0 && f.lowest_mileage == 0 && f.highest_mileage == 0) {
        f.lowest_mileage = m;
        f.highest_mileage = m;
    }
    if (m > f.highest_mileage) f.highest_mileage = m;
    if (m != 0) {
        if (m < f.lowest_mileage) f.lowest_mileage = m;
        if (m < f.first_fill_mileage && type == '1') {
            f.first_fill_mileage = m;
            f.first_fill_gallons = q;
        }
    }
    // The total takes the amount whatever the type, even one that none of the three sums below
    // accepts.
    f.total_cost += a;
    switch (type) {
        case '1':
            f.gallons += q;
            f.gas_cost += a;
            break;
        case '2':
            f.quarts += q;
            f.oil_cost += a;
            break;
        case '3':
            f.other_cost += a;
            break;
        default:
            break;
    }
}

Summary summarize(const Figures& f) {
    Summary s{};
    s.total_miles = f.highest_mileage - f.lowest_mileage;
    s.gallons = f.gallons;
    s.quarts = f.quarts;
    // The first fill marks where measuring starts, so its gallons are left out. Fills of 10
    // gallons at 10000 miles and 12 at 10300 give 300 miles on 12 gallons, or 25 miles per gallon.
    const float m = f.highest_mileage - f.first_fill_mileage;
    const float g = f.gallons - f.first_fill_gallons;
    s.miles_per_gallon = m > 0 && g > 0 ? m / g : 0.0f;
    // The price divides by all gallons, the first fill's included, because the gas cost includes
    // that fill too.
    s.gas_cost_per_gallon = f.gas_cost != 0 && g != 0 ? f.gas_cost / f.gallons : 0.0f;
    s.gas_cost_per_mile = f.gas_cost != 0 && m != 0 ? f.gas_cost / m : 0.0f;
    s.total_cost_per_mile =
        s.total_miles != 0 && f.total_cost != 0 ? f.total_cost / s.total_miles : 0.0f;
    return s;
}

std::string mileage_column(std::string_view mileage) {
    const std::string digits = trimmed(mileage);
    ReportLine column(7);
    // "45210" becomes " 45,210", with the comma always in column 3. Shorter numbers need no comma,
    // and seven digits already fill the column, so both are only set to the right.
    if (digits.size() >= 4 && digits.size() <= 6) {
        const std::size_t thousands = digits.size() - 3;
        column.ending_at(2, digits.substr(0, thousands)).at(3, ",").at(4, digits.substr(thousands));
    } else {
        column.ending_at(6, digits);
    }
    return column.str();
}

// The type decides the amount's column: 29, 38 and 48 are the last places of the gas, oil and
// other sums in totals_lines.
std::string detail_line(ConstRecordBytes t) {
    ReportLine line(report_width);
    line.at(0, get_text(t, transaction_date));
    line.at(9, mileage_column(get_text(t, transaction_mileage)));
    line.ending_at(20, trimmed(get_text(t, transaction_quantity)));
    const std::string amount = trimmed(get_text(t, transaction_amount));
    switch (get_text(t, transaction_type)[0]) {
        case '1':
            line.ending_at(29, amount);
            break;
        case '2':
            // All eight places, as the totals line places the oil cost.
            line.ending_at(38, amount);
            break;
        case '3':
            line.ending_at(48, amount);
            break;
        default:
            break;
    }
    line.at(50, get_text(t, transaction_description1));
    return line.str();
}

std::string second_line(ConstRecordBytes t) {
    const std::string_view text = get_text(t, transaction_description2);
    // An empty result tells the caller to print no second line, so a blank description takes no
    // space on the page.
    if (used_length(text) == 0) return {};
    ReportLine line(report_width);
    line.at(50, text);
    return line.str();
}

std::array<std::string, 3> totals_lines(const Figures& f) {
    ReportLine rules(report_width), sums(report_width), doubles(report_width);
    for (std::size_t c : {22, 31, 41})
        rules.at(c, "--------");
    // Eight places from 22, 31 and 41 end where detail_line ends its amounts. The grand total has
    // nine places from 49 and so ends at 57, level with its double rule from 50.
    sums.at(22, format_value("%8.2f", f.gas_cost))
        .at(31, format_value("%8.2f", f.oil_cost))
        .at(41, format_value("%8.2f", f.other_cost))
        .at(49, format_value("%9.2f", f.total_cost));
    for (std::size_t c : {22, 31, 41, 50})
        doubles.at(c, "========");
    return {rules.str(), sums.str(), doubles.str()};
}

std::array<std::string, 7> summary_lines(const Figures& f) {
    const Summary s = summarize(f);
    struct Row {
        std::string_view label;
        const char* format;
        float value;
    };
    const Row rows[] = {
        {summary_labels[0], "%8.0f", s.total_miles},
        {summary_labels[1], "%8.2f", s.gallons},
        {summary_labels[2], "%8.2f", s.quarts},
        {summary_labels[3], "%8.2f", s.miles_per_gallon},
        {summary_labels[4], "%8.2f", s.gas_cost_per_gallon},
        {summary_labels[5], "%8.2f", s.gas_cost_per_mile},
        {summary_labels[6], "%8.2f", s.total_cost_per_mile},
    };
    std::array<std::string, 7> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        ReportLine line(report_width);
        line.at(0, rows[i].label).at(29, format_value(rows[i].format, rows[i].value));
        out[i] = line.str();
    }
    return out;
}

std::string vehicle_line(ConstRecordBytes vehicle) {
    ReportLine line(report_width);
    line.at(10, get_text(vehicle, vehicle_year))
        .at(15, get_text(vehicle, vehicle_make))
        .at(31, get_text(vehicle, vehicle_model))
        .at(47, report_vehicle_title);
    return line.str();
}

namespace {

std::string padded(std::string_view text) {
    ReportLine line(report_width);
    line.at(0, text);
    return line.str();
}

void heading(PageFrame& frame, const std::string& vehicle, std::string_view title) {
    frame.line(padded(standard_date_line(frame.date(), frame.page())));
    frame.heading_gap();
    frame.line(vehicle);
    frame.heading_gap();
    ReportLine line(report_width);
    line.at(27, title);
    frame.line(line.str());
    frame.heading_gap();
}

}  // namespace

PageFrame expense_report_frame(LineSink& sink, ConstRecordBytes vehicle) {
    // The frame runs the heading for later pages after this function has returned, so the lambda
    // keeps its own copy of the text.
    const std::string vehicle_text = vehicle_line(vehicle);
    return PageFrame(sink, PagePolicy{.line_limit = report_line_limit},
                     [vehicle_text](PageFrame& frame) {
                         heading(frame, vehicle_text, detail_title);
                         frame.line(padded(column_heading));
                         frame.heading_gap();
                     });
}

ReportRun write_expense_report(PageFrame& frame, RecordStore& transactions, const Period& period,
                               ConstRecordBytes vehicle, const Date& today) {
    ReportRun run;
    // The period's keys are taken once; each record's key is compared in place.
    const std::string from = selection_key(period.start);
    const std::string to = selection_key(period.end);
    // The cursor calls this test while it runs, so from and to are declared before it and outlive
    // it.
    Query query{.kind = Query::Kind::criteria, .accept = [&from, &to](ConstRecordBytes r) {
                    const std::string_view date = get_text(r, transaction_date);
                    // The characters must be picked in the same order as in selection_key, or the
                    // comparison with the limits loses its meaning.
                    const char key[6] = {date[6], date[7], date[0], date[1], date[3], date[4]};
                    const std::string_view k(key, 6);
                    return k >= from && k <= to;
                }};
    auto cursor = transactions.find(query);
    TransactionRecord record{};
    Match match;
    Figures figures;
    for (;;) {
        const Result step = cursor->next(match, record);
        if (step.not_found()) break;
        if (step.failed()) {
            run.outcome = step;
            break;
        }
        // The run starts at the first match, so a period without transactions prints nothing, not
        // even a heading.
        if (!run.selected_any) {
            run.selected_any = true;
            figures = Figures{};
            frame.start_run(today);
        }
        update_figures(figures, record);
        // A transaction's one or two lines are handed to the frame as one block.
        frame.block([&](PageFrame& f) {
            f.line(detail_line(record));
            const std::string second = second_line(record);
            if (!second.empty()) f.line(second);
        });
        if (frame.stopped()) break;
    }
    // Nothing was started, so there is nothing to finish; a read failure before the first match is
    // still in the outcome.
    if (!run.selected_any) return run;
    // After a failure or a stop the figures cover only part of the period, so neither totals nor
    // summary are printed.
    if (run.outcome.succeeded() && !frame.stopped()) {
        for (const auto& line : totals_lines(figures))
            frame.line(line);
        // The detail page is completed first because the summary gets a page of its own, with its
        // own title and no column heading.
        frame.complete_page();
        const std::string vehicle_text = vehicle_line(vehicle);
        frame.start_page(
            [&vehicle_text](PageFrame& f) { heading(f, vehicle_text, summary_title); });
        for (const auto& line : summary_lines(figures))
            frame.line(line);
    }
    // A started run is finished in every case, also after a failed read or a stop.
    frame.finish();
    return run;
}

}  // namespace md::automobile
