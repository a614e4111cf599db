// The terminal device: shows the screen model on a real terminal through ncursesw and reads
// keys from it as the programs' key codes.
//
//   md::TerminalDevice terminal;
//   if (!terminal.start()) return 1;  // says why on stderr; the terminal is left as it was
//   md::Console console(terminal);
//   ...
//   terminal.stop();                  // also done by the destructor
//
// While it runs, SIGINT, SIGTERM and SIGHUP end the program at its next key read: the exit
// actions run, the open files are closed, the terminal restored and the exit status is
// 128 + the signal (exit_status_unsaved, with one line on stderr, when an exit action
// failed). A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) restores the terminal before
// the process dies; built with the sanitizer, the sanitizer reports SIGSEGV, SIGBUS and SIGFPE
// first and the terminal is restored when it ends the process. Ctrl-C, Ctrl-\ and Ctrl-Z are
// keys; a stop signal from outside is ignored. From stop on, the keyboard's signals are held
// back until the process ends, so signal keys typed while a program ends never end it.
// A terminal smaller than 80 x 25 shows a notice until it is enlarged. MERIDALE_BELL=off
// silences the bell. Bracketed paste is on while the device runs, so that pasted text
// arrives as one key::paste (see KeyDecoder). Only one device can be started at a time in a
// process.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "ui/console.h"

namespace md {

class TerminalDevice : public Device {
  public:
    explicit TerminalDevice(int in_fd = 0, int out_fd = 1);
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Takes over the terminal. Returns false, after one line on stderr, when there is no
    // usable terminal; the terminal is then untouched.
    bool start();
    // Gives the terminal back as it was found. Safe to call more than once.
    void stop();

    void present(const Screen& screen) override;
    int read_key() override;
    std::string take_paste() override;
    // Takes what the terminal has sent without waiting. Also true when a termination signal
    // has come or the terminal has gone away, so that the next key read ends the program.
    bool key_pending() override;
    void tone(int pitch, int duration) override;
    Date today() override;
    void suspend() override;
    void resume() override;

    // True on a colour terminal unless NO_COLOR is set; false before start.
    bool has_colours() const;
    // Forgets what the terminal shows, so the next present repaints every cell.
    void invalidate();

    struct Impl;  // opaque: keeps ncurses out of this header

  private:
    std::unique_ptr<Impl> impl_;
};

// How an attribute byte looks on a terminal: bits 0-3 foreground, 4-6 background, bit 7
// blink. Colours are ANSI numbers (BIOS order has red and blue swapped); -1 is the
// terminal's own default colour. Light grey on black is the terminal's default look and
// black on light grey its reverse, so the common attributes 7 and 112 look the same on
// every terminal; other attributes get their colours where the terminal has them and fall
// back to normal, reverse and bold where it has not.
struct CellStyle {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool invisible = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// palette: the colours the terminal can show: 16, 8, or 0 for monochrome.
CellStyle cell_style(std::uint8_t attr, int palette);
// The colour pair number of a style (0 for the default colours): pairs 1 .. palette * 8 - 1.
int colour_pair(const CellStyle& style, int palette);
// A BIOS colour number (0-15) as an ANSI one.
int bios_to_ansi(int colour);

// A code page 437 character as Unicode; 0 shows as a blank.
char32_t cp437_to_unicode(std::uint8_t ch);
// A code page 437 character for a terminal without Unicode: an ASCII character, or, when
// acs is set, the alternate character set's letter for a line, corner or block.
struct AsciiGlyph {
    char ch = '?';
    bool acs = false;
    friend bool operator==(const AsciiGlyph&, const AsciiGlyph&) = default;
};
AsciiGlyph cp437_to_ascii(std::uint8_t ch);

// Rings the bell at most once per interval: a beep is two tones back to back.
class BellLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    explicit BellLimiter(std::chrono::milliseconds interval = std::chrono::milliseconds(100))
        : interval_(interval) {}
    bool ring(Clock::time_point now);

  private:
    std::chrono::milliseconds interval_;
    bool rung_ = false;
    Clock::time_point last_{};
};

}  // namespace md
