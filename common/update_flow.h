// The update flow: the sub-screen that adds, changes and deletes records on one screen. ADD
// takes a new record on a blank form and appends it, CHANGE finds a record by its key and
// writes the edited form back over it, DELETE finds a record and flags its index entry. Each
// repeats until the user leaves it. Entries of added records collect in the new-entry buffer
// and are merged into the index when the flow ends, also after a file error.
//
// A program gives its bars, texts and messages as tables and its form and record through a
// few callbacks; the inventory, recipe and drink programs share the flow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "common/bar.h"
#include "common/console.h"
#include "common/form.h"
#include "common/record_index.h"
#include "common/state.h"
#include "common/tables.h"

namespace md {

struct UpdateTexts {
    std::string_view program_title;  // title box lines
    std::string_view screen_title;
    std::string_view add_title;  // sub-bar titles at (24,0)
    std::string_view add_edit_title;
    std::string_view change_title;
    std::string_view change_edit_title;
    std::string_view delete_title;
    std::string_view change_prompt;  // key prompts at (24,0)
    std::string_view delete_prompt;
    std::string_view empty_key;  // short messages at (24,50)
    std::string_view duplicate_key;
    std::string_view change_not_found;
    std::string_view delete_not_found;
};

struct UpdateTables {
    Bar update_bar;  // ADD, CHANGE, DELETE, RETURN
    Bar add_bar;     // ADD, EDIT, RETURN
    Bar change_bar;  // CHANGE, EDIT, RETURN
    Bar delete_bar;  // DELETE, CANCEL
    UpdateTexts texts;
    MessageTable messages;
    std::size_t buffer_capacity;  // entries of the new-entry buffer
    IndexFileNames files;
};

// The program's form and record. The flow uses the common form (form, buffer) unless a
// program gives its own drawing and field loop (the recipe form does).
struct UpdateForm {
    FormTable form;
    FormBuffer* buffer = nullptr;
    int key_field = 0;
    std::span<std::uint8_t> record;  // the record buffer, written and fetched whole

    std::function<void()> reset_record;
    std::function<void()> form_to_record;
    std::function<void()> record_to_form;
    // Writes the key typed in the form as the key bytes of an index entry; false when the key
    // field is empty.
    std::function<bool(std::uint8_t* key)> form_key;

    // Optional replacements of the common form's steps.
    std::function<void(const Bar& bar)> draw_form;  // labels, empty areas and the main bar
    std::function<void()> blank_form;
    std::function<void()> show_record;
    // The field loop from a field, with the entry rules (ADD) or the change rules (CHANGE).
    std::function<void(int start, FieldRules rules)> edit_form;
    // Keys of the DELETE sub-bar beyond its own (the recipe form pages its window there);
    // returns true when it took the key.
    std::function<bool(int key)> delete_bar_key;
};

// Runs the flow until the user leaves it (or a file error ends it), then merges the index and
// releases the new-entry buffer.
void run_update_flow(Console& console, StateRecord& state, RecordIndex& index,
                     const UpdateTables& tables, const UpdateForm& form);

}  // namespace md
