/*
 * Keeps the list of picked recipes and checks, formats and orders their dates. An entry starts
 * with today's date and a blank number served; the two validators check what is entered in those
 * fields, and sort_by_date orders the entries. Validation rewrites a date as MM/DD/YY, and sorting
 * relies on that form, since it compares fixed character positions.
 */
#include "meal/schedule.h"

#include <algorithm>

namespace md::meal {

void ScheduleList::clear() {
    for (ScheduleEntry& e : entries_) {
        e.date.fill(' ');
        e.served.fill(' ');
        e.position = 0;
    }
    count_ = 0;
}

void ScheduleList::add(std::int32_t position) {
    // When the list is full the position is dropped without a sign to the caller, which can ask
    // full() beforehand.
    if (full()) return;
    ScheduleEntry& e = entries_[count_++];
    e.date = schedule_date(console_.today());
    e.served.fill(' ');
    e.position = position;
}

bool ScheduleList::holds(std::int32_t position) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (entries_[i].position == position) return true;
    return false;
}

std::array<char, 8> schedule_date(const Date& today) {
    const std::array<char, 9> text = date_text(today);
    std::array<char, 8> out;
    std::copy_n(text.begin(), 8, out.begin());
    // A text of " 3-03-86" becomes 03/03/86; the ninth character of date_text is left behind.
    if (out[0] == ' ') out[0] = '0';
    out[2] = '/';
    out[5] = '/';
    return out;
}

std::string_view validate_schedule_date(FieldSlot& slot) {
    std::array<std::array<char, 2>, 3> parts{{{'0', '0'}, {'0', '0'}, {'0', '0'}}};
    int part = 0;
    int held = 0;  // characters in the current part
    const std::string_view text = slot.chars(8);
    for (char ch : text) {
        if (ch == '/') {
            if (part == 2) return schedule_date_message;
            // With 3/4/86 the 3 first lands in the tens place, so the slash moves it to the units
            // and puts 0 before it. An empty month or day stays 00 and fails the range check
            // below.
            if (held == 1) {
                parts[static_cast<std::size_t>(part)][1] = parts[static_cast<std::size_t>(part)][0];
                parts[static_cast<std::size_t>(part)][0] = '0';
            }
            ++part;
            held = 0;
        } else if (held < 2) {
            parts[static_cast<std::size_t>(part)][static_cast<std::size_t>(held++)] = ch;
        }
    }
    const auto as_text = [&](int p) {
        return std::string_view(parts[static_cast<std::size_t>(p)].data(), 2);
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (part < 2 || as_text(0) < "01" || as_text(0) > "12" || as_text(1) < "01" ||
        as_text(1) > "31" || !digit(parts[2][0]) || !digit(parts[2][1]))
        return schedule_date_message;
    const char out[8] = {parts[0][0], parts[0][1], '/',         parts[1][0],
                         parts[1][1], '/',         parts[2][0], parts[2][1]};
    // Only an accepted date is written back; a rejected one leaves the slot as it was.
    std::copy_n(out, 8, slot.text.begin());
    slot.used = 8;
    return {};
}

std::string_view validate_number_served(FieldSlot& slot) {
    for (char ch : slot.chars(3))
        if (ch != ' ' && (ch < '0' || ch > '9')) return number_served_message;
    return {};
}

void sort_by_date(std::span<ScheduleEntry> entries) {
    std::stable_sort(
        entries.begin(), entries.end(), [](const ScheduleEntry& a, const ScheduleEntry& b) {
            const auto key = [](const ScheduleEntry& e) {
                return std::string_view(e.date.data() + 6, 2);
            };
            if (key(a) != key(b)) return key(a) < key(b);
            // Month and day decide only within one year, so 12/31/86 comes before 01/01/87.
            return std::string_view(a.date.data(), 6) < std::string_view(b.date.data(), 6);
        });
}

}  // namespace md::meal
