// The report frame: the same report code writes its lines to the printer on 66-line pages or
// to the screen a screenful at a time.
//
//   LineSink      where lines go: PrinterSink ("prn", CR LF after every line, pages completed
//                 with empty lines, no form feed) or PagerSink (rows 9-21 of the screen, a
//                 "Press <return> to continue" pause after each screenful).
//   PageFrame     the page state of one report: the run's date, the page number and the
//                 lines and blocks on the current page. The program gives its page heading
//                 (a function that writes the heading's lines) and its page policy (blocks per
//                 page, or a line count from which the next block starts a new page).
//   ReportFrame   the standard printed report: the printer and a page frame with the
//                 six-line heading of most reports (date line, program title, report title).
//
// A report run: start_run(today), then block() for every record (the frame starts a page
// with its heading when the block is the first of a page and completes the page before it
// when the policy says so), then any totals written with line(), then finish(). The frame
// never feeds out an empty page: a run that printed nothing prints nothing, and a last page
// that is exactly full is not followed by a blank one.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "storage/result.h"
#include "ui/console.h"
#include "ui/tables.h"

namespace md {

inline constexpr int page_lines = 66;
inline constexpr int header_lines = 6;

// Values of the print mode (the state record's print_mode on print screens).
inline constexpr std::uint16_t print_first = 1;
inline constexpr std::uint16_t print_next = 0;
inline constexpr std::uint16_t print_finish = 9;

// What made the last printer open fail, in at most 30 characters ("Printer: no such
// folder"), for the note beside the program's message (bar_error); empty when no reason is
// known. The program's message stays as it is, though it names the program's file.
std::string_view printer_open_note();

// Where the lines of a report go.
class LineSink {
  public:
    virtual ~LineSink() = default;
    // A new run begins.
    virtual void start_run() {}
    // One line: its bytes, blanks included. NUL bytes are sent with the line and take no
    // column.
    virtual void line(std::string_view bytes) = 0;
    // A blank line that only spaces out a page heading: printed, left out on the screen.
    virtual void heading_gap() = 0;
    // Completes a page that holds lines lines (empty lines up to 66 on paper).
    virtual void fill_page(int lines) = 0;
    // The run is over; called once for a run that wrote at least one line.
    virtual void end_run() = 0;
    // True once the user has stopped the run (Esc at a pause); later lines are dropped.
    virtual bool stopped() const { return false; }
};

// The printer "prn". Lines are collected and handed on in large pieces. A write the printer
// does not take is remembered and reported when the printer is closed; the run itself goes
// on, as on paper.
class PrinterSink final : public LineSink {
  public:
    PrinterSink() = default;
    PrinterSink(const PrinterSink&) = delete;
    PrinterSink& operator=(const PrinterSink&) = delete;
    ~PrinterSink() override { static_cast<void>(close()); }

    // Opens "prn" with mode "w" (a success also when it already was open); msg_open when the
    // printer cannot be had.
    Result open();
    bool is_open() const { return handle_ != 0; }
    // Sends what is still held and closes the printer: msg_close when the printer did not
    // take everything or could not be closed. A success when it was not open.
    Result close();

    void line(std::string_view bytes) override;
    void heading_gap() override { line({}); }
    void fill_page(int lines) override;
    void end_run() override { send(); }

  private:
    void send();

    Handle handle_ = 0;
    std::string pending_;  // bytes not yet handed to the printer
    bool write_failed_ = false;
};

// Where the pager puts its lines and its pause prompt.
struct PagerLayout {
    int first_row = 9;  // lines go to rows first_row .. first_row + rows - 1
    int rows = 13;
    PlacedText prompt{"Press <return> to continue", 24, 0};
    std::uint8_t prompt_attr = attr_normal;
    bool esc_stops = true;  // Esc at a pause stops the run; any other key shows the next lines
};

// The screen, a screenful at a time: the rows from first_row to the bottom of the screen
// are cleared before the first line and after every pause; after rows lines the prompt is
// shown and a key is read before the next line; after the last line of a run the prompt is
// shown once more and a key read. Heading gaps and page fills are left out; NUL bytes take
// no column; a line is cut at the right edge.
class PagerSink final : public LineSink {
  public:
    PagerSink(Console& console, const PagerLayout& layout) : console_(console), layout_(layout) {}
    void set_layout(const PagerLayout& layout) { layout_ = layout; }

    void start_run() override;
    void line(std::string_view bytes) override;
    void heading_gap() override {}
    void fill_page(int) override {}
    void end_run() override;
    bool stopped() const override { return stopped_; }

  private:
    void pause();

    Console& console_;
    PagerLayout layout_;
    int shown_ = 0;  // lines on the current screenful
    bool stopped_ = false;
};

// When a block starts a new page. A block that finds blocks_per_page blocks, or line_limit
// or more lines, on the current page starts a new one; 0 leaves that test out.
struct PagePolicy {
    int blocks_per_page = 0;
    int line_limit = 0;
};

// One report's page state over a sink.
class PageFrame {
  public:
    // Writes the heading of a new page through line() and heading_gap(); page() and date()
    // give its page number and the run's date.
    using Heading = std::function<void(PageFrame&)>;

    PageFrame(LineSink& sink, PagePolicy policy, Heading heading)
        : sink_(&sink), policy_(policy), heading_(std::move(heading)) {}
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;

    // Starts a run: page 0, no lines, the date of today for every page of the run.
    void start_run(const Date& today);

    // One record block, written by write(frame) through line() and empty_line(). The page
    // before it is completed when the policy says so; a page is started with its heading
    // when the block is the first on it.
    template <class Write>
    void block(Write&& write) {
        begin_block();
        write(*this);
        ++blocks_;
    }

    void line(std::string_view bytes);
    void empty_line() { line({}); }
    void heading_gap();

    // Completes the current page, if it holds any line; the next block starts a new page.
    void complete_page();
    // Starts the next page with another heading than the frame's (a summary page). The
    // current page should have been completed first.
    void start_page(const Heading& heading);

    // Ends the run: the page in progress is completed. A run that wrote nothing ends
    // without output.
    void finish();

    bool stopped() const { return sink_->stopped(); }
    bool printed() const { return printed_; }  // a line was written in this run
    int page() const { return page_; }
    int lines() const { return lines_; }    // lines on the current page; 0: none yet
    int blocks() const { return blocks_; }  // blocks on the current page
    // The run's date as eight characters, " 7-03-86".
    std::string_view date() const { return {date_.data(), 8}; }

    // The sink the frame writes to; it can be changed between runs (screen or printer).
    void set_sink(LineSink& sink) { sink_ = &sink; }

  private:
    void begin_block();

    LineSink* sink_;
    PagePolicy policy_;
    Heading heading_;
    bool printed_ = false;
    int lines_ = 0;
    int blocks_ = 0;
    int page_ = 0;
    std::array<char, 9> date_{};
};

// A report line of a fixed width, blank-filled, with texts placed at columns (a text that
// would pass the end is cut there).
class ReportLine {
  public:
    explicit ReportLine(std::size_t width) : text_(width, ' ') {}
    // The text starting at column.
    ReportLine& at(std::size_t column, std::string_view text);
    // The text ending at column last (right-aligned).
    ReportLine& ending_at(std::size_t last, std::string_view text);
    const std::string& str() const { return text_; }
    operator std::string_view() const { return text_; }

  private:
    std::string text_;
};

// Text of a printf format with one argument, for report columns ("%8.2f", "%3d").
template <class T>
std::string format_value(const char* format, T value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The standard report of the inventory's shape: six heading lines (the date line, an empty
// line, the program title line, an empty line, the report title line, an empty line) and a
// fixed number of record blocks to a page.
struct ReportFormat {
    std::string_view program_line;  // heading line 3, as printed
    std::string_view report_line;   // heading line 5, as printed
    int records_per_page;
};

// Heading line 1 of most reports: "DATE: " and the date at columns 0-13, the suite title at
// 29-43, "PAGE" at 67-70 and the page number right-justified in 71-73, then one blank.
std::string standard_date_line(std::string_view date, int page);

// The standard printed report, driven by the print mode of the state record: 1 for the
// first record of a run, 0 for every further record, 9 to finish the run.
class ReportFrame {
  public:
    explicit ReportFrame(const ReportFormat& format);
    ReportFrame(const ReportFrame&) = delete;
    ReportFrame& operator=(const ReportFrame&) = delete;

    // Opens "prn" with mode "w"; msg_open when the printer cannot be had.
    Result open_printer() { return printer_.open(); }
    bool printer_open() const { return printer_.is_open(); }
    // msg_close when the printer did not take everything or could not be closed.
    Result close_printer() { return printer_.close(); }

    // Prints one record block through line() and empty_line(). Mode 1 starts a run (page 1,
    // the date from today) and becomes 0.
    template <class Block>
    void print_record(std::uint16_t& mode, const Date& today, Block&& block) {
        if (mode == print_first) frame_.start_run(today);
        mode = print_next;
        frame_.block([&](PageFrame&) { block(*this); });
    }

    // Finishes a run (mode 9): the page in progress is completed with empty lines. A run
    // that printed no record prints nothing.
    void finish(std::uint16_t& mode);

    void line(std::string_view bytes) { frame_.line(bytes); }
    void empty_line() { frame_.empty_line(); }

    // The printer and the page frame, for a print screen that drives them itself.
    PrinterSink& printer() { return printer_; }
    PageFrame& frame() { return frame_; }

    int lines() const { return frame_.lines(); }
    int records() const { return frame_.blocks(); }
    int page() const { return frame_.page(); }
    std::string_view date() const { return frame_.date(); }

  private:
    const ReportFormat& format_;
    PrinterSink printer_;
    PageFrame frame_;
};

}  // namespace md
