/*
 * Runs the automobile menu and looks after the program's two open files. The shell calls back
 * through hooks to open the vehicle file, to run the chosen entry and to close both files at the
 * end. The screens share one Program, which holds the active vehicle and the handle of its
 * transaction file, so run_entry turns the transaction entries away while no vehicle is active.
 */
#include "automobile/state.h"

#include "automobile/tables.h"
#include "flows/shell.h"

namespace md::automobile {

Program::Program(Console& c) : console(c), names(data_file_names(default_file_names)) {}

Shown close_transaction_file(Program& program) {
    return close_program_file(program.console, program.state, program.transaction_handle, messages);
}

// The whole row is cleared first, so a short make or model leaves nothing of the previous
// vehicle's text behind.
void draw_vehicle_line(Program& program) {
    Console& c = program.console;
    c.move(vehicle_line_row, 0);
    c.clear_to_eol();
    c.write_at(vehicle_line_row, vehicle_year_column,
               get_text(program.active_vehicle, vehicle_year));
    c.write_at(vehicle_line_row, vehicle_make_column,
               get_text(program.active_vehicle, vehicle_make));
    c.write_at(vehicle_line_row, vehicle_model_column,
               get_text(program.active_vehicle, vehicle_model));
}

namespace {

Shown open_vehicle_file(Program& program) {
    return open_program_file(program.console, program.vehicle_handle, program.names[vehicle_file],
                             messages);
}

void close_files(Program& program) {
    // Each file that fails to close is reported; the program ends either way.
    static_cast<void>(close_transaction_file(program));
    static_cast<void>(
        close_program_file(program.console, program.state, program.vehicle_handle, messages));
}

void run_entry(Program& program, int entry) {
    // This is a range test, so a new entry that needs the active vehicle must be numbered between
    // update and compress.
    if (entry >= menu_update && entry <= menu_compress && !program.has_active_vehicle()) {
        // Every transaction screen works on the active vehicle's file.
        program.console.error_prompt(messages[msg_select_vehicle]);
        program.menu_selection = menu_select;
        return;
    }
    switch (entry) {
        case menu_select:
            selection_screen(program);
            break;
        case menu_update:
            transaction_update_screen(program);
            break;
        case menu_view:
            transaction_review_screen(program);
            break;
        case menu_report:
            expense_report_screen(program);
            break;
        case menu_compress:
            compress_screen(program);
            break;
        // Set-up is entered only when closing had nothing to report; after a reported failure the
        // menu simply comes back.
        case menu_setup:
            // Set-up may change the vehicles, so the active one is given up first.
            if (close_transaction_file(program) == Shown::nothing) setup_screen(program);
            break;
        default:
            break;
    }
}

}  // namespace

void run(Program& program) {
    ShellHooks hooks;
    hooks.open_files = [&] { return open_vehicle_file(program); };
    hooks.close_files = [&] { close_files(program); };
    hooks.run_entry = [&](int entry) { run_entry(program, entry); };
    hooks.locked_file = program.names[vehicle_file];
    run_main_menu(program.console, shell_tables, hooks, program.menu_selection);
}

}  // namespace md::automobile
