// The recipe layout description that the meal and drink programs give: where each field of a
// recipe record lies, where the form shows it and which check it gets. The recipe form, the
// conversions between record and form, the window over the ingredient lines, the preparation
// wrap and the field checks all read it, so a program with another record (the drinks) plugs
// in by giving its own description.
//
// A record holds a few header fields (the name first: the key) and then 24 ingredient lines
// of one size, each with the same fields; the last field of a line is its preparation text
// and the one before it its ingredient. The form numbers the header fields first and then
// the fields of line 1, line 2 and so on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "storage/bytes.h"
#include "storage/record_index.h"
#include "ui/form.h"

namespace md::recipe {

inline constexpr int line_count = 24;
inline constexpr int window_lines = 12;    // ingredient lines on screen at a time
inline constexpr int window_top_row = 11;  // row of the window's first line
inline constexpr int header_row = 8;       // row of the header fields
inline constexpr std::size_t name_size = 35;

// One field: its bytes (from the record's start for a header field, from the line's start
// for a line field), the column of its input area, and the check run after each edit of it.
struct RecipeField {
    std::size_t offset;
    std::size_t width;  // bytes in the record, and input positions on the form
    int column;
    FieldCheck check = nullptr;
};

// The texts of the recipe screen between its border lines.
struct RecipeScreenTexts {
    std::string_view heading;   // row 7 from column 14: the header fields' names
    std::string_view brackets;  // row 8 from column 1: the header fields' brackets
    std::string_view columns;   // row 10 from column 1: the line fields' names
};

struct RecipeLayout {
    std::size_t record_size;
    std::span<const RecipeField> header;  // on row 8; the first is the name
    std::size_t lines_offset;             // where line 1 starts
    std::size_t line_size;                // bytes per line
    std::span<const RecipeField> line;    // ...; ingredient; preparation
    TextField filler;                     // after the lines, filler_byte throughout
    std::uint8_t filler_byte;
    RecipeScreenTexts screen;
};

constexpr int field_count(const RecipeLayout& l) {
    return static_cast<int>(l.header.size() + line_count * l.line.size());
}
constexpr int fields_per_line(const RecipeLayout& l) {
    return static_cast<int>(l.line.size());
}
constexpr int header_fields(const RecipeLayout& l) {
    return static_cast<int>(l.header.size());
}
// The line a field belongs to (1-24), or 0 for a header field.
constexpr int line_of(const RecipeLayout& l, int field) {
    return field < header_fields(l) ? 0 : (field - header_fields(l)) / fields_per_line(l) + 1;
}
// The place of a line field within its line (0 = quantity), or -1 for a header field.
constexpr int place_in_line(const RecipeLayout& l, int field) {
    return field < header_fields(l) ? -1 : (field - header_fields(l)) % fields_per_line(l);
}
// Form field number of a line's field.
constexpr int line_field(const RecipeLayout& l, int line, int place) {
    return header_fields(l) + (line - 1) * fields_per_line(l) + place;
}
constexpr int preparation_place(const RecipeLayout& l) {
    return fields_per_line(l) - 1;
}
constexpr int ingredient_place(const RecipeLayout& l) {
    return fields_per_line(l) - 2;
}

// The descriptor of a form field.
struct FieldDescriptor {
    int next;      // added to the field number by Enter, Tab and Right
    int previous;  // subtracted by Shift-Tab
    int row;
    int column;
    int length;
};
FieldDescriptor descriptor(const RecipeLayout& l, int field);

// The bytes of the record that a form field shows.
TextField record_field(const RecipeLayout& l, int field);
const RecipeField& recipe_field(const RecipeLayout& l, int field);

// Every field as a framework field (no label: the recipe screen draws the brackets), for the
// pieces that edit one field of the form (the key prompts).
std::size_t fill_form_fields(const RecipeLayout& l, std::span<Field> out);

// Blank text fields throughout and the filler after the lines.
void reset_record(const RecipeLayout& l, std::span<std::uint8_t> record);

// The entry's key, compared as unsigned bytes over all 35 bytes: -1, 0 or 1.
int compare_names(const std::uint8_t* a, const std::uint8_t* b);

// The sorted index of recipes: 40-byte entries of the 35-byte name, the flag at byte 35 and
// the record's position in bytes 36-39, in name order, over records of the given size whose
// name is their first 35 bytes.
constexpr IndexLayout name_index_layout(std::size_t record_size) {
    return IndexLayout{40, name_size, 35, 36, record_size, 0, compare_names};
}

// The field checks: each returns the message when the field is rejected, or an empty view.
inline constexpr std::string_view serves_message = "Enter number served";
inline constexpr std::string_view quantity_message = "Enter quantity - n..n (n/n)";
inline constexpr std::string_view measure_message = "Unknown measure - reenter";

// Digits from the first position, then only blanks; all blank passes.
std::string_view validate_serves(std::string_view field);
// Blank; 1-6 digits; N/D; or W N/D (W and N one or two digits, N one in the last form, D one
// digit), each followed only by blanks.
std::string_view validate_quantity(std::string_view field);

// A row of a measure table: the text and how many of its leading characters must agree.
struct Measure {
    std::string_view text;  // 7 characters, blank-filled
    std::size_t compare;
};
// The field with its digits dropped and A-Z folded to lower case, blank-filled to 7, must
// agree with some row over that row's compare length. The field itself is not changed.
std::string_view validate_measure(std::string_view field, std::span<const Measure> measures);

// Checks for the form's serves and quantity fields (a program's measure check calls
// validate_measure with its own table).
std::string_view serves_check(FieldSlot& slot);
std::string_view quantity_check(FieldSlot& slot);

}  // namespace md::recipe
