// A small program on the terminal device, for the device's own pseudo-terminal tests. It
// draws a pattern of attributes and characters, then lists the code of every key it reads
// from row 5 on. A few capital letters are commands:
//   Q ends, H and V hide and show the cursor, B beeps, S runs $PROBE_CHILD with the
//   terminal handed over, X raises SIGSEGV, A aborts, E exits without stopping the device.
#include <csignal>
#include <cstdlib>
#include <string>

#include "term/terminal.h"
#include "ui/console.h"

namespace {

void draw_pattern(md::Console& console, bool colours) {
    console.clear_screen();
    console.write_at(0, 0, std::string("PROBE colours=") + (colours ? "1" : "0"));
    struct Sample {
        int col;
        const char* text;
        std::uint8_t attr;
    };
    constexpr Sample samples[] = {{0, "normal", 7}, {10, "reverse", 112}, {20, "blink", 143},
                                  {30, "blue", 31}, {40, "red", 116},     {50, "cyan", 11}};
    for (const auto& s : samples)
        console.write_at(1, s.col, s.text, s.attr);
    console.move(2, 0);
    for (int ch : {201, 205, 187, 186, 200, 188, 130, 176, 1})
        console.put(static_cast<std::uint8_t>(ch));
    console.write_at(3, 0, "keys:");
}

}  // namespace

int main() {
    md::TerminalDevice terminal;
    if (!terminal.start()) return 1;
    md::Console console(terminal);
    draw_pattern(console, terminal.has_colours());
    std::string log;
    for (;;) {
        console.move(3, 10);
        const int k = console.read_key();
        log += std::to_string(k) + " ";
        console.write_at(5, 0, log);
        switch (k) {
            case 'Q':
                terminal.stop();
                return 0;
            case 'H':
                console.hide_cursor();
                break;
            case 'V':
                console.show_cursor();
                break;
            case 'B':
                console.beep();
                break;
            case 'S':
                if (const char* child = std::getenv("PROBE_CHILD")) {
                    terminal.suspend();
                    const int status = std::system(child);
                    (void)status;
                    terminal.resume();
                }
                break;
            case 'X':
                std::raise(SIGSEGV);
                break;
            case 'A':
                std::abort();
            case 'E':
                std::exit(0);
            default:
                break;
        }
    }
}
