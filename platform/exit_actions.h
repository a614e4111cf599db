// Work that must still be done when the program is ended from outside its menus (a hang-up,
// SIGTERM): the update flow registers the end of its flow, the merge of the index entries it
// has collected, so records added before the hang-up stay reachable. The terminal runs the
// actions, newest first, from its key loop before it closes the files; they never run inside
// a signal handler.
//
// An action that could not do its work says so in one line. The program then ends with
// exit_status_unsaved instead of the status of a clean stop, and writes the line on standard
// error once the terminal has been given back, where the user can still read it.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace md {

// Empty when the action did its work; otherwise what was not done, as one line.
using ExitFailure = std::optional<std::string>;

// The exit status of a program whose exit actions did not all succeed (sysexits' EX_IOERR),
// unlike 128 + the signal of a clean stop after a hang-up or SIGTERM.
inline constexpr int exit_status_unsaved = 74;

class ExitAction {
  public:
    // action returns nothing (it cannot fail) or an ExitFailure.
    template <class F>
    explicit ExitAction(F action) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
            add([action = std::move(action)]() mutable -> ExitFailure {
                action();
                return std::nullopt;
            });
        else
            add(std::function<ExitFailure()>(std::move(action)));
    }
    ~ExitAction();
    ExitAction(const ExitAction&) = delete;
    ExitAction& operator=(const ExitAction&) = delete;

  private:
    void add(std::function<ExitFailure()> action);
};

// Runs and forgets every registered action, newest first; the lines of those that failed.
std::vector<std::string> run_exit_actions();

// The end of a program ended from outside: status when every action succeeded; otherwise the
// failures go to err as one line, after the program's name, and exit_status_unsaved is
// returned. Called after the terminal is restored.
int exit_status_after(const std::vector<std::string>& failures, int status, std::FILE* err);

// A message of a program's message table as a line for standard error: the text without its
// ": Press <return>" prompt and the blanks that fill it.
std::string message_line(std::string_view message);

}  // namespace md
