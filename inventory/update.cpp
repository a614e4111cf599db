// UPDATE INVENTORY INFORMATION: the update flow with the inventory's bars, texts, form and
// record.
#include "inventory/state.h"
#include "inventory/tables.h"
#include "storage/indexed_store.h"

namespace md::inventory {

void update_inventory(Program& program) {
    const UpdateForm form = update_form(program);
    RecordIndex index(index_layout, program.state);
    IndexedStore store(index, index_files(program), new_entry_capacity);
    run_update_flow(program.console, program.state, store, update_tables, form);
}

}  // namespace md::inventory
