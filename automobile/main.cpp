// mdauto: automobile maintenance.
#include "automobile/state.h"
#include "term/screen_program.h"

namespace {

constexpr md::ProgramAbout about{
    "mdauto", "automobile maintenance",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are veh00.dat and autNN.dat (one per vehicle) on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    return md::run_screen_program(argc, argv, about, [](md::Console& console, md::TerminalDevice&) {
        // The program is built inside the callback because it needs the console handed over there,
        // and it lives until the menu has ended.
        md::automobile::Program program(console);
        md::automobile::run(program);
    });
}
