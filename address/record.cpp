/*
 * Checks typed form fields and copies them to and from the fixed-width record. A check returns an
 * empty view to accept or the message to show. The conversions rely on one index naming the same
 * field in the form and in record_fields.
 */
#include "address/record.h"

#include <algorithm>

namespace md::address {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A two-digit date part: digits, not "00" and, as text, not above highest.
std::string_view date_part(FieldSlot& slot, std::string_view highest) {
    if (slot.used == 0) return {};
    const std::string_view part = slot.chars(2);
    // Both positions must be digits, so "7" and a blank fail. With equal lengths, text order is
    // number order: "13" is above "12".
    if (!digit(part[0]) || !digit(part[1]) || part == "00" || part > highest)
        return date_part_message;
    return {};
}

}  // namespace

std::string_view zip_check(FieldSlot& slot) {
    const std::string_view zip = slot.chars(5);
    // A blank ZIP fails because blanks are not digits.
    return std::all_of(zip.begin(), zip.end(), digit) ? std::string_view{} : zip_message;
}

std::string_view phone_check(FieldSlot& slot) {
    const std::string_view used = slot.used_text();
    // all_of is true for an empty range, so an unfilled part passes.
    return std::all_of(used.begin(), used.end(), digit) ? std::string_view{} : phone_message;
}

std::string_view month_check(FieldSlot& slot) {
    return date_part(slot, "12");
}
std::string_view day_check(FieldSlot& slot) {
    return date_part(slot, "31");
}
std::string_view year_check(FieldSlot& slot) {
    return date_part(slot, "99");
}

void reset_record(Record& record) {
    record.fill(' ');
}

void form_to_record(const FormBuffer& buffer, Record& record) {
    for (std::size_t i = 0; i < form_field_count; ++i)
        put_text(record, record_fields[i], buffer.text(i, record_fields[i].width));
}

void record_to_form(const Record& record, FormBuffer& buffer) {
    for (std::size_t i = 0; i < form_field_count; ++i) {
        buffer.set_text(i, get_text(record, record_fields[i]));
    }
}

std::string_view name_of(const Record& record) {
    return get_text(record, record_fields[0]);
}

}  // namespace md::address
