// The update flow: the sub-screen that adds, changes and deletes records on one screen, over
// any record store. ADD takes a new record on a blank form and appends it, CHANGE finds
// records by what is typed in the key field and writes each edited form back, DELETE finds
// records and marks each deleted. Each operation repeats until the user leaves it. The store
// decides what happens at the flow's start and end (the sorted index measures its index,
// collects new entries and merges them when the flow ends, also after a file error).
//
// A program gives its bars, texts, messages, form and record as tables and a few callbacks,
// and says how its operations repeat and which sub-bars they have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "storage/message.h"
#include "storage/state.h"
#include "storage/store.h"
#include "ui/bar.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md {

struct UpdateTexts {
    std::string_view program_title{};  // title box lines
    std::string_view screen_title{};
    std::string_view add_title{};  // sub-bar titles at (24,0)
    std::string_view add_edit_title{};
    std::string_view change_title{};
    std::string_view change_edit_title{};
    std::string_view delete_title{};
    std::string_view change_prompt{};  // key prompts at (24,0)
    std::string_view delete_prompt{};
    std::string_view empty_key{};  // short messages at (24,50); empty_key unused without a key
    std::string_view duplicate_key{};
    // Not found: a short message at (24,50) after which the key is edited again, or (when
    // not_found_waits) a prompt at (24,0) that waits for a key before the key prompt comes
    // back on a blank form.
    std::string_view change_not_found{};
    std::string_view delete_not_found{};
    bool not_found_waits = false;
    int not_found_cursor_column = 0;  // where the cursor waits on row 24 (not_found_waits)
    // On row 24 with a beep when the next record's number would no longer fit its digits.
    std::string_view store_full{};
    // A search through the whole file (not by number) that matches nothing: this prompt at
    // (24,0), waiting at the column for a key, then the update bar. When empty, such a search
    // is treated as a number that was not found.
    std::string_view scan_not_found{};
    int scan_not_found_cursor_column = 0;
};

// What an entry of the CHANGE or DELETE sub-bar does.
enum class SubAction {
    confirm,           // write (or delete) and go on with the next match
    confirm_then_bar,  // the same, but once the search is over the update bar comes back
    edit,              // edit the form again (CHANGE only)
    bypass,            // nothing is written; go on with the next match, then the update bar
    leave,             // nothing is written; the search ends and the update bar comes back
};

struct UpdateTables {
    Bar update_bar;                             // ADD, CHANGE, DELETE, RETURN
    Bar add_bar;                                // ADD, EDIT, RETURN
    Bar change_bar;                             // CHANGE, EDIT, RETURN (or BYPASS, or both)
    Bar delete_bar;                             // DELETE, CANCEL (or BYPASS, RETURN)
    std::span<const SubAction> change_actions;  // one per change bar entry
    std::span<const SubAction> delete_actions;  // one per delete bar entry
    UpdateTexts texts;
    MessageTable messages;
    // A duplicate test that could not read a record sends the user back to the key field
    // without a message (the address book) instead of ending the flow with the access
    // message; a damaged index still ends it.
    bool duplicate_failure_reedits = false;
    // A stored ADD goes back to the update bar instead of offering the next blank form.
    bool add_returns_to_bar = false;
    // A file failure shows its message with RETURN highlighted and the screen stays, the
    // update bar drawn again on RETURN, instead of ending the flow.
    bool failure_keeps_screen = false;
    // A CHANGE or DELETE whose write fails shows its message and the search goes on with the
    // next match (the update bar comes back after it) instead of ending the flow.
    bool write_failure_goes_on = false;
};

// The program's form and record. The flow uses the common form (form, buffer) unless a
// program gives its own drawing and field loop (the recipe form does).
struct UpdateForm {
    FormTable form;
    FormBuffer* buffer = nullptr;
    int key_field = 0;           // the field CHANGE and DELETE ask for
    int add_start_field = 0;     // where ADD's editing starts
    int change_start_field = 1;  // where CHANGE's editing starts (after the key field)
    // After a key that finds nothing, the key field is emptied before it is edited again
    // (the numbered programs); otherwise the typed key stays to be corrected.
    bool blank_key_again = false;
    std::span<std::uint8_t> record;  // the record buffer, written and fetched whole

    std::function<void()> reset_record;
    std::function<void()> form_to_record;
    std::function<void()> record_to_form;
    // The search that the key typed in the form asks for (CHANGE and DELETE); nullopt when
    // the key field is empty.
    std::function<std::optional<Query>()> form_query;
    // ADD in a store with keys: the new record's key bytes for the duplicate test, nullopt
    // when the key field is empty (texts.empty_key is shown). Not given for stores whose
    // records are numbered instead.
    std::function<std::optional<std::string>()> add_key;

    // Optional steps.
    // CHANGE and DELETE: asks for the search in place of the key prompt and the key field
    // (several criteria, each on its own field); nullopt when the user leaves it. changing
    // tells CHANGE from DELETE.
    std::function<std::optional<Query>(bool changing)> ask_query;
    // ADD: shows the number the new record will get (written into the form before editing).
    std::function<void(std::uint32_t number)> show_number;
    // ADD and CHANGE, before storing: the field to go back to when the form is not complete
    // (the callback shows that field's message), or -1.
    std::function<int()> incomplete;

    // Optional replacements of the common form's steps.
    // The title box (and anything beside it); the common sub-screen box when not set.
    std::function<void()> draw_title;
    std::function<void(const Bar& bar)> draw_form;  // labels, empty areas and the main bar
    std::function<void()> blank_form;
    std::function<void()> show_record;
    // The field loop from a field, with the entry rules (ADD) or the change rules (CHANGE).
    std::function<void(int start, FieldRules rules)> edit_form;
    // Keys of the DELETE sub-bar beyond its own (the recipe form pages its window there);
    // returns true when it took the key.
    std::function<bool(int key)> delete_bar_key;
};

// Runs the flow until the user leaves it (or a file error ends it), then ends the store's
// flow (the sorted index merges its new entries).
void run_update_flow(Console& console, StateRecord& state, RecordStore& store,
                     const UpdateTables& tables, const UpdateForm& form);

}  // namespace md
