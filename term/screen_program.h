// The whole main of a screen program: its command line (--help and --version print without
// the screen), the terminal started, the program run on a console over it, and the terminal
// restored at the end.
//
//   int main(int argc, char** argv) {
//       return md::run_screen_program(argc, argv, about, [](md::Console& c, md::TerminalDevice&) {
//           md::inventory::Program program(c);
//           md::inventory::run(program);
//       });
//   }
#pragma once

#include <functional>

#include "platform/command_line.h"
#include "term/terminal.h"
#include "ui/console.h"

namespace md {

// The exit status: that of the command line when it asked for no screen, 1 when the
// terminal cannot be started, otherwise 0 once the program has ended.
int run_screen_program(int argc, char** argv, const ProgramAbout& about,
                       const std::function<void(Console&, TerminalDevice&)>& run);

}  // namespace md
