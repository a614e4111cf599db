/*
 * Binds the inventory's data to the shared menu, update and view flows. One Program holds the
 * single record and form buffer, and the form builders wrap both in callbacks that the flows call
 * to move data between them. The callbacks hold a reference to the Program, so it must outlive
 * every form built here. Running the program hands the shell hooks that open and close the files
 * and start the chosen screen.
 */
#include "flows/shell.h"
#include "inventory/state.h"
#include "inventory/tables.h"

namespace md::inventory {

Program::Program(Console& c)
    : console(c), names(data_file_names(default_file_names)), report(report_format) {}

// Indexes by the FileName enum, unchecked, so names must keep at least three entries in that
// order.
IndexFileNames index_files(const Program& program) {
    return {program.names[record_file], program.names[index_file], program.names[temp_index]};
}

UpdateForm update_form(Program& program) {
    UpdateForm form;
    form.form = inventory::form;
    form.buffer = &program.form_buffer;
    form.key_field = field_item_number;
    form.record = program.record;
    form.reset_record = [&program] { reset_record(program.record); };
    form.form_to_record = [&program] { form_to_record(program.form_buffer, program.record); };
    form.record_to_form = [&program] { record_to_form(program.record, program.form_buffer); };
    form.change_start_field = field_item_number + 1;
    form.add_key = [&program]() -> std::optional<std::string> {
        // The key is raw bytes, low byte first: item 258 becomes 02 01 00 00. Building the string
        // from iterators keeps the zero bytes.
        std::array<std::uint8_t, 4> key{};
        if (!form_key(program.form_buffer, key.data())) return std::nullopt;
        return std::string(key.begin(), key.end());
    };
    // Captures a copy of add_key, since the local form is gone by the time the flow calls this.
    form.form_query = [add_key = form.add_key]() -> std::optional<Query> {
        auto key = add_key();
        if (!key) return std::nullopt;
        return Query{.kind = Query::Kind::key, .key = std::move(*key)};
    };
    return form;
}

ViewForm view_form(Program& program) {
    return ViewForm{.form = inventory::form,
                    .buffer = &program.form_buffer,
                    .key_field = field_item_number,
                    .reset_record = [&program] { reset_record(program.record); },
                    .form_query = update_form(program).form_query,
                    .blank_form = {}};
}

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
        // RETURN TO MAIN MENU (entry 4) lands here and opens no screen.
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
                                  index_files(program), messages, {"item", "items"});
    };
    hooks.close_files = [&] { close_data_files(program.console, program.state, messages); };
    hooks.run_entry = [&](int entry) { run_entry(program, entry); };
    hooks.locked_file = program.names[record_file];
    run_main_menu(program.console, shell_tables, hooks, program.menu_selection);
}

}  // namespace md::inventory
