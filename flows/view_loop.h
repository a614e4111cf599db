// The prompt and walk that the review and print screens share: a key (or ALL) typed into the
// key field of a blank form starts a search of the record store, and a step runs for each
// record found, in the store's order, until the end, Esc or a failure.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "storage/store.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md {

struct ViewForm {
    FormTable form;
    FormBuffer* buffer = nullptr;
    int key_field = 0;
    std::function<void()> reset_record;
    // The search the typed key asks for (ALL is tested before); nullopt when the key field
    // holds nothing to look for.
    std::function<std::optional<Query>()> form_query;
    // Replaces the common form's blanking (a program with its own form).
    std::function<void()> blank_form;
};

struct ViewPrompt {
    std::string_view prompt;  // at (24,0) in reverse
    // At (24,50) with a beep when nothing is found, and the key is edited again; when empty,
    // a search that finds nothing gives ViewAnswer::nothing and the caller asks again.
    std::string_view not_found;
    bool clear_message = false;  // (24,50) cleared after each edit, before the text is looked at
    bool check_key = true;       // the key field's check runs on what is not ALL
    // After a key that finds nothing the key field is emptied before it is typed again (the
    // numbered programs); otherwise the typed key stays to be corrected.
    bool blank_key_again = false;
    // A key whose record cannot be read is answered as not found (a file numbered by
    // position, where a number past the end is a read that fails); otherwise it is a failure.
    bool unreadable_key_not_found = false;
};

enum class ViewAnswer {
    none,     // the key field was left empty
    nothing,  // the search found nothing (only with an empty not_found)
    found,    // the first record is fetched into the record buffer
    failed,   // the store could not be searched or read; message in failure
};

struct ViewSearch {
    ViewAnswer answer = ViewAnswer::none;
    bool all = false;  // ALL was typed
    std::unique_ptr<Cursor> cursor;
    Match match;  // the record found last
    Message failure = msg_access;
};

// Blanks the form, shows the prompt and edits the key field until it is empty, ALL, or finds
// at least one record.
ViewSearch ask_for_matches(Console& console, RecordStore& store, const ViewForm& form,
                           const ViewPrompt& prompt, RecordBytes record);

enum class WalkEnd { end, stopped, failed };

// Runs step for the record already found and for each further one; a step returning false
// (the user pressed Esc) stops the walk. On failed, search.failure holds the message.
WalkEnd walk_matches(ViewSearch& search, RecordBytes record,
                     const std::function<bool(const Match&)>& step);

}  // namespace md
