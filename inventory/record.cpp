#include "inventory/record.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

namespace md::inventory {

namespace {

// The record field each text and date field of the form is copied to and from.
struct TextMapping {
    FormField field;
    TextField record;
};
constexpr TextMapping text_fields[] = {
    {field_description, description},           {field_model_id, model_id},
    {field_serial_number, serial_number},       {field_insured_by, insured_by},
    {field_current_location, current_location}, {field_purchased_from, purchased_from},
    {field_purchase_date, purchase_date},       {field_valuation_date, valuation_date},
    {field_warranty_date, warranty_date},       {field_comments, comments},
};

constexpr std::size_t length_of(FormField f) {
    return static_cast<std::size_t>(form_fields[f].length);
}
static_assert(
    [] {
        for (const auto& m : text_fields)
            if (length_of(m.field) != m.record.width) return false;
        return true;
    }(),
    "each text field of the form is as wide as its record field");

// The used text of a slot, as typed.
std::string_view used_text(const FormBuffer& buffer, FormField f) {
    return buffer.text(f, std::min<std::size_t>(buffer.used(f), length_of(f)));
}

std::string_view skip_blanks(std::string_view s) {
    std::size_t n = s.find_first_not_of(' ');
    return n == std::string_view::npos ? std::string_view{} : s.substr(n);
}

// A decimal integer from the start of the text after leading blanks; 0 when there is none.
// The conversion stops at the first character that is not a digit.
std::int32_t read_integer(std::string_view s) {
    s = skip_blanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return !s.empty() && s.front() == '-' ? std::numeric_limits<std::int32_t>::min()
                                              : std::numeric_limits<std::int32_t>::max();
    return error == std::errc{} ? value : 0;
}

// A decimal amount from the start of the text; 0 when there is none. Parsed without regard
// to the locale, so a decimal comma setting cannot change what is stored.
float read_amount(std::string_view s) {
    s = skip_blanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0.0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    if (error == std::errc{}) return static_cast<float>(value);
    if (error == std::errc::result_out_of_range)
        return !s.empty() && s.front() == '-' ? -std::numeric_limits<float>::infinity()
                                              : std::numeric_limits<float>::infinity();
    return 0.0f;
}

// Left-justifies text in width positions of the slot; longer text is cut to the width.
void put_left_justified(FormBuffer& buffer, FormField f, std::string_view text, std::size_t width) {
    std::string_view cut = text.substr(0, std::min(text.size(), width));
    buffer.set_text(f, cut);
    buffer.set_used(f, static_cast<std::uint16_t>(width));
}

// "%-10.2f", or "%-10.0f" above 999999, formatted with a point whatever the locale says.
void put_amount(FormBuffer& buffer, FormField f, float amount) {
    char text[64];
    const int decimals = amount > 999999.0f ? 0 : 2;
    auto [end, error] = std::to_chars(text, text + sizeof text, static_cast<double>(amount),
                                      std::chars_format::fixed, decimals);
    std::string_view shown = error == std::errc{} ? std::string_view(text, end - text) : "";
    put_left_justified(buffer, f, shown, length_of(f));
}

}  // namespace

std::int32_t item_number(const Record& record) {
    return get_i32(record, item_number_offset);
}
void set_item_number(Record& record, std::int32_t number) {
    put_i32(record, item_number_offset, number);
}
float purchase_cost(const Record& record) {
    return get_f32(record, purchase_cost_offset);
}
void set_purchase_cost(Record& record, float amount) {
    put_f32(record, purchase_cost_offset, amount);
}
float market_value(const Record& record) {
    return get_f32(record, market_value_offset);
}
void set_market_value(Record& record, float amount) {
    put_f32(record, market_value_offset, amount);
}

std::string_view text(const Record& record, TextField field) {
    return get_text(record, field);
}

void set_text(Record& record, TextField field, std::string_view text) {
    put_text(record, field, text);
}

void reset_record(Record& record) {
    record.fill(' ');
    set_item_number(record, 0);
    set_purchase_cost(record, 0.0f);
    set_market_value(record, 0.0f);
}

std::string_view item_number_check(FieldSlot& slot) {
    return numeric_text(slot.used_text()) ? std::string_view{} : item_number_message;
}

void form_to_record(const FormBuffer& buffer, Record& record) {
    set_item_number(record, read_integer(used_text(buffer, field_item_number)));
    for (const auto& m : text_fields)
        set_text(record, m.record, buffer.text(m.field, m.record.width));
    set_purchase_cost(record, read_amount(used_text(buffer, field_purchase_cost)));
    set_market_value(record, read_amount(used_text(buffer, field_market_value)));
}

void record_to_form(const Record& record, FormBuffer& buffer) {
    char number[16];
    auto [end, error] = std::to_chars(number, number + sizeof number, item_number(record));
    (void)error;
    put_left_justified(buffer, field_item_number, std::string_view(number, end - number),
                       length_of(field_item_number));
    for (const auto& m : text_fields)
        buffer.set_text(m.field, text(record, m.record));
    put_amount(buffer, field_purchase_cost, purchase_cost(record));
    put_amount(buffer, field_market_value, market_value(record));
}

bool form_key(const FormBuffer& buffer, std::uint8_t* key) {
    if (buffer.used(field_item_number) == 0) return false;
    Record scratch{};
    set_item_number(scratch, read_integer(used_text(buffer, field_item_number)));
    std::memcpy(key, scratch.data() + item_number_offset, 4);
    return true;
}

}  // namespace md::inventory
