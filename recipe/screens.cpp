#include "recipe/screens.h"

#include "flows/view_loop.h"

namespace md::recipe {

std::optional<std::string> name_key(const FormBuffer& buffer) {
    const std::string_view name = buffer.text(0, name_size);
    if (name.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    return std::string(name);
}

UpdateForm update_form(RecipeForm& form, std::function<void()> draw_title) {
    UpdateForm u;
    u.form = form.table();
    u.buffer = &form.buffer();
    u.key_field = 0;
    u.add_start_field = 0;
    u.change_start_field = 1;
    u.record = form.record();
    u.reset_record = [&form] { reset_record(form.layout(), form.record()); };
    u.form_to_record = [&form] { form.store_recipe(); };
    // show_recipe copies the record into the form itself.
    u.record_to_form = [] {};
    u.add_key = [&form] { return name_key(form.buffer()); };
    u.form_query = [&form]() -> std::optional<Query> {
        auto key = name_key(form.buffer());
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

namespace {

constexpr int view_entry = 1;
constexpr int return_entry = 2;

struct Review {
    Console& c;
    StateRecord& s;
    IndexedStore& store;
    RecipeForm& form;
    const ReviewTables& t;

    void fail(Message message) {
        unhighlight_entry(c, t.bar, s.selection);
        s.selection = return_entry;
        bar_error(c, t.bar, s.selection, t.messages[static_cast<std::size_t>(message)]);
    }

    // Shows the fetched recipe until Enter (true) or Esc (false, the review ends).
    bool show() {
        form.show_recipe();
        c.move(24, 0);
        c.clear_to_eol();
        c.write(t.continue_text, attr_reverse);
        for (;;) {
            const int k = c.read_key();
            if (k == key::enter) return true;
            if (k == key::esc) return false;
            form.page_key(k);
        }
    }

    // One name (or ALL) asked for and shown. False when the review ends.
    bool prompt() {
        const ViewForm view{.form = form.table(),
                            .buffer = &form.buffer(),
                            .key_field = 0,
                            .reset_record = {},
                            .form_query = update_form(form, {}).form_query,
                            .blank_form = [this] { form.blank(); }};
        const ViewPrompt ask{.prompt = t.prompt,
                             .not_found = t.not_found,
                             .clear_message = false,
                             .check_key = false};
        ViewSearch search = ask_for_matches(c, store, view, ask, form.record());
        if (search.answer == ViewAnswer::failed) {
            fail(search.failure);
            return false;
        }
        switch (walk_matches(search, form.record(), [this](const Match&) { return show(); })) {
            case WalkEnd::failed:
                fail(search.failure);
                return false;
            case WalkEnd::stopped:
                s.selection = return_entry;
                return false;
            case WalkEnd::end:
                break;
        }
        // After one recipe the prompt comes back; after ALL, or a blank name, the bar.
        if (search.answer == ViewAnswer::found && !search.all) return true;
        s.bar_key = 0;
        return true;
    }

    void run() {
        s.selection = view_entry;
        t.draw_title(c);
        for (;;) {
            form.draw_screen();
            draw_bar(c, t.bar);
            // The search runs over the index as long as it is now.
            if (store.index().measure_index().failed()) {
                s.selection = return_entry;
                bar_error(c, t.bar, s.selection, t.messages[msg_access]);
                return;
            }
            s.bar_key = static_cast<std::uint8_t>(run_bar(c, t.bar, s.selection));
            if (s.selection == return_entry) return;
            do {
                if (!prompt()) return;
            } while (s.bar_key == key::enter);
        }
    }
};

}  // namespace

void review_recipes(Console& console, StateRecord& state, IndexedStore& store, RecipeForm& form,
                    const ReviewTables& tables) {
    Review{console, state, store, form, tables}.run();
}

}  // namespace md::recipe
