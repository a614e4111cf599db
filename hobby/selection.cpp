// SELECT ACTIVE HOBBY: the hobby selection list, pages of 14 live hobbies in file order, and
// the opening of the chosen hobby's entry file.
#include "flows/active_selection.h"
#include "flows/shell.h"
#include "hobby/state.h"
#include "hobby/tables.h"

namespace md::hobby {

namespace {

constexpr SelectionTables selection_tables{
    .bar = selection_bar,
    .title = selection_title,
    .list = selection_list,
    .columns = selection_columns,
    .messages = messages,
};

// Enter on a hobby: the entry file of the hobby before is closed, the hobby's record read
// again by its number, and its entry file opened (created when missing). Any failure leaves
// no hobby active.
bool choose_hobby(Program& p, std::uint32_t number) {
    if (const Result closed = close_entry_file(p); closed.failed()) {
        p.console.error_prompt(messages[closed.message()]);
        return false;
    }
    PositionalStore list(hobby_layout, p.list_handle);
    Match match;
    auto cursor = list.find(Query{.kind = Query::Kind::number, .number = number});
    if (!cursor->next(match, p.active_hobby).found()) {
        p.console.error_prompt(messages[msg_access]);
        return false;
    }
    // The number comes from the record's place in the file, so no byte of a damaged record
    // can reach a file name.
    name_files_for(std::span{p.names}.subspan(entry_file, 2), hobby_digits_offset, number);
    return open_program_file(p.console, p.entry_handle, p.names[entry_file], messages) ==
           Shown::nothing;
}

}  // namespace

void selection_screen(Program& program) {
    run_selection_screen(program.console, program.state, hobby_layout, program.list_handle,
                         selection_tables, [&program](ConstRecordBytes, std::uint32_t number) {
                             return choose_hobby(program, number);
                         });
}

}  // namespace md::hobby
