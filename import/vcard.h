// vCard 3.0 and 4.0 as address books and phones write them, read into the address columns:
// FN (or N), ADR, TEL, BDAY, ANNIVERSARY and NOTE. Lines are unfolded, values unescaped, and
// each card becomes the values of the columns it fills.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "import/kinds.h"

namespace md::importing {

struct Card {
    std::size_t line = 0;                                     // the line of BEGIN:VCARD
    std::vector<std::pair<std::string, std::string>> values;  // column name, UTF-8 value
    std::vector<Problem> problems;                            // values that fit no column
};

class VcardReader {
  public:
    explicit VcardReader(std::FILE* file) : file_(file) {}

    enum class Next { card, end, error };
    Next next(Card& card);
    const std::string& error() const { return error_; }
    std::size_t line() const { return line_; }

  private:
    // The next unfolded content line and the line it starts on; false at the end.
    bool content_line(std::string& text, std::size_t& line);
    bool raw_line(std::string& text);

    std::FILE* file_;
    std::size_t line_ = 0;  // lines read so far
    std::string pending_;
    std::size_t pending_line_ = 0;
    bool has_pending_ = false;
    std::string error_;
};

// Telephone digits as the address form's three parts (area code, exchange, number): ten
// digits, or eleven with a leading 1, or seven without an area code. False for another count.
bool phone_parts(std::string_view text, std::string& area, std::string& exchange,
                 std::string& number);
// A vCard date (19860703, 1986-07-03, --0703, --07-03, with or without a time after T) as the
// form's two-digit month, day and year (the year blank when the date has none). False when
// it is no such date.
bool date_parts(std::string_view text, std::string& month, std::string& day, std::string& year);

}  // namespace md::importing
