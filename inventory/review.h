// The inventory's VIEW INVENTORY INFORMATION screen: items shown on the form one at a time,
// by item number or ALL in item-number order.
#pragma once

#include <string_view>

#include "common/form.h"
#include "inventory/program.h"

namespace md::inventory {

// The typed item number stands for ALL when its first three characters are A, L and L in
// either case, whatever follows.
bool means_all(const FormBuffer& buffer);

void review_screen(Program& program);

}  // namespace md::inventory
