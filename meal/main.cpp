// mdmeal: the meal schedule and shopping list.
#include "meal/state.h"
#include "term/terminal.h"

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::meal::Program program(console);
    md::meal::run(program);
    terminal.stop();
    return 0;
}
