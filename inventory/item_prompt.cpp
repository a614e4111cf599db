/*
 * Asks for an item number on a blank form and repeats until the typed text gives an answer: empty,
 * ALL, a number in the index, or a failed search.
 */
#include "inventory/item_prompt.h"

#include "common/bytes.h"
#include "inventory/record.h"

namespace md::inventory {

namespace {
constexpr std::string_view not_found_text = "Item number not found-reenter";
}  // namespace

// The md:: is needed because inside this namespace the plain name finds this function and hides
// the outer one.
bool means_all(const FormBuffer& buffer) {
    return md::means_all(buffer.text(field_item_number, 3));
}

ItemAnswer ask_item_number(Program& p, RecordIndex& index, std::string_view prompt,
                           bool clear_message, IndexEntry& entry) {
    Console& c = p.console;
    const Field& key_field = form_fields[field_item_number];
    blank_form(c, form, p.form_buffer);
    reset_record(p.record);
    c.move(24, 0);
    c.clear_to_eol();
    c.write_at(24, 0, prompt, attr_reverse);
    for (;;) {
        c.move(key_field.row, key_field.input_column);
        edit_field(c, key_field, p.form_buffer.slot(field_item_number));
        if (p.form_buffer.used(field_item_number) == 0) return ItemAnswer::none;
        if (clear_message) {
            c.move(24, 50);
            c.clear_to_eol();
        }
        // ALL is tested before check_field, because the item number check accepts only numeric
        // text and would refuse it.
        if (means_all(p.form_buffer)) return ItemAnswer::all;
        if (!check_field(c, key_field, p.form_buffer.slot(field_item_number))) continue;

        std::uint8_t key[4];
        if (!form_key(p.form_buffer, key)) return ItemAnswer::none;
        Lookup found = index.search_index(key, entry);
        if (found == Lookup::found) return ItemAnswer::found;
        if (found == Lookup::failed) return ItemAnswer::failed;
        // The loop goes round without blanking the form again; only the cursor returns to row 9,
        // column 18.
        c.short_message(not_found_text);
        c.beep();
    }
}

}  // namespace md::inventory
