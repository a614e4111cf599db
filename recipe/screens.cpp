/*
 * Adapts the recipe form to the shared update and review flows. update_form wraps the form's
 * operations in callbacks that share its buffer and record, and RecipeReview offers the same form
 * for viewing, borrowing the name query from update_form. The callbacks refer to the form, so it
 * must outlive the structures that hold them.
 */
#include "recipe/screens.h"

namespace md::recipe {

std::optional<std::string> name_key(const FormBuffer& buffer) {
    const std::string_view name = buffer.text(0, name_size);
    if (name.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    // Trailing blanks stay in the key, because names are compared over all 35 bytes.
    return std::string(name);
}

UpdateForm update_form(RecipeForm& form, std::function<void()> draw_title) {
    UpdateForm u;
    u.form = form.table();
    u.buffer = &form.buffer();
    u.key_field = 0;
    u.add_start_field = 0;
    // Editing for a change starts after field 0, the name that serves as the key.
    u.change_start_field = 1;
    u.record = form.record();
    u.reset_record = [&form] { reset_record(form.layout(), form.record()); };
    u.form_to_record = [&form] { form.store_recipe(); };
    // show_recipe copies the record into the form itself.
    u.record_to_form = [] {};
    u.add_key = [&form] { return name_key(form.buffer()); };
    u.form_query = [&form]() -> std::optional<Query> {
        auto key = name_key(form.buffer());
        // A blank name gives no query at all rather than a search for blanks.
        if (!key) return std::nullopt;
        return Query{.kind = Query::Kind::key, .key = std::move(*key)};
    };
    u.draw_title = std::move(draw_title);
    u.draw_form = [&form](const Bar& bar) {
        form.draw_screen();
        draw_bar(form.console(), bar);
    };
    u.blank_form = [&form] { form.blank(); };
    u.show_record = [&form] { form.show_recipe(); };
    u.edit_form = [&form](int start, FieldRules rules) {
        form.edit(start, rules == FieldRules::change);
    };
    u.delete_bar_key = [&form](int key) { return form.page_key(key); };
    return u;
}

void RecipeReview::draw_form(Console& console, const Bar& bar) {
    form_.draw_screen();
    draw_bar(console, bar);
}

ViewForm RecipeReview::view_form() {
    // Only form_query is taken from the temporary UpdateForm, so its empty title callback is never
    // called. That query refers to form_, not to the temporary, and stays usable.
    return ViewForm{.form = form_.table(),
                    .buffer = &form_.buffer(),
                    .key_field = 0,
                    .reset_record = {},
                    .form_query = update_form(form_, {}).form_query,
                    .blank_form = [this] { form_.blank(); }};
}

void RecipeReview::show_record(Console&) {
    form_.show_recipe();
}

// Waits under the shown recipe: Enter returns true, Esc false, and the loop goes on for other
// keys.
bool RecipeReview::look(Console& console) {
    for (;;) {
        const int k = console.read_key();
        if (k == key::enter) return true;
        if (k == key::esc) return false;
        // Every other key is ignored, PgUp and PgDn page the window.
        form_.page_key(k);
    }
}

}  // namespace md::recipe
