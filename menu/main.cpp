// mdmenu: the suite's main selection menu.
#include "menu/launcher.h"
#include "menu/program.h"
#include "term/terminal.h"

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    // The record programs are the binaries installed beside mdmenu itself.
    md::menu::ProcessLauncher launcher(md::menu::own_directory());
    md::menu::run_menu_program(console, launcher, terminal.has_colours());
    terminal.stop();
    return 0;
}
