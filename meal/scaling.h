// Quantity scaling: a recipe scheduled for another number of people than it serves has every
// used quantity multiplied by the ratio of the two, spoon and cup measures turned into the
// handiest of teaspoons, tablespoons and cups, and the result written back as a whole number
// and a kitchen fraction. All arithmetic is single precision, as the printed figures depend
// on it. Pure functions: the record in memory is all they touch.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace md::meal {

// What a scaled quantity field holds when its whole number does not fit six places.
inline constexpr std::string_view quantity_too_large = "******";

// A number read from the start of a field as the recipe programs read one: leading blanks
// skipped, then the digits up to the first other character (0 when there are none).
int leading_number(std::string_view text);

// One line's quantity (6 characters) and measure (7 characters) after scaling.
struct ScaledLine {
    std::array<char, 6> quantity;
    std::array<char, 7> measure;
    bool scaled;  // false when the quantity could not be scaled (a denominator of 0)
};

// Scales one used line's quantity by ratio and converts its measure. A quantity whose
// denominator is 0 comes back as it was, with its measure.
ScaledLine scale_quantity(std::string_view quantity, std::string_view measure, float ratio);

// The ratio of the number served to the serves, each read from its 3 characters; false when
// the serves is blank or 0, which cannot be scaled.
bool scaling_ratio(std::string_view serves, std::string_view served, float& ratio);

// Rewrites the quantity and measure of every used line (a quantity that is not blank) of
// the meal program's 1800-byte recipe record in memory. A recipe whose serves is blank or 0
// is left as it is. False when it was left so.
bool scale_recipe(std::span<std::uint8_t> record, std::string_view served);

}  // namespace md::meal
