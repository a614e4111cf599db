#include "inventory/program.h"

#include "common/shell.h"
#include "inventory/tables.h"

namespace md::inventory {

Program::Program(Console& c) : console(c), names(data_file_names(default_file_names)) {}

namespace {

void run_entry([[maybe_unused]] Program& program, int entry) {
    switch (entry) {
        case menu_update:
        case menu_view:
        case menu_print:
        case menu_compress:
            // The sub-screens join here as they are built; until then a choice only opens
            // the data files and comes back to the menu.
            break;
        default:
            break;
    }
}

}  // namespace

void run(Program& program) {
    ShellHooks hooks;
    hooks.open_files = [&] {
        return open_data_files(program.console, program.state, program.names[record_file],
                               program.names[index_file], messages);
    };
    hooks.close_files = [&] { close_data_files(program.console, program.state, messages); };
    hooks.run_entry = [&](int entry) { run_entry(program, entry); };
    run_main_menu(program.console, shell_tables, hooks, program.menu_selection);
}

}  // namespace md::inventory
