// The two screens the main selection menu calls: the notice shown once at start, and SET
// SYSTEM DEFAULTS, which writes the settings file.
#pragma once

#include "menu/state.h"
#include "ui/console.h"

namespace md::menu {

// Shows the notice and waits for any key; row 24 is cleared afterwards.
void show_notice(Console& console, MenuState& state);

// Asks for the data drive, confirms it and stores it in the settings file. A failure is
// left on row 24 after the user has acknowledged it.
void set_system_defaults(Console& console, MenuState& state);

}  // namespace md::menu
