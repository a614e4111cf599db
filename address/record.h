// The name and address record (200 bytes in adr00.dat, every field blank-filled text) and
// the 15-field form it is entered, changed and shown on, with the conversions between them
// and the ZIP, phone and date-part checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/bytes.h"
#include "ui/form.h"

namespace md::address {

inline constexpr std::size_t record_size = 200;
using Record = std::array<std::uint8_t, record_size>;
inline constexpr std::uint16_t name_length = 30;  // the index key: the name as stored

enum FormField {
    field_name = 0,
    field_address,
    field_city,
    field_state,
    field_zip,
    field_area_code,
    field_exchange,
    field_number,
    field_birth_month,
    field_birth_day,
    field_birth_year,
    field_anniversary_month,
    field_anniversary_day,
    field_anniversary_year,
    field_comments,
    form_field_count
};

// Form field i is record field i, of the same width.
inline constexpr TextField record_fields[] = {
    {0, 30},  {30, 30}, {60, 20}, {80, 15}, {95, 5},  {100, 3}, {103, 3},  {106, 4},
    {110, 2}, {112, 2}, {114, 2}, {116, 2}, {118, 2}, {120, 2}, {122, 60},
};
static_assert(std::size(record_fields) == form_field_count);
inline constexpr TextField unused_field{182, 18};
static_assert(unused_field.offset + unused_field.width == record_size);

inline constexpr std::string_view zip_message = "Enter numeric zip code number";
inline constexpr std::string_view phone_message = "Enter numeric telephone number";
inline constexpr std::string_view date_part_message = "Invalid date; use mm/dd/yy";

// All five positions digits, whatever the used length.
std::string_view zip_check(FieldSlot& slot);
// Every used position a digit; an empty or short part passes.
std::string_view phone_check(FieldSlot& slot);
// Two digits, not "00", a month not above "12" and a day not above "31"; empty passes.
std::string_view month_check(FieldSlot& slot);
std::string_view day_check(FieldSlot& slot);
std::string_view year_check(FieldSlot& slot);

// Each template holds the label words and the whole outline of its input areas; a field that
// continues the template before it on the same row has none.
inline constexpr Field form_fields[] = {
    {"NAME [                              ]", 9, 6, 12, 30},
    {"ADDRESS [                              ]", 11, 3, 12, 30},
    {"CITY [                    ]", 13, 6, 12, 20},
    {"STATE [               ]", 13, 37, 44, 15},
    {"ZIP [     ]", 13, 64, 69, 5, zip_check},
    {"PHONE [(   )    -    ]", 15, 5, 13, 3, phone_check},
    {"", 15, 0, 18, 3, phone_check},
    {"", 15, 0, 22, 4, phone_check},
    {"BIRTH DATE [MM/DD/YY]", 15, 32, 44, 2, month_check},
    {"", 15, 0, 47, 2, day_check},
    {"", 15, 0, 50, 2, year_check},
    {"ANNIVERSARY [MM/DD/YY]", 15, 56, 69, 2, month_check},
    {"", 15, 0, 72, 2, day_check},
    {"", 15, 0, 75, 2, year_check},
    {"COMMENTS [                                                            ]", 17, 2, 12, 60},
};
static_assert(std::size(form_fields) == form_field_count);
inline constexpr FormTable form{form_fields, LabelStyle::outline};
inline constexpr std::size_t form_slot_width = 80;

// Every byte blank.
void reset_record(Record& record);
// The first length characters of each slot into its record field.
void form_to_record(const FormBuffer& buffer, Record& record);
// Each record field into its slot, with the used length of what it holds.
void record_to_form(const Record& record, FormBuffer& buffer);

std::string_view name_of(const Record& record);

}  // namespace md::address
