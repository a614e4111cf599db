/*
 * Lets the user add, change and delete records on one form through nested key bars. run() begins
 * the store's flow, reads the update bar and repeats the chosen operation while bar_key stays
 * enter and selection is not RETURN; stop() and fail() end the repetition by changing these
 * values. add() appends checked records, while search() walks a cursor and hands its matches to
 * change_match() or delete_match(), whose Next value steers the walk. The update bar and the
 * sub-bars share s_.selection, so an operation must leave it readable for run(). finish() ends the
 * store's flow.
 */
#include "flows/update_flow.h"

#include <string>

#include "platform/exit_actions.h"
#include "ui/title_box.h"

namespace md {

namespace {

// Entries of the update bar that the flow acts on.
enum UpdateChoice : std::uint16_t {
    // These values are positions in the update bar, so the bar's table must list its entries in
    // this order.
    choose_add = 0,
    choose_change = 1,
    choose_delete = 2,
    choose_return = 3
};
// The first two entries of the ADD sub-bar; its last one is RETURN.
enum SubChoice : std::uint16_t { sub_confirm = 0, sub_edit = 1 };

// What a match's step tells the search.
enum class Next { go_on, stop_search, failed };

class Flow {
  public:
    Flow(Console& console, StateRecord& state, RecordStore& store, const UpdateTables& tables,
         const UpdateForm& form)
        : c_(console), s_(state), store_(store), t_(tables), f_(form) {}

    void run();

  private:
    std::string_view message(Message m) const { return t_.messages[static_cast<std::size_t>(m)]; }
    int last_field() const { return static_cast<int>(f_.form.fields.size()) - 1; }
    static std::uint16_t last_entry(const Bar& bar) {
        return static_cast<std::uint16_t>(bar.highest);
    }

    void draw_form();
    void blank_form();
    void show_record();
    void edit_form(int start, FieldRules rules);
    void edit_key();
    void blank_key();
    void title_line(std::string_view text);

    // Ends the operation and the repetition: the update bar comes back.
    void stop() {
        // Sub-bars report into sub_bar_key, so this 0 survives the remaining matches of a search
        // and takes effect when run() tests it.
        s_.bar_key = 0;
        s_.done = true;
    }
    // A file failure on a bar: the message with the given entry highlighted, then the flow
    // goes to its end step.
    void fail(const Bar& bar, std::uint16_t shown, Message m) {
        bar_failure(c_, bar, s_.selection, shown, message(m));
        // run() does not put the operation's own entry back over RETURN, so this value ends the
        // repetition even where stop() is not called.
        s_.selection = choose_return;
        failed_ = true;
    }
    // A failed write that lets the search go on: the message with the sub-bar's last entry
    // highlighted; the update bar comes back once the search is over.
    Next write_failed(const Bar& bar, Message m) {
        bar_failure(c_, bar, s_.selection, last_entry(bar), message(m));
        s_.selection = sub_confirm;
        stop();
        return Next::go_on;
    }

    void add();
    // CHANGE and DELETE: the key prompt, then the search with a step for each match.
    void search(bool changing);
    Next change_match(const Match& match);
    Next delete_match(const Match& match);
    void finish();

    Console& c_;
    StateRecord& s_;
    RecordStore& store_;
    const UpdateTables& t_;
    const UpdateForm& f_;
    bool failed_ = false;  // the last operation met a file failure
};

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
    // Runs after either way of blanking, so the record is reset together with the form. The
    // callback is called without a test and must be given, as must form_to_record and
    // record_to_form.
    f_.reset_record();
}

void Flow::show_record() {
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
    // The first field depends on the operation, while start may lie further on: with
    // change_start_field 1 and incomplete() answering 3, the common loop gets start 3 and first 1.
    const int first = rules == FieldRules::entry ? f_.add_start_field : f_.change_start_field;
    md::edit_form(c_, f_.form, *f_.buffer, start, rules, first, last_field());
}

// Edits the key field alone, outside the common field loop, and asks again for as long as the
// slot's exit key says rejected. It works on the common buffer, so a program without ask_query
// must supply one even if it draws its own form.
void Flow::edit_key() {
    const auto k = static_cast<std::size_t>(f_.key_field);
    const Field& field = f_.form.fields[k];
    FieldSlot slot = f_.buffer->slot(k);
    do {
        c_.move(field.row, field.input_column);
        edit_field(c_, field, slot);
        check_field(c_, field, slot);
    } while (slot.exit_key == exit_rejected);
}

void Flow::title_line(std::string_view text) {
    c_.prompt_line(text);
}

void Flow::run() {
    // Ended from outside (a hang-up) in the middle of the flow, the store's flow is still
    // ended, so the records already appended stay reachable; a failure there is the program's
    // last word (its records are indexed again when the files are next opened).
    ExitAction end_on_exit([this]() -> ExitFailure {
        if (const Result ended = store_.end_flow(); ended.failed())
            return message_line(message(ended.message())) + " at the end of the update";
        return std::nullopt;
    });
    s_.count = 0;
    s_.selection = choose_add;
    if (f_.draw_title)
        f_.draw_title();
    else
        draw_sub_title_box(c_, t_.texts.program_title, t_.texts.screen_title);
    for (;;) {
        s_.done = false;
        draw_form();
        // Begun again on each return to the update bar, with no end_flow() in between, so the
        // store must accept a repeated begin.
        if (const Result begun = store_.begin_flow(); begun.failed()) {
            s_.selection = choose_return;
            bar_error(c_, t_.update_bar, choose_return, message(begun.message()));
            break;
        }
        s_.bar_key = static_cast<std::uint8_t>(run_bar(c_, t_.update_bar, s_.selection));
        while (s_.bar_key == key::enter && s_.selection != choose_return) {
            const std::uint16_t chosen = s_.selection;
            if (chosen == choose_add)
                add();
            else
                search(chosen == choose_change);
            // The sub-bars have overwritten selection: a DELETE (2) that ended on sub_confirm (0)
            // gets its 2 back here, so it repeats as DELETE and not as ADD. RETURN is left as it
            // is, since fail() sets it to end the repetition.
            if (s_.selection != choose_return) s_.selection = chosen;
        }
        if (s_.selection == choose_return) {
            // The screen stays after a failure where the program says so: the bar is drawn
            // again with RETURN highlighted.
            if (t_.failure_keeps_screen && failed_) {
                failed_ = false;
                continue;
            }
            break;
        }
    }
    finish();
}

void Flow::add() {
    // Asked before the form is blanked, so a store that cannot take a record ends ADD before
    // anything is typed.
    const AppendSlot slot = store_.next_slot();
    if (slot.outcome.failed()) {
        stop();
        bar_failure(c_, t_.update_bar, s_.selection, choose_return,
                    message(slot.outcome.message()));
        failed_ = true;
        return;
    }
    if (slot.full) {
        // The next number would not fit its digits: nothing is written.
        c_.error_prompt(t_.texts.store_full);
        stop();
        return;
    }
    blank_form();
    if (f_.show_number) f_.show_number(slot.number);
    draw_sub_bar(c_, t_.add_bar, t_.texts.add_title);
    const std::uint16_t add_return = last_entry(t_.add_bar);
    int start = f_.add_start_field;
    for (;;) {
        edit_form(start, FieldRules::entry);
        // A redirected start counts for one pass; the next one begins at the usual field unless a
        // check below sets it again.
        start = f_.add_start_field;
        s_.selection = sub_confirm;
        s_.sub_bar_key = static_cast<std::uint8_t>(run_bar(c_, t_.add_bar, s_.selection));
        if (s_.selection == sub_edit) {
            unhighlight_entry(c_, t_.add_bar, s_.selection);
            title_line(t_.texts.add_edit_title);
            s_.selection = sub_confirm;
            continue;
        }
        if (s_.selection == add_return) {
            s_.selection = sub_confirm;
            stop();
            return;
        }

        std::optional<std::string> key;
        // The store lookup comes last, so it is made for a form whose key is not empty and which
        // is complete. A check that rejects the form sends the user back to editing with start on
        // the field to correct; the record is filled in after all have passed.
        if (f_.add_key) {
            key = f_.add_key();
            if (!key) {
                c_.beep();
                c_.short_message(t_.texts.empty_key);
                start = f_.key_field;
                continue;
            }
        }
        if (f_.incomplete) {
            const int field = f_.incomplete();
            if (field >= 0) {
                start = field;
                continue;
            }
        }
        if (key) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(key->data());
            const Result lookup = store_.key_in_use({bytes, key->size()});
            if (lookup.failed()) {
                if (t_.duplicate_failure_reedits && !store_.index_damaged()) {
                    start = f_.key_field;
                    continue;
                }
                fail(t_.add_bar, add_return, lookup.message());
                stop();
                return;
            }
            if (lookup.found()) {
                c_.short_message(t_.texts.duplicate_key);
                c_.beep();
                start = f_.key_field;
                continue;
            }
        }
        f_.form_to_record();
        if (const Result appended = store_.append(f_.record); appended.failed()) {
            fail(t_.add_bar, add_return, appended.message());
            stop();
            return;
        }
        // Checked after the append, so a failure here concerns the next record; this one has
        // already been handed to the store.
        if (const Result room = store_.room_left(); room.failed()) {
            // The new-entry buffer is full: the flow ends and merges; UPDATE again goes on.
            fail(t_.add_bar, add_return, room.message());
            stop();
            return;
        }
        if (t_.add_returns_to_bar) {
            s_.selection = sub_confirm;
            stop();
        }
        // Without stop() the enter is still in bar_key, and run() calls add() again for the next
        // blank form.
        return;
    }
}

void Flow::search(bool changing) {
    blank_form();
    if (!f_.ask_query) title_line(changing ? t_.texts.change_prompt : t_.texts.delete_prompt);
    for (;;) {
        std::optional<Query> query;
        if (f_.ask_query) {
            query = f_.ask_query(changing);
        } else {
            edit_key();
            // Without form_query the query stays empty and the search ends like one with an empty
            // key.
            if (f_.form_query) query = f_.form_query();
        }
        if (!query) {
            stop();
            return;
        }
        auto cursor = store_.find(*query);
        bool matched = false;
        Match match;
        for (;;) {
            // A found step supplies the match and its record together; change_match() and
            // delete_match() depend on f_.record holding this match when they start.
            const Result step = cursor->next(match, f_.record);
            if (step.failed()) {
                fail(t_.update_bar, choose_return, step.message());
                stop();
                return;
            }
            if (step.not_found()) break;
            matched = true;
            const Next next = changing ? change_match(match) : delete_match(match);
            // fail() has already set RETURN and failed_, so no stop() is needed.
            if (next == Next::failed) return;
            if (next == Next::stop_search) break;
        }
        // The bar key is still 13 unless a step ended the repetition: the prompt comes again.
        if (matched || cursor->passed_over_any()) return;
        if (query->kind != Query::Kind::number && !t_.texts.scan_not_found.empty()) {
            c_.move(24, 0);
            c_.clear_to_eol();
            c_.write(t_.texts.scan_not_found, attr_reverse);
            c_.move(24, t_.texts.scan_not_found_cursor_column);
            c_.beep();
            c_.read_key();
            stop();
            return;
        }
        if (t_.texts.not_found_waits) {
            c_.move(24, 0);
            c_.clear_to_eol();
            c_.write(changing ? t_.texts.change_not_found : t_.texts.delete_not_found,
                     attr_reverse);
            c_.move(24, t_.texts.not_found_cursor_column);
            c_.beep();
            c_.read_key();
            // bar_key is untouched, so run() starts the search afresh and blank_form() clears the
            // typed key.
            return;
        }
        c_.short_message(changing ? t_.texts.change_not_found : t_.texts.delete_not_found);
        c_.beep();
        if (f_.blank_key_again) blank_key();
    }
}

void Flow::blank_key() {
    const auto k = static_cast<std::size_t>(f_.key_field);
    const Field& field = f_.form.fields[k];
    // Buffer and screen are emptied together: the form is not drawn again before the key is
    // edited, so the blanks must be written here.
    f_.buffer->set_text(k, {});
    c_.write_at(field.row, field.input_column,
                std::string(static_cast<std::size_t>(field.length), ' '));
}

// Shows one match and lets it be edited until an entry of the sub-bar settles it. Edits stay in
// the form until form_to_record() runs, which is why bypass and leave need not undo anything in
// the record.
Next Flow::change_match(const Match& match) {
    show_record();
    draw_sub_bar(c_, t_.change_bar, t_.texts.change_title);
    int start = f_.change_start_field;
    for (;;) {
        edit_form(start, FieldRules::change);
        start = f_.change_start_field;
        s_.selection = sub_confirm;
        s_.sub_bar_key = static_cast<std::uint8_t>(run_bar(c_, t_.change_bar, s_.selection));
        // Indexed by bar position: change_actions needs an entry for each position the bar can
        // return, since the span's index is not a checked access.
        const SubAction action = t_.change_actions[s_.selection];
        switch (action) {
            case SubAction::edit:
                unhighlight_entry(c_, t_.change_bar, s_.selection);
                title_line(t_.texts.change_edit_title);
                s_.selection = sub_confirm;
                continue;
            // Bypass and leave both bring the update bar back, but at different times. With three
            // matches and the first bypassed, the second and third are still offered; with leave
            // they are not.
            case SubAction::bypass:
                s_.selection = sub_confirm;
                stop();
                return Next::go_on;
            case SubAction::leave:
                s_.selection = sub_confirm;
                stop();
                return Next::stop_search;
            case SubAction::confirm:
            case SubAction::confirm_then_bar:
                break;
        }
        if (f_.incomplete) {
            const int field = f_.incomplete();
            if (field >= 0) {
                start = field;
                continue;
            }
        }
        f_.form_to_record();
        if (const Result rewritten = store_.rewrite(match, f_.record); rewritten.failed()) {
            if (t_.write_failure_goes_on) return write_failed(t_.change_bar, rewritten.message());
            fail(t_.change_bar, last_entry(t_.change_bar), rewritten.message());
            return Next::failed;
        }
        if (action == SubAction::confirm_then_bar) {
            s_.selection = sub_confirm;
            stop();
        }
        return Next::go_on;
    }
}

Next Flow::delete_match(const Match& match) {
    show_record();
    draw_sub_bar(c_, t_.delete_bar, t_.texts.delete_title);
    s_.selection = sub_confirm;
    s_.sub_bar_key =
        static_cast<std::uint8_t>(run_bar(c_, t_.delete_bar, s_.selection, f_.delete_bar_key));
    const SubAction action = t_.delete_actions[s_.selection];
    switch (action) {
        case SubAction::confirm:
        case SubAction::confirm_then_bar:
            // The record goes to the store as the cursor fetched it: show_record() fills the form
            // from it, and nothing here copies the form back.
            if (const Result deleted = store_.mark_deleted(match, f_.record); deleted.failed()) {
                if (t_.write_failure_goes_on) return write_failed(t_.delete_bar, deleted.message());
                fail(t_.delete_bar, last_entry(t_.delete_bar), deleted.message());
                return Next::failed;
            }
            if (action == SubAction::confirm_then_bar) {
                s_.selection = sub_confirm;
                stop();
            }
            return Next::go_on;
        // This step has no form editing, so an edit entry acts as bypass.
        case SubAction::bypass:
        case SubAction::edit:
            s_.selection = sub_confirm;
            stop();
            return Next::go_on;
        case SubAction::leave:
            break;
    }
    s_.selection = sub_confirm;
    stop();
    return Next::stop_search;
}

// Reached on each way out of the loop in run(), also after begin_flow() failed, so end_flow() must
// accept a flow that did not begin.
void Flow::finish() {
    if (const Result ended = store_.end_flow(); ended.failed()) {
        // The bar row may still hold a sub-bar; the message goes with the update bar.
        draw_bar(c_, t_.update_bar);
        bar_error(c_, t_.update_bar, choose_return, message(ended.message()));
    }
    s_.count = 0;
}

}  // namespace

void run_update_flow(Console& console, StateRecord& state, RecordStore& store,
                     const UpdateTables& tables, const UpdateForm& form) {
    Flow(console, state, store, tables, form).run();
}

}  // namespace md
