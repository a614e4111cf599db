/*
 * Keeps a process-wide list of callbacks tied to the lifetime of their ExitAction objects, drains
 * it on request, and turns the collected failures into an exit status and one line of text.
 */
#include "platform/exit_actions.h"

#include <cerrno>
#include <utility>

namespace md {

namespace {

struct Registered {
    // Only compared with this in the destructor, never dereferenced.
    const ExitAction* owner;
    std::function<ExitFailure()> action;
};

std::vector<Registered>& actions() {
    static std::vector<Registered> list;
    return list;
}

}  // namespace

void ExitAction::add(std::function<ExitFailure()> action) {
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

std::vector<std::string> run_exit_actions() {
    std::vector<std::string> failures;
    auto& list = actions();
    while (!list.empty()) {
        // Taken off the list before it runs, so an action may add or destroy an ExitAction without
        // disturbing this loop.
        auto action = std::move(list.back().action);
        list.pop_back();
        if (!action) continue;
        if (ExitFailure failed = action()) failures.push_back(std::move(*failed));
    }
    return failures;
}

int exit_status_after(const std::vector<std::string>& failures, int status, std::FILE* err) {
    if (failures.empty()) return status;
    std::string line = program_invocation_short_name;
    // Failures "a" and "b" give "name: a; b".
    for (std::size_t i = 0; i < failures.size(); ++i)
        line += (i == 0 ? ": " : "; ") + failures[i];
    line += '\n';
    std::fputs(line.c_str(), err);
    std::fflush(err);
    return exit_status_unsaved;
}

std::string message_line(std::string_view message) {
    if (const auto prompt = message.rfind(": Press"); prompt != std::string_view::npos)
        message = message.substr(0, prompt);
    // "Disk full  : Press <return>" is cut at the colon, then loses its two trailing blanks.
    while (!message.empty() && message.back() == ' ')
        message.remove_suffix(1);
    return std::string(message);
}

}  // namespace md
