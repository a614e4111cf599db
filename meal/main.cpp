// mdmeal: the meal schedule and shopping list.
#include "meal/state.h"
#include "term/screen_program.h"

namespace {

constexpr md::ProgramAbout about{
    "mdmeal", "the meal schedule and shopping list",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are rcp00.dat and rcp00.idx on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    return md::run_screen_program(argc, argv, about, [](md::Console& console, md::TerminalDevice&) {
        // The program lives as long as this callback and works on the console handed to it, so
        // nothing may keep a reference to it after run returns.
        md::meal::Program program(console);
        md::meal::run(program);
    });
}
