/*
 * Asks for a name on a blank form and then steps through the records that match it. Both halves
 * work on the program's one form buffer and one record buffer. The prompt leaves the typed text in
 * the NAME slot, and the walk takes its search key from there, so the prompt has to run first and
 * the slot must stay untouched in between.
 */
#include "address/names.h"

#include <string>

#include "address/tables.h"
#include "storage/bytes.h"

namespace md::address {

NameAnswer ask_name(Program& program, std::string_view prompt) {
    Console& c = program.console;
    blank_form(c, form, program.form_buffer);
    reset_record(program.record);
    c.move(24, 0);
    c.clear_to_eol();
    c.write(prompt, attr_reverse);
    const Field& name = form_fields[field_name];
    c.move(name.row, name.input_column);
    edit_field(c, name, program.form_buffer.slot(field_name));
    const std::uint16_t used = program.form_buffer.used(field_name);
    if (used == 0) return NameAnswer::empty;
    return means_all(program.form_buffer.text(field_name, used)) ? NameAnswer::all
                                                                 : NameAnswer::name;
}

void bar_failure(Program& program, const Bar& bar, Message message) {
    // The old entry is unhighlighted first, while selection still names it.
    unhighlight_entry(program.console, bar, program.state.selection);
    program.state.selection = return_entry;
    bar_error(program.console, bar, return_entry, messages[message]);
}

WalkEnd walk_names(Program& program, NameAnswer answer, const Bar& bar,
                   const std::function<bool()>& step) {
    // An empty answer keeps this query for all records too, so a caller has to deal with it before
    // the walk.
    Query query{.kind = Query::Kind::all};
    if (answer == NameAnswer::name) {
        const std::uint16_t used = program.form_buffer.used(field_name);
        // The key gets a string of its own, because record_to_form below refills the slot it is
        // read from.
        query = Query{.kind = Query::Kind::substring,
                      .key = std::string(program.form_buffer.text(field_name, used))};
    }
    auto cursor = program.store.find(query);
    Match match;
    for (;;) {
        const Result next = cursor->next(match, program.record);
        if (next.not_found()) return WalkEnd::end;
        if (next.failed()) {
            bar_failure(program, bar, next.message());
            return WalkEnd::failed;
        }
        record_to_form(program.record, program.form_buffer);
        show_record(program.console, form, program.form_buffer);
        if (!step()) return WalkEnd::stopped;
    }
}

}  // namespace md::address
