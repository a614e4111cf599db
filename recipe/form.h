// The recipe form: the recipe screen below the title box, its fields on two tracks (the
// header and the left parts of the lines, then the preparation texts down the right), the
// 12-line window over the 24 ingredient lines, and the preparation text that flows on from
// a full line into the next. Everything it knows of the record comes from the program's
// recipe layout.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "recipe/layout.h"
#include "ui/bar.h"
#include "ui/console.h"
#include "ui/form.h"

namespace md::recipe {

// The value next_move gives when the form is left.
inline constexpr int leave_form = -1;

// The field to edit after field was left with exit_key (255 after a rejected value), or
// leave_form: Esc; moving before the first field or past the last; and, when changing, the
// name field, which cannot be changed.
int next_move(const RecipeLayout& l, int field, int exit_key, bool changing);

// The first line the window shows while field is edited: lines 1-12 up to line 12, else the
// 12 lines that end with the field's line (all of whose fields have the last window row).
int window_for(const RecipeLayout& l, int field);

// Form buffer slots are as wide as the widest field; the form keeps one exit key.
inline constexpr std::size_t slot_width = 36;

class RecipeForm {
  public:
    RecipeForm(Console& console, const RecipeLayout& layout, std::span<std::uint8_t> record);

    Console& console() { return console_; }
    const RecipeLayout& layout() const { return layout_; }
    FormTable table() const { return FormTable{fields_}; }
    FormBuffer& buffer() { return buffer_; }
    const FormBuffer& buffer() const { return buffer_; }
    std::span<std::uint8_t> record() { return record_; }
    int window() const { return window_; }

    // The recipe screen from row 6 to row 23 with empty fields: border lines, the header
    // texts and brackets, the line fields' names and the divider.
    void draw_screen();
    // The empty recipe screen, and the form buffer and the record blanked.
    void blank();
    // The record into the form buffer; the header fields and lines 1-12 shown.
    void show_recipe();
    // The form buffer back into the record, field by field.
    void store_recipe();
    // 12 lines from first_line on the window rows.
    void show_window(int first_line);
    // PgUp shows lines 1-12 and PgDn lines 13-24; false for every other key.
    bool page_key(int key);

    // The field loop from start: each field edited, checked where the layout says, and the
    // next one chosen by the move table, until the form is left.
    void edit(int start, bool changing);

  private:
    // A field's text from the form buffer at its input column of the given row.
    void show_field(int field, int row);
    void wrap(const Field& field, FieldSlot& slot, int current);

    Console& console_;
    const RecipeLayout& layout_;
    std::span<std::uint8_t> record_;
    std::vector<Field> fields_;
    FormBuffer buffer_;
    int window_ = 1;
    int carry_ = 0;  // characters moved on to the next preparation line by the wrap
};

}  // namespace md::recipe
