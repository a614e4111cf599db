// mdauto: automobile maintenance.
#include "automobile/state.h"
#include "platform/command_line.h"
#include "term/terminal.h"

namespace {

constexpr md::ProgramAbout about{
    "mdauto", "automobile maintenance",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are veh00.dat and autNN.dat (one per vehicle) on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    if (auto status = md::screen_program_arguments(argc, argv, about)) return *status;
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::automobile::Program program(console);
    md::automobile::run(program);
    terminal.stop();
    return 0;
}
