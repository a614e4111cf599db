// The inventory's PRINT INVENTORY LIST screen: one item, or ALL items in item-number order,
// printed in the report frame, four 14-line item blocks to a 66-line page.
#pragma once

#include "flows/report.h"
#include "inventory/program.h"

namespace md::inventory {

extern const ReportFormat report_format;

void print_screen(Program& program);

}  // namespace md::inventory
