// COMPRESS INVENTORY INFORMATION: the common compress with the inventory's texts, file names
// and index layout.
#include "inventory/state.h"
#include "inventory/tables.h"
#include "storage/indexed_store.h"

namespace md::inventory {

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
