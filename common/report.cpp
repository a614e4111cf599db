#include "common/report.h"

#include <cstdio>

namespace md {

namespace {

// Pending printer bytes are handed on in pieces of about this size, so a long run needs
// little memory and few writes.
constexpr std::size_t send_threshold = 1 << 16;

constexpr std::string_view spaced_suite_title = "M E R I D A L E";

}  // namespace

std::string standard_date_line(std::string_view date, int page) {
    char number[16];
    std::snprintf(number, sizeof number, "%3d", page);
    std::string out = "DATE: ";
    out += date;
    out.append(15, ' ');
    out += spaced_suite_title;
    out.append(23, ' ');
    out += "PAGE";
    out += number;
    out += ' ';
    return out;
}

ReportFrame::~ReportFrame() {
    close_printer();
}

bool ReportFrame::open_printer() {
    if (handle_ != 0) return true;
    write_failed_ = false;
    handle_ = file_open("prn", "w");
    return handle_ != 0;
}

int ReportFrame::close_printer() {
    if (handle_ == 0) return 0;
    send();
    int result = file_close(handle_);
    handle_ = 0;
    if (write_failed_) result = -1;
    write_failed_ = false;
    return result;
}

void ReportFrame::finish(std::uint16_t& mode) {
    const bool printed_in_run = mode != print_first;
    mode = print_finish;
    if (printed_in_run && lines_ != 0) complete_page();
    send();
}

void ReportFrame::line(std::string_view bytes) {
    pending_ += bytes;
    pending_ += "\r\n";
    ++lines_;
    if (pending_.size() >= send_threshold) send();
}

void ReportFrame::start_run(const Date& today) {
    lines_ = 0;
    records_ = 0;
    page_ = 0;
    date_ = date_text(today);
}

void ReportFrame::start_page() {
    ++page_;
    lines_ = 0;
    records_ = 0;
    line(standard_date_line(date(), page_));
    empty_line();
    line(format_.program_line);
    empty_line();
    line(format_.report_line);
    empty_line();
}

void ReportFrame::complete_page() {
    while (lines_ < page_lines)
        empty_line();
    lines_ = 0;
}

void ReportFrame::send() {
    // A write the printer did not take is remembered and reported when the printer is
    // closed; the run itself goes on, as on paper.
    if (handle_ != 0 && !pending_.empty() &&
        file_write(pending_.data(), 1, pending_.size(), handle_) != pending_.size())
        write_failed_ = true;
    pending_.clear();
}

}  // namespace md
