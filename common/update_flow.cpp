#include "common/update_flow.h"

#include <cstring>

#include "common/exit_actions.h"
#include "common/title_box.h"

namespace md {

namespace {

// Entries of the update bar and of the sub-bars that the flow acts on.
enum UpdateChoice : std::uint16_t {
    // The values are entry positions on the update bar. The sub-bars use the same selection field,
    // so 0 means choose_add on one bar and sub_confirm on another; run() has to put the update
    // bar's value back after each operation.
    choose_add = 0,
    choose_change = 1,
    choose_delete = 2,
    choose_return = 3
};
enum SubChoice : std::uint16_t { sub_confirm = 0, sub_edit = 1, sub_return = 2 };
enum DeleteChoice : std::uint16_t { delete_confirm = 0, delete_cancel = 1 };

using KeyBytes = std::array<std::uint8_t, max_entry_size>;

class Flow {
  public:
    Flow(Console& console, StateRecord& state, RecordIndex& index, const UpdateTables& tables,
         const UpdateForm& form)
        : c_(console), s_(state), index_(index), t_(tables), f_(form) {}

    void run();

  private:
    std::string_view message(Message m) const { return t_.messages[static_cast<std::size_t>(m)]; }
    int last_field() const { return static_cast<int>(f_.form.fields.size()) - 1; }

    void draw_form();
    void blank_form();
    void show_record();
    void edit_form(int start, FieldRules rules);
    void edit_key();
    void title_line(std::string_view text);
    bool edit_until_confirmed(const Bar& bar, int first_field, FieldRules rules,
                              std::string_view edit_title);

    // Ends the operation and the repetition: the update bar comes back.
    void stop() {
        // The selection is left alone, so after a plain stop() run() shows the update bar again
        // with the same operation highlighted.
        s_.bar_key = 0;
        s_.done = true;
    }
    // A file failure on a bar: the message with the given entry highlighted, then the flow
    // goes to its end step.
    void fail(const Bar& bar, std::uint16_t shown, Message m) {
        // The old entry must lose its highlight before selection is overwritten, since selection
        // is what tells which entry that was.
        unhighlight_entry(c_, bar, s_.selection);
        s_.selection = shown;
        bar_error(c_, bar, shown, message(m));
        s_.selection = choose_return;
    }

    void add();
    void change();
    void remove();
    // The key prompt of CHANGE and DELETE: edits the key until it is found. False when the
    // operation is over (empty key, or a failed search or fetch).
    bool find_record(std::string_view prompt, std::string_view not_found, IndexEntry& entry);
    void finish();

    Console& c_;
    StateRecord& s_;
    RecordIndex& index_;
    const UpdateTables& t_;
    const UpdateForm& f_;
};

// The form's own function is used when it has one, otherwise the shared one. The md:: is needed
// here and in the methods below: without it the name would find the member itself.
void Flow::draw_form() {
    if (f_.draw_form)
        f_.draw_form(t_.update_bar);
    else
        md::draw_form(c_, f_.form, t_.update_bar);
}

void Flow::blank_form() {
    if (f_.blank_form)
        f_.blank_form();
    else
        md::blank_form(c_, f_.form, *f_.buffer);
    // Called without a test, as record_to_form and form_to_record are, so each form has to supply
    // these three; the drawing and editing functions may be left out.
    f_.reset_record();
}

void Flow::show_record() {
    // The buffer is filled from the record first, because the shared drawing is given the buffer
    // and not the record.
    f_.record_to_form();
    if (f_.show_record)
        f_.show_record();
    else
        md::show_record(c_, f_.form, *f_.buffer);
}

void Flow::edit_form(int start, FieldRules rules) {
    if (f_.edit_form) {
        f_.edit_form(start, rules);
        return;
    }
    int first = rules == FieldRules::entry ? 0 : f_.key_field + 1;
    md::edit_form(c_, f_.form, *f_.buffer, start, rules, first, last_field());
}

void Flow::edit_key() {
    const auto k = static_cast<std::size_t>(f_.key_field);
    const Field& field = f_.form.fields[k];
    FieldSlot slot = f_.buffer->slot(k);
    // The key field is edited again as long as the slot's exit key is exit_rejected after the
    // check.
    do {
        c_.move(field.row, field.input_column);
        edit_field(c_, field, slot);
        check_field(c_, field, slot);
    } while (slot.exit_key == exit_rejected);
}

void Flow::title_line(std::string_view text) {
    c_.move(24, 0);
    c_.clear_to_eol();
    c_.write(text, attr_reverse);
}

void Flow::run() {
    // Ended from outside (a hang-up) in the middle of the flow, the entries collected so far
    // are still merged, so the records already appended stay reachable.
    ExitAction merge_on_exit([this] {
        if (s_.count != 0) index_.merge_index(t_.files);
    });
    s_.count = 0;
    s_.selection = choose_add;
    draw_sub_title_box(c_, t_.texts.program_title, t_.texts.screen_title);
    for (;;) {
        s_.done = false;
        draw_form();
        if (!index_.measure_index()) {
            s_.selection = choose_return;
            bar_error(c_, t_.update_bar, choose_return, message(msg_access));
            break;
        }
        if (!index_.buffer_allocated() && !index_.allocate_buffer(t_.buffer_capacity)) {
            s_.selection = choose_return;
            bar_error(c_, t_.update_bar, choose_return, message(msg_allocate));
            break;
        }
        s_.bar_key = static_cast<std::uint8_t>(run_bar(c_, t_.update_bar, s_.selection));
        while (s_.bar_key == key::enter && s_.selection != choose_return) {
            const std::uint16_t chosen = s_.selection;
            if (chosen == choose_add)
                add();
            else if (chosen == choose_change)
                change();
            else
                remove();
            if (s_.selection != choose_return) s_.selection = chosen;
        }
        if (s_.selection == choose_return) break;
    }
    finish();
}

// The form is edited, then the sub-bar decides: EDIT edits again, RETURN drops the form and
// ends the repetition (false), the first entry confirms it (true).
bool Flow::edit_until_confirmed(const Bar& bar, int first_field, FieldRules rules,
                                std::string_view edit_title) {
    for (;;) {
        edit_form(first_field, rules);
        s_.selection = sub_confirm;
        s_.sub_bar_key = static_cast<std::uint8_t>(run_bar(c_, bar, s_.selection));
        if (s_.selection == sub_edit) {
            unhighlight_entry(c_, bar, s_.selection);
            title_line(edit_title);
            continue;
        }
        if (s_.selection == sub_return) {
            s_.selection = sub_confirm;
            stop();
            return false;
        }
        return true;
    }
}

void Flow::add() {
    const std::int32_t position = index_.append_position();
    if (position == -1) {
        unhighlight_entry(c_, t_.update_bar, s_.selection);
        s_.selection = choose_return;
        stop();
        bar_error(c_, t_.update_bar, choose_return, message(msg_access));
        return;
    }
    blank_form();
    draw_sub_bar(c_, t_.add_bar, t_.texts.add_title);
    while (edit_until_confirmed(t_.add_bar, 0, FieldRules::entry, t_.texts.add_edit_title)) {
        KeyBytes key{};
        if (!f_.form_key(key.data())) {
            c_.beep();
            c_.short_message(t_.texts.empty_key);
            continue;
        }
        IndexEntry found;
        const Lookup lookup = index_.search_index(key.data(), found);
        if (lookup == Lookup::failed) {
            fail(t_.add_bar, sub_return, msg_access);
            stop();
            return;
        }
        if (lookup == Lookup::found || index_.find_in_buffer(key.data()) >= 0) {
            c_.short_message(t_.texts.duplicate_key);
            c_.beep();
            continue;
        }
        f_.form_to_record();
        if (!index_.write_record(f_.record.data())) {
            fail(t_.add_bar, sub_return, msg_write);
            stop();
            return;
        }
        index_.add_entry(key.data(), position);
        if (s_.count >= t_.buffer_capacity) {
            // The buffer is full: the flow ends and merges; UPDATE again goes on adding.
            fail(t_.add_bar, sub_return, msg_memory_full);
            stop();
        }
        return;
    }
}

bool Flow::find_record(std::string_view prompt, std::string_view not_found, IndexEntry& entry) {
    blank_form();
    title_line(prompt);
    for (;;) {
        edit_key();
        KeyBytes key{};
        if (!f_.form_key(key.data())) {
            stop();
            return false;
        }
        const Lookup lookup = index_.find_key(key.data(), entry);
        if (lookup == Lookup::found) break;
        if (lookup == Lookup::failed) {
            fail(t_.update_bar, choose_return, msg_access);
            stop();
            return false;
        }
        c_.short_message(not_found);
        c_.beep();
    }
    // A damaged disk: the entry points past the end of the record file or at another record.
    if (!index_.fetch_record(entry, f_.record.data())) {
        fail(t_.update_bar, choose_return, msg_access);
        return false;
    }
    show_record();
    return true;
}

void Flow::change() {
    IndexEntry entry;
    if (!find_record(t_.texts.change_prompt, t_.texts.change_not_found, entry)) return;
    draw_sub_bar(c_, t_.change_bar, t_.texts.change_title);
    if (edit_until_confirmed(t_.change_bar, f_.key_field + 1, FieldRules::change,
                             t_.texts.change_edit_title)) {
        f_.form_to_record();
        // The key field cannot be edited here; the record keeps the key it was found by, so
        // the index entry keeps pointing at it.
        const IndexLayout& layout = index_.layout();
        std::memcpy(f_.record.data() + layout.record_key_offset, entry.key(), layout.key_size);
        if (auto failed = index_.rewrite_record(f_.record.data(), entry.position(layout)))
            fail(t_.change_bar, sub_return, *failed);
    }
}

void Flow::remove() {
    IndexEntry entry;
    if (!find_record(t_.texts.delete_prompt, t_.texts.delete_not_found, entry)) return;
    draw_sub_bar(c_, t_.delete_bar, t_.texts.delete_title);
    s_.selection = delete_confirm;
    s_.sub_bar_key =
        static_cast<std::uint8_t>(run_bar(c_, t_.delete_bar, s_.selection, f_.delete_bar_key));
    if (s_.selection == delete_cancel) {
        s_.selection = delete_confirm;
        stop();
        return;
    }
    if (auto failed = index_.mark_deleted(entry)) fail(t_.delete_bar, delete_cancel, *failed);
}

void Flow::finish() {
    if (s_.count != 0) {
        if (auto failed = index_.merge_index(t_.files)) {
            // The bar row may still hold a sub-bar; the message goes with the update bar.
            draw_bar(c_, t_.update_bar);
            bar_error(c_, t_.update_bar, choose_return, message(*failed));
        }
    }
    if (index_.buffer_allocated() && !index_.release_buffer())
        bar_error(c_, t_.update_bar, choose_return, message(msg_deallocate));
    s_.count = 0;
}

}  // namespace

void run_update_flow(Console& console, StateRecord& state, RecordIndex& index,
                     const UpdateTables& tables, const UpdateForm& form) {
    Flow(console, state, index, tables, form).run();
}

}  // namespace md
