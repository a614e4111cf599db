// AUTOMOBILE INFORMATION SET-UP: vehicles added, changed and deleted through the update
// flow over the vehicle file.
#include <cstdio>

#include "automobile/state.h"
#include "automobile/tables.h"
#include "flows/update_flow.h"
#include "ui/title_box.h"

namespace md::automobile {

namespace {

// In the order of the change bar's entries: CHANGE confirms, EDIT edits, RETURN leaves. A
// reordered bar needs the same change here.
constexpr SubAction change_actions[] = {SubAction::confirm, SubAction::edit, SubAction::leave};
// Pairs with DELETE and CANCEL on the delete bar, which has no edit entry.
constexpr SubAction delete_actions[] = {SubAction::confirm, SubAction::leave};

constexpr UpdateTexts setup_texts{
    .program_title = program_title,
    .screen_title = setup_title,
    .add_title = vehicle_add_title,
    .add_edit_title = vehicle_add_edit_title,
    .change_title = vehicle_change_title,
    .change_edit_title = vehicle_change_edit_title,
    .delete_title = vehicle_delete_title,
    .change_prompt = vehicle_change_prompt,
    .delete_prompt = vehicle_delete_prompt,
    .change_not_found = vehicle_not_found,
    .delete_not_found = vehicle_not_found,
    .store_full = vehicle_file_full,
};

constexpr UpdateTables setup_tables{
    .update_bar = setup_bar,
    .add_bar = add_bar,
    .change_bar = change_bar,
    .delete_bar = delete_bar,
    .change_actions = change_actions,
    .delete_actions = delete_actions,
    .texts = setup_texts,
    .messages = messages,
};

}  // namespace

// Fills in the form description and hands it to the update flow. The callbacks hold references to
// program and c, and the form and store are locals, which is enough because the flow runs to its
// end inside this call.
void setup_screen(Program& program) {
    Console& c = program.console;
    UpdateForm form;
    form.form = vehicle_form;
    form.buffer = &program.vehicle_buffer;
    form.key_field = vfield_number;
    // Both add and change start at YEAR: the number is the key, filled in by show_number or typed
    // beforehand, not a field to edit.
    form.add_start_field = vfield_year;
    form.change_start_field = vfield_year;
    form.blank_key_again = true;
    form.record = program.vehicle;
    form.reset_record = [&program] { reset_vehicle(program.vehicle); };
    form.form_to_record = [&program] {
        vehicle_form_to_record(program.vehicle_buffer, program.vehicle);
    };
    form.record_to_form = [&program] {
        vehicle_record_to_form(program.vehicle, program.vehicle_buffer);
    };
    form.form_query = [&program]() -> std::optional<Query> {
        auto n = typed_number(program.vehicle_buffer.text(vfield_number, 2));
        // An entry that does not read as a number yields no query, so no record is looked up for
        // it.
        if (!n) return std::nullopt;
        return Query{.kind = Query::Kind::number, .number = *n};
    };
    // Puts the number in the buffer and on the screen together, so that the two agree. The place
    // comes from the field table: row 9, column 16, just after the 16-character label.
    form.show_number = [&program, &c](std::uint32_t number) {
        const std::string digits = two_digits(number);
        program.vehicle_buffer.set_text(vfield_number, digits);
        const Field& f = vehicle_fields[vfield_number];
        c.write_at(f.row, f.input_column, digits);
    };
    form.draw_title = [&c] { draw_title_screen(c, setup_title_screen); };
    // Works on the vehicle file's handle, so that file must already be open.
    PositionalStore store(vehicle_layout, program.vehicle_handle);
    run_update_flow(c, program.state, store, setup_tables, form);
}

}  // namespace md::automobile
