/*
 * Runs the menu from a blank screen to the exit entry. run_menu_program prepares the state, shows
 * the notice and enters run_main_menu, which draws the screen once and then repeats restore,
 * choose, save and act. The save buffer in MenuState carries the framed screen from one pass to
 * the next, so an action may draw over it. start_menu_state has to come before any window drawing,
 * because it computes the inner rectangles that text is written into.
 */
#include "menu/program.h"

#include "menu/screens.h"
#include "menu/tables.h"
#include "menu/window.h"
#include "ui/menu_loop.h"

namespace md::menu {

namespace {

// Writes an entry's text through the screen window in the given attribute.
void write_entry(Screen& screen, MenuState& state, int index, std::uint8_t attr) {
    Window& w = state.screen_window;
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    // window_write colours text with the window's own attribute, so the entry's attribute is lent
    // to the window and put back afterwards; otherwise later text in the window would take the
    // entry's colours.
    const std::uint8_t window_attr = w.attr;
    w.attr = attr;
    // The window cursor holds screen coordinates, not offsets from the window's corner, so the
    // table's values go in unchanged.
    w.cursor_row = entry.row;
    w.cursor_col = entry.column;
    window_place_cursor(screen, w);
    window_write(screen, w, entry.text);
    w.attr = window_attr;
}

void place_on_entry(Console& console, int index) {
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    console.move(entry.row, entry.column);
}

// The menu loop over the entry table, writing through the screen window.
struct SelectionMenu {
    MenuState& state;
    MenuLoop loop{entry_places, entry_keys, state.attrs.normal, state.attrs.highlight};
    // window_write leaves the cursor behind the last character, so it is moved back to the start
    // of the entry. The lambda captures this, so a copied SelectionMenu would still write through
    // the original.
    EntryWriter write = [this](Console& console, int index, std::uint8_t attr) {
        write_entry(console.screen(), state, index, attr);
        place_on_entry(console, index);
    };
};

// Draws the whole menu screen once and keeps it in the save buffer.
void draw_menu(Console& console, MenuState& state) {
    Screen& screen = console.screen();
    // Clearing comes first because it sets the attribute of the cells; the borders drawn next
    // replace characters only.
    window_clear(screen, state.screen_window);
    window_draw_border(screen, state.screen_window, double_border);
    window_draw_border(screen, state.title_window, double_border);
    console.write_at(trademark_row, trademark_col, trademark, state.attrs.normal);
    console.write_at(version_row, version_col, version, state.attrs.highlight);
    for (const LogoCell& cell : logo_cells) {
        console.move(cell.row, cell.col);
        console.put(logo_char);
    }
    Window& w = state.screen_window;
    w.cursor_row = menu_title_row;
    w.cursor_col = menu_title_col;
    window_place_cursor(screen, w);
    window_write(screen, w, menu_title);
    const SelectionMenu menu{state};
    draw_menu_entries(console, menu.loop, state.highlighted, menu.write);
    window_save(screen, state.screen_window, state.save_buffer);
}

// Runs the entry's program with the terminal handed over; a program that cannot be started
// shows its message on row 24 until a key is pressed.
void start_program(Console& console, Launcher& launcher, const MenuState& state,
                   const Entry& entry) {
    console.device().suspend();
    const bool started = launcher.run(entry.program);
    // Resumed whether or not the program started, so that the failure message is written after the
    // terminal has been taken back.
    console.device().resume();
    if (started) return;
    console.write_at(24, 0, entry.failure, state.attrs.message);
    console.move(24, 0);
    console.beep();
    console.read_key();
    // Row 24 is below the saved window (rows 0 to 23), so the restore in the menu loop would not
    // remove the message.
    console.clear_to_eol();
}

}  // namespace

void start_menu_state(MenuState& state, bool colours) {
    state.attrs = attributes_for(colours);
    state.screen_window = screen_window_layout;
    state.title_window = title_window_layout;
    state.screen_window.attr = state.attrs.normal;
    state.title_window.attr = state.attrs.normal;
    // Needs the layout's outer rectangle and border already in place: border 1 gives the screen
    // window inner columns 1 to 78 and rows 1 to 22.
    window_init(state.screen_window);
    window_init(state.title_window);
}

void run_main_menu(Console& console, Launcher& launcher, MenuState& state) {
    draw_menu(console, state);
    for (;;) {
        // On the first pass this repeats what draw_menu has just saved; later it covers whatever
        // the last action left in the frame.
        window_restore(console.screen(), state.screen_window, state.save_buffer);
        console.show_cursor();
        place_on_entry(console, state.highlighted);
        const SelectionMenu menu{state};
        choose_menu_entry(console, menu.loop, state.highlighted, menu.write);
        // Saved again so that the new highlight is what comes back after the action.
        window_save(console.screen(), state.screen_window, state.save_buffer);
        const Entry& entry = entries[static_cast<std::size_t>(state.highlighted)];
        switch (entry.action) {
            case Action::start_program:
                start_program(console, launcher, state, entry);
                break;
            case Action::set_defaults:
                set_system_defaults(console, state);
                break;
            case Action::exit:
                console.clear_screen();
                return;
        }
    }
}

void run_menu_program(Console& console, Launcher& launcher, bool colours) {
    MenuState state;
    console.clear_screen();
    start_menu_state(state, colours);
    show_notice(console, state);
    console.tone(3200, 15);
    console.tone(2400, 15);
    run_main_menu(console, launcher, state);
}

}  // namespace md::menu
