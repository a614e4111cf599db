// UPDATE NAME & ADDRESS INFORMATION.
#include <string>

#include "address/state.h"
#include "address/tables.h"
#include "flows/update_flow.h"

namespace md::address {

// UPDATE NAME & ADDRESS INFORMATION: the update flow over the name store. The NAME typed is
// a whole name for ADD's duplicate test and a full or partial name for CHANGE and DELETE.
void update_screen(Program& program) {
    UpdateForm form;
    form.form = address::form;
    form.buffer = &program.form_buffer;
    form.key_field = field_name;
    form.add_start_field = field_name;
    form.change_start_field = field_address;
    form.record = program.record;
    form.reset_record = [&program] { reset_record(program.record); };
    form.form_to_record = [&program] { form_to_record(program.form_buffer, program.record); };
    form.record_to_form = [&program] { record_to_form(program.record, program.form_buffer); };
    form.add_key = [&program]() -> std::optional<std::string> {
        if (program.form_buffer.used(field_name) == 0) return std::nullopt;
        return std::string(program.form_buffer.text(field_name, name_length));
    };
    form.form_query = name_view_form(program).form_query;
    run_update_flow(program.console, program.state, program.store, update_tables, form);
}

}  // namespace md::address
