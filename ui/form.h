// Forms: a column of labelled fields, each an input area closed by "]", the form buffer that
// holds what the user typed, the field editor with overwrite and insert mode, the field checks
// (numeric key, date, dollar amount) and the two rule sets for moving from field to field.
//
// A program describes its form as a constant table of Field descriptors. The editor and the
// checks work on one slot at a time through a FieldSlot view, so forms whose buffers differ
// (80-character slots, one shared exit-key byte) use the same editor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/bar.h"
#include "ui/console.h"

namespace md {

// The exit key of a field that was left by filling its last position or moving right past
// it, and of a field whose check rejected its text.
inline constexpr std::uint8_t exit_filled = ' ';
inline constexpr std::uint8_t exit_rejected = 255;

// One slot of a form buffer as the editor sees it: the slot's characters (at least as many as
// the field has positions, blank-filled, never terminated), its exit key and its used length
// (positions up to and including the last non-blank one).
struct FieldSlot {
    std::span<char> text;
    std::uint8_t& exit_key;
    std::uint16_t& used;

    // The first n characters, or the used part.
    std::string_view chars(std::size_t n) const { return {text.data(), n}; }
    std::string_view used_text() const { return chars(used); }
};

// Last non-blank position + 1 among the first length characters, or 0.
std::uint16_t used_length(std::string_view text);

// A field check tests the slot's used text and may rewrite it (the date and dollar checks
// do). It returns the message to show when the text is rejected, or an empty view when it
// passes.
using FieldCheck = std::string_view (*)(FieldSlot& slot);

class FormBuffer;
struct Field;

// What a check that works on the screen gets: it may rewrite its field and redraw it, write
// beside it (the transaction TYPE check writes the type word and unit), and read the other
// fields of the form (buffer is null when the field is edited outside a form loop).
struct CheckContext {
    Console& console;
    const Field& field;
    FieldSlot& slot;
    const FormBuffer* buffer;
};
using ContextCheck = std::string_view (*)(CheckContext& context);

struct Field {
    std::string_view label;  // ends in "[" so the bracket stands just before the input area
    int row;
    int label_column;
    int input_column;  // first input position
    int length;        // input positions; "]" stands at input_column + length
    FieldCheck check = nullptr;
    // Runs after check (when both are given) with the screen and the form at hand.
    ContextCheck context_check = nullptr;
};

// How labels are drawn. A bracket label is followed by the input area, cleared to the end of
// the row, and "]". An outline label is a template holding the whole field (label words,
// brackets, blanks and placeholder letters such as MM/DD/YY), written with attribute 7; a
// field that continues the outline of the field before it has an empty label.
enum class LabelStyle { bracket, outline };

struct FormTable {
    std::span<const Field> fields;
    LabelStyle labels = LabelStyle::bracket;
};

// The form buffer: one slot of width characters per field. Forms whose Part keeps a single
// exit-key byte for the whole form (the recipe form) give ExitKeys::shared.
enum class ExitKeys { per_slot, shared };

class FormBuffer {
  public:
    FormBuffer(std::size_t slots, std::size_t width, ExitKeys exit_keys = ExitKeys::per_slot);

    std::size_t slots() const { return used_.size(); }
    std::size_t width() const { return width_; }

    FieldSlot slot(std::size_t i);
    // The slot's first n characters (n at most the width).
    std::string_view text(std::size_t i, std::size_t n) const;
    std::string_view text(std::size_t i) const { return text(i, width_); }
    std::uint8_t exit_key(std::size_t i) const { return exit_keys_[key_index(i)]; }
    std::uint16_t used(std::size_t i) const { return used_[i]; }

    // Copies text into the slot (cut to the width, blank-filled) and sets its used length.
    void set_text(std::size_t i, std::string_view text);
    void set_used(std::size_t i, std::uint16_t used) { used_[i] = used; }
    // Blanks, exit key blank and used length 0 in every slot.
    void blank();

  private:
    std::size_t key_index(std::size_t i) const { return exit_keys_.size() == 1 ? 0 : i; }

    std::size_t width_;
    std::vector<char> text_;
    std::vector<std::uint8_t> exit_keys_;
    std::vector<std::uint16_t> used_;
};

// Draws the labels and the empty input areas of every field (the cursor is hidden meanwhile),
// then the main bar: its row cleared and its keywords with attribute 7.
void draw_form(Console& console, const FormTable& form, const Bar& bar);
// Empties every input area on the screen and every slot of the buffer. The program resets its
// record buffer as well.
void blank_form(Console& console, const FormTable& form, FormBuffer& buffer);
// Writes the first length characters of each slot at its field's input column, after the
// program has converted a record into the buffer.
void show_record(Console& console, const FormTable& form, const FormBuffer& buffer);

struct EditOptions {
    // Cursor position to start at; characters before it are already in the slot and on screen
    // (the recipe form starts a preparation line after the word carried from the line before).
    int start = 0;
    // Called when a character typed in overwrite mode has filled the field's last position,
    // just before the editor ends; the recipe form moves a preparation line's last word on
    // to the next line here.
    std::function<void(Console&, const Field&, FieldSlot&)> on_filled;
};

// The field editor. The caller has put the cursor at the field's input column (or at the
// start position) and the slot's text is on screen. Returns when the field is left; the
// slot's exit key then tells how and its used length is up to date.
void edit_field(Console& console, const Field& field, FieldSlot slot,
                const EditOptions& options = {});

// Clears row 24 from column 50 and runs the field's checks. A rejected text keeps its
// characters, gets exit key 255, and its message is shown at (24,50) in reverse with a beep.
// True when the field passes (fields without a check always pass). buffer is the form the
// field belongs to, for checks that look at other fields.
bool check_field(Console& console, const Field& field, FieldSlot slot,
                 const FormBuffer* buffer = nullptr);

// The checks every program shares, and their messages.
inline constexpr std::string_view date_message = "Enter date - mm/dd/yy";
inline constexpr std::string_view dollar_message = "Enter a dollar value";
// Every used character a digit; an empty text passes.
bool numeric_text(std::string_view used);
// A date typed as m/d/yy, mm-dd-yy and so on: rewritten as "MM/DD/YY" with used length 8.
// An empty text passes. False (and the text untouched) when rejected.
bool check_date_text(FieldSlot& slot);
// A dollar amount: "$" and "," are dropped, at most one point, then 0 or 2 decimals. An
// empty text passes. False (and the text untouched) when rejected.
bool check_dollar_text(FieldSlot& slot);
std::string_view date_check(FieldSlot& slot);
std::string_view dollar_check(FieldSlot& slot);

// The two ways of moving between fields: entry rules for a new record, change rules for an
// existing one (where the key field is not editable).
enum class FieldRules { entry, change };

// The field to edit after field current was left with exit_key, among the editable fields
// first..last, or -1 when the form is left (Esc, or moving before first or past last).
int next_field(FieldRules rules, int exit_key, int current, int first, int last);

// The form loop: from field start, put the cursor at the field, edit it, check it and choose
// the next field, until the form is left. first..last are the editable fields.
void edit_form(Console& console, const FormTable& form, FormBuffer& buffer, int start,
               FieldRules rules, int first, int last);

}  // namespace md
