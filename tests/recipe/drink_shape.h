// The drink program's recipe layout for the recipe machinery's tests: 1850-byte records of a
// name and a type and 24 lines of 73 bytes at offset 45 (quantity, measure, ingredient,
// preparation), no serves. It shows that a second program plugs in with its description
// alone.
#pragma once

#include "drink/record.h"
#include "recipe/layout.h"

namespace md::test {

inline constexpr const auto& drink_measures = drink::measures;
inline constexpr const recipe::RecipeLayout& drink_layout = drink::layout;

}  // namespace md::test
