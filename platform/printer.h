// The printer, reached by opening "prn" with mode "w". $MERIDALE_PRINTER names a file that
// each print run is appended to, or, when it starts with "|", a command the pages are piped
// to (for example "|lp"). Without it the pages are appended to
// $XDG_DATA_HOME/meridale/printer.txt (~/.local/share/meridale/printer.txt).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace md {

std::filesystem::path default_printer_file();

// What made the last printer open of this process fail, in at most 30 characters, for
// example "Printer: no such folder"; empty when the last open succeeded or when the
// open was refused before the printer was tried.
std::string_view printer_failure();
// Forgets the reason (an open refused before the printer was tried has none).
void forget_printer_failure();

// One open printer job. NUL bytes take no column on paper, so they are dropped.
class PrinterJob {
  public:
    PrinterJob() = default;
    PrinterJob(const PrinterJob&) = delete;
    PrinterJob& operator=(const PrinterJob&) = delete;
    ~PrinterJob() { close(); }

    bool open();
    bool write(const void* data, std::size_t size);
    // 0 when everything reached the printer, -1 otherwise.
    int close();

  private:
    int fd_ = -1;
    int child_ = -1;  // the pid of a printer command
    bool failed_ = false;
    std::string out_;  // a piece of the pages with its NUL bytes taken out
};

}  // namespace md
