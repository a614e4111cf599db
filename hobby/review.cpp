// VIEW HOBBY INFORMATION: the entries that the criteria choose, one after the other in file
// order, shown on the entry form, on the shared review screen.
#include "flows/review_screen.h"
#include "hobby/criteria.h"
#include "hobby/state.h"
#include "hobby/tables.h"
#include "ui/title_box.h"

namespace md::hobby {

namespace {

// After a scan, after Esc and after a failure alike the view bar comes back (a failure with
// RETURN highlighted).
constexpr RecordScreen review_screen{
    .bar = view_bar,
    .prompt = ViewPrompt{},  // the criteria ask in their own way
    .rules = {.after_key = AfterWalk::bar,
              .after_all = AfterWalk::bar,
              .key_stopped = AfterWalk::bar,
              .all_stopped = AfterWalk::bar},
    .messages = messages,
    .continue_text = continue_prompt,
};

class EntryReview : public RecordScreenOps {
  public:
    explicit EntryReview(Program& program)
        : p_(program), store_(entry_layout, program.entry_handle) {}

    void draw_title(Console& console) override {
        draw_title_screen(console, review_title_screen);
        draw_hobby_line(p_);
    }
    RecordStore& store() override { return store_; }
    RecordBytes record() override { return p_.entry; }
    ViewForm view_form() override {
        ViewForm form;
        form.form = entry_form;
        form.buffer = &p_.entry_buffer;
        form.key_field = efield_number;
        return form;
    }
    void show_record(Console& console) override {
        entry_record_to_form(p_.entry, p_.entry_buffer);
        md::show_record(console, entry_form, p_.entry_buffer);
    }

    // The criteria in place of a key: a number that names no live entry asks for them again,
    // a scan that finds nothing goes back to the bar; each says so on row 24 and waits.
    ViewSearch ask(Console& console, const ViewForm&, const ViewPrompt&) override {
        for (;;) {
            ViewSearch search;
            const std::optional<Query> query = ask_entry_criteria(p_, review_prompts);
            if (!query) return search;
            search.all = query->kind == Query::Kind::all;
            search.cursor = store_.find(*query);
            const Result first = search.cursor->next(search.match, p_.entry);
            if (first.found()) {
                search.answer = ViewAnswer::found;
                return search;
            }
            if (first.failed()) {
                search.answer = ViewAnswer::failed;
                search.failure = first.message();
                return search;
            }
            const bool by_number = query->kind == Query::Kind::number;
            console.prompt_line(by_number ? entry_not_found : no_records_found);
            console.move(24, by_number ? entry_not_found_cursor : no_records_cursor);
            console.beep();
            console.read_key();
            if (by_number) continue;
            search.answer = ViewAnswer::nothing;
            return search;
        }
    }

  private:
    Program& p_;
    PositionalStore store_;
};

}  // namespace

void entry_review_screen(Program& program) {
    EntryReview review(program);
    run_review_screen(program.console, program.state, review_screen, review);
}

}  // namespace md::hobby
