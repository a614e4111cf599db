// The entry criteria of CHANGE, DELETE and VIEW, typed into the entry form itself: an entry
// number or ALL, else a classification, else an item date, else a location, each with its
// prompt on row 24 and its moves back to the criterion before.
#pragma once

#include <optional>

#include "hobby/state.h"
#include "hobby/tables.h"
#include "storage/store.h"

namespace md::hobby {

// Draws the form empty and asks for the criteria; the search they ask for, or nullopt when
// the user leaves (Esc, or a criterion left empty where none follows).
std::optional<Query> ask_entry_criteria(Program& program, const CriteriaPrompts& prompts);

// The criteria searches as pure tests of a stored entry. Texts match anywhere inside their
// field, case counting; dates match their three typed parts exactly.
bool classification_matches(ConstRecordBytes entry, std::string_view typed);
bool location_matches(ConstRecordBytes entry, std::string_view typed);
bool item_date_matches(ConstRecordBytes entry, std::string_view month, std::string_view day,
                       std::string_view year);

}  // namespace md::hobby
