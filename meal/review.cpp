// VIEW RECIPE INFORMATION: a recipe by name, or every recipe, on the recipe form.
#include "meal/state.h"
#include "meal/tables.h"
#include "recipe/maintenance.h"

namespace md::meal {

void review_screen(Program& program) {
    recipe::review_recipes({program.console, program.state, program.form, index_files(program)},
                           maintenance_texts);
}

}  // namespace md::meal
