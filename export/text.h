// The values of an export: texts of code page 437 as UTF-8, CSV fields, ISO dates from the
// two-digit dates the records hold, and amounts as decimal numbers. Pure functions over
// bytes, so each rule is tested as a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace md::exporting {

// The text without its trailing blanks (and NULs, which show as blanks).
std::string_view trim_blanks(std::string_view text);

// Appends the code page 437 text as UTF-8. A NUL byte becomes a blank; the other control
// positions are the graphic characters the screen shows for them.
void append_utf8(std::string& out, std::string_view cp437);

// Appends a field as RFC 4180 writes it: in double quotes, the quotes doubled, when it holds
// a comma, a quote, CR or LF; as it stands otherwise.
void append_csv_field(std::string& out, std::string_view utf8);

// Appends the text as one CSV field: trailing blanks removed, code page 437 as UTF-8, in
// quotes when it holds a comma or a quote. Byte for byte what append_utf8 followed by
// append_csv_field give, in one pass.
void append_csv_text(std::string& out, std::string_view cp437);
// The same written at p, which has room for csv_text_bound(size) bytes; the end is returned.
inline constexpr std::size_t csv_text_bound(std::size_t size) {
    return size * 3 + 2;
}
char* put_csv_text(char* p, std::string_view cp437);

// Two-digit years 30-99 are 1930-1999 and 00-29 are 2000-2029, as spreadsheets read them.
int full_year(int two_digit_year);

// YYYY-MM-DD for a month, day and two-digit year that name a day of the calendar; nothing
// for blanks, non-digits, or a date that does not exist (02/31/86).
std::optional<std::string> iso_date(std::string_view month, std::string_view day,
                                    std::string_view year);
// The same for "MM/DD/YY" as the date check leaves it.
std::optional<std::string> iso_date(std::string_view mm_dd_yy);
// Both appending the date; false (nothing appended) where iso_date gives nothing.
bool append_iso_date(std::string& out, std::string_view month, std::string_view day,
                     std::string_view year);
bool append_iso_date(std::string& out, std::string_view mm_dd_yy);
// The same written at p (room for 10 bytes); p itself when there is no date.
char* put_iso_date(char* p, std::string_view month, std::string_view day, std::string_view year);
char* put_iso_date(char* p, std::string_view mm_dd_yy);

// An amount with two decimals ("1250.50", "-3.00"); empty for a value that is no number
// (a damaged record's NaN or infinity).
void append_amount(std::string& out, float amount);
// The same written at p (room for amount_bound bytes).
inline constexpr std::size_t amount_bound = 64;
char* put_amount(char* p, float amount);

}  // namespace md::exporting
