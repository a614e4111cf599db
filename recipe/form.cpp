/*
 * Draws the recipe screen and runs the editing of its fields. Text moves from the record into the
 * form buffer with show_recipe, is edited there, and goes back only when store_recipe is called.
 * The loop in edit asks next_move where each exit key leads and window_for which lines must be
 * visible, and scrolls before it touches the next field. Two members link the steps: window_ is
 * the first line now shown, and carry_ is the length of a word that wrap has just moved to the
 * next preparation line.
 */
#include "recipe/form.h"

#include <algorithm>
#include <string>

#include "ui/title_box.h"

namespace md::recipe {

namespace {

// Down on any of the four fields that start the last line goes back up to the first
// preparation line.
constexpr int down_wrap_fields = 4;

// Junctions of the double lines (code page 437).
constexpr std::uint8_t box_left_junction = 204;
constexpr std::uint8_t box_right_junction = 185;
constexpr std::uint8_t box_top_junction = 203;
constexpr std::uint8_t box_bottom_junction = 202;

constexpr int screen_top = 6;
constexpr int screen_bottom = 23;
constexpr int divider_column = 40;
constexpr int right_side = 79;

}  // namespace

// Each key only proposes a field number; the range test at the end turns a number outside the form
// into leave_form, so the steps themselves need no bounds checks.
int next_move(const RecipeLayout& l, int field, int exit_key, bool changing) {
    const int count = field_count(l);
    const int first_preparation = line_field(l, 1, preparation_place(l));
    const int first_quantity = line_field(l, 1, 0);
    const int last_quantity = line_field(l, line_count, 0);
    const FieldDescriptor d = descriptor(l, field);
    int next;
    switch (exit_key) {
        case exit_rejected:
        case key::left:
            next = field;
            break;
        case key::esc:
            return leave_form;
        case key::home:
            // Field 0 is the name, which is closed to editing while changing, so Home then goes to
            // field 1.
            next = changing ? 1 : 0;
            break;
        case key::end:
            next = first_preparation;
            break;
        case key::pgup:
            next = first_quantity;
            break;
        case key::pgdn:
            next = last_quantity;
            break;
        case key::shift_tab:
            next = field - d.previous;
            break;
        case key::up:
            if (field == first_preparation) return leave_form;
            next = field - fields_per_line(l);
            break;
        case key::down:
            if (field >= last_quantity && field < last_quantity + down_wrap_fields)
                next = first_preparation;
            else if (field < header_fields(l))
                next = first_quantity;
            else
                next = field + fields_per_line(l);
            break;
        default:  // Enter, Tab, Right past the end, the last position filled
            next = field + d.next;
            break;
    }
    // When changing, a step back onto field 0 leaves the form just as a step off either end does.
    if (next < 0 || next >= count || (changing && next == 0)) return leave_form;
    return next;
}

int window_for(const RecipeLayout& l, int field) {
    const int line = line_of(l, field);
    return line <= window_lines ? 1 : line - window_lines + 1;
}

// The layout and the record are referred to, not copied, and must outlive the form. fields_ has to
// stay declared before buffer_, whose slot count is taken from its size.
RecipeForm::RecipeForm(Console& console, const RecipeLayout& layout, std::span<std::uint8_t> record)
    : console_(console),
      layout_(layout),
      record_(record),
      fields_(static_cast<std::size_t>(field_count(layout))),
      buffer_(fields_.size(), slot_width, ExitKeys::shared) {
    fill_form_fields(layout, fields_);
}

void RecipeForm::draw_screen() {
    Console& c = console_;
    // 78 characters fill columns 1 to 78, between the end pieces at columns 0 and 79.
    const std::string rule(right_side - 1, static_cast<char>(box_horizontal));
    auto rule_row = [&](int row, std::uint8_t left, std::uint8_t right, std::uint8_t junction) {
        c.move(row, 0);
        c.clear_to_eol();
        c.put(left);
        c.write(rule);
        c.put(right);
        if (junction != 0) {
            c.move(row, divider_column);
            c.put(junction);
        }
    };
    // A row between the rules: its text, then the side lines (and the divider) over it.
    auto row_with_sides = [&](int row, int column, std::string_view text, bool divider) {
        c.move(row, 0);
        c.clear_to_eol();
        if (!text.empty()) c.write_at(row, column, text);
        // Without a divider the middle entry is column 0 again, which merely redraws the left
        // side.
        for (int at : {0, divider ? divider_column : 0, right_side}) {
            c.move(row, at);
            c.put(box_vertical);
        }
    };
    c.hide_cursor();
    rule_row(screen_top, box_top_left, box_top_right, 0);
    row_with_sides(screen_top + 1, 14, layout_.screen.heading, false);
    row_with_sides(header_row, 1, layout_.screen.brackets, false);
    rule_row(header_row + 1, box_left_junction, box_right_junction, box_top_junction);
    row_with_sides(header_row + 2, 1, layout_.screen.columns, true);
    for (int row = window_top_row; row < screen_bottom; ++row)
        row_with_sides(row, 0, {}, true);
    rule_row(screen_bottom, box_bottom_left, box_bottom_right, box_bottom_junction);
    c.show_cursor();
    window_ = 1;
}

void RecipeForm::blank() {
    draw_screen();
    buffer_.blank();
    // A word still waiting to be carried must not show up in the new recipe.
    carry_ = 0;
    reset_record(layout_, record_);
}

// The row is passed in because a line's row on the screen depends on the window, while the column
// belongs to the field.
void RecipeForm::show_field(int f, int row) {
    const Field& field = fields_[static_cast<std::size_t>(f)];
    console_.move(row, field.input_column);
    // Character by character, so that a stray NUL in a damaged record cannot cut it short.
    for (char ch :
         buffer_.text(static_cast<std::size_t>(f), static_cast<std::size_t>(field.length)))
        console_.put(static_cast<std::uint8_t>(ch));
}

void RecipeForm::show_window(int first_line) {
    // With 24 lines and 12 shown, the first line stays within 1 to 13, so no line outside the form
    // is read.
    first_line = std::clamp(first_line, 1, line_count - window_lines + 1);
    const bool visible = console_.screen().cursor_visible();
    console_.hide_cursor();
    for (int r = 0; r < window_lines; ++r) {
        const int line = first_line + r;
        for (int place = 0; place < fields_per_line(layout_); ++place) {
            const int f = line_field(layout_, line, place);
            show_field(f, window_top_row + r);
        }
    }
    if (visible) console_.show_cursor();
    window_ = first_line;
}

void RecipeForm::show_recipe() {
    for (int f = 0; f < field_count(layout_); ++f)
        buffer_.set_text(static_cast<std::size_t>(f), get_text(record_, record_field(layout_, f)));
    carry_ = 0;
    console_.hide_cursor();
    for (int f = 0; f < header_fields(layout_); ++f)
        show_field(f, header_row);
    // The cursor is hidden at this point and show_window leaves it as it found it, so it has to be
    // shown again afterwards.
    show_window(1);
    console_.show_cursor();
}

void RecipeForm::store_recipe() {
    for (int f = 0; f < field_count(layout_); ++f) {
        const TextField to = record_field(layout_, f);
        put_text(record_, to, buffer_.text(static_cast<std::size_t>(f), to.width));
    }
}

bool RecipeForm::page_key(int key) {
    if (key == key::pgup) {
        show_window(1);
        return true;
    }
    if (key == key::pgdn) {
        show_window(line_count - window_lines + 1);
        return true;
    }
    return false;
}

// Runs when a preparation field is full. With a length of 10 and "finely cho", the last blank is
// at 6, so from is 7 and the 3 characters "cho" move to the next line. A single word without
// blanks moves whole.
void RecipeForm::wrap(const Field& field, FieldSlot& slot, int current) {
    const auto length = static_cast<std::size_t>(field.length);
    // A blank in the last position means that the last word is complete, so nothing is carried.
    if (slot.text[length - 1] == ' ') return;
    // The trailing word: what follows the last blank, or the whole field.
    const std::size_t blank = slot.chars(length).find_last_of(' ');
    const std::size_t from = blank == std::string_view::npos ? 0 : blank + 1;
    const std::size_t moved = length - from;
    // The same place one line further down. The last line has no such slot, which is why edit does
    // not install the wrap there.
    FieldSlot next = buffer_.slot(static_cast<std::size_t>(current + fields_per_line(layout_)));
    std::copy_n(slot.text.begin() + static_cast<std::ptrdiff_t>(from), moved, next.text.begin());
    next.used = used_length(next.chars(next.text.size()));
    std::fill_n(slot.text.begin() + static_cast<std::ptrdiff_t>(from), moved, ' ');
    // The moved word is wiped from the screen as well as from the slot; edit writes it again at
    // its new place.
    console_.write_at(field.row, field.input_column + static_cast<int>(from),
                      std::string(moved, ' '));
    carry_ = static_cast<int>(moved);
}

void RecipeForm::edit(int start, bool changing) {
    // A field's row is fixed in the table and is right only while the window matches window_for,
    // so the window is moved before the cursor is placed.
    if (window_for(layout_, start) != window_) show_window(window_for(layout_, start));
    const int last_line_preparation = line_field(layout_, line_count, preparation_place(layout_));
    for (int f = start;;) {
        const Field& field = fields_[static_cast<std::size_t>(f)];
        FieldSlot slot = buffer_.slot(static_cast<std::size_t>(f));
        EditOptions options;
        console_.move(field.row, field.input_column);
        if (carry_ > 0) {
            // The word carried from the line before stands at the start; typing goes on after it.
            for (char ch : slot.chars(static_cast<std::size_t>(carry_)))
                console_.put(static_cast<std::uint8_t>(ch));
            // Typing starts behind the carried word, and carry_ is cleared at once so that only
            // this one visit to a field uses it.
            options.start = carry_;
            carry_ = 0;
        }
        if (place_in_line(layout_, f) == preparation_place(layout_) && f != last_line_preparation)
            options.on_filled = [this, f](Console&, const Field& fd, FieldSlot& s) {
                wrap(fd, s, f);
            };
        edit_field(console_, field, slot, options);
        // The check comes before next_move because a rejected value has to be seen in the slot's
        // exit key, which then keeps the user on this field.
        if (field.check != nullptr) check_field(console_, field, slot, &buffer_);
        const int next = next_move(layout_, f, slot.exit_key, changing);
        if (next == leave_form) return;
        if (window_for(layout_, next) != window_) show_window(window_for(layout_, next));
        f = next;
    }
}

}  // namespace md::recipe
