// UPDATE HOBBY INFORMATION: the active hobby's entries added, changed and deleted through the
// update flow. CHANGE and DELETE take their entries by the entry criteria and go through
// every match in file order with CHANGE / EDIT / BYPASS / RETURN or DELETE / BYPASS / RETURN.
#include "flows/update_flow.h"
#include "hobby/criteria.h"
#include "hobby/state.h"
#include "hobby/tables.h"
#include "ui/title_box.h"

namespace md::hobby {

namespace {

// One action for each choice of the change bar, in the order CHANGE, EDIT, BYPASS, RETURN; moving
// an entry here without moving its choice in the bar would run the wrong action.
constexpr SubAction change_actions[] = {SubAction::confirm_then_bar, SubAction::edit,
                                        SubAction::bypass, SubAction::leave};
// Has no edit step, so BYPASS is the second action here but the third in the change list.
constexpr SubAction delete_actions[] = {SubAction::confirm_then_bar, SubAction::bypass,
                                        SubAction::leave};

constexpr UpdateTexts update_texts{
    .program_title = program_title,
    .screen_title = update_title,
    .add_title = entry_add_title,
    .add_edit_title = add_edit_title,
    .change_title = entry_change_title,
    .change_edit_title = entry_change_edit_title,
    .delete_title = entry_delete_title,
    .change_not_found = entry_not_found,
    .delete_not_found = entry_not_found,
    .not_found_waits = true,
    .not_found_cursor_column = entry_not_found_cursor,
    .store_full = entry_file_full,
    .scan_not_found = no_records_found,
    .scan_not_found_cursor_column = no_records_cursor,
};

// Designated initializers must keep the order in which the struct declares its members, so a new
// setting goes in at its declared place.
constexpr UpdateTables update_tables{
    .update_bar = update_bar,
    .add_bar = add_bar,
    .change_bar = change_bar,
    .delete_bar = delete_bar,
    .change_actions = change_actions,
    .delete_actions = delete_actions,
    .texts = update_texts,
    .messages = messages,
    .add_returns_to_bar = true,
    .failure_keeps_screen = true,
    .write_failure_goes_on = true,
};

}  // namespace

// The callbacks capture program and locals by reference, so the form must not be used after this
// function returns.
void entry_update_screen(Program& program) {
    Console& c = program.console;
    FormBuffer& buffer = program.entry_buffer;
    UpdateForm form;
    form.form = entry_form;
    form.buffer = &buffer;
    form.key_field = efield_number;
    // Typing starts at the description for both adding and changing, since show_number below fills
    // the number field.
    form.add_start_field = efield_description;
    form.change_start_field = efield_description;
    form.record = program.entry;
    form.reset_record = [&program] { reset_entry(program.entry); };
    form.form_to_record = [&program] { entry_form_to_record(program.entry_buffer, program.entry); };
    form.record_to_form = [&program] { entry_record_to_form(program.entry, program.entry_buffer); };
    // The flag selects only the prompts; changing and deleting ask for the same criteria.
    form.ask_query = [&program](bool changing) {
        return ask_entry_criteria(program, changing ? change_prompts : delete_prompts);
    };
    // The digits go both into the buffer, which form_to_record reads, and onto the screen, so that
    // the two agree.
    form.show_number = [&buffer, &c](std::uint32_t number) {
        const std::string digits = eight_digits(number);
        buffer.set_text(efield_number, digits);
        const Field& f = entry_fields[efield_number];
        c.write_at(f.row, f.input_column, digits);
    };
    form.draw_title = [&program, &c] {
        draw_title_screen(c, update_title_screen);
        draw_hobby_line(program);
    };
    // No file is opened here: program.entry_handle must already be open for the entries.
    PositionalStore store(entry_layout, program.entry_handle);
    run_update_flow(c, program.state, store, update_tables, form);
}

}  // namespace md::hobby
