#include "ui/menu_loop.h"

namespace md {

namespace {

void write_entry(Console& console, const MenuLoop& menu, int index, std::uint8_t attr,
                 const EntryWriter& write) {
    if (write) {
        write(console, index, attr);
        return;
    }
    const MenuEntry& entry = menu.entries[static_cast<std::size_t>(index)];
    console.write_at(entry.row, entry.column, entry.text, attr);
    console.move(entry.row, entry.column);
}

}  // namespace

void draw_menu_entries(Console& console, const MenuLoop& menu, int selected,
                       const EntryWriter& write) {
    const int count = static_cast<int>(menu.entries.size());
    for (int i = 0; i < count; ++i)
        write_entry(console, menu, i, menu.normal, write);
    if (selected >= 0 && selected < count)
        write_entry(console, menu, selected, menu.highlight, write);
}

int choose_menu_entry(Console& console, const MenuLoop& menu, int& selected,
                      const EntryWriter& write) {
    const int count = static_cast<int>(menu.entries.size());
    if (selected < 0 || selected >= count) {
        selected = 0;
        write_entry(console, menu, selected, menu.highlight, write);
    }
    auto move_to = [&](int index) {
        write_entry(console, menu, selected, menu.normal, write);
        selected = index;
        write_entry(console, menu, selected, menu.highlight, write);
    };
    for (;;) {
        const int k = console.read_key();
        if (const int hot = hot_letter_index(menu.hot_letters, k); hot >= 0 && hot < count) {
            move_to(hot);
            return selected;
        }
        if (k == key::down) {
            move_to(selected + 1 == count ? 0 : selected + 1);
        } else if (k == key::up) {
            move_to(selected == 0 ? count - 1 : selected - 1);
        } else if (k == key::enter) {
            return selected;
        } else if (k == key::esc && menu.esc_leaves) {
            return menu_left;
        } else {
            console.beep();
        }
    }
}

}  // namespace md
