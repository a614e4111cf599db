// The prompt and walk that the VIEW and PRINT screens share: a full or partial name, or ALL,
// typed into NAME on a blank form, then a step for every live record that the name search
// (or the walk over the whole index) offers, in name order.
#pragma once

#include <functional>
#include <string_view>

#include "address/state.h"
#include "ui/bar.h"

namespace md::address {

enum class NameAnswer { empty, all, name };

// Blanks the form, shows the prompt at (24,0) in reverse and edits NAME.
NameAnswer ask_name(Program& program, std::string_view prompt);

enum class WalkEnd { end, stopped, failed };

// Runs step for each live record the answer asks for, fetched into the record buffer and
// shown on the form; a step returning false stops the walk. A record that cannot be read
// shows the access message in the bar with RETURN highlighted (selection RETURN).
WalkEnd walk_names(Program& program, NameAnswer answer, const Bar& bar,
                   const std::function<bool()>& step);

// A failure on the screen's bar: the action entry let go, RETURN selected and highlighted
// with the message, a beep and a key.
void bar_failure(Program& program, const Bar& bar, Message message);

}  // namespace md::address
