/*
 * Carries report lines from a page frame to one of two sinks: a printer stream written in large
 * pieces, or a screen that pauses after each screenful. PageFrame counts lines and blocks and
 * leaves it to the sink what a gap, a page fill and the end of a run mean, so the paging code is
 * the same for both. A run needs start_run() before its first block, since that resets the
 * counters and takes the date the headings print. The printer has to be open before bytes are
 * sent, because send() empties its buffer even without a handle.
 */
#include "flows/report.h"

#include <algorithm>
#include <cstdio>

#include "platform/printer.h"

namespace md {

std::string_view printer_open_note() {
    return printer_failure();
}

namespace {

// Pending printer bytes are handed on in pieces of about this size, so a long run needs
// little memory and few writes.
constexpr std::size_t send_threshold = 1 << 16;

constexpr std::string_view spaced_suite_title = "M E R I D A L E";

}  // namespace

// ---------------------------------------------------------------------------------------
// Printer

Result PrinterSink::open() {
    if (handle_ != 0) return {};
    write_failed_ = false;
    pending_.clear();
    handle_ = file_open("prn", "w");
    if (handle_ == 0) return msg_open;
    return {};
}

Result PrinterSink::close() {
    if (handle_ == 0) return {};
    // Goes first, since this last write can still fail and has to count in the result.
    send();
    const int closed = file_close(handle_);
    handle_ = 0;
    const bool took_everything = !write_failed_;
    write_failed_ = false;
    if (closed != 0 || !took_everything) return msg_close;
    return {};
}

void PrinterSink::line(std::string_view bytes) {
    pending_.append(bytes);
    pending_.append("\r\n", 2);
    // Lines of 80 bytes take 82 with CR LF, so the 800th brings the buffer to 65600 bytes and
    // sends it.
    if (pending_.size() >= send_threshold) send();
}

void PrinterSink::fill_page(int lines) {
    for (int n = lines; n < page_lines; ++n)
        pending_.append("\r\n", 2);
    if (pending_.size() >= send_threshold) send();
}

void PrinterSink::send() {
    if (handle_ != 0 && !pending_.empty() &&
        file_write(pending_.data(), 1, pending_.size(), handle_) != pending_.size())
        write_failed_ = true;
    // Cleared after a refused write too: the bytes are not tried again and the buffer cannot grow
    // without end.
    pending_.clear();
}

// ---------------------------------------------------------------------------------------
// Pager

void PagerSink::start_run() {
    shown_ = 0;
    stopped_ = false;
}

void PagerSink::line(std::string_view bytes) {
    if (stopped_) return;
    // The pause waits for the line that no longer fits, so a run of exactly 13 lines on 13 rows
    // pauses once, in end_run().
    if (shown_ >= layout_.rows) {
        pause();
        if (stopped_) return;
    }
    if (shown_ == 0) {
        for (int r = layout_.first_row; r < screen_rows; ++r) {
            console_.move(r, 0);
            console_.clear_to_eol();
        }
    }
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes)
        if (c != '\0') text += c;
    if (text.size() > static_cast<std::size_t>(screen_cols)) text.resize(screen_cols);
    console_.write_at(layout_.first_row + shown_, 0, text, attr_normal);
    ++shown_;
}

void PagerSink::pause() {
    console_.write_at(layout_.prompt.row, layout_.prompt.column, layout_.prompt.text,
                      layout_.prompt_attr);
    const int k = console_.read_key();
    if (layout_.esc_stops && k == key::esc) stopped_ = true;
    shown_ = 0;
}

void PagerSink::end_run() {
    // The last screenful waits like every other one; a stopped run has had its key.
    if (!stopped_ && shown_ > 0) pause();
    shown_ = 0;
}

// ---------------------------------------------------------------------------------------
// Page frame

void PageFrame::start_run(const Date& today) {
    printed_ = false;
    lines_ = 0;
    blocks_ = 0;
    page_ = 0;
    date_ = date_text(today);
    sink_->start_run();
}

void PageFrame::begin_block() {
    // Tested only before a block, so the policy does not split one: with a line_limit of 60, a
    // block that finds 59 lines still starts here and may run past 60.
    if (lines_ != 0 && ((policy_.blocks_per_page > 0 && blocks_ >= policy_.blocks_per_page) ||
                        (policy_.line_limit > 0 && lines_ >= policy_.line_limit)))
        complete_page();
    if (lines_ == 0) start_page(heading_);
}

void PageFrame::line(std::string_view bytes) {
    sink_->line(bytes);
    printed_ = true;
    ++lines_;
}

void PageFrame::heading_gap() {
    sink_->heading_gap();
    printed_ = true;
    // Counted even when the sink leaves the gap out, so pages break at the same line count on
    // screen and paper.
    ++lines_;
}

void PageFrame::complete_page() {
    if (lines_ == 0) return;
    sink_->fill_page(lines_);
    lines_ = 0;
    blocks_ = 0;
}

void PageFrame::start_page(const Heading& heading) {
    // Raised before the heading runs, because the heading may print page(); the first page of a
    // run is 1.
    ++page_;
    lines_ = 0;
    blocks_ = 0;
    if (heading) heading(*this);
}

void PageFrame::finish() {
    if (!printed_) return;
    complete_page();
    sink_->end_run();
    printed_ = false;
}

// ---------------------------------------------------------------------------------------
// Report lines

ReportLine& ReportLine::at(std::size_t column, std::string_view text) {
    if (column >= text_.size()) return *this;
    const std::size_t n = std::min(text.size(), text_.size() - column);
    text_.replace(column, n, text.substr(0, n));
    return *this;
}

ReportLine& ReportLine::ending_at(std::size_t last, std::string_view text) {
    // Characters that would fall before column 0 are dropped from the left.
    const std::ptrdiff_t first =
        static_cast<std::ptrdiff_t>(last) + 1 - static_cast<std::ptrdiff_t>(text.size());
    // "1234567" ending at column 4 gives first = -2, so "34567" lands at columns 0-4.
    if (first < 0) return at(0, text.substr(static_cast<std::size_t>(-first)));
    return at(static_cast<std::size_t>(first), text);
}

// ---------------------------------------------------------------------------------------
// The standard printed report

std::string standard_date_line(std::string_view date, int page) {
    // The columns hold for an eight-character date and pages up to 999; page 1000 makes the line
    // one longer.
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

ReportFrame::ReportFrame(const ReportFormat& format)
    : format_(format),
      frame_(printer_, PagePolicy{.blocks_per_page = format.records_per_page},
             [this](PageFrame& f) {
                 // Runs again for every page and reads format_ by reference, so the ReportFormat
                 // passed in must outlive the frame.
                 f.line(standard_date_line(f.date(), f.page()));
                 f.heading_gap();
                 f.line(format_.program_line);
                 f.heading_gap();
                 f.line(format_.report_line);
                 f.heading_gap();
             }) {}

void ReportFrame::finish(std::uint16_t& mode) {
    // Read before mode is overwritten: still 1 means no record has started the run.
    const bool printed_in_run = mode != print_first;
    mode = print_finish;
    if (printed_in_run) frame_.finish();
}

}  // namespace md
