// COMPRESS RECIPE INFORMATION: the live recipes and a fresh index onto another drive.
#include "flows/compress.h"
#include "meal/state.h"
#include "meal/tables.h"
#include "storage/indexed_store.h"

namespace md::meal {

namespace {

constexpr TitleScreen compress_title_screen = sub_title(compress_title);

const CompressTables compress_tables{
    .program_title = program_title,
    .screen_title = compress_title,
    .bar = compress_bar,
    .messages = messages,
    .notes = {},
    .drive_prompt = "Enter drive designation for new Recipe File: ",
    .prompt_row = 8,
    .prompt_column = 5,
    .cancel_with_x = false,
    // The blanks around the names are not part of the files' names.
    .target_record_file = " :\\rcp00.dat ",
    .target_index_file = " :\\rcp00.idx ",
    .renumber = false,
    .files_exist = files_exist,
    .files_exist_letter_column = 29,
    .files_exist_cursor_column = 48,
    .in_progress = {"C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T", 10,
                    5},
    .completed = {"C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y", 10, 10},
    .completed_attr = attr_normal,
    .replace_disk = {"Replace old data disk with new data disk", 12, 10},
};

}  // namespace

void compress_screen(Program& program) {
    RecordIndex index(index_layout, program.state);
    IndexedStore store(index, index_files(program), new_entry_capacity);
    CompressHooks hooks;
    hooks.draw_title = [](Console& c) { draw_title_screen(c, compress_title_screen); };
    // The old record file, then the old index; both are given up either way.
    hooks.close_files = [&program] {
        return close_data_files_after_compress(program.console, compress_tables, program.state);
    };
    run_compress(program.console, program.state, store, compress_tables, hooks);
}

}  // namespace md::meal
