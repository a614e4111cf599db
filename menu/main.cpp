// mdmenu: the suite's main selection menu.
#include "menu/launcher.h"
#include "menu/program.h"
#include "platform/command_line.h"
#include "term/terminal.h"

namespace {

constexpr md::ProgramAbout about{
    "mdmenu", "the suite's main selection menu",
    "It starts the record programs (mdinv, mdauto, mdmeal, mddrink, mdaddr, mdhobby) that\n"
    "stand beside it. SET SYSTEM DEFAULTS writes the data drive into sys00.sys in the\n"
    "current directory; the record programs read it there (drive b without it).\n"};

}  // namespace

int main(int argc, char** argv) {
    if (auto status = md::screen_program_arguments(argc, argv, about)) return *status;
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    // The record programs are the binaries installed beside mdmenu itself.
    md::menu::ProcessLauncher launcher(md::menu::own_directory());
    md::menu::run_menu_program(console, launcher, terminal.has_colours());
    terminal.stop();
    return 0;
}
