/*
 * Turns code page 437 text, two-digit dates and float amounts into the bytes of an export. The
 * put_ functions do the work: they write at a pointer, rely on the caller for the room and return
 * the new end, so for dates and amounts an end equal to the start means nothing was written. The
 * append_ functions for CSV text, dates and amounts wrap them with a grown string or a small local
 * buffer, and iso_date wraps those again as an optional. Text goes through two 256-entry tables,
 * one that classifies bytes and one that holds their UTF-8 form.
 */
#include "export/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "term/terminal.h"

namespace md::exporting {

namespace {

// Each code page 437 byte as its UTF-8 bytes, built once from the terminal's table.
struct Utf8Table {
    // Each entry has four bytes though three are the most used, so that put_csv_text can copy a
    // fixed size, which is quicker than a copy of varying length.
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<std::uint8_t, 256> length{};

    // The three branches are the UTF-8 forms of one, two and three bytes; code page 437 has no
    // character that needs four. U+00E9 becomes C3 A9 and U+2500 becomes E2 94 80.
    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(b));
            auto& out = bytes[static_cast<std::size_t>(b)];
            std::uint8_t n = 0;
            if (c < 0x80) {
                out[n++] = static_cast<char>(c);
            } else if (c < 0x800) {
                out[n++] = static_cast<char>(0xC0 | (c >> 6));
                out[n++] = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out[n++] = static_cast<char>(0xE0 | (c >> 12));
                out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out[n++] = static_cast<char>(0x80 | (c & 0x3F));
            }
            length[static_cast<std::size_t>(b)] = n;
        }
    }
};

const Utf8Table& utf8_table() {
    // Built at the first call; the language makes that initialization happen once even when
    // several threads arrive together.
    static const Utf8Table table;
    return table;
}

// What each byte asks of a CSV field: quotes (a comma or a quote), or a UTF-8 conversion.
struct CharClasses {
    static constexpr std::uint8_t quote = 1;
    static constexpr std::uint8_t convert = 2;
    std::array<std::uint8_t, 256> of{};
    constexpr CharClasses() {
        for (int b = 0; b < 256; ++b)
            of[static_cast<std::size_t>(b)] = b < 0x20 || b >= 0x7F ? convert : 0;
        // Comma and quote lie in the printable range, so these lines replace a 0 and take no
        // convert flag away.
        of[','] = quote;
        of['"'] = quote;
    }
};

const CharClasses& char_classes() {
    static constexpr CharClasses classes;
    return classes;
}

// On false, value is left as it was. A blank-padded part such as " 7" is refused.
bool two_digits(std::string_view text, int& value) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return false;
    value = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

// The month must be 1 to 12, since it indexes the table unchecked; put_iso_date tests it first.
int days_in_month(int month, int year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    // Wide fields are mostly blanks: eight at a time first.
    static constexpr char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // A 40-byte field with five letters loses 32 blanks in four steps here and the last three one
    // by one below. NULs are removed just by the second loop. The view returned still points into
    // the caller's bytes.
    while (text.size() >= 8 && std::memcmp(text.data() + text.size() - 8, blanks, 8) == 0)
        text.remove_suffix(8);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

char* put_csv_text(char* p, std::string_view cp437) {
    const std::string_view text = trim_blanks(cp437);
    const CharClasses& classes = char_classes();
    std::uint8_t seen = 0;
    // The classes of all bytes are ORed together, so one pass tells whether the field needs
    // quotes, conversion or neither. With neither, the text is copied in one piece.
    for (char c : text)
        seen |= classes.of[static_cast<std::uint8_t>(c)];
    const bool quote = (seen & CharClasses::quote) != 0;
    if (seen == 0) {
        std::memcpy(p, text.data(), text.size());
        return p + text.size();
    }
    // Code page 437 has no line ends: bytes 10 and 13 are the graphics the screen shows, so
    // only a comma or a quote makes a field need quotes. A character takes at most three
    // bytes (a doubled quote two), so the four copied for each stay within the bound.
    if (quote) *p++ = '"';
    const Utf8Table& table = utf8_table();
    for (char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b >= 0x20 && b < 0x7F) {
            if (c == '"') *p++ = '"';
            *p++ = c;
        } else {
            // Four bytes are copied but p moves on by the true length; what is left over is
            // overwritten by whatever is written next, or lies past the returned end.
            std::memcpy(p, table.bytes[b].data(), 4);
            p += table.length[b];
        }
    }
    if (quote) *p++ = '"';
    return p;
}

void append_csv_text(std::string& out, std::string_view cp437) {
    const std::size_t start = out.size();
    out.resize(start + csv_text_bound(cp437.size()) + 1);
    // The end is turned into a length before the string shrinks. No resize falls between the two
    // uses of data(), so both refer to the same storage.
    out.resize(static_cast<std::size_t>(put_csv_text(out.data() + start, cp437) - out.data()));
}

// Nothing is trimmed here, so trailing blanks come out as blanks; a caller that wants them gone
// trims first.
void append_utf8(std::string& out, std::string_view cp437) {
    const Utf8Table& table = utf8_table();
    for (char ch : cp437) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b >= 0x20 && b < 0x7F) {
            out.push_back(ch);
        } else {
            out.append(table.bytes[b].data(), table.length[b]);
        }
    }
}

void append_csv_field(std::string& out, std::string_view utf8) {
    // The input is already UTF-8 and may hold real line ends, which is why CR and LF count here
    // and not in put_csv_text.
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(utf8);
        return;
    }
    out.push_back('"');
    for (char c : utf8) {
        // A quote inside the field is written twice: a"b becomes "a""b".
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

int full_year(int two_digit_year) {
    return two_digit_year < 30 ? 2000 + two_digit_year : 1900 + two_digit_year;
}

char* put_iso_date(char* p, std::string_view month, std::string_view day, std::string_view year) {
    int m = 0, d = 0, y = 0;
    // Digits are checked before anything is computed, and p is returned untouched on each refusal,
    // which callers read as no date.
    if (!two_digits(month, m) || !two_digits(day, d) || !two_digits(year, y)) return p;
    const int full = full_year(y);
    // The order of the tests matters: days_in_month is reached just for a month from 1 to 12. With
    // 02, 29 and 86 the limit is 28, so the date is refused; with year 00 it is 29 and the date
    // stands.
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(m, full)) return p;
    // The year's digits are cut from the full year, 1986 giving 1, 9, 8 and 6; month and day are
    // copied as they came, being known digits by now.
    const char buffer[10] = {static_cast<char>('0' + full / 1000),
                             static_cast<char>('0' + full / 100 % 10),
                             static_cast<char>('0' + full / 10 % 10),
                             static_cast<char>('0' + full % 10),
                             '-',
                             month[0],
                             month[1],
                             '-',
                             day[0],
                             day[1]};
    std::memcpy(p, buffer, sizeof buffer);
    return p + sizeof buffer;
}

char* put_iso_date(char* p, std::string_view mm_dd_yy) {
    // The length test comes first, so the two slashes are not looked up in a shorter text.
    if (mm_dd_yy.size() != 8 || mm_dd_yy[2] != '/' || mm_dd_yy[5] != '/') return p;
    return put_iso_date(p, mm_dd_yy.substr(0, 2), mm_dd_yy.substr(3, 2), mm_dd_yy.substr(6, 2));
}

bool append_iso_date(std::string& out, std::string_view month, std::string_view day,
                     std::string_view year) {
    // Exactly the length of YYYY-MM-DD; put_iso_date writes either ten bytes or none.
    char buffer[10];
    char* end = put_iso_date(buffer, month, day, year);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    return end != buffer;
}

bool append_iso_date(std::string& out, std::string_view mm_dd_yy) {
    char buffer[10];
    char* end = put_iso_date(buffer, mm_dd_yy);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    return end != buffer;
}

std::optional<std::string> iso_date(std::string_view month, std::string_view day,
                                    std::string_view year) {
    std::string out;
    if (!append_iso_date(out, month, day, year)) return std::nullopt;
    return out;
}

std::optional<std::string> iso_date(std::string_view mm_dd_yy) {
    std::string out;
    if (!append_iso_date(out, mm_dd_yy)) return std::nullopt;
    return out;
}

char* put_amount(char* p, float amount) {
    if (!std::isfinite(amount)) return p;
    // A float times 100 is exact in a double (24 + 7 bits), so rounding that to an integer
    // (to even, as printf rounds) gives the cents of the float's own value.
    const double cents = static_cast<double>(amount) * 100.0;
    // Below this limit a double holds whole numbers exactly and the cents fit a 64-bit integer.
    // That is at most 16 digits, a point and a sign, well within the 24 bytes. Larger amounts go
    // to the library; the largest float has 39 digits before the point and still fits
    // amount_bound.
    if (std::fabs(cents) < 9.0e15) {
        char digits[24];
        char* end = digits + sizeof digits;
        char* d = end;
        // In the default rounding mode a half goes to the even cent: 0.125 is 12.5 cents and comes
        // out as 0.12.
        auto v = static_cast<std::int64_t>(std::nearbyint(std::fabs(cents)));
        // The digits are laid down from the right, two for the cents first, so 5 cents keeps its
        // leading zero as 05.
        for (int i = 0; i < 2; ++i, v /= 10)
            *--d = static_cast<char>('0' + v % 10);
        *--d = '.';
        // The body runs at least once, so half a unit is written 0.50 and not .50.
        do {
            *--d = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        // The digits came from the absolute value, so the sign is put in front last.
        if (amount < 0) *--d = '-';
        std::memcpy(p, d, static_cast<std::size_t>(end - d));
        return p + (end - d);
    }
    // Beyond that the float's own value, rounded to cents by the library.
    return std::to_chars(p, p + amount_bound, static_cast<double>(amount), std::chars_format::fixed,
                         2)
        .ptr;
}

void append_amount(std::string& out, float amount) {
    char buffer[amount_bound];
    out.append(buffer, put_amount(buffer, amount));
}

}  // namespace md::exporting
