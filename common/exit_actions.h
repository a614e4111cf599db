// Work that must still be done when the program is ended from outside its menus (a hang-up,
// SIGTERM): the update flow registers the merge of the index entries it has collected, so
// records added before the hang-up stay reachable. The terminal runs the actions, newest
// first, from its key loop before it closes the files; they never run inside a signal handler.
#pragma once

#include <functional>

namespace md {

class ExitAction {
  public:
    explicit ExitAction(std::function<void()> action);
    ~ExitAction();
    ExitAction(const ExitAction&) = delete;
    ExitAction& operator=(const ExitAction&) = delete;
};

// Runs and forgets every registered action.
void run_exit_actions();

}  // namespace md
