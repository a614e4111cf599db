// The menu program's state record: its attributes, its two windows, the highlighted entry,
// the screen save buffer and the settings record, all alive for the whole run.
#pragma once

#include "menu/tables.h"
#include "menu/window.h"
#include "platform/settings.h"

namespace md::menu {

struct MenuState {
    Attributes attrs = monochrome_attributes;
    Window screen_window = screen_window_layout;
    Window title_window = title_window_layout;
    int highlighted = 0;  // index into entries, kept across programs and the defaults screen
    WindowBuffer save_buffer{};
    SettingsRecord settings = make_settings_record(default_drive);
};

// Chooses the attributes and sets up both windows in them.
void start_menu_state(MenuState& state, bool colours);

}  // namespace md::menu
