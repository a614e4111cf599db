// The export may read a program's record module, not its screens.
#include "inventory/record.h"
#include "inventory/tables.h"
