// The record kinds mdimport reads, each as its program takes a record in: the column table
// beside the program's record module names the values, the program's form gives each value
// its field (and so its length and its check), and the program's conversion makes the form a
// record. A kind joins the import with one entry here: its column table, its form and
// conversion, its key rule and its file names; the record store follows from the table's
// order (sorted index, numbered file, or name index).
//
// The columns of a kind are the slots of its form in order: column k that is not derived (an
// ISO date of date parts) is form field k.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "storage/columns.h"
#include "storage/message.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::importing {

// Why a row cannot be stored, by the column at fault.
struct Problem {
    std::string column;
    std::string reason;
};

struct ImportKind {
    const RecordKind* kind;
    std::span<const Field> fields;  // the program's form, one field per stored column
    std::size_t slot_width;
    int assigned_field = -1;  // filled by the program itself (the record's number)
    // The form buffer, checked, into a blank record.
    void (*to_record)(const FormBuffer& buffer, RecordBytes record);
    // The key that no two records may share, as the store compares it; nothing when the field
    // is empty (then empty_key is the reason). Null for kinds numbered by position.
    std::optional<std::string> (*key)(const FormBuffer& buffer) = nullptr;
    int key_field = -1;
    std::string_view empty_key{};      // the program's text for an empty key field
    std::string_view duplicate_key{};  // ... and for a key already on file
    std::string_view full{};           // ... and for a record that no longer fits
    // The check the program makes before it stores a form (fields that must be filled
    // together), after every field has passed its own; nothing when the form may be stored.
    std::optional<Problem> (*complete)(Console& console, FormBuffer& buffer) = nullptr;
    // The program's data file names on drive b (record file first), and its messages.
    std::span<const std::string_view> file_names{};
    MessageTable messages{};
};

std::span<const ImportKind* const> import_kinds();
const ImportKind* find_import_kind(std::string_view name);

// The program's message without its prompt to press a key, for a line of standard error:
// "Unable to write inventory file".
std::string message_line(std::string_view message);

}  // namespace md::importing
