// mdinv: the household inventory.
#include "inventory/state.h"
#include "term/terminal.h"

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::inventory::Program program(console);
    md::inventory::run(program);
    terminal.stop();
    return 0;
}
