// mdmenu: the suite's main selection menu.
#include "menu/launcher.h"
#include "menu/program.h"
#include "term/screen_program.h"

namespace {

constexpr md::ProgramAbout about{
    "mdmenu", "the suite's main selection menu",
    "It starts the record programs (mdinv, mdauto, mdmeal, mddrink, mdaddr, mdhobby) that\n"
    "stand beside it. SET SYSTEM DEFAULTS writes the data drive into sys00.sys in the\n"
    "current directory; the record programs read it there (drive b without it).\n"};

}  // namespace

int main(int argc, char** argv) {
    return md::run_screen_program(
        argc, argv, about, [](md::Console& console, md::TerminalDevice& terminal) {
            // The record programs are the binaries installed beside mdmenu itself.
            md::menu::ProcessLauncher launcher(md::menu::own_directory());
            md::menu::run_menu_program(console, launcher, terminal.has_colours());
        });
}
