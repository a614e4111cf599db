// COMPRESS TRANSACTION INFORMATION: a copy of the active vehicle's transaction file on
// another drive, without the deleted transactions and numbered again from 1. The vehicle is
// no longer active afterwards, since its file is closed.
#include "flows/compress.h"
#include "automobile/state.h"
#include "automobile/tables.h"
#include "ui/title_box.h"

namespace md::automobile {

namespace {

constexpr PlacedText compress_notes[] = {
    {compress_warning, 8, 5},
    {compress_cancel_hint, 10, 5},
};

}  // namespace

void compress_screen(Program& program) {
    Console& c = program.console;
    // The target is the transaction file's own name with the typed drive letter in place of
    // the data drive's.
    const CompressTables tables{
        .program_title = program_title,
        .screen_title = compress_title,
        .bar = compress_bar,
        .messages = messages,
        .notes = compress_notes,
        .drive_prompt = compress_drive_prompt,
        .prompt_row = 12,
        .prompt_column = 5,
        .cancel_with_x = true,
        .target_record_file = program.names[transaction_file],
        .target_index_file = {},
        .renumber = true,
        .files_exist = compress_file_exists,
        .files_exist_letter_column = compress_exists_letter_column,
        .files_exist_cursor_column = compress_exists_cursor_column,
        .in_progress = {compress_in_progress, 14, 5},
        .completed = {compress_completed, 14, 5},
        .completed_attr = attr_reverse,
        .replace_disk = {compress_replace_hint, 16, 5},
    };
    CompressHooks hooks;
    hooks.draw_title = [&program](Console& console) {
        draw_title_screen(console, compress_title_screen);
        draw_vehicle_line(program);
    };
    hooks.close_files = [&] {
        return close_after_compress(c, tables, program.state, program.transaction_handle);
    };
    PositionalStore store(transaction_layout, program.transaction_handle);
    run_compress(c, program.state, store, tables, hooks);
}

}  // namespace md::automobile
