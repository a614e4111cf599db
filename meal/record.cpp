/*
 * Checks a measure field's seven characters against the meal program's measure table.
 */
#include "meal/record.h"

namespace md::meal {

std::string_view measure_check(FieldSlot& slot) {
    return recipe::validate_measure(slot.chars(7), measures);
}

}  // namespace md::meal
