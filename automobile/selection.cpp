// SELECT ACTIVE AUTOMOBILE: the vehicle selection list, pages of 14 live vehicles in file
// order, and the opening of the chosen vehicle's transaction file.
#include "automobile/state.h"
#include "automobile/tables.h"
#include "flows/active_selection.h"

namespace md::automobile {

namespace {

// Number, year, make and model on each row of the list.
constexpr PickColumn list_columns[] = {
    {list_number_column, vehicle_number_field.offset, vehicle_number_field.width},
    {list_year_column, vehicle_year.offset, vehicle_year.width},
    {list_make_column, vehicle_make.offset, vehicle_make.width},
    {list_model_column, vehicle_model.offset, vehicle_model.width},
};

constexpr SelectionTables selection_tables{
    .bar = selection_bar,
    .title = {selection_title, selection_title_row, selection_title_column},
    .list =
        {
            .first_row = list_first_row,
            .rows = list_rows,
            .cursor_column = list_number_column,
            .mark_column = selected_column,
            .prompt = selection_prompt,
            .mark = selected_text,
            .clear_from_row = list_first_row,
        },
    .columns = list_columns,
    .messages = messages,
};

// Enter on a vehicle: the transaction file of the vehicle before is closed and the chosen
// vehicle's opened (created when missing).
bool choose_vehicle(Program& p, ConstRecordBytes record, std::uint32_t number) {
    if (close_transaction_file(p) == Shown::failure) {
        // The old vehicle stays active. The file layer has let its handle go with the
        // failed close, so its file is opened again under the name it still has.
        p.transaction_handle = file_open(p.names[transaction_file], "a");
        return false;
    }
    std::copy(record.begin(), record.end(), p.active_vehicle.begin());
    // The number comes from the record's place in the file, which is what the number stands
    // for, so no byte of a damaged record can reach a file name.
    name_files_for(std::span{p.names}.subspan(transaction_file, 3), vehicle_digits_offset, number);
    p.transaction_handle = file_open(p.names[transaction_file], "a");
    if (p.transaction_handle == 0) {
        p.console.error_prompt(messages[msg_open]);
        return false;
    }
    return true;
}

}  // namespace

void selection_screen(Program& program) {
    run_selection_screen(program.console, program.state, vehicle_layout, program.vehicle_handle,
                         selection_tables,
                         [&program](ConstRecordBytes record, std::uint32_t number) {
                             return choose_vehicle(program, record, number);
                         });
}

}  // namespace md::automobile
