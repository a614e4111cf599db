/*
 * Draws a row of keywords, keeps one of them in reverse with its help on row 24, and runs the key
 * loop that moves between them. The state is the caller's selection, an index into the bar's
 * entries that the functions change through a reference. The bar must be drawn before a loop
 * starts, since highlighting rewrites a single keyword. Each move releases the old entry before
 * the selection changes. The error functions use row 24 too, so their message stays until the next
 * highlight writes its help there.
 */
#include "ui/bar.h"

namespace md {

namespace {

constexpr std::size_t short_message_column = 50;
constexpr std::string_view blanks = "                                                  ";
// The fill is cut from blanks with substr, so it must be as long as the column is wide. A help
// text of 39 characters takes 11 blanks, for columns 39 to 49.
static_assert(blanks.size() == short_message_column);

}  // namespace

void draw_bar(Console& console, const Bar& bar) {
    console.move(bar.row, 0);
    console.clear_to_eol();
    for (const auto& e : bar.entries)
        console.write_at(bar.row, e.column, e.keyword, attr_normal);
}

void draw_sub_bar(Console& console, const Bar& bar, std::string_view title) {
    console.move(bar.row, 0);
    console.clear_to_eol();
    console.move(24, 0);
    console.clear_to_eol();
    console.write_at(24, 0, title, attr_reverse);
    for (const auto& e : bar.entries)
        console.write_at(bar.row, e.column, e.keyword);
}

void highlight_entry(Console& console, const Bar& bar, int selection) {
    // The selection is not checked here, so it must be a valid index into the entries.
    const BarEntry& e = bar.entries[static_cast<std::size_t>(selection)];
    console.move(24, 0);
    if (bar.kind == BarKind::sub) console.clear_to_eol();
    console.write(e.help, attr_reverse);
    // A main bar writes over row 24 without clearing it: what a longer text left there is
    // blanked behind the help, up to the short-message place at (24,50), which stays.
    if (bar.kind == BarKind::main && e.help.size() < short_message_column)
        console.write(blanks.substr(0, short_message_column - e.help.size()), attr_normal);
    console.write_at(bar.row, e.column, e.keyword, attr_reverse);
    // The last step puts the cursor on the first letter of the keyword, where it waits for the
    // next key.
    console.move(bar.row, e.column);
}

void unhighlight_entry(Console& console, const Bar& bar, int selection) {
    const BarEntry& e = bar.entries[static_cast<std::size_t>(selection)];
    console.write_at(bar.row, e.column, e.keyword, attr_normal);
}

void move_selection(Console& console, const Bar& bar, std::uint16_t& selection, int key) {
    unhighlight_entry(console, bar, selection);
    int s = selection;
    // With a range of 1 to 2, Right on 2 gives 1 and Left on 1 gives 2. A key other than these two
    // leaves the selection and just highlights it again.
    if (key == key::right) s = s >= bar.highest ? bar.lowest : s + 1;
    if (key == key::left) s = s <= bar.lowest ? bar.highest : s - 1;
    selection = static_cast<std::uint16_t>(s);
    highlight_entry(console, bar, selection);
}

void bar_error_no_wait(Console& console, const Bar& bar, int selection, std::string_view message) {
    console.move(24, 0);
    console.clear_to_eol();
    console.write(message, attr_reverse);
    const BarEntry& e = bar.entries[static_cast<std::size_t>(selection)];
    console.write_at(bar.row, e.column, e.keyword, attr_reverse);
    console.move(bar.row, e.column);
}

void bar_error(Console& console, const Bar& bar, int selection, std::string_view message,
               std::string_view note) {
    bar_error_no_wait(console, bar, selection, message);
    if (!note.empty()) {
        console.short_message(note);
        // The note was written after the keyword, so the cursor is put back on the keyword before
        // the wait.
        console.move(bar.row, bar.entries[static_cast<std::size_t>(selection)].column);
    }
    console.beep();
    // The key only ends the wait; its value is dropped.
    console.read_key();
}

void bar_failure(Console& console, const Bar& bar, std::uint16_t& selection, int return_entry,
                 std::string_view message, std::string_view note) {
    // Must come before the assignment, or the old entry would stay in reverse beside return_entry.
    unhighlight_entry(console, bar, selection);
    selection = static_cast<std::uint16_t>(return_entry);
    bar_error(console, bar, return_entry, message, note);
}

void bar_failure_keeping_choice(Console& console, const Bar& bar, std::uint16_t selection,
                                int return_entry, std::string_view message, std::string_view note) {
    // selection is this function's own copy, so the change made by bar_failure does not reach the
    // caller.
    bar_failure(console, bar, selection, return_entry, message, note);
    unhighlight_entry(console, bar, return_entry);
}

int run_bar(Console& console, const Bar& bar, std::uint16_t& selection,
            const std::function<bool(int key)>& other_key) {
    // With no leaving keys the loop can end only with key::enter.
    return run_bar_or_leave(console, bar, selection, {}, other_key);
}

int run_bar_or_leave(Console& console, const Bar& bar, std::uint16_t& selection,
                     std::span<const int> leave_keys,
                     const std::function<bool(int key)>& other_key) {
    highlight_entry(console, bar, selection);
    for (;;) {
        int k = console.read_key();
        int hot = hot_letter_index(bar.hot_letters, k);
        if (hot >= 0) {
            unhighlight_entry(console, bar, selection);
            // The letter's index becomes the selection without a check against lowest and highest,
            // so the letter table must lead only to entries the bar offers.
            selection = static_cast<std::uint16_t>(hot);
            highlight_entry(console, bar, selection);
            return key::enter;
        }
        if (k == key::enter) return key::enter;
        if (k == key::right || k == key::left) {
            move_selection(console, bar, selection, k);
            continue;
        }
        // Hot letters, Enter, Right and Left are dealt with earlier, so listing one of them as a
        // leaving key has no effect. A leaving key is never offered to other_key.
        for (int leave : leave_keys)
            if (k == leave) return k;
        // An empty function is tested first, because calling it would throw.
        if (!other_key || !other_key(k)) console.beep();
    }
}

}  // namespace md
