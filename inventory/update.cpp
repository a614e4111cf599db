#include "inventory/update.h"

#include "inventory/record.h"
#include "inventory/tables.h"
#include "storage/indexed_store.h"

namespace md::inventory {

namespace {

// CHANGE writes and asks for the next item; DELETE deletes and asks for the next, CANCEL
// goes back to the update bar.
constexpr SubAction change_actions[] = {SubAction::confirm, SubAction::edit, SubAction::leave};
constexpr SubAction delete_actions[] = {SubAction::confirm, SubAction::leave};

}  // namespace

UpdateTables update_tables() {
    return UpdateTables{
        .update_bar = update_bar,
        .add_bar = add_bar,
        .change_bar = change_bar,
        .delete_bar = delete_bar,
        .change_actions = change_actions,
        .delete_actions = delete_actions,
        .texts = update_texts,
        .messages = messages,
    };
}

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
        std::array<std::uint8_t, 4> key{};
        if (!form_key(program.form_buffer, key.data())) return std::nullopt;
        return std::string(key.begin(), key.end());
    };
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

void update_inventory(Program& program) {
    const UpdateTables tables = update_tables();
    const UpdateForm form = update_form(program);
    RecordIndex index(index_layout, program.state);
    IndexedStore store(index, index_files(program), new_entry_capacity);
    run_update_flow(program.console, program.state, store, tables, form);
}

}  // namespace md::inventory
