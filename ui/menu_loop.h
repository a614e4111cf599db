// The vertical menu loop of every main menu and selection menu: entries at fixed places, one
// of them highlighted. Up and Down move the highlight with wrap-around; a hot letter moves it
// to its entry and chooses that entry at once; Enter chooses the highlighted entry; Esc
// leaves the menu where the menu allows it; every other key beeps.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "ui/console.h"
#include "ui/tables.h"

namespace md {

struct MenuLoop {
    std::span<const MenuEntry> entries;
    std::span<const HotLetter> hot_letters;
    std::uint8_t normal = attr_normal;
    std::uint8_t highlight = attr_reverse;
    bool esc_leaves = false;
};

// Writes entry index in attr and leaves the cursor on its first character. The default
// writes the entry's text at its place; a program that draws through its own window gives
// its own.
using EntryWriter = std::function<void(Console&, int index, std::uint8_t attr)>;

// The value choose_menu_entry returns for Esc.
inline constexpr int menu_left = -1;

// Writes every entry in the normal attribute, then the selected one highlighted with the
// cursor on it.
void draw_menu_entries(Console& console, const MenuLoop& menu, int selected,
                       const EntryWriter& write = {});

// Reads keys until an entry is chosen and returns it (selected holds it too), or menu_left
// for Esc in a menu that allows it (selected then stays). A selected entry out of range
// starts at the first, which is highlighted then.
int choose_menu_entry(Console& console, const MenuLoop& menu, int& selected,
                      const EntryWriter& write = {});

}  // namespace md
