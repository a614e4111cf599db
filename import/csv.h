// CSV as spreadsheets and other programs write it (RFC 4180): fields separated by commas, a
// field in double quotes may hold commas, quotes (doubled) and line ends; lines end in CRLF,
// LF or CR; a UTF-8 byte-order mark before the first field is passed over.
//
// The file is read a block at a time and cut into pieces that each start where a record
// does, found without taking the fields apart, so that the pieces can be read on threads of
// their own; each record of a piece is parsed where it lies, its fields views of the piece (a
// quoted field's doubled quotes are undone in place). Nothing is allocated per record, and
// memory stays the same however long the file is (the buffer grows only for a record longer
// than itself).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace md::importing {

// The records of a piece of a file that starts where a record does, on line first_line; its
// fields are views of text, whose doubled quotes are undone in place. at_start: the piece is
// the file's beginning, whose byte-order mark is passed over.
class CsvReader {
  public:
    CsvReader(std::span<char> text, std::size_t first_line, bool at_start = false);

    enum class Next { record, end, error };
    // The next record's fields. A line with nothing on it is passed over. error: a quoted
    // field that the piece ends inside, or text after a closing quote; error() says which.
    Next next(std::vector<std::string_view>& fields);
    // The line the record last read starts on (from 1).
    std::size_t line() const { return record_line_; }
    const std::string& error() const { return error_; }

  private:
    // The first byte from from on (or fill_) that ends a run of plain text: a quote or a line
    // end, or a comma outside quotes.
    std::size_t plain_run(std::size_t from, bool quoted) const;
    bool have() const { return at_ < fill_; }

    char* data_;
    std::size_t fill_;    // bytes in the piece
    std::size_t at_ = 0;  // the next byte to parse
    bool started_;
    std::size_t line_;
    std::size_t record_line_ = 0;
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

// A file cut into pieces of whole records by cut_records, read piece_bytes * 8 at a time.
class CsvPieces {
  public:
    CsvPieces(std::FILE* file, std::size_t piece_bytes)
        : file_(file), piece_bytes_(std::max<std::size_t>(piece_bytes, 1)) {}

    // The next piece: at most max_records records in about piece_bytes (more for a record
    // longer than that), a view valid until the next call, and the line it starts on (the
    // first piece starts at the file's beginning). The last piece is the rest of the file,
    // however it ends. False at the end of the file, and when it could not be read (failed()).
    bool next(std::string_view& piece, std::size_t& line, std::size_t max_records);
    bool failed() const { return failed_; }
    // The whole file is in the buffer.
    bool all_read() const { return done_; }
    // The line where the pieces stopped.
    std::size_t line() const { return line_; }

  private:
    // Reads on after the bytes not yet cut, keeping at least want of them.
    void read_more(std::size_t want);

    std::FILE* file_;
    std::size_t piece_bytes_;
    std::vector<char> buffer_;
    std::size_t at_ = 0;    // the first byte not yet cut off
    std::size_t fill_ = 0;  // bytes in the buffer
    std::size_t line_ = 1;  // the line at at_
    bool started_ = false;
    bool done_ = false;  // nothing more to read
    bool failed_ = false;
};

}  // namespace md::importing
