#include "inventory/update.h"

#include "inventory/record.h"
#include "inventory/tables.h"

namespace md::inventory {

UpdateTables update_tables(const Program& program) {
    return UpdateTables{
        .update_bar = update_bar,
        .add_bar = add_bar,
        .change_bar = change_bar,
        .delete_bar = delete_bar,
        .texts = update_texts,
        .messages = messages,
        .buffer_capacity = new_entry_capacity,
        .files = {program.names[record_file], program.names[index_file], program.names[temp_index]},
    };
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
    form.form_key = [&program](std::uint8_t* key) { return form_key(program.form_buffer, key); };
    return form;
}

void update_inventory(Program& program) {
    const UpdateTables tables = update_tables(program);
    const UpdateForm form = update_form(program);
    RecordIndex index(index_layout, program.state);
    run_update_flow(program.console, program.state, index, tables, form);
}

}  // namespace md::inventory
