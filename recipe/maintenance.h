// The maintenance screens of a recipe program: the update flow on the recipe form, the
// review of one recipe or ALL, and the compress of the record and index files onto another
// drive. A program gives its files, its recipe form and its texts.
#pragma once

#include "recipe/form.h"
#include "recipe/tables.h"
#include "storage/record_index.h"
#include "storage/state.h"
#include "ui/console.h"

namespace md::recipe {

// The program's recipe files and the form their records are shown on; the index is the
// 40-byte name index over the form's records.
struct RecipeFiles {
    Console& console;
    StateRecord& state;
    RecipeForm& form;
    IndexFileNames files;
};

// The update flow: ADD from the name, CHANGE from the field after it, DELETE with the window
// paged by PgUp and PgDn.
void update_recipes(const RecipeFiles& files, const MaintenanceTexts& texts);
// The review: one recipe asked for after another, or ALL (a name beginning with a, l, l).
void review_recipes(const RecipeFiles& files, const MaintenanceTexts& texts);
// The compress: the live recipes and a fresh index onto the drive typed.
void compress_recipes(const RecipeFiles& files, const MaintenanceTexts& texts);

}  // namespace md::recipe
