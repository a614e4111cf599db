#include "meal/scaling.h"

#include <algorithm>
#include <cstring>

#include "meal/record.h"
#include "recipe/layout.h"

namespace md::meal {

namespace {

// Thresholds in thousandths and their texts: a fraction is rounded down to the nearest row.
struct FractionRow {
    int threshold;
    std::string_view text;
};
constexpr FractionRow fraction_table[] = {
    {0, "1/8"},   {125, "1/8"}, {166, "1/6"}, {250, "1/4"}, {333, "1/3"},
    {375, "3/8"}, {500, "1/2"}, {625, "5/8"}, {666, "2/3"}, {750, "3/4"},
    {833, "5/6"}, {875, "7/8"}, {999, "1/1"},
};

constexpr float teaspoons_per_tablespoon = 3;
constexpr float teaspoons_per_cup = 48;
// The largest whole number a six-place quantity field holds.
constexpr float largest_quantity = 999999;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The measure's first three characters, upper-cased.
bool measure_is(const std::array<char, 7>& measure, std::string_view unit) {
    return upper(measure[0]) == unit[0] && upper(measure[1]) == unit[1] &&
           upper(measure[2]) == unit[2];
}
void set_unit(std::array<char, 7>& measure, std::string_view unit) {
    std::copy_n(unit.begin(), 3, measure.begin());
}

// q / 3 is a whole number when the quotient, rounded to single precision, equals its
// integer part.
bool thirds_whole(float q, float& quotient) {
    quotient = q / teaspoons_per_tablespoon;
    return quotient == static_cast<float>(static_cast<long long>(quotient));
}

std::string_view fraction_text(int thousandths) {
    for (std::size_t i = 0; i < std::size(fraction_table); ++i) {
        if (fraction_table[i].threshold == thousandths) return fraction_table[i].text;
        if (fraction_table[i].threshold > thousandths) return fraction_table[i - 1].text;
    }
    return fraction_table[std::size(fraction_table) - 1].text;
}

// The quantity written back: a whole number of one or two digits from position 1 and a
// fraction after it (or the fraction alone from position 1). A whole number of three to six
// digits is written in full and its fraction, which has no room, dropped; a larger one shows
// that it does not fit.
std::array<char, 6> quantity_text(float q) {
    std::array<char, 6> out;
    out.fill(' ');
    if (!(q < largest_quantity + 1)) {
        std::copy(quantity_too_large.begin(), quantity_too_large.end(), out.begin());
        return out;
    }
    const long w = static_cast<long>(q);
    if (w >= 100) {
        const std::string digits = std::to_string(w);
        std::copy(digits.begin(), digits.end(), out.begin());
        return out;
    }
    if (w != 0) {
        out[0] = static_cast<char>(w >= 10 ? '0' + w / 10 : '0' + w);
        if (w >= 10) out[1] = static_cast<char>('0' + w % 10);
    }
    const float f = q - static_cast<float>(w);
    if (f != 0) {
        const int n = static_cast<int>(static_cast<double>(f) * 1000);
        const std::string_view text = fraction_text(n);
        std::copy(text.begin(), text.end(), out.begin() + (w != 0 ? 3 : 0));
    }
    return out;
}

}  // namespace

int leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int n = 0;
    for (; i < text.size() && is_digit(text[i]); ++i)
        n = n * 10 + (text[i] - '0');
    return n;
}

ScaledLine scale_quantity(std::string_view quantity, std::string_view measure, float ratio) {
    ScaledLine out{};
    std::copy_n(quantity.begin(), out.quantity.size(), out.quantity.begin());
    std::copy_n(measure.begin(), out.measure.size(), out.measure.begin());
    out.scaled = false;
    const std::string_view field = quantity.substr(0, out.quantity.size());

    // The fraction: the number after the last blank before the slash (or from the start)
    // over the number after the slash.
    float fraction = 0;
    const std::size_t slash = field.find('/');
    if (slash != std::string_view::npos) {
        const std::size_t blank = field.substr(0, slash).find_last_of(' ');
        const std::size_t from = blank == std::string_view::npos ? 0 : blank + 1;
        const int numerator = leading_number(field.substr(from, slash - from));
        const int denominator = leading_number(field.substr(slash + 1));
        // A fraction over 0 cannot be scaled: the line keeps its own quantity and measure.
        if (denominator == 0) return out;
        fraction = static_cast<float>(numerator) / static_cast<float>(denominator);
    }
    // The whole number: the leading digits, unless the slash comes before any blank.
    const std::size_t first_blank = field.find(' ');
    float whole = 0;
    if (slash == std::string_view::npos ||
        (first_blank != std::string_view::npos && first_blank < slash))
        whole = static_cast<float>(leading_number(field));

    float q = static_cast<float>((static_cast<double>(whole) + static_cast<double>(fraction)) *
                                 static_cast<double>(ratio));
    if (measure_is(out.measure, "TBL")) {
        q = q * teaspoons_per_tablespoon;
        set_unit(out.measure, "TSP");
    } else if (measure_is(out.measure, "CUP")) {
        q = q * teaspoons_per_cup;
        set_unit(out.measure, "TSP");
    }
    if (measure_is(out.measure, "TSP")) {
        float third;
        if (q < 3) {
            // teaspoons stay teaspoons
        } else if (q < 12) {
            if (thirds_whole(q, third)) {
                q = third;
                set_unit(out.measure, "TBL");
            }
        } else {
            const float cups = q / teaspoons_per_cup;
            const float f = cups - static_cast<float>(static_cast<long long>(cups));
            if (f == 0 || (f >= 0.25f && f <= 0.75f && f != 0.375f && f != 0.625f)) {
                q = cups;
                set_unit(out.measure, "CUP");
            } else if (thirds_whole(q, third)) {
                q = third;
                set_unit(out.measure, "TBL");
            }
        }
    }
    out.quantity = quantity_text(q);
    out.scaled = true;
    return out;
}

bool scaling_ratio(std::string_view serves, std::string_view served, float& ratio) {
    const int yields = leading_number(serves.substr(0, 3));
    if (yields == 0) return false;
    ratio = static_cast<float>(leading_number(served.substr(0, 3))) / static_cast<float>(yields);
    return true;
}

bool scale_recipe(std::span<std::uint8_t> record, std::string_view served) {
    const auto text = [&](std::size_t offset, std::size_t width) {
        return std::string_view(reinterpret_cast<const char*>(record.data()) + offset, width);
    };
    const recipe::RecipeField& serves = layout.header[3];
    float ratio;
    if (!scaling_ratio(text(serves.offset, serves.width), served, ratio)) return false;
    const recipe::RecipeField& quantity = layout.line[0];
    const recipe::RecipeField& measure = layout.line[1];
    for (int k = 0; k < recipe::line_count; ++k) {
        const std::size_t line =
            layout.lines_offset + static_cast<std::size_t>(k) * layout.line_size;
        const std::string_view q = text(line + quantity.offset, quantity.width);
        if (q.find_first_not_of(' ') == std::string_view::npos) continue;
        const ScaledLine s = scale_quantity(q, text(line + measure.offset, measure.width), ratio);
        std::copy(s.quantity.begin(), s.quantity.end(),
                  record.begin() + static_cast<std::ptrdiff_t>(line + quantity.offset));
        std::copy(s.measure.begin(), s.measure.end(),
                  record.begin() + static_cast<std::ptrdiff_t>(line + measure.offset));
    }
    return true;
}

}  // namespace md::meal
