// The inventory's VIEW INVENTORY INFORMATION screen: items shown on the form one at a time,
// by item number or ALL in item-number order.
#pragma once

#include "inventory/program.h"

namespace md::inventory {

void review_screen(Program& program);

}  // namespace md::inventory
