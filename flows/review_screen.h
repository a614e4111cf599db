// The review screen of a record program, and the bar loop it shares with the print screen.
//
// The screen is a two-choice main bar (the action and RETURN) over the program's form. The
// action asks for a key or ALL on the form (the view loop's prompt) and walks the records
// found; the review shows each one on the form with "Press <return> to continue" and waits
// for a key, Esc stopping the walk. What comes after a walk (the prompt again, the bar, or
// the main menu) is a rule of the program's tables.
//
// A program gives a RecordScreen (constant tables) and a RecordScreenOps (its form, store
// and record buffer), the way a pick list takes a source:
//
//   inline constexpr RecordScreen review_tables{.bar = view_bar, .prompt = {...},
//                                               .rules = {...}, .messages = messages};
//   ItemReview review{program};        // the program's RecordScreenOps
//   run_review_screen(console, state, review_tables, review);
#pragma once

#include <functional>
#include <string_view>

#include "flows/view_loop.h"
#include "storage/message.h"
#include "storage/result.h"
#include "storage/state.h"
#include "storage/store.h"
#include "ui/bar.h"
#include "ui/console.h"

namespace md {

// What the screen does once a walk is over.
enum class AfterWalk {
    ask_again,      // the prompt comes back at once
    bar,            // the bar comes back with the selection as it stands
    bar_on_return,  // the bar comes back with RETURN selected
    leave,          // the screen ends (RETURN selected) and the main menu comes back
};

struct WalkRules {
    AfterWalk after_key = AfterWalk::ask_again;  // every record of a typed key was taken
    AfterWalk after_all = AfterWalk::bar;        // every record of ALL was taken (or none)
    AfterWalk key_stopped = AfterWalk::leave;    // Esc or a failure among a key's records
    AfterWalk all_stopped = AfterWalk::leave;    // Esc or a failure during ALL
    // A failure lets the action entry go and selects RETURN before its message (the bar
    // failure step); otherwise the message is shown with the action entry highlighted.
    bool failure_selects_return = true;
};

// The constant part of a review or print screen.
struct RecordScreen {
    const Bar& bar;  // the entries act_entry and return_entry are the two choices
    int act_entry = 1;
    int return_entry = 2;
    ViewPrompt prompt;
    WalkRules rules;
    MessageTable messages;
    // Shown at (24,0) in reverse while a record waits for its key (review screens).
    std::string_view continue_text = "Press <return> to continue";
};

// What a program gives the review and print screens: its screen, form, store and record.
class RecordScreenOps {
  public:
    virtual ~RecordScreenOps() = default;
    // The title box and whatever stands beside it, once at the start of a visit.
    virtual void draw_title(Console& console) = 0;
    // The empty form under the bar, each time the bar comes back; the common form with the
    // bar unless the program draws more.
    virtual void draw_form(Console& console, const Bar& bar);
    // Taken each time before the bar is run (a sorted index measures its file); a failure
    // shows its message with RETURN highlighted and ends the screen.
    virtual Result measure() { return {}; }
    virtual RecordStore& store() = 0;
    virtual RecordBytes record() = 0;
    // The form as the prompt sees it: the key field, its query, its blanking.
    virtual ViewForm view_form() = 0;
    // Asks for a key or ALL and finds the first record (into record()); the view loop's
    // prompt on the view form unless the program asks in its own way.
    virtual ViewSearch ask(Console& console, const ViewForm& form, const ViewPrompt& prompt);
    // Shows the record in the record buffer on the form.
    virtual void show_record(Console& console) = 0;
    // Waits while the shown record is looked at (the cursor is at the key field's input);
    // false when the user stops the walk (Esc).
    virtual bool look(Console& console);
};

// One prompt and its walk, as the bar loop saw them.
struct Walk {
    ViewAnswer answer = ViewAnswer::none;
    bool all = false;
    WalkEnd end = WalkEnd::end;
    Result result;  // failed: the store could not be searched or read (not shown yet)
};

// The bar loop of a review or print screen and its steps.
class RecordBarLoop {
  public:
    RecordBarLoop(Console& console, StateRecord& state, const RecordScreen& screen,
                  RecordScreenOps& ops)
        : console_(console), state_(state), screen_(screen), ops_(ops) {}

    // Asks once and runs step for each record found, until the end, a step that returns
    // false (Esc) or a failure. key is the key field, for the cursor.
    Walk prompt_and_walk(const std::function<bool(const Field& key)>& step);
    // ALL was typed for the walk in progress (or the last one).
    bool walking_all() const { return all_; }
    // The failure step of the rules: the message on the bar, RETURN selected when they say;
    // a note says beside it what failed.
    void fail(Message message, std::string_view note = {});
    // What the rules say comes after the walk.
    AfterWalk next_after(const Walk& walk) const;

    // Selects the action entry and draws the title; then, until RETURN or a walk that
    // leaves: the form with the bar, before_bar (false ends the screen), the measure, the
    // bar, and act for each prompt while it answers ask_again. ask_once: the action runs act
    // once and the screen ends (a print screen that prints at most once a visit).
    void run(const std::function<AfterWalk()>& act, const std::function<bool()>& before_bar = {},
             bool ask_once = false);

  private:
    Console& console_;
    StateRecord& state_;
    const RecordScreen& screen_;
    RecordScreenOps& ops_;
    bool all_ = false;
};

// The review screen: every record found is shown and waits for a key.
void run_review_screen(Console& console, StateRecord& state, const RecordScreen& screen,
                       RecordScreenOps& ops);

}  // namespace md
