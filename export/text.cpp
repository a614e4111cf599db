#include "export/text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "term/terminal.h"

namespace md::exporting {

namespace {

// Each code page 437 byte as its UTF-8 bytes, built once from the terminal's table.
struct Utf8Table {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<std::uint8_t, 256> length{};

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
    static const Utf8Table table;
    return table;
}

bool two_digits(std::string_view text, int& value) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return false;
    value = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

int days_in_month(int month, int year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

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
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(utf8);
        return;
    }
    out.push_back('"');
    for (char c : utf8) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

int full_year(int two_digit_year) {
    return two_digit_year < 30 ? 2000 + two_digit_year : 1900 + two_digit_year;
}

std::optional<std::string> iso_date(std::string_view month, std::string_view day,
                                    std::string_view year) {
    int m = 0, d = 0, y = 0;
    if (!two_digits(month, m) || !two_digits(day, d) || !two_digits(year, y)) return std::nullopt;
    const int full = full_year(y);
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(m, full)) return std::nullopt;
    char buffer[16];
    auto put = [&](char* at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            at[i] = static_cast<char>('0' + value % 10);
    };
    put(buffer, full, 4);
    buffer[4] = '-';
    put(buffer + 5, m, 2);
    buffer[7] = '-';
    put(buffer + 8, d, 2);
    return std::string(buffer, 10);
}

std::optional<std::string> iso_date(std::string_view mm_dd_yy) {
    if (mm_dd_yy.size() != 8 || mm_dd_yy[2] != '/' || mm_dd_yy[5] != '/') return std::nullopt;
    return iso_date(mm_dd_yy.substr(0, 2), mm_dd_yy.substr(3, 2), mm_dd_yy.substr(6, 2));
}

void append_amount(std::string& out, float amount) {
    if (!std::isfinite(amount)) return;
    char buffer[64];
    // The float's own value, rounded to cents: 0.1f is 0.10, 1250.5f is 1250.50.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(amount),
                                std::chars_format::fixed, 2);
    out.append(buffer, result.ptr);
}

}  // namespace md::exporting
