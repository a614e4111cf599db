#include "inventory/program.h"

#include "flows/shell.h"
#include "inventory/compress.h"
#include "inventory/print.h"
#include "inventory/review.h"
#include "inventory/tables.h"
#include "inventory/update.h"
#include "storage/index_recovery.h"

namespace md::inventory {

Program::Program(Console& c)
    : console(c), names(data_file_names(default_file_names)), report(report_format) {}

namespace {

void run_entry(Program& program, int entry) {
    switch (entry) {
        case menu_update:
            update_inventory(program);
            break;
        case menu_view:
            review_screen(program);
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
}

}  // namespace

void run(Program& program) {
    ShellHooks hooks;
    hooks.open_files = [&] {
        // A copy stopped between its renames is finished, and records that no index entry
        // reaches (a merge that failed, a program stopped in an update) are indexed again,
        // before anything else is shown.
        return open_indexed_files(program.console, program.state, index_layout,
                                  index_files(program), messages);
    };
    hooks.close_files = [&] { close_data_files(program.console, program.state, messages); };
    hooks.run_entry = [&](int entry) { run_entry(program, entry); };
    hooks.locked_file = program.names[record_file];
    run_main_menu(program.console, shell_tables, hooks, program.menu_selection);
}

}  // namespace md::inventory
