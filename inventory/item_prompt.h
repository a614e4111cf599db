// The prompt that the review and print screens share: an item number, or ALL, typed into
// ITEM NUMBER on a blank form and looked up in the index.
#pragma once

#include <string_view>

#include "common/form.h"
#include "common/record_index.h"
#include "inventory/program.h"

namespace md::inventory {

// The typed item number stands for ALL when its first three characters are A, L and L in
// either case, whatever follows.
bool means_all(const FormBuffer& buffer);

enum class ItemAnswer {
    none,    // ITEM NUMBER left empty
    all,     // ALL
    found,   // a live item; its index entry is given back
    failed,  // the index could not be searched
};

// Blanks the form, shows the prompt on row 24 and edits ITEM NUMBER until it is empty, ALL,
// or the number of a live item. A number that fails the check is edited again; one that is
// not in the index shows "Item number not found-reenter" and is edited again. clear_message
// clears (24,50) after each edit, as the print screen does before it looks at the text.
ItemAnswer ask_item_number(Program& program, RecordIndex& index, std::string_view prompt,
                           bool clear_message, IndexEntry& entry);

}  // namespace md::inventory
