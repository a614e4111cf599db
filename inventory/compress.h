// The inventory's COMPRESS INVENTORY INFORMATION screen: the common compress with the
// inventory's texts, file names and index layout.
#pragma once

#include "common/compress.h"
#include "inventory/program.h"

namespace md::inventory {

extern const CompressTables compress_tables;

void compress_screen(Program& program);

}  // namespace md::inventory
