// mddrink: the mixed-drink recipes.
#include "drink/state.h"
#include "term/screen_program.h"

namespace {

constexpr md::ProgramAbout about{
    "mddrink", "the mixed-drink recipes",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are drk00.dat and drk00.idx on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    return md::run_screen_program(argc, argv, about, [](md::Console& console, md::TerminalDevice&) {
        // Program keeps a reference to the console, so it is built here, inside the callback that
        // receives one, and is destroyed when the callback ends.
        md::drink::Program program(console);
        md::drink::run(program);
    });
}
