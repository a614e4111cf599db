// mdauto: automobile maintenance.
#include "automobile/state.h"
#include "term/terminal.h"

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::automobile::Program program(console);
    md::automobile::run(program);
    terminal.stop();
    return 0;
}
