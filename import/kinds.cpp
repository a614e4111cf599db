/*
 * Each kind of record that can be imported is described by one constexpr ImportKind, built from
 * the tables and functions of that record's own program and a few small adapters. An adapter turns
 * a filled form buffer into the bytes of a record, resetting the record before the form's fields
 * go in. Kinds with a key also have a function that gives it, or nullopt when there is none to
 * give; the others name an assigned field instead. Recipes and drinks share one template, and
 * find_import_kind picks a kind by its name.
 */
#include "import/kinds.h"

#include <algorithm>

#include "address/columns.h"
#include "address/record.h"
#include "address/tables.h"
#include "automobile/columns.h"
#include "automobile/record.h"
#include "automobile/tables.h"
#include "drink/columns.h"
#include "drink/record.h"
#include "drink/tables.h"
#include "hobby/columns.h"
#include "hobby/record.h"
#include "hobby/tables.h"
#include "import/text.h"
#include "inventory/columns.h"
#include "inventory/record.h"
#include "inventory/tables.h"
#include "meal/columns.h"
#include "meal/record.h"
#include "meal/tables.h"

namespace md::importing {

namespace {

// The program's record buffer, filled by its own conversion, into the import's bytes.
template <std::size_t N>
void copy_record(const std::array<std::uint8_t, N>& record, RecordBytes bytes) {
    // The size of bytes is not checked against N: the caller must give room for the whole record
    // of the kind it is storing.
    std::copy(record.begin(), record.end(), bytes.begin());
}

// ---- inventory

void inventory_to_record(const FormBuffer& buffer, RecordBytes bytes) {
    inventory::Record record;
    // The reset comes before the conversion, so that a byte the conversion does not write has its
    // reset value. Without it such a byte would be stored as whatever the local array happened to
    // hold. The other adapters keep the same order.
    inventory::reset_record(record);
    inventory::form_to_record(buffer, record);
    copy_record(record, bytes);
}

std::optional<std::string> inventory_key(const FormBuffer& buffer) {
    // The key is four raw bytes, not text, so it is made into a string from a pair of iterators: a
    // zero byte inside it is kept and the size is always 4. KeyLines::add throws when a key's
    // width differs from the first one's.
    std::array<std::uint8_t, 4> key{};
    if (!inventory::form_key(buffer, key.data())) return std::nullopt;
    return std::string(key.begin(), key.end());
}

constexpr ImportKind inventory_kind{
    .kind = &inventory::record_kind,
    .fields = inventory::form_fields,
    .slot_width = inventory::form_slot_width,
    .to_record = inventory_to_record,
    .key = inventory_key,
    .key_field = inventory::field_item_number,
    .empty_key = inventory::item_number_message,
    .duplicate_key = "Duplicate item number",
    .file_names = inventory::default_file_names,
    .messages = inventory::messages,
};

// ---- vehicles and transactions

void vehicle_to_record(const FormBuffer& buffer, RecordBytes bytes) {
    automobile::VehicleRecord record;
    automobile::reset_vehicle(record);
    automobile::vehicle_form_to_record(buffer, record);
    copy_record(record, bytes);
}

// A vehicle has no key, so key, key_field and the two key messages are left at their defaults, and
// assigned_field names its number field instead. Designated initializers must stay in the order in
// which ImportKind declares its members.
constexpr ImportKind vehicle_kind{
    .kind = &automobile::vehicle_kind,
    .fields = automobile::vehicle_fields,
    .slot_width = automobile::vehicle_slot_width,
    .assigned_field = automobile::vfield_number,
    .to_record = vehicle_to_record,
    .full = automobile::vehicle_file_full,
    .file_names = automobile::default_file_names,
    .messages = automobile::messages,
};

void transaction_to_record(const FormBuffer& buffer, RecordBytes bytes) {
    automobile::TransactionRecord record;
    automobile::reset_transaction(record);
    automobile::transaction_form_to_record(buffer, record);
    copy_record(record, bytes);
}

// The program's completeness check, which shows its message on row 24: the message is read
// back from there.
std::optional<Problem> transaction_complete(Console& console, FormBuffer& buffer) {
    // Row 24 is cleared before the check runs, so that a message left there by an earlier row of
    // the import cannot be taken for this one's.
    console.move(24, 0);
    console.clear_to_eol();
    // A negative result means the form is complete; otherwise it is the index of the field at
    // fault.
    const int field = automobile::incomplete_transaction(console, buffer);
    if (field < 0) return std::nullopt;
    std::string shown;
    for (int col = 0; col < 80; ++col)
        shown.push_back(static_cast<char>(console.screen().at(24, col).ch));
    // The whole row of 80 cells was read, so the blanks on both sides of the message are cut off.
    // A check that fails without showing any text leaves nothing, and the fixed reason below is
    // used.
    std::string reason(trim_end(shown));
    while (!reason.empty() && reason.front() == ' ')
        reason.erase(0, 1);
    if (reason.empty()) reason = "must not be 0";
    // The form's field index is used directly as an index into the columns, so transaction_fields
    // and the columns of transaction_kind must list their fields in the same order.
    return Problem{
        std::string(automobile::transaction_kind.columns[static_cast<std::size_t>(field)].name),
        reason};
}

// The one kind with a complete function: its check looks at the form as a whole, and so needs a
// console to show its message on.
constexpr ImportKind transaction_kind{
    .kind = &automobile::transaction_kind,
    .fields = automobile::transaction_fields,
    .slot_width = automobile::transaction_slot_width,
    .assigned_field = automobile::tfield_number,
    .to_record = transaction_to_record,
    .full = automobile::transaction_file_full,
    .complete = transaction_complete,
    // The transaction file of vehicle 00; the vehicle's number goes in place of the "00".
    .file_names = std::span<const std::string_view>(automobile::default_file_names).subspan(1, 1),
    .messages = automobile::messages,
};

// ---- addresses

void address_to_record(const FormBuffer& buffer, RecordBytes bytes) {
    address::Record record;
    address::reset_record(record);
    address::form_to_record(buffer, record);
    copy_record(record, bytes);
}

// ADD's duplicate test takes the whole name as it is stored.
std::optional<std::string> address_key(const FormBuffer& buffer) {
    // Whether a name was given is asked of used, since the text below is taken at the full
    // name_length. The full width also gives all address keys the one width KeyLines needs.
    if (buffer.used(address::field_name) == 0) return std::nullopt;
    return std::string(buffer.text(address::field_name, address::name_length));
}

constexpr ImportKind address_kind{
    .kind = &address::record_kind,
    .fields = address::form_fields,
    .slot_width = address::form_slot_width,
    .to_record = address_to_record,
    .key = address_key,
    .key_field = address::field_name,
    .empty_key = address::update_texts.empty_key,
    .duplicate_key = address::update_texts.duplicate_key,
    .full = "Name & address file full; no more names can be added",
    .file_names = address::default_file_names,
    .messages = address::messages,
};

// ---- recipes and drinks

// A recipe form in the form's numbering: the header fields, then the fields of line 1, line 2
// and so on, each with the length and check its program's recipe layout gives it.
template <const recipe::RecipeLayout& layout>
struct RecipeForm {
    // The layout is a template argument, so each layout gets its own field table, and to_record
    // and key need no layout parameter and fit the function pointers of ImportKind.
    static constexpr std::size_t count = static_cast<std::size_t>(recipe::field_count(layout));

    static constexpr std::array<Field, count> make_fields() {
        std::array<Field, count> fields{};
        std::size_t i = 0;
        // Only the length and the check differ from field to field. With 3 header fields and 4
        // fields a line, the second field of the third line would get index 3 + 2 * 4 + 1 = 12.
        // to_record counts in the same order, and the two must be changed together.
        for (const recipe::RecipeField& f : layout.header)
            fields[i++] = Field{"", 0, 0, 0, static_cast<int>(f.width), f.check};
        for (int line = 0; line < recipe::line_count; ++line)
            for (const recipe::RecipeField& f : layout.line)
                fields[i++] = Field{"", 0, 0, 0, static_cast<int>(f.width), f.check};
        return fields;
    }
    // The table can be computed inside the class only because RecipeForm is a template; in a plain
    // class make_fields would not yet count as defined here.
    static constexpr std::array<Field, count> fields = make_fields();

    // The widest field, which every slot of the form buffer holds.
    static constexpr std::size_t slot_width() {
        // For fields of 35, 4 and 20 bytes this gives 35.
        std::size_t widest = 0;
        for (const Field& f : fields)
            widest = std::max(widest, static_cast<std::size_t>(f.length));
        return widest;
    }

    static void to_record(const FormBuffer& buffer, RecordBytes bytes) {
        // The reset works on bytes directly, so no local record is needed and nothing is copied
        // afterwards.
        recipe::reset_record(layout, bytes);
        std::size_t i = 0;
        for (const recipe::RecipeField& f : layout.header) {
            put_text(bytes, TextField{f.offset, f.width}, buffer.text(i, f.width));
            ++i;
        }
        for (int line = 0; line < recipe::line_count; ++line)
            for (const recipe::RecipeField& f : layout.line) {
                const std::size_t at = layout.lines_offset +
                                       static_cast<std::size_t>(line) * layout.line_size + f.offset;
                put_text(bytes, TextField{at, f.width}, buffer.text(i, f.width));
                ++i;
            }
    }

    // The name over its 35 bytes, as the index compares it.
    static std::optional<std::string> key(const FormBuffer& buffer) {
        // Field 0 is taken to be the name, so a layout used here must have it first in its header;
        // key_field is 0 in both kinds for the same reason.
        if (buffer.used(0) == 0) return std::nullopt;
        return std::string(buffer.text(0, recipe::name_size));
    }
};

using MealForm = RecipeForm<meal::layout>;
constexpr ImportKind recipe_kind{
    .kind = &meal::record_kind,
    .fields = MealForm::fields,
    .slot_width = MealForm::slot_width(),
    .to_record = MealForm::to_record,
    .key = MealForm::key,
    .key_field = 0,
    .empty_key = "Enter recipe name",
    .duplicate_key = "Duplicate recipe name",
    .file_names = meal::default_file_names,
    .messages = meal::messages,
};

using DrinkForm = RecipeForm<drink::layout>;
// Drinks differ from recipes only in the layout, the file names and the texts; a change to
// RecipeForm changes how both are stored.
constexpr ImportKind drink_kind{
    .kind = &drink::record_kind,
    .fields = DrinkForm::fields,
    .slot_width = DrinkForm::slot_width(),
    .to_record = DrinkForm::to_record,
    .key = DrinkForm::key,
    .key_field = 0,
    .empty_key = "Enter drink name",
    .duplicate_key = "Duplicate drink name",
    .file_names = drink::default_file_names,
    .messages = drink::messages,
};

// ---- hobbies and their entries

void hobby_to_record(const FormBuffer& buffer, RecordBytes bytes) {
    hobby::HobbyRecord record;
    // Reset first, as for inventory, then filled from the form.
    hobby::reset_hobby(record);
    hobby::hobby_form_to_record(buffer, record);
    copy_record(record, bytes);
}

constexpr ImportKind hobby_kind{
    .kind = &hobby::hobby_kind,
    .fields = hobby::hobby_fields,
    .slot_width = hobby::hobby_slot_width,
    .assigned_field = hobby::hfield_number,
    .to_record = hobby_to_record,
    .full = hobby::hobby_list_full,
    // The hobby list alone: the entry files of its hobbies are not this kind's.
    .file_names = std::span<const std::string_view>(hobby::default_file_names).first(1),
    .messages = hobby::messages,
};

// A blank purchase cost or valuation amount is stored as "0.00", as the program's ADD does.
void entry_to_record(const FormBuffer& buffer, RecordBytes bytes) {
    hobby::EntryRecord record;
    hobby::reset_entry(record);
    hobby::entry_form_to_record(buffer, record);
    copy_record(record, bytes);
}

constexpr ImportKind entry_kind{
    .kind = &hobby::entry_kind,
    .fields = hobby::entry_fields,
    .slot_width = hobby::entry_slot_width,
    .assigned_field = hobby::efield_number,
    .to_record = entry_to_record,
    .full = hobby::entry_file_full,
    // The entry file of hobby 00; the hobby's number goes in place of the "00". The report
    // index beside it is built afresh for each report, so it is left alone.
    .file_names = std::span<const std::string_view>(hobby::default_file_names).subspan(1, 1),
    .messages = hobby::messages,
};

// The list is kept by hand: a kind that is not in it is found by neither function below. Names
// must differ, since the first match is taken.
constexpr const ImportKind* kinds[] = {&inventory_kind, &vehicle_kind, &transaction_kind,
                                       &address_kind,   &recipe_kind,  &drink_kind,
                                       &hobby_kind,     &entry_kind};

}  // namespace

std::span<const ImportKind* const> import_kinds() {
    return kinds;
}

// The name must match exactly, capitals included. An unknown name gives null, which the caller has
// to test for. The kind pointed to lasts as long as the program.
const ImportKind* find_import_kind(std::string_view name) {
    for (const ImportKind* k : kinds)
        if (k->kind->name == name) return k;
    return nullptr;
}

// A message written for the screen loses its prompt and all that follows it: "Duplicate item
// number: Press <return>" becomes "Duplicate item number". One without a prompt only loses what
// trim_end takes off its end.
std::string message_line(std::string_view message) {
    for (std::string_view tail : {": Press <return>", "; Press <return>"})
        if (auto at = message.find(tail); at != std::string_view::npos)
            message = message.substr(0, at);
    return std::string(trim_end(message));
}

}  // namespace md::importing
