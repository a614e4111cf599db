// HOBBY INFORMATION SET-UP: hobbies added, changed and deleted through the update flow over
// the hobby list. After each action the set-up bar comes back with it highlighted; a file
// failure shows its message with RETURN (or CANCEL) highlighted and the screen stays.
#include "flows/update_flow.h"
#include "hobby/state.h"
#include "hobby/tables.h"
#include "ui/title_box.h"

namespace md::hobby {

namespace {

// Supplies the shared update flow with what it needs to maintain the hobby list: constant tables
// of bars, texts and actions, and a form whose callbacks carry data between the form buffer and
// the hobby record. setup_screen fills in the form, puts a store over the open list file and hands
// control to run_update_flow. Record and buffer both belong to Program, so the callbacks and the
// flow work on the same storage.
constexpr SubAction change_actions[] = {SubAction::confirm_then_bar, SubAction::edit,
                                        SubAction::leave};
// Matches setup_delete_bar entry by entry: DELETE confirms, CANCEL leaves. A change to the order
// of the bar needs the same change here.
constexpr SubAction delete_actions[] = {SubAction::confirm_then_bar, SubAction::leave};

constexpr UpdateTexts setup_texts{
    .program_title = program_title,
    .screen_title = setup_title,
    .add_title = hobby_add_title,
    .add_edit_title = add_edit_title,
    .change_title = hobby_change_title,
    .change_edit_title = hobby_change_edit_title,
    .delete_title = hobby_delete_title,
    .change_prompt = hobby_change_prompt,
    .delete_prompt = hobby_delete_prompt,
    .change_not_found = hobby_not_found,
    .delete_not_found = hobby_not_found,
    .store_full = hobby_list_full,
};

constexpr UpdateTables setup_tables{
    .update_bar = setup_bar,
    .add_bar = add_bar,
    .change_bar = setup_change_bar,
    .delete_bar = setup_delete_bar,
    .change_actions = change_actions,
    .delete_actions = delete_actions,
    .texts = setup_texts,
    .messages = messages,
    .add_returns_to_bar = true,
    .failure_keeps_screen = true,
};

}  // namespace

void setup_screen(Program& program) {
    Console& c = program.console;
    FormBuffer& buffer = program.hobby_buffer;
    UpdateForm form;
    form.form = hobby_form;
    form.buffer = &buffer;
    form.key_field = hfield_number;
    form.add_start_field = hfield_name;
    form.change_start_field = hfield_name;
    form.blank_key_again = true;
    form.record = program.hobby;
    form.reset_record = [&program] { reset_hobby(program.hobby); };
    form.form_to_record = [&program] { hobby_form_to_record(program.hobby_buffer, program.hobby); };
    form.record_to_form = [&program] { hobby_record_to_form(program.hobby, program.hobby_buffer); };
    // Turns the two typed places into a query by number; when typed_number yields nothing there is
    // no query, and the dereference is not reached.
    form.form_query = [&buffer]() -> std::optional<Query> {
        auto n = typed_number(buffer.text(hfield_number, 2));
        if (!n) return std::nullopt;
        return Query{.kind = Query::Kind::number, .number = *n};
    };
    // Sets the digits in the buffer as well as on the screen, so that what is shown and what
    // form_query reads agree.
    form.show_number = [&buffer, &c](std::uint32_t number) {
        const std::string digits = two_digits(number);
        buffer.set_text(hfield_number, digits);
        const Field& f = hobby_fields[hfield_number];
        c.write_at(f.row, f.input_column, digits);
    };
    form.draw_title = [&c] { draw_title_screen(c, setup_title_screen); };
    PositionalStore store(hobby_layout, program.list_handle);
    run_update_flow(c, program.state, store, setup_tables, form);
}

}  // namespace md::hobby
