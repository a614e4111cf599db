// UPDATE TRANSACTION INFORMATION: the active vehicle's transactions added, changed and
// deleted through the update flow, with the transaction form's checks and type legend.
#include <cstdio>

#include "automobile/state.h"
#include "automobile/tables.h"
#include "flows/update_flow.h"
#include "ui/title_box.h"

namespace md::automobile {

namespace {

// A change can go back to edit before it is confirmed, whereas a delete can only be confirmed or
// left.
constexpr SubAction change_actions[] = {SubAction::confirm, SubAction::edit, SubAction::leave};
constexpr SubAction delete_actions[] = {SubAction::confirm, SubAction::leave};

constexpr UpdateTexts update_texts{
    .program_title = program_title,
    .screen_title = update_title,
    .add_title = transaction_add_title,
    .add_edit_title = transaction_add_edit_title,
    .change_title = transaction_change_title,
    .change_edit_title = transaction_change_edit_title,
    .delete_title = transaction_delete_title,
    .change_prompt = transaction_change_prompt,
    .delete_prompt = transaction_delete_prompt,
    .change_not_found = transaction_not_found,
    .delete_not_found = transaction_not_found,
    .store_full = transaction_file_full,
};

constexpr UpdateTables update_tables{
    .update_bar = update_bar,
    .add_bar = add_bar,
    .change_bar = change_bar,
    .delete_bar = delete_bar,
    .change_actions = change_actions,
    .delete_actions = delete_actions,
    .texts = update_texts,
    .messages = messages,
};

}  // namespace

// Wires the transaction form to the general update flow: the callbacks move data between the
// screen, the form buffer and the program's current transaction, and run_update_flow decides when
// each is called. They capture references into program and its console and buffer, so form must
// not be kept beyond the life of program.
void transaction_update_screen(Program& program) {
    Console& c = program.console;
    FormBuffer& buffer = program.transaction_buffer;
    UpdateForm form;
    form.form = transaction_form;
    form.buffer = &buffer;
    form.key_field = tfield_number;
    // Add and change both start on the date, because the number field is the key.
    form.add_start_field = tfield_date;
    form.change_start_field = tfield_date;
    form.blank_key_again = true;
    form.record = program.transaction;
    // This callback and the next two work on program.transaction itself, so what one leaves there
    // is what the next one sees.
    form.reset_record = [&program] { reset_transaction(program.transaction); };
    form.form_to_record = [&program] {
        transaction_form_to_record(program.transaction_buffer, program.transaction);
    };
    form.record_to_form = [&program] {
        transaction_record_to_form(program.transaction, program.transaction_buffer);
    };
    // Builds a lookup by number from the key field as typed. An entry that typed_number does not
    // accept gives no query at all, rather than a query for number 0.
    form.form_query = [&buffer]() -> std::optional<Query> {
        auto n = typed_number(buffer.text(tfield_number, 5));
        if (!n) return std::nullopt;
        return Query{.kind = Query::Kind::number, .number = *n};
    };
    // Puts the number into the buffer as well as on the screen, so a later form_query reads the
    // same key the user sees. The digits are zero-filled to five places: 42 becomes 00042. Five is
    // a minimum width, and the 16 bytes hold even the ten digits of the largest 32-bit value.
    form.show_number = [&buffer, &c](std::uint32_t number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%05u", number);
        buffer.set_text(tfield_number, digits);
        const Field& f = transaction_fields[tfield_number];
        c.write_at(f.row, f.input_column, digits);
    };
    form.incomplete = [&c, &buffer] { return incomplete_transaction(c, buffer); };
    form.draw_title = [&program, &c] {
        draw_title_screen(c, update_title_screen);
        draw_vehicle_line(program);
    };
    // The legend is drawn after the form here and again in blank_form, so both leave it on the
    // screen.
    form.draw_form = [&c](const Bar& bar) {
        md::draw_form(c, transaction_form, bar);
        draw_type_legend(c);
    };
    form.blank_form = [&c, &buffer] {
        md::blank_form(c, transaction_form, buffer);
        draw_type_legend(c);
    };
    form.show_record = [&c, &buffer] { show_transaction(c, buffer); };
    // The store works on the handle that program already holds; no file is opened here.
    PositionalStore store(transaction_layout, program.transaction_handle);
    run_update_flow(c, program.state, store, update_tables, form);
}

}  // namespace md::automobile
