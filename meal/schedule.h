// The meal schedule: the recipes picked for the coming days (at most 50, in memory, emptied
// on each visit of SELECT MEAL SCHEDULE), each with its date and the number of people it is
// cooked for; the checks of those two fields on the print screen; and the date order the
// schedule is printed in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "recipe/selection.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::meal {

struct ScheduleEntry {
    std::array<char, 8> date;    // "MM/DD/YY"
    std::array<char, 3> served;  // blank until the print screen fills it
    std::int32_t position;       // of the recipe record
};

inline constexpr std::size_t schedule_capacity = 50;

class ScheduleList final : public recipe::SelectedRecipes {
  public:
    explicit ScheduleList(Console& console) : console_(console) {}

    // Count 0, every entry blank with position 0.
    void clear();
    // Today's date, a blank number served and the position, while fewer than 50 are held.
    void add(std::int32_t position) override;
    bool full() const override { return count_ == schedule_capacity; }
    bool holds(std::int32_t position) const override;

    std::size_t size() const { return count_; }
    ScheduleEntry& operator[](std::size_t i) { return entries_[i]; }
    const ScheduleEntry& operator[](std::size_t i) const { return entries_[i]; }
    std::span<ScheduleEntry> entries() { return {entries_.data(), count_}; }

  private:
    Console& console_;
    std::array<ScheduleEntry, schedule_capacity> entries_{};
    std::size_t count_ = 0;
};

// Today's date for a schedule entry: the month's leading blank back to "0" and the hyphens
// turned into slashes (3 March 1986 gives 03/03/86).
std::array<char, 8> schedule_date(const Date& today);

inline constexpr std::string_view schedule_date_message = "Enter date MM/DD/YY";
inline constexpr std::string_view number_served_message = "Enter no. served (n..n)";

// The date of a schedule entry: the 8 characters read in order, a slash starting the next
// part (a part of one character gets a 0 in front, month and day only), other characters
// (blanks too) filling the current part up to two. Rejected with fewer than two slashes or
// a third, a month outside 01-12 or a day outside 01-31 (compared as text), or a year that is
// not two digits; otherwise rewritten as MM/DD/YY.
std::string_view validate_schedule_date(FieldSlot& slot);
// Every character that is not a blank is a digit.
std::string_view validate_number_served(FieldSlot& slot);

// Sorts the entries by date: the year first, then month and day; equal dates keep their
// order.
void sort_by_date(std::span<ScheduleEntry> entries);

}  // namespace md::meal
