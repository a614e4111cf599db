// mdmeal: the meal schedule and shopping list.
#include "meal/state.h"
#include "platform/command_line.h"
#include "term/terminal.h"

namespace {

constexpr md::ProgramAbout about{
    "mdmeal", "the meal schedule and shopping list",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are rcp00.dat and rcp00.idx on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    if (auto status = md::screen_program_arguments(argc, argv, about)) return *status;
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    md::meal::Program program(console);
    md::meal::run(program);
    terminal.stop();
    return 0;
}
