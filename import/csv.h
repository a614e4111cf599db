// CSV as spreadsheets and other programs write it (RFC 4180): fields separated by commas, a
// field in double quotes may hold commas, quotes (doubled) and line ends; lines end in CRLF,
// LF or CR; a UTF-8 byte-order mark before the first field is passed over. The file is read a
// block at a time, so memory stays the same however long it is.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace md::importing {

class CsvReader {
  public:
    explicit CsvReader(std::FILE* file) : file_(file) {}

    enum class Next { record, end, error };
    // The next record's fields. A line with nothing on it is passed over. error: a quoted
    // field that the file ends inside, text after a closing quote, or a failed read; error()
    // then says which.
    Next next(std::vector<std::string>& fields);
    // The line the record last read starts on (from 1).
    std::size_t line() const { return record_line_; }
    const std::string& error() const { return error_; }

  private:
    int get();
    int peek();
    // Appends the characters from here to the next one that ends or quotes a field (or the end
    // of the block) in one step.
    void append_run(std::string& field, bool quoted);

    std::FILE* file_;
    std::vector<char> block_ = std::vector<char>(1 << 16);
    std::size_t fill_ = 0;
    std::size_t at_ = 0;
    bool started_ = false;
    std::size_t line_ = 1;
    std::size_t record_line_ = 0;
    std::string error_;
};

}  // namespace md::importing
