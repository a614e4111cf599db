/*
 * Runs a program on a console and terminal device that live only for this call.
 */
#include "term/screen_program.h"

namespace md {

int run_screen_program(int argc, char** argv, const ProgramAbout& about,
                       const std::function<void(Console&, TerminalDevice&)>& run) {
    if (auto status = screen_program_arguments(argc, argv, about)) return *status;
    TerminalDevice terminal;
    // start has already said why on stderr.
    if (!terminal.start()) return 1;
    Console console(terminal);
    run(console, terminal);
    terminal.stop();
    return 0;
}

}  // namespace md
