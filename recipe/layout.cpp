/*
 * Turns a recipe layout description into form fields, record positions and field checks. A form
 * field number is looked up by recipe_field; record_field adds the start of the ingredient line to
 * give bytes in the record, and descriptor adds the screen row and the steps to the next and
 * previous field. The checks work on the typed text alone: an empty view accepts it, a message
 * rejects it. Nothing here keeps state between calls, so the layout passed in decides the outcome.
 */
#include "recipe/layout.h"

#include <algorithm>

namespace md::recipe {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool all_blank(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// The ingredient lines share one table, so the offset returned for a line field counts from that
// line's start; record_field gives the position in the record. The field number must lie in 0 to
// field_count - 1.
const RecipeField& recipe_field(const RecipeLayout& l, int field) {
    if (field < header_fields(l)) return l.header[static_cast<std::size_t>(field)];
    return l.line[static_cast<std::size_t>(place_in_line(l, field))];
}

TextField record_field(const RecipeLayout& l, int field) {
    const RecipeField& f = recipe_field(l, field);
    if (field < header_fields(l)) return {f.offset, f.width};
    const auto line = static_cast<std::size_t>(line_of(l, field) - 1);
    return {l.lines_offset + line * l.line_size + f.offset, f.width};
}

FieldDescriptor descriptor(const RecipeLayout& l, int field) {
    const RecipeField& f = recipe_field(l, field);
    FieldDescriptor d{1, 1, header_row, f.column, static_cast<int>(f.width)};
    // Nothing comes before the first field, so a step of 0 keeps Shift-Tab on it.
    if (field == 0) {
        d.previous = 0;
        return d;
    }
    const int line = line_of(l, field);
    if (line == 0) return d;
    const int n = fields_per_line(l);
    const int place = place_in_line(l, field);
    d.row = line <= window_lines ? window_top_row + line - 1 : window_top_row + window_lines - 1;
    if (place == 0) {
        // Shift-Tab from a quantity goes back to the ingredient of the line before.
        d.previous = line == 1 ? 1 : 2;
    } else if (place == ingredient_place(l)) {
        // The left track goes on at the next line's quantity; after the last line's
        // ingredient comes the first line's preparation.
        d.next = line == line_count ? -((line_count - 1) * n - 1) : 2;
    } else if (place == preparation_place(l)) {
        // The right track runs down the preparation fields; the last one ends the form.
        d.next = line == line_count ? 1 : n;
        d.previous = line == 1 ? 1 : n;
    }
    return d;
}

// Returns the layout's full field count even when out is shorter and only its first entries were
// filled.
std::size_t fill_form_fields(const RecipeLayout& l, std::span<Field> out) {
    const auto count = static_cast<std::size_t>(field_count(l));
    for (std::size_t i = 0; i < count && i < out.size(); ++i) {
        const FieldDescriptor d = descriptor(l, static_cast<int>(i));
        out[i] = Field{"",       d.row,    d.column,
                       d.column, d.length, recipe_field(l, static_cast<int>(i)).check};
    }
    return count;
}

void reset_record(const RecipeLayout& l, std::span<std::uint8_t> record) {
    // The blanks go over the whole record first; in the other order they would wipe out the
    // filler.
    std::fill(record.begin(), record.end(), std::uint8_t{' '});
    std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(l.filler.offset), l.filler.width,
                l.filler_byte);
}

int compare_names(const std::uint8_t* a, const std::uint8_t* b) {
    return compare_text_keys<name_size>(a, b);
}

std::string_view validate_serves(std::string_view field) {
    // Trailing blanks are cut off before the digit test, so "4  " passes while " 4" is rejected
    // for its leading blank.
    const std::size_t end = field.find_last_not_of(' ');
    if (end == std::string_view::npos) return {};
    const std::string_view used = field.substr(0, end + 1);
    return std::all_of(used.begin(), used.end(), is_digit) ? std::string_view{} : serves_message;
}

std::string_view validate_quantity(std::string_view field) {
    // The count of leading digits picks the form. "12 1/2" stops at p = 2 on a blank, finds 1, /
    // and 2 at positions 3 to 5, and position 6 is past the end, which counts as blank. "125/2"
    // stops at p = 3 and is rejected, since "/2" is not blank.
    std::size_t p = 0;
    while (p < field.size() && is_digit(field[p]))
        ++p;
    auto rest_blank = [&](std::size_t from) {
        return from >= field.size() || all_blank(field.substr(from));
    };
    auto digit_at = [&](std::size_t i) { return i < field.size() && is_digit(field[i]); };
    auto char_at = [&](std::size_t i) { return i < field.size() ? field[i] : ' '; };
    bool accepted = false;
    if (p == 0 || p >= 3) {
        // Blank, or three to six digits.
        accepted = rest_blank(p);
    } else if (p == field.size()) {
        accepted = true;
    } else if (field[p] == '/') {
        // N/D: one digit after the slash.
        accepted = digit_at(p + 1) && rest_blank(p + 2);
    } else if (field[p] == ' ') {
        // W alone, or W N/D with one digit on each side of the slash.
        accepted = rest_blank(p + 1) || (digit_at(p + 1) && char_at(p + 2) == '/' &&
                                         digit_at(p + 3) && rest_blank(p + 4));
    }
    return accepted ? std::string_view{} : quantity_message;
}

std::string_view validate_measure(std::string_view field, std::span<const Measure> measures) {
    constexpr std::size_t width = 7;
    char folded[width];
    std::size_t n = 0;
    // Dropping digits closes the gap but keeps blanks: "Cup2" becomes "cup" and four blanks, while
    // "2 Cup" keeps a blank in front.
    for (std::size_t i = 0; i < width; ++i) {
        const char c = i < field.size() ? field[i] : ' ';
        if (is_digit(c)) continue;
        folded[n++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    std::fill(folded + n, folded + width, ' ');
    const std::string_view typed(folded, width);
    for (const Measure& m : measures) {
        // The limit keeps the comparison inside the seven folded characters. A row with a compare
        // length of 0 agrees with any field.
        const std::size_t k = std::min(m.compare, width);
        bool agree = true;
        for (std::size_t i = 0; i < k && agree; ++i)
            agree = typed[i] == (i < m.text.size() ? m.text[i] : ' ');
        if (agree) return {};
    }
    return measure_message;
}

std::string_view serves_check(FieldSlot& slot) {
    return validate_serves(slot.chars(std::min<std::size_t>(slot.text.size(), 3)));
}

std::string_view quantity_check(FieldSlot& slot) {
    // Cutting the text to six characters is what bounds a plain number at six digits.
    return validate_quantity(slot.chars(std::min<std::size_t>(slot.text.size(), 6)));
}

}  // namespace md::recipe
