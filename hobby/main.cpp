// mdhobby: hobbies record keeping.
#include "hobby/state.h"
#include "term/screen_program.h"

namespace {

constexpr md::ProgramAbout about{
    "mdhobby", "hobbies record keeping",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are lst00.dat and entNN.dat (one per hobby) on the data drive.\n"};

}  // namespace

int main(int argc, char** argv) {
    // The Program is built inside the callback because it needs the console that is handed over
    // there; the terminal device stays unnamed, as nothing here uses it directly.
    return md::run_screen_program(argc, argv, about, [](md::Console& console, md::TerminalDevice&) {
        md::hobby::Program program(console);
        md::hobby::run(program);
    });
}
