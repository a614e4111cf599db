#include "address/state.h"
#include "address/tables.h"
#include "flows/shell.h"
#include "platform/exit_actions.h"

namespace md::address {

namespace {

BtreeNameFiles store_files(const std::vector<std::string>& names) {
    return {names[record_file], names[index_file], names[scratch_file], names[temp_index]};
}

void run_entry(Program& program, int entry) {
    switch (entry) {
        case menu_update:
            update_screen(program);
            break;
        case menu_view:
            view_screen(program);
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

Program::Program(Console& c)
    : console(c),
      names(data_file_names(default_file_names)),
      store(package, state, store_files(names), record_size, name_length),
      report(printer, address_list_policy, address_list_heading) {}

void run(Program& program) {
    ShellHooks hooks;
    // The record file and the index are opened (or created) on the first choice that needs
    // them; an index missing beside records is built again from them. A failure while the
    // records that no entry reaches are indexed again is shown, and the program goes on with
    // the files open.
    hooks.open_files = [&] {
        const Result opened = program.store.open();
        if (opened.succeeded()) return Shown::nothing;
        program.console.error_prompt(messages[opened.message()]);
        // With the files open the message was only a notice: the chosen screen runs.
        return program.store.is_open() ? Shown::nothing : Shown::failure;
    };
    hooks.close_files = [&] {
        // Each file that fails to close is reported; the program ends either way.
        static_cast<void>(close_program_file(program.console, program.state,
                                             program.state.record_handle, messages));
        if (program.store.close().failed()) program.console.error_prompt(messages[msg_close]);
    };
    hooks.run_entry = [&](int entry) { run_entry(program, entry); };
    // Ended from outside (a hang-up, SIGTERM), the index is still closed properly: its header
    // learns the root and the blocks that splits have added since it was opened.
    ExitAction close_on_exit([&program]() -> ExitFailure {
        if (program.store.close().failed()) return message_line(messages[msg_close]);
        return std::nullopt;
    });
    hooks.locked_file = program.names[record_file];
    run_main_menu(program.console, shell_tables, hooks, program.menu_selection);
}

}  // namespace md::address
