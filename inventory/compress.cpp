#include "inventory/compress.h"

#include "inventory/record.h"
#include "inventory/tables.h"
#include "inventory/update.h"
#include "storage/indexed_store.h"

namespace md::inventory {

namespace {

constexpr BarEntry compress_bar_entries[] = {
    blank_bar_entry(26),
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
constexpr auto compress_hot_letters = hot_letter_pairs("CcRr", 1);

constexpr std::string_view compress_title = "      F I L E   C O M P R E S S      ";
static_assert(compress_title.size() == 37);

constexpr std::string_view files_exist = "Inventory files exist on drive ' '; Press <return>: ";
// The drive letter goes between the quotes; the cursor waits after the colon.
static_assert(files_exist.substr(31, 3) == "' '");
static_assert(files_exist.size() == 52);

}  // namespace

const CompressTables compress_tables{
    .program_title = program_title,
    .screen_title = compress_title,
    .bar = Bar{compress_bar_entries, compress_hot_letters, 6, 1, 2, BarKind::main},
    .messages = messages,
    .notes = {},
    .drive_prompt = "Enter drive designation for new Inventory File: ",
    .prompt_row = 8,
    .prompt_column = 5,
    .cancel_with_x = false,
    .target_record_file = " :\\inv00.dat",
    .target_index_file = " :\\inv00.idx",
    .renumber = false,
    .files_exist = files_exist,
    .files_exist_letter_column = 32,
    .files_exist_cursor_column = 51,
    .in_progress = {"C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T", 10,
                    5},
    .completed = {"C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y", 10, 10},
    .completed_attr = attr_reverse,
    .replace_disk = {"Replace old data disk with new data disk", 12, 10},
};

void compress_files(Console& console, StateRecord& state, const IndexFileNames& files) {
    RecordIndex index(index_layout, state);
    IndexedStore store(index, files, new_entry_capacity);
    CompressHooks hooks;
    // The old record file, then the old index; both are given up either way.
    hooks.close_files = [&console, &state] {
        return close_data_files_after_compress(console, compress_tables, state);
    };
    run_compress(console, state, store, compress_tables, hooks);
}

void compress_screen(Program& program) {
    compress_files(program.console, program.state, index_files(program));
}

}  // namespace md::inventory
