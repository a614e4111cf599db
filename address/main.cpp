// mdaddr: the name and address book.
#include "address/state.h"
#include "platform/command_line.h"
#include "term/terminal.h"

namespace {

constexpr md::ProgramAbout about{
    "mdaddr", "the name and address book",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are adr00.dat and adr00.idx on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    if (auto status = md::screen_program_arguments(argc, argv, about)) return *status;
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::address::Program program(console);
    md::address::run(program);
    terminal.stop();
    return 0;
}
