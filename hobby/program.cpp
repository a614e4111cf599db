#include "hobby/state.h"

#include "flows/shell.h"
#include "hobby/tables.h"

namespace md::hobby {

Program::Program(Console& c) : console(c), names(data_file_names(default_file_names)) {}

Result close_entry_file(Program& program) {
    if (program.entry_handle == 0) return {};
    program.state.status = file_close(program.entry_handle);
    program.entry_handle = 0;
    if (program.state.status == -1) return msg_close;
    return {};
}

void draw_hobby_line(Program& program) {
    Console& c = program.console;
    c.move(hobby_line_row, 0);
    c.clear_to_eol();
    c.write_at(hobby_line_row, hobby_name_column, get_text(program.active_hobby, hobby_name));
    c.write_at(hobby_line_row, hobby_owner_column, get_text(program.active_hobby, hobby_owner));
}

namespace {

// At the end the results are not looked at: the program ends either way.
void close_files(Program& program) {
    static_cast<void>(close_entry_file(program));
    if (program.list_handle != 0) {
        file_close(program.list_handle);
        program.list_handle = 0;
    }
}

void run_entry(Program& program, int entry) {
    if (entry >= menu_update && entry <= menu_compress && !program.has_active_hobby()) {
        // Every entry screen works on the active hobby's file.
        program.console.error_prompt(messages[msg_select_hobby]);
        program.menu_selection = menu_select;
        return;
    }
    switch (entry) {
        case menu_select:
            selection_screen(program);
            break;
        case menu_update:
            entry_update_screen(program);
            break;
        case menu_view:
            entry_review_screen(program);
            break;
        case menu_report:
            report_screen(program);
            break;
        case menu_compress:
            compress_screen(program);
            break;
        case menu_setup:
            // Set-up may change the hobbies, so the active one is given up first.
            if (const Result closed = close_entry_file(program); closed.failed()) {
                program.console.error_prompt(messages[closed.message()]);
                break;
            }
            setup_screen(program);
            break;
        default:
            break;
    }
}

}  // namespace

void run(Program& program) {
    ShellHooks hooks;
    hooks.open_files = [&] {
        return open_program_file(program.console, program.list_handle,
                                 program.names[hobby_list_file], messages);
    };
    hooks.close_files = [&] { close_files(program); };
    // The hobby list's lock covers the entry files too, as they are only reached through it.
    hooks.locked_file = program.names[hobby_list_file];
    hooks.run_entry = [&](int entry) { run_entry(program, entry); };
    run_main_menu(program.console, shell_tables, hooks, program.menu_selection);
}

}  // namespace md::hobby
