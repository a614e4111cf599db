// The drink program's shell: its main menu, the opening of the drink files with the recovery
// of drinks that no index entry reaches, and the entries' screens. Update, review and
// compress are those of every recipe program, with the drink program's texts.
#include <algorithm>

#include "drink/state.h"
#include "drink/tables.h"
#include "flows/shell.h"
#include "recipe/maintenance.h"

namespace md::drink {

bool DrinkList::holds(std::int32_t position) const {
    return std::find(positions_.begin(), positions_.begin() + static_cast<std::ptrdiff_t>(count_),
                     position) != positions_.begin() + static_cast<std::ptrdiff_t>(count_);
}

Program::Program(Console& c) : console(c), names(data_file_names(default_file_names)) {}

IndexFileNames index_files(const Program& program) {
    return {program.names[record_file], program.names[index_file], program.names[temp_index]};
}

recipe::RecipeFiles recipe_files(Program& program) {
    return {program.console, program.state, program.form, index_files(program)};
}

void run(Program& program) {
    ShellHooks hooks;
    hooks.open_files = [&program] {
        return open_indexed_files(program.console, program.state, index_layout,
                                  index_files(program), messages, record_noun);
    };
    hooks.close_files = [&program] { close_data_files(program.console, program.state, messages); };
    hooks.run_entry = [&program](int entry) {
        switch (entry) {
            case menu_update:
                recipe::update_recipes(recipe_files(program), maintenance_texts);
                break;
            case menu_view:
                recipe::review_recipes(recipe_files(program), maintenance_texts);
                break;
            case menu_select:
                select_screen(program);
                break;
            case menu_print:
                print_screen(program);
                break;
            case menu_compress:
                recipe::compress_recipes(recipe_files(program), maintenance_texts);
                break;
            default:
                break;
        }
    };
    hooks.locked_file = program.names[record_file];
    run_main_menu(program.console, shell_tables, hooks, program.menu_selection);
}

}  // namespace md::drink
