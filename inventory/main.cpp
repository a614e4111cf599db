// mdinv: the household inventory.
#include "inventory/state.h"
#include "term/screen_program.h"

namespace {

// The text names the data files and drive for the user, so it must follow any change to them.
constexpr md::ProgramAbout about{
    "mdinv", "the household inventory",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are inv00.dat and inv00.idx on the data drive.\n"};

}  // namespace

// The Program lives inside the callback, on the console handed to it, and is gone when run
// returns.
int main(int argc, char** argv) {
    return md::run_screen_program(argc, argv, about, [](md::Console& console, md::TerminalDevice&) {
        md::inventory::Program program(console);
        md::inventory::run(program);
    });
}
