// A program that works without reading keys, as a print run does, and asks the terminal
// device after each step whether a key is pending; only then does it read one. Row 1 counts
// the steps, row 3 lists the keys read. Q ends.
#include <time.h>

#include <string>

#include "term/terminal.h"
#include "ui/console.h"

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    console.clear_screen();
    console.write_at(0, 0, "PENDING");
    std::string log;
    for (long steps = 1;; ++steps) {
        if (console.key_pending()) {
            const int k = console.read_key();
            if (k == 'Q') {
                terminal.stop();
                return 0;
            }
            log += std::to_string(k) + " ";
            console.write_at(3, 0, "keys: " + log);
        }
        if (steps % 10 == 0) {
            console.write_at(1, 0, "steps: " + std::to_string(steps));
            terminal.present(console.screen());
        }
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
}
