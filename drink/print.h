// The drink program's two reports, for the print menu: the drink list (every drink of the
// list in order, two drink blocks of 29 lines to a 66-line page) and the drink index (every
// live drink name, two to a line). Both number their pages in their date line.
#pragma once

#include "drink/state.h"
#include "flows/report.h"
#include "storage/result.h"

namespace md::drink {

// Reads each drink at its position into record, shows its name on rows 9-22 (14 to a screen)
// and prints its block. A drink that cannot be read stops the list (msg_access).
Result print_drink_list(Console& console, StateRecord& state, LineSink& sink,
                        const DrinkList& drinks, RecordBytes record);
// The names of the live entries of the index file; msg_access when it cannot be read.
Result print_drink_index(StateRecord& state, LineSink& sink, const Date& today);

}  // namespace md::drink
