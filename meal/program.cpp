// The meal program's shell: its main menu, the opening of the recipe files with the recovery
// of recipes that no index entry reaches, and the entries' screens.
#include "flows/shell.h"
#include "meal/state.h"
#include "meal/tables.h"

namespace md::meal {

Program::Program(Console& c) : console(c), names(data_file_names(default_file_names)) {}

IndexFileNames index_files(const Program& program) {
    return {program.names[record_file], program.names[index_file], program.names[temp_index]};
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
                update_recipes(program);
                break;
            case menu_view:
                review_screen(program);
                break;
            case menu_select:
                select_screen(program);
                break;
            case menu_print:
                print_screen(program);
                break;
            case menu_compress:
                compress_screen(program);
                break;
            default:
                break;
        }
    };
    hooks.locked_file = program.names[record_file];
    run_main_menu(program.console, shell_tables, hooks, program.menu_selection);
}

}  // namespace md::meal
