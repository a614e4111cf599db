/*
 * Moves hobbies and entries between form slots and fixed-width records, and checks the dates and
 * amounts typed into those forms. A check first brings a slot into its stored shape, such as "07"
 * or "1250.00"; the form conversions then copy slots and record fields by matching index. The two
 * layouts give the positional store its ways to tell, mark and number live records. The reports
 * read the stored texts back as cents and as dates that sort.
 */
#include "hobby/record.h"

#include <algorithm>
#include <cstdio>

#include "hobby/tables.h"

namespace md::hobby {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Only "00" means deleted, so a record fresh from reset_hobby, its number still blank, already
// counts as live.
bool hobby_live(ConstRecordBytes r) {
    return get_text(r, hobby_number_field) != "00";
}
void hobby_mark(RecordBytes r) {
    put_text(r, hobby_number_field, "00");
}
void hobby_set_number(RecordBytes r, std::uint32_t n) {
    put_text(r, hobby_number_field, two_digits(n));
}

bool entry_live(ConstRecordBytes r) {
    return get_i32(r, entry_number_offset) != 0;
}
void entry_mark(RecordBytes r) {
    put_i32(r, entry_number_offset, 0);
}
// Numbers up to max_entries fit the signed field, so the cast keeps their value.
void entry_set_number(RecordBytes r, std::uint32_t n) {
    put_i32(r, entry_number_offset, static_cast<std::int32_t>(n));
}

// In the order of HobbyField, because the conversions use one index for both the form field and
// the record field. The assert catches a wrong count but not two swapped fields.
constexpr TextField hobby_record_fields[] = {
    hobby_number_field, hobby_name,      hobby_owner,      hobby_description,
    hobby_start_month,  hobby_start_day, hobby_start_year, hobby_total_value,
};
static_assert(std::size(hobby_record_fields) == hobby_field_count);

std::size_t form_length(std::span<const Field> fields, std::size_t i) {
    return static_cast<std::size_t>(fields[i].length);
}

// A two-character date part: one typed character c stands for "0c"; accepted when both are
// digits and ok() takes them. The slot keeps its text when the part is refused.
bool check_part(FieldSlot& slot, bool (*ok)(char first, char second)) {
    // An empty part passes, so a date may be left blank.
    if (slot.used == 0) return true;
    char first = slot.text[0];
    char second = slot.used >= 2 ? slot.text[1] : ' ';
    if (slot.used == 1) {
        second = first;
        first = '0';
    }
    // A blank is not a digit, so " 7" is refused while "7" has become "07" by now. The slot is
    // written only after this line.
    if (!is_digit(first) || !is_digit(second) || !ok(first, second)) return false;
    slot.text[0] = first;
    slot.text[1] = second;
    slot.used = 2;
    return true;
}

// Shows a field's text again after its check rewrote it.
void redraw(CheckContext& context) {
    // Writes the field's whole length, because an amount that lost its "$" and "," can be shorter
    // than the text still on the screen.
    context.console.write_at(context.field.row, context.field.input_column,
                             context.slot.chars(static_cast<std::size_t>(context.field.length)));
}

// An empty result means accepted; otherwise it is the message to show.
std::string_view part_check(CheckContext& context, bool (*check)(FieldSlot&)) {
    if (context.slot.used == 0) return {};
    if (!check(context.slot)) return date_message;
    redraw(context);
    return {};
}

}  // namespace

const PositionalLayout hobby_layout{hobby_size, max_hobbies,      hobby_live,
                                    hobby_mark, hobby_set_number, msg_write};
const PositionalLayout entry_layout{entry_size, max_entries,      entry_live,
                                    entry_mark, entry_set_number, msg_write};

void reset_hobby(HobbyRecord& record) {
    record.fill(' ');
}

void hobby_form_to_record(const FormBuffer& buffer, HobbyRecord& record) {
    for (std::size_t i = 0; i < hobby_field_count; ++i)
        put_text(record, hobby_record_fields[i], buffer.text(i, form_length(hobby_fields, i)));
}

// The owner takes 30 bytes in the record but 20 characters in the form, hence the cut to the
// form's length.
void hobby_record_to_form(const HobbyRecord& record, FormBuffer& buffer) {
    for (std::size_t i = 0; i < hobby_field_count; ++i)
        buffer.set_text(
            i, get_text(record, hobby_record_fields[i]).substr(0, form_length(hobby_fields, i)));
}

std::int32_t entry_number(ConstRecordBytes record) {
    return get_i32(record, entry_number_offset);
}

void reset_entry(EntryRecord& record) {
    record.fill(' ');
    // Must follow the fill: four blanks read as an integer are 538976288, which entry_live would
    // take for a live entry.
    put_i32(record, entry_number_offset, 0);
}

// Eight is the least width, not a limit: a larger number keeps its digits, and the buffer has room
// for the ten of the largest 32-bit value.
std::string eight_digits(std::uint32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", number);
    return digits;
}

// Bytes 252 to 299 belong to no field and keep what the record held before.
void entry_form_to_record(const FormBuffer& buffer, EntryRecord& record) {
    // Text that gives no number is stored as 0, the mark of a deleted entry.
    const auto n = typed_number(buffer.text(efield_number, 8)).value_or(0);
    put_i32(record, entry_number_offset, static_cast<std::int32_t>(n));
    // The number is binary and has no place in entry_form_fields, so form field i pairs with
    // element i - 1.
    for (std::size_t i = 1; i < entry_field_count; ++i) {
        const TextField f = entry_form_fields[i - 1];
        std::string_view text = buffer.text(i, f.width);
        if ((i == efield_purchase_cost || i == efield_valuation_amount) && text[0] == ' ')
            text = "0.00";
        put_text(record, f, text);
    }
}

void entry_record_to_form(const EntryRecord& record, FormBuffer& buffer) {
    buffer.set_text(efield_number, eight_digits(static_cast<std::uint32_t>(entry_number(record))));
    for (std::size_t i = 1; i < entry_field_count; ++i)
        buffer.set_text(i, get_text(record, entry_form_fields[i - 1]));
}

bool check_month_text(FieldSlot& slot) {
    return check_part(slot, [](char a, char b) {
        const char part[2] = {a, b};
        const std::string_view v{part, 2};
        // Both characters are known to be digits here, so text order equals number order: "00" and
        // "13" fail.
        return v >= "01" && v <= "12";
    });
}

bool check_day_text(FieldSlot& slot) {
    return check_part(slot, [](char a, char b) {
        // Lets "01" to "31" through whatever the month, since each part is checked by itself.
        return (a <= '2' || (a == '3' && b <= '1')) && !(a == '0' && b == '0');
    });
}

bool check_year_text(FieldSlot& slot) {
    return check_part(slot, [](char, char) { return true; });
}

bool check_amount_text(FieldSlot& slot, std::size_t width) {
    if (slot.used == 0) return true;
    const std::string_view typed = slot.used_text();
    if (typed.find('.') == std::string_view::npos) {
        // In a field of ten, "$1,234,567" counts seven digits and fits with ".00"; "12345678"
        // would need eleven characters and is refused.
        const auto digits = static_cast<std::size_t>(
            std::count_if(typed.begin(), typed.end(), [](char c) { return c != '$' && c != ','; }));
        // The whole dollars and ".00" must fit the field.
        if (digits + 3 > width) return false;
    }
    if (!check_dollar_text(slot)) return false;
    // Reads the slot afresh, since check_dollar_text may have rewritten it and the earlier view
    // still has the old length.
    if (slot.used_text().find('.') == std::string_view::npos) {
        // The width test above has kept these three places free, so "$1,250" ends as "1250.00".
        std::copy_n(".00", 3, slot.text.begin() + slot.used);
        slot.used = static_cast<std::uint16_t>(slot.used + 3);
    }
    return true;
}

std::string_view month_check(CheckContext& context) {
    return part_check(context, check_month_text);
}
std::string_view day_check(CheckContext& context) {
    return part_check(context, check_day_text);
}
std::string_view year_check(CheckContext& context) {
    return part_check(context, check_year_text);
}

std::string_view amount_check(CheckContext& context) {
    if (context.slot.used == 0) return {};
    if (!check_amount_text(context.slot, static_cast<std::size_t>(context.field.length)))
        return dollar_message;
    redraw(context);
    return {};
}

std::int64_t amount_cents(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::int64_t dollars = 0;
    // Fifteen digits at most, so that dollars times 100 stays far inside 64 bits.
    for (int n = 0; i < text.size() && is_digit(text[i]) && n < 15; ++i, ++n)
        dollars = dollars * 10 + (text[i] - '0');
    std::int64_t cents = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (int place = 0; place < 2; ++place) {
            // Shifts even when no digit follows, so the 5 of "12.5" counts as 50 cents and the
            // result is 1250.
            cents *= 10;
            if (i < text.size() && is_digit(text[i])) cents += text[i++] - '0';
        }
    }
    return dollars * 100 + cents;
}

// Expects no negative value, which amount_cents never gives; 125000 becomes "$1250.00", without
// thousands separators.
std::string dollar_text(std::int64_t cents) {
    char text[40];
    std::snprintf(text, sizeof text, "$%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return text;
}

// Blank parts are copied as they are, so a record without a date gives six blanks, which sort
// before any digits.
std::string year_month_day(ConstRecordBytes record, TextField month, TextField day,
                           TextField year) {
    std::string out(get_text(record, year));
    out += get_text(record, month);
    out += get_text(record, day);
    return out;
}

}  // namespace md::hobby
