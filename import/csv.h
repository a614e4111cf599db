// CSV as spreadsheets and other programs write it (RFC 4180): fields separated by commas, a
// field in double quotes may hold commas, quotes (doubled) and line ends; lines end in CRLF,
// LF or CR; a UTF-8 byte-order mark before the first field is passed over. The file is read a
// block at a time into one buffer and each record is parsed where it lies: the fields are
// views of the buffer (a quoted field's doubled quotes are undone in place), so nothing is
// allocated per record and memory stays the same however long the file is (the buffer grows
// only for a record longer than itself).
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace md::importing {

class CsvReader {
  public:
    explicit CsvReader(std::FILE* file, std::size_t block_size = 1 << 16);
    // The records of a piece of a file that starts where a record does (split off by
    // cut_records), on line first_line; its fields are views of text, whose doubled quotes
    // are undone in place. at_start: the piece is the file's beginning, whose byte-order mark
    // is passed over.
    CsvReader(std::span<char> text, std::size_t first_line, bool at_start = false);

    enum class Next { record, end, error };
    // The next record's fields, valid until the next call. A line with nothing on it is passed
    // over. error: a quoted field that the file ends inside, text after a closing quote, or a
    // failed read; error() then says which.
    Next next(std::vector<std::string_view>& fields);
    // The line the record last read starts on (from 1).
    std::size_t line() const { return record_line_; }
    const std::string& error() const { return error_; }

  private:
    // Makes at least one more byte available after the at_ bytes of the buffer, keeping the
    // record begun at start_: the record is moved to the front (start_ becomes 0, at_ moves with
    // it) and the buffer grows when the record fills it. False at the end of the file or on a
    // failed read (read_failed_).
    bool more();
    // The first byte from from on (or fill_) that ends a run of plain text: a quote or a line
    // end, or a comma outside quotes.
    std::size_t plain_run(std::size_t from, bool quoted) const;
    // True when a byte is at at_ (reading more when needed).
    bool have() { return at_ < fill_ || more(); }

    std::FILE* file_;  // null when reading a piece held in memory
    std::vector<char> block_;
    char* data_;             // the bytes being read: block_'s, or the piece's
    std::size_t fill_ = 0;   // bytes in the buffer
    std::size_t at_ = 0;     // the next byte to parse
    std::size_t start_ = 0;  // the first byte of the record being parsed
    bool started_ = false;
    bool read_failed_ = false;
    std::size_t line_ = 1;
    std::size_t record_line_ = 0;
    // Each field of the record being parsed as (offset from start_, length), made views once
    // the record is whole, since reading more moves the buffer.
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    std::string error_;
};

// Where the first records of text end, as CsvReader reads them, found without taking their
// fields apart, so that a file can be cut into pieces that each start where a record does and
// are read on their own. A record whose line end is a CR at the very end of text is not taken,
// since an LF may follow. After text that follows a closing quote (which CsvReader refuses)
// the cut goes on as if the field were not quoted: the piece that holds it stops there when it
// is read. at_start: text is the file's beginning, whose byte-order mark is passed over.
struct CsvCut {
    std::size_t end = 0;      // just after the line end of the last record taken; 0 for none
    std::size_t records = 0;  // records taken
    std::size_t lines = 0;    // lines ended before end
};
CsvCut cut_records(std::string_view text, std::size_t max_records, bool at_start);

}  // namespace md::importing
