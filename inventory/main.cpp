// mdinv: the household inventory.
#include "inventory/state.h"
#include "platform/command_line.h"
#include "term/terminal.h"

namespace {

constexpr md::ProgramAbout about{
    "mdinv", "the household inventory",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are inv00.dat and inv00.idx on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    if (auto status = md::screen_program_arguments(argc, argv, about)) return *status;
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::inventory::Program program(console);
    md::inventory::run(program);
    terminal.stop();
    return 0;
}
