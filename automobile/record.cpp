/*
 * Converts vehicles and transactions between record and form, and checks what is typed into the
 * transaction form. The two layouts tell the positional store how to recognise, mark and number a
 * record. During entry, check_transaction_field runs one field's check at a time, and the mileage
 * and amount checks rewrite the slot, so the record later receives text without "$" and ",".
 * incomplete_transaction then looks at the whole form before it is stored. The field lists in the
 * conversions must stay in the order of the form's field numbers.
 */
#include "automobile/record.h"

#include "automobile/tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace md::automobile {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// "00" in the number field is the whole deletion mark. vehicle_mark writes only that and leaves
// the year, make and model as they were.
bool vehicle_live(ConstRecordBytes r) {
    return get_text(r, vehicle_number_field) != "00";
}
void vehicle_mark(RecordBytes r) {
    put_text(r, vehicle_number_field, "00");
}
void vehicle_number(RecordBytes r, std::uint32_t n) {
    put_text(r, vehicle_number_field, two_digits(n));
}

// A number of 0 means deleted, so a transaction that is to be kept must be stored with another
// number.
bool transaction_live(ConstRecordBytes r) {
    return get_i32(r, transaction_number_offset) != 0;
}
void transaction_mark(RecordBytes r) {
    put_i32(r, transaction_number_offset, 0);
}
void transaction_set_number(RecordBytes r, std::uint32_t n) {
    put_i32(r, transaction_number_offset, static_cast<std::int32_t>(n));
}

// Removes every character of drop from the slot's used text; what follows moves left and the
// freed places at the end become blanks.
void remove_chars(FieldSlot& slot, std::string_view drop) {
    // With "12,345" and "," to drop, used is 6 and kept ends at 5. The rest of the slot then moves
    // one place left, and one blank fills the last place.
    const std::size_t used = slot.used;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used; ++i) {
        const char c = slot.text[i];
        if (drop.find(c) == std::string_view::npos) slot.text[kept++] = c;
    }
    const std::size_t removed = used - kept;
    std::copy(slot.text.begin() + static_cast<std::ptrdiff_t>(used), slot.text.end(),
              slot.text.begin() + static_cast<std::ptrdiff_t>(kept));
    std::fill(slot.text.end() - static_cast<std::ptrdiff_t>(removed), slot.text.end(), ' ');
    slot.used = used_length({slot.text.data(), slot.text.size()});
}

// atof needs a terminated string, which a view does not promise, hence the copy. Text without a
// number gives 0, so a blank field counts as a zero value.
double decimal_value(std::string_view text) {
    std::string s(text);
    return std::atof(s.c_str());
}

void short_check_message(Console& console, std::string_view message) {
    console.short_message(message);
    console.beep();
}

}  // namespace

// In both layouts the live test must refuse exactly what the mark function writes.
const PositionalLayout vehicle_layout{vehicle_size, max_vehicles,   vehicle_live,
                                      vehicle_mark, vehicle_number, msg_write};
const PositionalLayout transaction_layout{transaction_size,       max_transactions,
                                          transaction_live,       transaction_mark,
                                          transaction_set_number, msg_access};

void reset_vehicle(VehicleRecord& record) {
    std::fill(record.begin(), record.end(), ' ');
}

void vehicle_form_to_record(const FormBuffer& buffer, VehicleRecord& record) {
    // The index serves both this list and the form's slots, so the order must be that of
    // VehicleField.
    const TextField fields[] = {vehicle_number_field, vehicle_year, vehicle_make, vehicle_model};
    for (std::size_t i = 0; i < vehicle_field_count; ++i)
        put_text(record, fields[i], buffer.text(i, fields[i].width));
}

void vehicle_record_to_form(const VehicleRecord& record, FormBuffer& buffer) {
    const TextField fields[] = {vehicle_number_field, vehicle_year, vehicle_make, vehicle_model};
    for (std::size_t i = 0; i < vehicle_field_count; ++i)
        buffer.set_text(i, get_text(record, fields[i]));
}

std::int32_t transaction_number(ConstRecordBytes record) {
    return get_i32(record, transaction_number_offset);
}

void reset_transaction(TransactionRecord& record) {
    std::fill(record.begin(), record.end(), ' ');
    // The blanks also filled the four number bytes, which would read as 538976288 and pass for a
    // live record; the number is therefore set after the fill.
    put_i32(record, transaction_number_offset, 0);
}

std::optional<TypeWords> type_words(char type) {
    if (type < '1' || type > '3') return std::nullopt;
    // The range test above keeps the index within 0 to 2; type '2' takes row 1.
    return type_word_table[type - '1'];
}

// The loops leave out the four corners, which are put afterwards. The line at row 19 divides the
// box into one row above it and three below.
void draw_type_legend(Console& console) {
    constexpr int top = 17, bottom = 23, left = 60, right = 70;
    for (int c = left + 1; c < right; ++c) {
        for (int r : {top, 19, bottom}) {
            console.move(r, c);
            console.put(196);
        }
    }
    for (int r = top + 1; r < bottom; ++r) {
        console.move(r, left);
        console.put(179);
        console.move(r, right);
        console.put(179);
    }
    console.move(top, left);
    console.put(218);
    console.move(top, right);
    console.put(191);
    console.move(bottom, left);
    console.put(192);
    console.move(bottom, right);
    console.put(217);
    for (const PlacedText& t : type_legend_texts)
        console.write_at(t.row, t.column, t.text);
}

// "45,210" is accepted and becomes "45210", while "1,234,567" is refused for its second comma. A
// refused text stays in the slot as typed. An empty one passes.
bool check_mileage_text(FieldSlot& slot) {
    const std::string_view text = slot.used_text();
    if (!std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == ','; }))
        return false;
    if (std::count(text.begin(), text.end(), ',') > 1) return false;
    remove_chars(slot, ",");
    return true;
}

// A blank is neither digit nor point and is refused, so the caller decides by the length it passes
// whether trailing blanks matter.
bool quantity_text_ok(std::string_view text) {
    int points = 0;
    for (char c : text) {
        if (c == '.') {
            if (++points > 1) return false;
        } else if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

bool amount_text_ok(std::string_view text) {
    int points = 0;
    int whole = 0;
    int decimals = 0;
    for (char c : text) {
        if (c == '$' || c == ',') continue;
        if (c == '.') {
            if (++points > 1) return false;
            continue;
        }
        if (!is_digit(c)) return false;
        if (points > 0)
            ++decimals;
        else
            ++whole;
    }
    // A point needs exactly two digits after it: "12" and "12.50" pass, "12." and "12.5" do not.
    if (points == 1 && decimals != 2) return false;
    // The field holds 99999.99: a longer whole-dollar part is refused rather than cut.
    return whole <= 5;
}

// "$1,250" becomes "1250" and then "1250.00". The check comes first because its limit of five
// whole digits keeps the result within the field: five digits and ".00" make eight characters.
bool check_amount_text(FieldSlot& slot) {
    if (!amount_text_ok(slot.used_text())) return false;
    remove_chars(slot, "$,");
    // The view is taken again because remove_chars has changed the slot's length.
    const std::string_view text = slot.used_text();
    if (text.find('.') == std::string_view::npos) {
        const std::size_t n = slot.used;
        std::copy_n(".00", 3, slot.text.begin() + static_cast<std::ptrdiff_t>(n));
        slot.used = static_cast<std::uint16_t>(n + 3);
    }
    return true;
}

std::string_view mileage_check(FieldSlot& slot) {
    return check_mileage_text(slot) ? std::string_view{} : mileage_message;
}

std::string_view type_check(CheckContext& context) {
    if (context.slot.used == 0) return {};
    Console& console = context.console;
    if (auto words = type_words(context.slot.text[0])) {
        console.write_at(type_word_row, type_word_column, words->word);
        console.write_at(unit_row, unit_column, words->unit);
        return {};
    }
    // A refused type wipes the word and unit that an earlier valid type may have left on the
    // screen.
    console.write_at(type_word_row, type_word_column, "     ");
    console.write_at(unit_row, unit_column, "       ");
    return type_message;
}

std::string_view quantity_check(CheckContext& context) {
    if (context.slot.used == 0) return {};
    if (!quantity_text_ok(context.slot.used_text())) return quantity_message;
    // Without a form buffer the type is unknown; the blank stands for no type and leads to an
    // empty unit.
    const char type = context.buffer != nullptr ? context.buffer->text(tfield_type)[0] : ' ';
    auto words = type_words(type);
    context.console.write_at(unit_row, unit_column, words ? words->unit : "       ");
    return {};
}

std::string_view amount_check(CheckContext& context) {
    if (context.slot.used == 0) return {};
    if (!check_amount_text(context.slot)) return dollar_message;
    // The check may have rewritten the slot while the screen still shows the typed text. Eight
    // characters are written so that "1250.00" and a blank cover what remains of "$1,250".
    context.console.write_at(context.field.row, context.field.input_column, context.slot.chars(8));
    return {};
}

bool check_transaction_field(Console& console, FormBuffer& buffer, int field) {
    const auto f = static_cast<std::size_t>(field);
    // The buffer goes along because the quantity check reads the type from another field.
    return check_field(console, transaction_fields[f], buffer.slot(f), &buffer);
}

// The tests run in form order and the first one that fails decides the field to return to.
int incomplete_transaction(Console& console, FormBuffer& buffer) {
    if (buffer.used(tfield_date) == 0) {
        short_check_message(console, date_message);
        return tfield_date;
    }
    if (buffer.used(tfield_type) == 0) {
        short_check_message(console, type_message);
        return tfield_type;
    }
    const char type = buffer.text(tfield_type)[0];
    // Only types 1 and 2 need a quantity and an amount; for another type the date and type are
    // enough.
    if (type != '1' && type != '2') return -1;
    if (buffer.used(tfield_quantity) == 0) {
        short_check_message(console, quantity_message);
        return tfield_quantity;
    }
    if (buffer.used(tfield_amount) == 0) {
        short_check_message(console, dollar_message);
        return tfield_amount;
    }
    // A zero value: the field's check over its first characters, blanks included, says
    // whether a message goes with the return to the field.
    if (decimal_value(buffer.text(tfield_quantity, 4)) == 0) {
        console.move(24, 50);
        console.clear_to_eol();
        if (!quantity_text_ok(buffer.text(tfield_quantity, 4)))
            short_check_message(console, quantity_message);
        return tfield_quantity;
    }
    // Only five characters are tested here, so "0.00" brings the message because of its trailing
    // blank, while "00.00" returns to the field without one.
    if (decimal_value(buffer.text(tfield_amount, 8)) == 0) {
        console.move(24, 50);
        console.clear_to_eol();
        if (!amount_text_ok(buffer.text(tfield_amount, 5)))
            short_check_message(console, dollar_message);
        return tfield_amount;
    }
    return -1;
}

void transaction_record_to_form(const TransactionRecord& record, FormBuffer& buffer) {
    // Number 7 becomes "7" and four blanks. Sixteen characters hold any 32-bit number with its
    // sign.
    char number[16];
    std::snprintf(number, sizeof number, "%-5d", transaction_number(record));
    buffer.set_text(tfield_number, number);
    // Slot 0 is the number, written above, so entry i of this list belongs to slot i + 1.
    const TextField fields[] = {
        transaction_date,   transaction_type,         transaction_mileage,     transaction_quantity,
        transaction_amount, transaction_description1, transaction_description2};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        buffer.set_text(i + 1, get_text(record, fields[i]));
}

void transaction_form_to_record(const FormBuffer& buffer, TransactionRecord& record) {
    // If no number can be read, 0 is stored, which transaction_live takes for a deleted record.
    const auto n = typed_number(buffer.text(tfield_number, 5)).value_or(0);
    put_i32(record, transaction_number_offset, static_cast<std::int32_t>(n));
    const TextField fields[] = {
        transaction_date,   transaction_type,         transaction_mileage,     transaction_quantity,
        transaction_amount, transaction_description1, transaction_description2};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        put_text(record, fields[i], buffer.text(i + 1, fields[i].width));
}

void show_transaction(Console& console, const FormBuffer& buffer) {
    show_record(console, transaction_form, buffer);
    if (auto words = type_words(buffer.text(tfield_type)[0])) {
        console.write_at(type_word_row, type_word_column, words->word);
        console.write_at(unit_row, unit_column, words->unit);
    }
}

}  // namespace md::automobile
