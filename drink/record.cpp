/*
 * Checks a typed seven-character measure against the drink program's own table.
 */
#include "drink/record.h"

namespace md::drink {

std::string_view measure_check(FieldSlot& slot) {
    return recipe::validate_measure(slot.chars(7), measures);
}

}  // namespace md::drink
