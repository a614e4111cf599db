// The hobbies program's two records, their forms and the conversions between them: hobbies
// (108 bytes in lst00.dat, numbered "01".."99" by position, "00" when deleted) and entries
// (300 bytes in entNN.dat, numbered by position as a 32-bit integer, 0 when deleted), with
// the field checks that both forms and the report period use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/bytes.h"
#include "storage/positional_store.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::hobby {

// ---------------------------------------------------------------------------------------
// Hobbies

inline constexpr std::size_t hobby_size = 108;
using HobbyRecord = std::array<std::uint8_t, hobby_size>;

inline constexpr TextField hobby_number_field{0, 2};
inline constexpr TextField hobby_name{2, 30};
inline constexpr TextField hobby_owner{32, 30};  // 20 typed, 10 blanks
inline constexpr TextField hobby_description{62, 30};
inline constexpr TextField hobby_start_month{92, 2};
inline constexpr TextField hobby_start_day{94, 2};
inline constexpr TextField hobby_start_year{96, 2};
inline constexpr TextField hobby_total_value{98, 10};
static_assert(hobby_total_value.offset + hobby_total_value.width == hobby_size);

// Two digits in the record and in the entry file names.
inline constexpr std::uint32_t max_hobbies = 99;
extern const PositionalLayout hobby_layout;

enum HobbyField {
    hfield_number = 0,
    hfield_name,
    hfield_owner,
    hfield_description,
    hfield_start_month,
    hfield_start_day,
    hfield_start_year,
    hfield_total_value,
    hobby_field_count
};
inline constexpr std::size_t hobby_slot_width = 30;

void reset_hobby(HobbyRecord& record);
// Each field at its width in the form, the owner's 20 typed characters followed by blanks.
void hobby_form_to_record(const FormBuffer& buffer, HobbyRecord& record);
void hobby_record_to_form(const HobbyRecord& record, FormBuffer& buffer);

// ---------------------------------------------------------------------------------------
// Entries

inline constexpr std::size_t entry_size = 300;
using EntryRecord = std::array<std::uint8_t, entry_size>;

inline constexpr std::size_t entry_number_offset = 0;  // signed 32-bit; 0 when deleted
inline constexpr TextField entry_description{4, 50};
inline constexpr TextField entry_classification{54, 20};
inline constexpr TextField entry_item_month{74, 2};
inline constexpr TextField entry_item_day{76, 2};
inline constexpr TextField entry_item_year{78, 2};
inline constexpr TextField entry_characteristics{80, 30};
inline constexpr TextField entry_location{110, 30};
inline constexpr TextField entry_purchase_month{140, 2};
inline constexpr TextField entry_purchase_day{142, 2};
inline constexpr TextField entry_purchase_year{144, 2};
inline constexpr TextField entry_purchased_from{146, 30};
inline constexpr TextField entry_purchase_cost{176, 10};
inline constexpr TextField entry_valuation_month{186, 2};
inline constexpr TextField entry_valuation_day{188, 2};
inline constexpr TextField entry_valuation_year{190, 2};
inline constexpr TextField entry_valuation_amount{192, 10};
inline constexpr TextField entry_comments{202, 50};
static_assert(entry_comments.offset + entry_comments.width == 252);

// The report index holds 16-bit record numbers.
inline constexpr std::uint32_t max_entries = 65535;
extern const PositionalLayout entry_layout;

enum EntryField {
    efield_number = 0,
    efield_description,
    efield_classification,
    efield_item_month,
    efield_item_day,
    efield_item_year,
    efield_characteristics,
    efield_location,
    efield_purchase_month,
    efield_purchase_day,
    efield_purchase_year,
    efield_purchased_from,
    efield_purchase_cost,
    efield_valuation_month,
    efield_valuation_day,
    efield_valuation_year,
    efield_valuation_amount,
    efield_comments,
    entry_field_count
};
inline constexpr std::size_t entry_slot_width = 50;

// The record field behind each form field after the number.
inline constexpr TextField entry_form_fields[] = {
    entry_description,     entry_classification,  entry_item_month,     entry_item_day,
    entry_item_year,       entry_characteristics, entry_location,       entry_purchase_month,
    entry_purchase_day,    entry_purchase_year,   entry_purchased_from, entry_purchase_cost,
    entry_valuation_month, entry_valuation_day,   entry_valuation_year, entry_valuation_amount,
    entry_comments,
};
static_assert(std::size(entry_form_fields) == entry_field_count - 1);

std::int32_t entry_number(ConstRecordBytes record);
// Number 0 and every other byte blank.
void reset_entry(EntryRecord& record);
// The number from the digits of field 0, every other field at its width; an amount left
// blank is stored as "0.00" and blanks.
void entry_form_to_record(const FormBuffer& buffer, EntryRecord& record);
// The number as eight digits with leading zeros, every other field from the record.
void entry_record_to_form(const EntryRecord& record, FormBuffer& buffer);
std::string eight_digits(std::uint32_t number);

// ---------------------------------------------------------------------------------------
// Field checks, applied after a field is edited and only when it is not empty. A date part
// typed as one character c becomes "0c"; a month must be 01-12, a day 01-31, a year two
// digits. An amount takes "$" and "," (dropped), at most one point and 0 or 2 decimals;
// without a point ".00" is appended, and an amount whose whole dollars leave no room for
// ".00" in its ten characters is refused rather than cut. A rewritten field is shown again.
bool check_month_text(FieldSlot& slot);
bool check_day_text(FieldSlot& slot);
bool check_year_text(FieldSlot& slot);
bool check_amount_text(FieldSlot& slot, std::size_t width);
std::string_view month_check(CheckContext& context);
std::string_view day_check(CheckContext& context);
std::string_view year_check(CheckContext& context);
std::string_view amount_check(CheckContext& context);

// ---------------------------------------------------------------------------------------
// Amounts and dates of the reports

// An amount's value in cents: its digits before the point as dollars and the first two
// after it as cents, so "1250.00" is 125000 and "12." (a point and no decimals) is 1200.
// Reading stops at the first character that is not a digit.
std::int64_t amount_cents(std::string_view text);
// "$" and dollars, a point and two-digit cents: 5 cents is "$0.05".
std::string dollar_text(std::int64_t cents);

// A date's three parts as YYMMDD text (the order the reports sort and compare by).
std::string year_month_day(ConstRecordBytes record, TextField month, TextField day, TextField year);

}  // namespace md::hobby
