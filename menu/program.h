// The menu program: start-up, the notice screen, the main selection menu and its loop.
#pragma once

#include "menu/launcher.h"
#include "menu/state.h"
#include "ui/console.h"

namespace md::menu {

// Runs mdmenu until the user chooses EXIT MERIDALE. colours tells whether the terminal shows
// colours; it picks the attributes of every menu screen.
void run_menu_program(Console& console, Launcher& launcher, bool colours);

// The main selection menu drawn once and saved, then the selection loop; returns on EXIT.
void run_main_menu(Console& console, Launcher& launcher, MenuState& state);

}  // namespace md::menu
