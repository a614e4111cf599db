// mdhobby: hobbies record keeping.
#include "hobby/state.h"
#include "platform/command_line.h"
#include "term/terminal.h"

namespace {

constexpr md::ProgramAbout about{
    "mdhobby", "hobbies record keeping",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are lst00.dat and entNN.dat (one per hobby) on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    if (auto status = md::screen_program_arguments(argc, argv, about)) return *status;
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::hobby::Program program(console);
    md::hobby::run(program);
    terminal.stop();
    return 0;
}
