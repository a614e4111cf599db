// UPDATE RECIPE INFORMATION: the update flow on the recipe form with the meal program's bars
// and texts.
#include "meal/state.h"
#include "meal/tables.h"
#include "recipe/maintenance.h"

namespace md::meal {

void update_recipes(Program& program) {
    recipe::update_recipes({program.console, program.state, program.form, index_files(program)},
                           maintenance_texts);
}

}  // namespace md::meal
