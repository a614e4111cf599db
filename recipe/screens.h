// The recipe form plugged into the framework's screens: the update flow's view of it, and
// the review of recipes by name or ALL, paging the window with PgUp and PgDn.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "flows/update_flow.h"
#include "recipe/form.h"
#include "storage/indexed_store.h"
#include "storage/message.h"
#include "storage/state.h"
#include "ui/bar.h"
#include "ui/console.h"

namespace md::recipe {

// The name typed in the form's name field as the 35 key bytes, or nullopt when it is blank.
std::optional<std::string> name_key(const FormBuffer& buffer);

// The update flow's view of the form: ADD from the name, CHANGE from the field after it, the
// found recipe shown with show_recipe, the window paged on the DELETE sub-bar. draw_title
// draws the program's title box.
UpdateForm update_form(RecipeForm& form, std::function<void()> draw_title);

struct ReviewTables {
    std::function<void(Console&)> draw_title;
    Bar bar;                         // blank, VIEW, RETURN, blank
    std::string_view prompt;         // at (24,0): asks for a name or ALL
    std::string_view not_found;      // at (24,50)
    std::string_view continue_text;  // at (24,0) under each recipe shown
    MessageTable messages;
};

// VIEW asks for a name (or ALL) and shows the recipe (or every live recipe in name order),
// each until Enter; Esc under a recipe ends the review. RETURN leaves it.
void review_recipes(Console& console, StateRecord& state, IndexedStore& store, RecipeForm& form,
                    const ReviewTables& tables);

}  // namespace md::recipe
