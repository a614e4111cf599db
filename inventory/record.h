// The inventory record (300 bytes in inv00.dat), its index entry, and the 13-field form on
// which items are entered, changed, reviewed and deleted, with the conversions between them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/bytes.h"
#include "storage/record_index.h"
#include "ui/form.h"

namespace md::inventory {

inline constexpr std::size_t record_size = 300;
using Record = std::array<std::uint8_t, record_size>;

// A blank-filled text field of the record.
using md::TextField;

// Byte layout: little-endian integers and IEEE single-precision amounts.
inline constexpr std::size_t item_number_offset = 0;  // signed 32-bit, the index key
inline constexpr TextField description{4, 50};
inline constexpr TextField model_id{54, 15};
inline constexpr TextField serial_number{69, 15};
inline constexpr TextField insured_by{84, 50};
inline constexpr TextField current_location{134, 40};
inline constexpr TextField purchased_from{174, 50};
inline constexpr TextField purchase_date{224, 8};
inline constexpr std::size_t purchase_cost_offset = 232;  // float
inline constexpr std::size_t market_value_offset = 236;   // float
inline constexpr TextField valuation_date{240, 8};
inline constexpr TextField warranty_date{248, 8};
inline constexpr TextField comments{256, 40};
inline constexpr TextField filler{296, 4};
static_assert(filler.offset + filler.width == record_size);

std::int32_t item_number(const Record& record);
void set_item_number(Record& record, std::int32_t number);
float purchase_cost(const Record& record);
void set_purchase_cost(Record& record, float amount);
float market_value(const Record& record);
void set_market_value(Record& record, float amount);
std::string_view text(const Record& record, TextField field);
// Copies text into the field, cut to its width and blank-filled.
void set_text(Record& record, TextField field, std::string_view text);

// Item number 0, both amounts 0.0, every text, date and the filler blank.
void reset_record(Record& record);

// Index entry: key 0-3 (signed 32-bit), flag 4, record position 5-8.
inline constexpr IndexLayout index_layout{
    9, 4, 4, 5, record_size, item_number_offset, compare_int32_keys};

// The form: every label at column 0, every input area at column 18.
enum FormField {
    field_item_number = 0,
    field_description,
    field_model_id,
    field_serial_number,
    field_insured_by,
    field_current_location,
    field_purchased_from,
    field_purchase_date,
    field_purchase_cost,
    field_market_value,
    field_valuation_date,
    field_warranty_date,
    field_comments,
    form_field_count
};

inline constexpr std::string_view item_number_message = "Enter numeric item number";
std::string_view item_number_check(FieldSlot& slot);

inline constexpr Field form_fields[] = {
    {"     ITEM NUMBER [", 9, 0, 18, 6, item_number_check},
    {"ITEM DESCRIPTION [", 10, 0, 18, 50},
    {"        MODEL ID [", 11, 0, 18, 15},
    {"   SERIAL NUMBER [", 12, 0, 18, 15},
    {"      INSURED BY [", 13, 0, 18, 50},
    {"CURRENT LOCATION [", 14, 0, 18, 40},
    {"  PURCHASED FROM [", 15, 0, 18, 50},
    {"   PURCHASE DATE [", 16, 0, 18, 8, date_check},
    {"   PURCHASE COST [", 17, 0, 18, 10, dollar_check},
    {"    MARKET VALUE [", 18, 0, 18, 10, dollar_check},
    {"  VALUATION DATE [", 19, 0, 18, 8, date_check},
    {" WARR. EXP. DATE [", 20, 0, 18, 8, date_check},
    {"        COMMENTS [", 21, 0, 18, 40},
};
static_assert(std::size(form_fields) == form_field_count);
inline constexpr FormTable form{form_fields};
inline constexpr std::size_t form_slot_width = 50;

// The form buffer's text into the record: the item number and the amounts read as decimal
// numbers from their used text, every other field copied as it stands.
void form_to_record(const FormBuffer& buffer, Record& record);
// The record into the form buffer: the item number left-justified in 6 positions, the amounts
// as "%-10.2f" (or "%-10.0f" above 999999), every other field copied.
void record_to_form(const Record& record, FormBuffer& buffer);

// The item number typed in the form as the 4 key bytes of an index entry. False when the
// field is empty.
bool form_key(const FormBuffer& buffer, std::uint8_t* key);

}  // namespace md::inventory
