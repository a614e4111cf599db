// COMPRESS HOBBY INFORMATION: a copy of the active hobby's entry file on another drive,
// without the deleted entries and numbered again from 1. However the screen is left (RETURN,
// Esc at the drive prompt, after a copy), the entry file is closed and no hobby is active.
#include "flows/compress.h"
#include "hobby/state.h"
#include "hobby/tables.h"
#include "ui/title_box.h"

namespace md::hobby {

namespace {

// The copy's failures to create its file or write a record are reported with the access
// message; the closing of the copy keeps the close message.
constexpr std::string_view compress_message_texts[] = {
    message_texts[msg_access], message_texts[msg_close], message_texts[msg_access],
    message_texts[msg_access], message_texts[msg_select_hobby]};
constexpr MessageTable compress_messages{compress_message_texts};

}  // namespace

void compress_screen(Program& program) {
    Console& c = program.console;
    // The target is the entry file's own name with the typed drive letter in place of the
    // data drive's.
    const CompressTables tables{
        .program_title = program_title,
        .screen_title = compress_title,
        .bar = compress_bar,
        .messages = compress_messages,
        .notes = compress_notes,
        .drive_prompt = compress_drive_prompt,
        .prompt_row = 12,
        .prompt_column = 5,
        .cancel_with_x = false,
        .esc_leaves = true,
        .target_record_file = program.names[entry_file],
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
    // Closing the entry file: a failure shows the access message and the hobby stays active,
    // its file opened again (the file layer let the handle go with the failed close).
    auto close_entries = [&]() {
        if (close_entry_file(program).succeeded()) return Shown::nothing;
        bar_error(c, compress_bar, program.state.selection, messages[msg_access]);
        program.entry_handle = file_open(program.names[entry_file], "a");
        return Shown::failure;
    };
    bool closed = false;
    CompressHooks hooks;
    hooks.draw_title = [&program](Console& console) {
        draw_title_screen(console, compress_title_screen);
        draw_hobby_line(program);
    };
    hooks.close_files = [&] {
        closed = true;
        return close_entries();
    };
    {
        PositionalStore store(entry_layout, program.entry_handle);
        run_compress(c, program.state, store, tables, hooks);
    }
    if (!closed) static_cast<void>(close_entries());
}

}  // namespace md::hobby
