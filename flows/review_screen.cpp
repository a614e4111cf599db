/*
 * Runs the loop that review and print screens share: the bar, a prompt, a walk over the matches,
 * then a rule that picks what comes next. run() owns the outer loop and calls act, which makes one
 * prompt_and_walk(), shows a failure through fail() and answers with next_after(). They meet in
 * the state record's selection, which steps and failures can change to end the prompting.
 * run_review_screen() supplies the act that shows each record and waits for a key.
 */
#include "flows/review_screen.h"

#include "ui/form.h"

namespace md {

void RecordScreenOps::draw_form(Console& console, const Bar& bar) {
    md::draw_form(console, view_form().form, bar);
}

ViewSearch RecordScreenOps::ask(Console& console, const ViewForm& form, const ViewPrompt& prompt) {
    return ask_for_matches(console, store(), form, prompt, record());
}

bool RecordScreenOps::look(Console& console) {
    return console.read_key() != key::esc;
}

Walk RecordBarLoop::prompt_and_walk(const std::function<bool(const Field& key)>& step) {
    const ViewForm form = ops_.view_form();
    const Field& key = form.form.fields[static_cast<std::size_t>(form.key_field)];
    ViewSearch search = ops_.ask(console_, form, screen_.prompt);
    Walk walk;
    walk.answer = search.answer;
    walk.all = search.all;
    // Set before the walk starts, so a step can already ask walking_all() while records are being
    // taken.
    all_ = search.all;
    // A failed prompt is reported as a failed walk, so next_after() applies the stopped rules and
    // not the default WalkEnd::end.
    if (search.answer == ViewAnswer::failed) {
        walk.end = WalkEnd::failed;
        walk.result = search.failure;
        return walk;
    }
    walk.end = walk_matches(search, ops_.record(), [&](const Match&) { return step(key); });
    // Copied only after the walk, since a read that fails along the way leaves its message in
    // search.
    if (walk.end == WalkEnd::failed) walk.result = search.failure;
    return walk;
}

void RecordBarLoop::fail(Message message, std::string_view note) {
    const std::string_view text = screen_.messages[message];
    if (screen_.rules.failure_selects_return)
        bar_failure(console_, screen_.bar, state_.selection, screen_.return_entry, text, note);
    else
        bar_error(console_, screen_.bar, state_.selection, text, note);
}

AfterWalk RecordBarLoop::next_after(const Walk& walk) const {
    const WalkRules& r = screen_.rules;
    // Comes before the rules: without an answer there was no walk to judge. Otherwise Esc during
    // ALL, for example, gives all_stopped.
    if (walk.answer == ViewAnswer::none) return AfterWalk::bar;
    if (walk.end == WalkEnd::end) return walk.all ? r.after_all : r.after_key;
    return walk.all ? r.all_stopped : r.key_stopped;
}

void RecordBarLoop::run(const std::function<AfterWalk()>& act,
                        const std::function<bool()>& before_bar, bool ask_once) {
    StateRecord& s = state_;
    const auto return_entry = static_cast<std::uint16_t>(screen_.return_entry);
    s.selection = static_cast<std::uint16_t>(screen_.act_entry);
    ops_.draw_title(console_);
    for (;;) {
        s.done = false;
        ops_.draw_form(console_, screen_.bar);
        // Called once the form and bar are drawn, so before_bar can show its message on them; when
        // it returns false, the selection stays as it left it.
        if (before_bar && !before_bar()) return;
        if (const Result measured = ops_.measure(); measured.failed()) {
            s.selection = return_entry;
            bar_error(console_, screen_.bar, s.selection, screen_.messages[measured.message()]);
            return;
        }
        s.bar_key = static_cast<std::uint8_t>(run_bar(console_, screen_.bar, s.selection));
        if (s.selection == return_entry) return;
        if (ask_once) {
            act();
            s.selection = return_entry;
            return;
        }
        AfterWalk next = AfterWalk::ask_again;
        // Selecting RETURN ends the prompting even when act answers ask_again; the bar then comes
        // back with RETURN selected.
        while (next == AfterWalk::ask_again && s.selection != return_entry)
            next = act();
        // The bar comes back with the entry the walk left selected, unless it leaves.
        s.bar_key = 0;
        s.done = true;
        if (next == AfterWalk::leave) {
            s.selection = return_entry;
            return;
        }
        if (next == AfterWalk::bar_on_return) s.selection = return_entry;
    }
}

void run_review_screen(Console& console, StateRecord& state, const RecordScreen& screen,
                       RecordScreenOps& ops) {
    RecordBarLoop loop(console, state, screen, ops);
    loop.run([&] {
        const Walk walk = loop.prompt_and_walk([&](const Field& key) {
            ops.show_record(console);
            console.prompt_line(screen.continue_text);
            console.move(key.row, key.input_column);
            return ops.look(console);
        });
        // Shown before act returns, because fail() may select RETURN and run() looks at the
        // selection right afterwards.
        if (walk.result.failed()) loop.fail(walk.result.message());
        return loop.next_after(walk);
    });
}

}  // namespace md
