// mdaddr: the name and address book.
#include "address/state.h"
#include "term/screen_program.h"

namespace {

constexpr md::ProgramAbout about{
    "mdaddr", "the name and address book",
    "The data drive is byte 0 of sys00.sys in the current directory (drive b without it).\n"
    "Its files are adr00.dat and adr00.idx on the data drive.\n"};

}  // namespace

// The Program lives inside the callback, bound to the console handed in, so its buffers, store and
// page state are destroyed as soon as the menu loop returns.
int main(int argc, char** argv) {
    return md::run_screen_program(argc, argv, about, [](md::Console& console, md::TerminalDevice&) {
        md::address::Program program(console);
        md::address::run(program);
    });
}
