// mddrink: the mixed-drink recipes.
#include "drink/state.h"
#include "term/terminal.h"

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::drink::Program program(console);
    md::drink::run(program);
    terminal.stop();
    return 0;
}
