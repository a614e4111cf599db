// The shopping list: every printed ingredient line of a meal schedule collected as an entry
// (at most 475), printed afterwards sorted by ingredient with a purchase column to fill in
// by hand, 51 items to a 66-line page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "flows/report.h"
#include "storage/result.h"
#include "storage/state.h"
#include "ui/bar.h"
#include "ui/console.h"

namespace md::meal {

struct ShoppingEntry {
    std::int32_t position;            // of the recipe record
    std::array<char, 15> ingredient;  // as printed
    std::array<char, 6> quantity;     // as printed (scaled)
    std::array<char, 7> measure;      // as printed (converted)
    std::uint16_t line;               // 0-23
};

inline constexpr std::size_t shopping_capacity = 475;

class ShoppingList {
  public:
    void clear() { entries_.clear(); }
    // Appends an entry while fewer than 475 are held; later lines are left out.
    void add(std::int32_t position, int line, std::string_view ingredient,
             std::string_view quantity, std::string_view measure);
    std::size_t size() const { return entries_.size(); }
    std::span<ShoppingEntry> entries() { return entries_; }
    std::span<const ShoppingEntry> entries() const { return entries_; }
    // By ingredient, compared as unsigned bytes; equal ingredients keep their order.
    void sort();

  private:
    std::vector<ShoppingEntry> entries_;
};

// The purchase marks: true for the last entry of each run of equal ingredients (compared in
// lower case over 15 characters); the last entry always.
std::vector<bool> purchase_marks(std::span<const ShoppingEntry> entries);

// Reads the record at a position into record.
using RecordReader = std::function<Result(std::int32_t position, std::span<std::uint8_t> record)>;

// Prints the sorted list: the page head, then an item line for each entry with the
// ingredient, prepare and recipe name from its record. A record that cannot be read stops
// the list (its failure returned); the page printed so far is completed.
Result print_shopping_list(LineSink& sink, const Date& today, const ShoppingList& list,
                           const RecordReader& read);

}  // namespace md::meal
