#include "ui/form.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace md {

namespace {

constexpr std::string_view insert_indicator = "Ins";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// What a key does in the field editor.
enum class EditKey { leave, ignore, right, left, insert, backspace, erase, character };

EditKey classify(int k) {
    switch (k) {
        case key::enter:
        case key::down:
        case key::up:
        case key::esc:
        case key::pgup:
        case key::pgdn:
        case key::home:
        case key::end:
        case key::shift_tab:
        case key::tab:
            return EditKey::leave;
        case key::right:
            return EditKey::right;
        case key::left:
            return EditKey::left;
        case key::ins:
            return EditKey::insert;
        case key::backspace:
            return EditKey::backspace;
        case key::del:
            return EditKey::erase;
        default:
            break;
    }
    // Printable characters only. Ctrl-L and Ctrl-N are ignored like the other control codes,
    // so no control byte ever reaches a record or the terminal.
    if (k >= 32 && k <= 126) return EditKey::character;
    return EditKey::ignore;
}

void clear_indicator(Console& console) {
    console.move(24, 50);
    console.clear_to_eol();
}

}  // namespace

std::uint16_t used_length(std::string_view text) {
    std::size_t n = text.find_last_not_of(' ');
    return static_cast<std::uint16_t>(n == std::string_view::npos ? 0 : n + 1);
}

FormBuffer::FormBuffer(std::size_t slots, std::size_t width, ExitKeys exit_keys)
    : width_(width),
      text_(slots * width, ' '),
      exit_keys_(exit_keys == ExitKeys::shared ? 1 : slots, exit_filled),
      used_(slots, 0) {}

FieldSlot FormBuffer::slot(std::size_t i) {
    return FieldSlot{std::span<char>(text_.data() + i * width_, width_), exit_keys_[key_index(i)],
                     used_[i]};
}

std::string_view FormBuffer::text(std::size_t i, std::size_t n) const {
    return {text_.data() + i * width_, std::min(n, width_)};
}

void FormBuffer::set_text(std::size_t i, std::string_view text) {
    FieldSlot s = slot(i);
    std::size_t n = std::min(text.size(), width_);
    std::fill(s.text.begin(), s.text.end(), ' ');
    std::copy_n(text.begin(), n, s.text.begin());
    s.used = used_length(s.chars(n));
}

void FormBuffer::blank() {
    std::fill(text_.begin(), text_.end(), ' ');
    std::fill(exit_keys_.begin(), exit_keys_.end(), exit_filled);
    std::fill(used_.begin(), used_.end(), 0);
}

namespace {

// Clears a bracket field's input area to the end of the row and closes it with "]".
void draw_input_area(Console& console, const Field& f) {
    console.move(f.row, f.input_column);
    console.clear_to_eol();
    console.write_at(f.row, f.input_column + f.length, "]");
}

void draw_outlines(Console& console, const FormTable& form) {
    for (const Field& f : form.fields)
        if (!f.label.empty()) console.write_at(f.row, f.label_column, f.label, attr_normal);
}

}  // namespace

void draw_form(Console& console, const FormTable& form, const Bar& bar) {
    console.hide_cursor();
    if (form.labels == LabelStyle::outline) {
        draw_outlines(console, form);
    } else {
        for (const Field& f : form.fields) {
            console.write_at(f.row, f.label_column, f.label);
            draw_input_area(console, f);
        }
    }
    draw_bar(console, bar);
    console.show_cursor();
}

void blank_form(Console& console, const FormTable& form, FormBuffer& buffer) {
    if (form.labels == LabelStyle::outline) {
        console.hide_cursor();
        draw_outlines(console, form);
        console.show_cursor();
    } else {
        for (const Field& f : form.fields)
            draw_input_area(console, f);
    }
    buffer.blank();
}

void show_record(Console& console, const FormTable& form, const FormBuffer& buffer) {
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        const Field& f = form.fields[i];
        console.move(f.row, f.input_column);
        // Character by character, so that a stray NUL in a damaged record cannot cut the
        // field short and leave older text standing in it.
        for (char c : buffer.text(i, static_cast<std::size_t>(f.length)))
            console.put(static_cast<std::uint8_t>(c));
    }
}

void edit_field(Console& console, const Field& field, FieldSlot slot, const EditOptions& options) {
    const int length = std::min(field.length, static_cast<int>(slot.text.size()));
    auto cursor_to = [&](int p) { console.move(field.row, field.input_column + p); };
    auto redraw = [&](int p) {
        cursor_to(p);
        console.put(static_cast<std::uint8_t>(slot.text[static_cast<std::size_t>(p)]));
    };
    auto ch = [&](int p) -> char& { return slot.text[static_cast<std::size_t>(p)]; };
    // Del at p: everything after p moves one position left and the last position is blanked.
    auto erase_at = [&](int p) {
        for (int i = p; i + 1 < length; ++i) {
            ch(i) = ch(i + 1);
            redraw(i);
        }
        ch(length - 1) = ' ';
        redraw(length - 1);
        cursor_to(p);
    };

    slot.exit_key = exit_filled;
    bool insert = false;
    int p = std::clamp(options.start, 0, length);
    // A printable character typed at p, in overwrite or insert mode.
    auto type = [&](int k) {
        if (!insert) {
            ch(p) = static_cast<char>(k);
            console.put(static_cast<std::uint8_t>(k));
            ++p;
            if (p == length && options.on_filled) options.on_filled(console, field, slot);
        } else {
            // The character in the last position is pushed out of the field.
            for (int i = length - 1; i > p; --i) {
                ch(i) = ch(i - 1);
                redraw(i);
            }
            ch(p) = static_cast<char>(k);
            redraw(p);
            cursor_to(++p);
        }
    };
    cursor_to(p);
    while (p < length) {
        const int k = console.read_field_key();
        if (k == key::paste) {
            // Pasted text is typed into this field only; what does not fit is dropped, so
            // none of it reaches the next field or a bar.
            const std::string text = console.take_paste();
            std::size_t typed = 0;
            for (; typed < text.size() && p < length; ++typed)
                if (classify(static_cast<unsigned char>(text[typed])) == EditKey::character)
                    type(static_cast<unsigned char>(text[typed]));
            if (typed < text.size()) console.beep();
            continue;
        }
        bool left_field = false;
        switch (classify(k)) {
            case EditKey::leave:
                slot.exit_key = static_cast<std::uint8_t>(k);
                left_field = true;
                break;
            case EditKey::ignore:
                break;
            case EditKey::right:
                cursor_to(++p);
                break;
            case EditKey::left:
                if (p == 0) {
                    slot.exit_key = key::left;
                    left_field = true;
                } else {
                    cursor_to(--p);
                }
                break;
            case EditKey::insert:
                insert = !insert;
                clear_indicator(console);
                if (insert) console.write(insert_indicator, attr_reverse);
                cursor_to(p);
                break;
            case EditKey::backspace:
                if (p > 0) {
                    cursor_to(--p);
                    erase_at(p);
                }
                break;
            case EditKey::erase:
                erase_at(p);
                break;
            case EditKey::character:
                type(k);
                break;
        }
        if (left_field) break;
    }
    slot.used = used_length(slot.chars(static_cast<std::size_t>(length)));
    // Every edit starts in overwrite mode, so the indicator goes with the field.
    if (insert) clear_indicator(console);
}

bool check_field(Console& console, const Field& field, FieldSlot slot, const FormBuffer* buffer) {
    console.move(24, 50);
    console.clear_to_eol();
    std::string_view message;
    if (field.check != nullptr) message = field.check(slot);
    if (message.empty() && field.context_check != nullptr) {
        CheckContext context{console, field, slot, buffer};
        message = field.context_check(context);
        // The check may have written elsewhere; the message goes at (24,50) all the same.
        console.move(24, 50);
    }
    if (message.empty()) return true;
    slot.exit_key = exit_rejected;
    // At (24,50), or further left for a message that would run past the last column.
    console.short_message(message);
    console.beep();
    return false;
}

bool numeric_text(std::string_view used) {
    return std::all_of(used.begin(), used.end(), is_digit);
}

bool check_date_text(FieldSlot& slot) {
    if (slot.used == 0) return true;
    if (slot.text.size() < 8) return false;
    // Month, day and year, each "0" and an empty second position until typed.
    char parts[3][2] = {{'0', '\0'}, {'0', '\0'}, {'0', '\0'}};
    int separators = 0;
    int j = 0;
    for (char c : slot.used_text()) {
        if (c == '/' || c == '-') {
            ++separators;
            if (separators > 2) return false;
            // A part typed with one digit gets its leading zero.
            if (j == 1) {
                char* part = parts[separators - 1];
                part[1] = part[0];
                part[0] = '0';
            }
            j = 0;
        } else if (j < 2) {
            parts[separators][j++] = c;
        }
    }
    auto two_digits = [](const char* p) { return is_digit(p[0]) && is_digit(p[1]); };
    auto between = [](const char* p, std::string_view low, std::string_view high) {
        std::string_view v(p, 2);
        return v >= low && v <= high;
    };
    const char* month = parts[0];
    const char* day = parts[1];
    const char* year = parts[2];
    if (separators < 2 || !two_digits(month) || !between(month, "01", "12") || !two_digits(day) ||
        !between(day, "01", "31") || !two_digits(year))
        return false;
    const char date[8] = {month[0], month[1], '/', day[0], day[1], '/', year[0], year[1]};
    std::copy_n(date, 8, slot.text.begin());
    slot.used = 8;
    return true;
}

bool check_dollar_text(FieldSlot& slot) {
    if (slot.used == 0) return true;
    int points = 0;
    int decimals = 0;
    for (char c : slot.used_text()) {
        if (c == '$' || c == ',') continue;
        if (c == '.') {
            if (++points > 1) return false;
            continue;
        }
        if (!is_digit(c)) return false;
        if (points > 0) ++decimals;
    }
    if (decimals != 0 && decimals != 2) return false;
    // Drop "$" and ","; what follows moves left and the vacated positions become blanks.
    const std::size_t used = slot.used;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used; ++i) {
        char c = slot.text[i];
        if (c != '$' && c != ',') slot.text[kept++] = c;
    }
    std::size_t removed = used - kept;
    std::copy(slot.text.begin() + static_cast<std::ptrdiff_t>(used), slot.text.end(),
              slot.text.begin() + static_cast<std::ptrdiff_t>(kept));
    std::fill(slot.text.end() - static_cast<std::ptrdiff_t>(removed), slot.text.end(), ' ');
    slot.used = static_cast<std::uint16_t>(kept);
    return true;
}

std::string_view date_check(FieldSlot& slot) {
    return check_date_text(slot) ? std::string_view{} : date_message;
}

std::string_view dollar_check(FieldSlot& slot) {
    return check_dollar_text(slot) ? std::string_view{} : dollar_message;
}

int next_field(FieldRules rules, int exit_key, int current, int first, int last) {
    int next;
    if (exit_key == exit_rejected) {
        next = current;
    } else if (exit_key == key::esc) {
        return -1;
    } else if (exit_key == key::up) {
        next = current - 1;
    } else if (rules == FieldRules::change) {
        next = current + 1;
    } else if (exit_key == key::shift_tab) {
        next = current - 1;
    } else if (exit_key == key::pgup || exit_key == key::home) {
        next = first;
    } else if (exit_key == key::pgdn || exit_key == key::end) {
        next = last;
    } else if (exit_key == key::left) {
        next = current;
    } else {
        next = current + 1;
    }
    return next < first || next > last ? -1 : next;
}

void edit_form(Console& console, const FormTable& form, FormBuffer& buffer, int start,
               FieldRules rules, int first, int last) {
    for (int f = start; f >= 0;) {
        const Field& field = form.fields[static_cast<std::size_t>(f)];
        FieldSlot slot = buffer.slot(static_cast<std::size_t>(f));
        console.move(field.row, field.input_column);
        edit_field(console, field, slot);
        check_field(console, field, slot, &buffer);
        f = next_field(rules, slot.exit_key, f, first, last);
    }
}

}  // namespace md
