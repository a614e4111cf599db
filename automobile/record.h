// The automobile program's two records, their forms and the conversions between them:
// vehicles (36 bytes in veh00.dat) and transactions (92 bytes in autNN.dat), both numbered
// by their position in the file, with the transaction form's field checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/bytes.h"
#include "storage/positional_store.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::automobile {

// ---------------------------------------------------------------------------------------
// Vehicles

inline constexpr std::size_t vehicle_size = 36;
using VehicleRecord = std::array<std::uint8_t, vehicle_size>;

inline constexpr TextField vehicle_number_field{0, 2};  // "01".."99"; "00" when deleted
inline constexpr TextField vehicle_year{2, 4};
inline constexpr TextField vehicle_make{6, 15};
inline constexpr TextField vehicle_model{21, 15};
static_assert(vehicle_model.offset + vehicle_model.width == vehicle_size);

inline constexpr std::uint32_t max_vehicles = 99;
extern const PositionalLayout vehicle_layout;

void reset_vehicle(VehicleRecord& record);

enum VehicleField {
    vfield_number = 0,
    vfield_year,
    vfield_make,
    vfield_model,
    vehicle_field_count
};
// The form is in tables.h.
inline constexpr std::size_t vehicle_slot_width = 15;

// Every field copied at its full width, the number as it stands in field 0.
void vehicle_form_to_record(const FormBuffer& buffer, VehicleRecord& record);
void vehicle_record_to_form(const VehicleRecord& record, FormBuffer& buffer);

// ---------------------------------------------------------------------------------------
// Transactions

inline constexpr std::size_t transaction_size = 92;
using TransactionRecord = std::array<std::uint8_t, transaction_size>;

inline constexpr std::size_t transaction_number_offset = 0;  // signed 32-bit; 0 when deleted
inline constexpr TextField transaction_date{4, 8};
inline constexpr TextField transaction_type{12, 1};
inline constexpr TextField transaction_mileage{13, 7};
inline constexpr TextField transaction_quantity{20, 4};
inline constexpr TextField transaction_amount{24, 8};
inline constexpr TextField transaction_description1{32, 30};
inline constexpr TextField transaction_description2{62, 30};
static_assert(transaction_description2.offset + transaction_description2.width == transaction_size);

inline constexpr std::uint32_t max_transactions = 99999;
extern const PositionalLayout transaction_layout;

std::int32_t transaction_number(ConstRecordBytes record);
// Number 0 and every text blank.
void reset_transaction(TransactionRecord& record);

enum TransactionField {
    tfield_number = 0,
    tfield_date,
    tfield_type,
    tfield_mileage,
    tfield_quantity,
    tfield_amount,
    tfield_description1,
    tfield_description2,
    transaction_field_count
};
// Field checks. TYPE writes its word and unit beside the form, QUANTITY the unit of the
// current type, AMOUNT its rewritten text; an empty field passes each of them.
std::string_view mileage_check(FieldSlot& slot);
std::string_view type_check(CheckContext& context);
std::string_view quantity_check(CheckContext& context);
std::string_view amount_check(CheckContext& context);

// The form, with these checks, is in tables.h.
inline constexpr std::size_t transaction_slot_width = 30;

// The word and unit of a type, shown beside TYPE and QUANTITY; nullopt for another type.
struct TypeWords {
    std::string_view word;  // at (11,22)
    std::string_view unit;  // at (13,25)
};
std::optional<TypeWords> type_words(char type);
inline constexpr int type_word_row = 11;
inline constexpr int type_word_column = 22;
inline constexpr int unit_row = 13;
inline constexpr int unit_column = 25;

// The type legend box beside the form.
void draw_type_legend(Console& console);

// The text checks, on the field's used text; the ones that rewrite do so in the slot.
bool check_mileage_text(FieldSlot& slot);      // digits and at most one ","; the "," removed
bool quantity_text_ok(std::string_view text);  // digits and at most one "."
// "$" and "," ignored, at most one ".", then 0 or 2 decimals, and at most five digits
// before the point (the field holds 99999.99). On success "$" and "," are removed and ".00"
// appended when there is no point.
bool check_amount_text(FieldSlot& slot);
bool amount_text_ok(std::string_view text);

// The form's check of one field, as the form loop runs it: (24,50) cleared, and a rejected
// field gets exit key 255 and its message at (24,50) with a beep.
bool check_transaction_field(Console& console, FormBuffer& buffer, int field);

// The completeness check before a transaction is stored: the field to go back to (its
// message shown), or -1 when the form may be stored.
int incomplete_transaction(Console& console, FormBuffer& buffer);

// Field 0 from the number (left-aligned in five places), every other field from the record.
void transaction_record_to_form(const TransactionRecord& record, FormBuffer& buffer);
// The number from field 0's first five characters, every other field copied at its width.
void transaction_form_to_record(const FormBuffer& buffer, TransactionRecord& record);
// Shows the form's fields and, for types 1-3, the type's word and unit.
void show_transaction(Console& console, const FormBuffer& buffer);

}  // namespace md::automobile
