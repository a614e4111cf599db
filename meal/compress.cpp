// COMPRESS RECIPE INFORMATION: the live recipes and a fresh index onto another drive.
#include "meal/state.h"
#include "meal/tables.h"
#include "recipe/maintenance.h"

namespace md::meal {

void compress_screen(Program& program) {
    recipe::compress_recipes({program.console, program.state, program.form, index_files(program)},
                             maintenance_texts);
}

}  // namespace md::meal
