/*
 * Keeps a process-wide list of callbacks: constructing an ExitAction adds one, destroying it takes
 * that one out again, and run_exit_actions drains the rest.
 */
#include "common/exit_actions.h"

#include <utility>
#include <vector>

namespace md {

namespace {

struct Registered {
    const ExitAction* owner;
    std::function<void()> action;
};

std::vector<Registered>& actions() {
    static std::vector<Registered> list;
    return list;
}

}  // namespace

ExitAction::ExitAction(std::function<void()> action) {
    actions().push_back({this, std::move(action)});
}

ExitAction::~ExitAction() {
    auto& list = actions();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->owner == this) {
            list.erase(it);
            return;
        }
    }
}

void run_exit_actions() {
    auto& list = actions();
    while (!list.empty()) {
        // The entry leaves the list before its action runs, so a nested call cannot run it twice.
        auto action = std::move(list.back().action);
        list.pop_back();
        if (action) action();
    }
}

}  // namespace md
