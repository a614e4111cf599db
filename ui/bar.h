// The command bar: a row of keywords, one highlighted, with its help text on row 24. Main
// bars write their help over row 24 and blank what an older text left behind it up to column
// 50; sub-bars clear row 24 first.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "ui/console.h"
#include "ui/tables.h"

namespace md {

struct BarEntry {
    std::string_view keyword;  // at most 6 characters, blank-filled where the layout needs it
    std::string_view help;     // at most 39 characters
    int column;
};

// The entry that fills places 0 and 3 of a main bar offering only two choices: six blanks at
// its column, drawn but never selected (so its help is never shown).
constexpr BarEntry blank_bar_entry(int column) {
    return BarEntry{"      ", "                                       ", column};
}

enum class BarKind { main, sub };

struct Bar {
    std::span<const BarEntry> entries;
    std::span<const HotLetter> hot_letters;
    int row;     // the bar row
    int lowest;  // range of selectable entries
    int highest;
    BarKind kind;
};

// Main bar: clear the bar row, keywords with attribute 7.
void draw_bar(Console& console, const Bar& bar);
// Sub-bar: clear the bar row and row 24, the title at (24,0) in reverse, keywords as plain text.
void draw_sub_bar(Console& console, const Bar& bar, std::string_view title);

void highlight_entry(Console& console, const Bar& bar, int selection);
void unhighlight_entry(Console& console, const Bar& bar, int selection);
// Right and Left move the selection over the bar's range, wrapping at both ends.
void move_selection(Console& console, const Bar& bar, std::uint16_t& selection, int key);

// The message on row 24 in reverse, the selected keyword highlighted, then beep and wait. A
// note says beside it, at (24,50) in reverse, what failed ("Printer: no such folder").
void bar_error(Console& console, const Bar& bar, int selection, std::string_view message,
               std::string_view note = {});
// The same without the beep and the key: the caller does those itself.
void bar_error_no_wait(Console& console, const Bar& bar, int selection, std::string_view message);
// A failure that ends what the highlighted entry started: the entry is let go, selection
// becomes return_entry and the message is shown as by bar_error with that entry highlighted.
void bar_failure(Console& console, const Bar& bar, std::uint16_t& selection, int return_entry,
                 std::string_view message, std::string_view note = {});
// The same for a failure after which the bar offers the chosen entry again: once the key is
// read, return_entry is let go too, and the selection stays the entry chosen (not
// highlighted; the bar's loop highlights it).
void bar_failure_keeping_choice(Console& console, const Bar& bar, std::uint16_t selection,
                                int return_entry, std::string_view message,
                                std::string_view note = {});

// The bar's key loop: highlights the selection, then reads keys until an entry is chosen by
// its letter or by Enter. Right and Left move; every other key is offered to other_key (when
// given), and beeps unless other_key takes it. Returns 13 with the chosen entry in selection.
int run_bar(Console& console, const Bar& bar, std::uint16_t& selection,
            const std::function<bool(int key)>& other_key = {});

// The same loop for a bar that some keys also leave (Esc on the selection bars): returns
// 13 when an entry is chosen, or the leaving key, with the selection as it was.
int run_bar_or_leave(Console& console, const Bar& bar, std::uint16_t& selection,
                     std::span<const int> leave_keys,
                     const std::function<bool(int key)>& other_key = {});

}  // namespace md
