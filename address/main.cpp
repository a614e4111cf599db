// mdaddr: the name and address book.
#include "address/state.h"
#include "term/terminal.h"

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::address::Program program(console);
    md::address::run(program);
    terminal.stop();
    return 0;
}
