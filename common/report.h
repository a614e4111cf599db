// The printed report frame: 66-line pages on the printer "prn", each starting with a six-line
// header (the run's date, the suite title and the page number; the program title; the report
// title), then a fixed number of record blocks, and completed with empty lines (the printer
// gets no form feed). A report drives it with the print mode of the state record: 1 for the
// first record of a run, 0 for every further record, 9 to finish the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/files.h"

namespace md {

inline constexpr int page_lines = 66;
inline constexpr int header_lines = 6;

// Values of the print mode (the state record's count field on print screens).
inline constexpr std::uint16_t print_first = 1;
inline constexpr std::uint16_t print_next = 0;
inline constexpr std::uint16_t print_finish = 9;

struct ReportFormat {
    std::string_view program_line;  // header line 3, as printed
    std::string_view report_line;   // header line 5, as printed
    int records_per_page;
};

// Header line 1 of most reports: "DATE: " and the date at columns 0-13, the suite title at
// 29-43, "PAGE" at 67-70 and the page number right-justified in 71-73, then one blank.
std::string standard_date_line(std::string_view date, int page);

class ReportFrame {
  public:
    explicit ReportFrame(const ReportFormat& format) : format_(format) {}
    ReportFrame(const ReportFrame&) = delete;
    ReportFrame& operator=(const ReportFrame&) = delete;
    ~ReportFrame();

    // Opens "prn" with mode "w". False when the printer cannot be had.
    bool open_printer();
    bool printer_open() const { return handle_ != 0; }
    // Sends what is still held and closes the printer: 0, or -1 when the printer did not
    // take everything or could not be closed. 0 when it was not open.
    int close_printer();

    // Prints one record block. Mode 1 starts a run (page 1, the date from today) and becomes
    // 0. A page is started with its header when the block is the first of a page, and
    // completed with empty lines when it holds the records per page. The block writes its
    // lines through line() and empty_line().
    template <class Block>
    void print_record(std::uint16_t& mode, const Date& today, Block&& block) {
        if (mode == print_first) start_run(today);
        mode = print_next;
        if (lines_ == 0) start_page();
        block(*this);
        ++records_;
        if (records_ >= format_.records_per_page) complete_page();
    }

    // Finishes a run (mode 9): the page in progress is completed with empty lines. A run
    // that printed no record, or whose last record completed its page, prints nothing, so
    // that no empty page is fed out.
    void finish(std::uint16_t& mode);

    // One printed line: its bytes, then carriage return and line feed.
    void line(std::string_view bytes);
    void empty_line() { line({}); }

    int lines() const { return lines_; }
    int records() const { return records_; }
    int page() const { return page_; }
    std::string_view date() const { return {date_.data(), 8}; }

  private:
    void start_run(const Date& today);
    void start_page();
    void complete_page();
    void send();

    const ReportFormat& format_;
    Handle handle_ = 0;
    std::string pending_;  // bytes not yet handed to the printer
    bool write_failed_ = false;
    int lines_ = 0;
    int records_ = 0;
    int page_ = 0;
    std::array<char, 9> date_{};
};

}  // namespace md
