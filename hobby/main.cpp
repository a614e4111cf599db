// mdhobby: hobbies record keeping.
#include "hobby/state.h"
#include "term/terminal.h"

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::hobby::Program program(console);
    md::hobby::run(program);
    terminal.stop();
    return 0;
}
