// The one result of every framework call that can fail.
//
// A Result is a success, or a failure that carries the entry of the program's message table
// to show. A lookup, and the next step of a search, has a third outcome: nothing (more) found.
// The test at the call site says what it means, and a Result has no conversion to bool, so a
// success can never read as "if (!x)":
//
//   if (Result r = store.append(record); r.failed()) show(messages[r.message()]);
//
//   Result lookup = store.key_in_use(key);
//   if (lookup.failed()) ...  else if (lookup.found()) ...  else /* lookup.not_found() */ ...
//
// A call returns its message as it stands ("return msg_write;") and a success as "return {};".
//
// Shown is what a step that shows its own failure message tells its caller: that it failed,
// and the user has already seen why, or that it went on.
#pragma once

#include <cstdint>

#include "storage/message.h"

namespace md {

class [[nodiscard]] Result {
  public:
    // A success (for a lookup: found).
    constexpr Result() = default;
    // A failure with the message to show.
    constexpr Result(Message failure) : outcome_(Outcome::failed), message_(failure) {}
    // A lookup or a search step that found nothing (more).
    static constexpr Result nothing_found() { return Result(Outcome::not_found); }

    constexpr bool succeeded() const { return outcome_ == Outcome::succeeded; }
    constexpr bool failed() const { return outcome_ == Outcome::failed; }
    // A lookup's success, and its third outcome.
    constexpr bool found() const { return outcome_ == Outcome::succeeded; }
    constexpr bool not_found() const { return outcome_ == Outcome::not_found; }
    // The failure's message (msg_access on a result that did not fail).
    constexpr Message message() const { return message_; }

    friend constexpr bool operator==(const Result&, const Result&) = default;

  private:
    enum class Outcome : std::uint8_t { succeeded, not_found, failed };
    constexpr explicit Result(Outcome outcome) : outcome_(outcome) {}

    Outcome outcome_ = Outcome::succeeded;
    Message message_ = msg_access;
};

// The outcome of a step that shows its own failure: the caller only needs to know whether to
// go on.
enum class Shown : std::uint8_t {
    nothing,  // the step went on; no failure was shown
    failure,  // the step failed and its message has been shown
};

}  // namespace md
