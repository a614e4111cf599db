// The inventory's COMPRESS INVENTORY INFORMATION screen: the common compress with the
// inventory's texts, file names and index layout.
#pragma once

#include "flows/compress.h"
#include "inventory/program.h"
#include "storage/record_index.h"

namespace md::inventory {

extern const CompressTables compress_tables;

// The compress screen over the inventory's open files (their handles in the state record).
void compress_files(Console& console, StateRecord& state, const IndexFileNames& files);
void compress_screen(Program& program);

}  // namespace md::inventory
