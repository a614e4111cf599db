#include "term/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exit_actions.h"
#include "platform/files.h"
#include "term/keymap.h"

// Last, and without its function-like macros (move, clear, refresh ...), which would clash
// with the screen model's method names.
#define NCURSES_NOMACROS
#include <curses.h>

#if defined(__SANITIZE_ADDRESS__)
#define MD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MD_SANITIZED 1
#endif
#endif
#ifndef MD_SANITIZED
#define MD_SANITIZED 0
#endif
#if MD_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace md {

// ---------------------------------------------------------------------------------------
// Attributes and characters.

int bios_to_ansi(int colour) {
    return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2) | (colour & 8);
}

CellStyle cell_style(std::uint8_t attr, int palette) {
    const int fg = attr & 0x0f;
    const int bg = (attr >> 4) & 0x07;
    CellStyle style;
    style.blink = (attr & 0x80) != 0;
    if (palette == 0) {
        style.reverse = bg != 0 && (bg == 7 || (fg & 7) == 0);
        style.bold = (fg & 8) != 0;
        style.invisible = fg == bg;
        return style;
    }
    if (fg == 7 && bg == 0) return style;  // the terminal's own normal look
    if (fg == 0 && bg == 7) {              // and its reverse
        style.reverse = true;
        return style;
    }
    style.fg = bios_to_ansi(fg & 7);
    style.bg = bios_to_ansi(bg);
    if (fg & 8) {
        if (palette >= 16)
            style.fg += 8;
        else
            style.bold = true;
    }
    if (style.fg == 7 && style.bg == 0) style.fg = style.bg = -1;  // bold on the normal look
    return style;
}

int colour_pair(const CellStyle& style, int palette) {
    if (palette == 0 || style.fg < 0 || style.bg < 0) return 0;
    // Pair 0 is the default look (light grey on black, index 7), so the indices below it
    // move up by one and every pair fits in palette * 8 - 1.
    const int index = style.bg * palette + style.fg;
    if (index == 7) return 0;
    return index < 7 ? index + 1 : index;
}

namespace {

constexpr std::array<char16_t, 256> cp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Characters for terminals without Unicode: lines, corners and blocks through the alternate
// character set (double lines become single ones), letters without their accents, and '?'
// where nothing is close.
constexpr std::array<AsciiGlyph, 256> make_ascii_glyphs() {
    std::array<AsciiGlyph, 256> g{};
    for (int c = 32; c < 127; ++c)
        g[c] = {static_cast<char>(c), false};
    g[0] = {' ', false};
    g[255] = {' ', false};
    struct Acs {
        char letter;
        std::string_view codes;
    };
    constexpr Acs acs[] = {
        {'x', "\xb3\xba"},
        {'q', "\xc4\xcd"},
        {'l', "\xda\xc9\xd5\xd6"},
        {'k', "\xbf\xbb\xb8\xb7"},
        {'m', "\xc0\xc8\xd4\xd3"},
        {'j', "\xd9\xbc\xbe\xbd"},
        {'t', "\xc3\xcc\xc6\xc7"},
        {'u', "\xb4\xb9\xb5\xb6"},
        {'w', "\xc2\xcb\xd1\xd2"},
        {'v', "\xc1\xca\xcf\xd0"},
        {'n', "\xc5\xce\xd7\xd8"},
        {'a', "\xb0\xb1\xb2"},
        {'0', "\xdb\xdc\xdd\xde\xdf\xfe"},
        {'f', "\xf8"},
        {'g', "\xf1"},
        {'~', "\x07\xf9\xfa"},
        {'y', "\xf3"},
        {'z', "\xf2"},
        {'{', "\xe3"},
        {'}', "\x9c"},
        {'`', "\x04"},
        {'-', "\x18\x1e"},
        {'.', "\x19\x1f"},
        {'+', "\x1a\x10"},
        {',', "\x1b\x11"},
    };
    for (const auto& entry : acs)
        for (char code : entry.codes)
            g[static_cast<unsigned char>(code)] = {entry.letter, true};
    // From 0x80: the accented letters and the Greek and mathematical signs by likeness.
    constexpr std::string_view high =
        "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--?\?!<>"  // 0x80-0xaf
        "????????????????????????????????????????????????"   // 0xb0-0xdf (lines, above)
        "aBGpSsutFTOd8fen=?\?\?()/~???vn2? ";                // 0xe0-0xff
    static_assert(high.size() == 128);
    for (std::size_t i = 0; i < high.size() && 0x80 + i < 256; ++i) {
        const std::size_t code = 0x80 + i;
        if (!g[code].acs && high[i] != '?') g[code] = {high[i], false};
    }
    constexpr std::string_view low = " oo******o********|!PS-|****L-**";  // 0x00-0x1f
    static_assert(low.size() == 32);
    for (std::size_t i = 1; i < low.size(); ++i)
        if (!g[i].acs) g[i] = {low[i], false};
    g[0x7f] = {'^', false};
    return g;
}

constexpr std::array<AsciiGlyph, 256> ascii_glyphs = make_ascii_glyphs();

}  // namespace

char32_t cp437_to_unicode(std::uint8_t ch) {
    return cp437[ch];
}

AsciiGlyph cp437_to_ascii(std::uint8_t ch) {
    return ascii_glyphs[ch];
}

bool BellLimiter::ring(Clock::time_point now) {
    if (rung_ && now - last_ < interval_) return false;
    rung_ = true;
    last_ = now;
    return true;
}

// ---------------------------------------------------------------------------------------
// Signals. A signal handler can reach nothing but process-wide state, so what the handlers
// need lives here, set by start and cleared by stop (one device runs at a time).

namespace {

struct SignalState {
    volatile std::sig_atomic_t pending = 0;  // the first termination signal
    volatile std::sig_atomic_t resized = 0;
    int wake_read = -1;
    int wake_write = -1;  // the key loop polls the other end, so a signal wakes it
    int tty = -1;
    struct termios modes {};  // the terminal's modes as found
    bool have_modes = false;
    char reset[256] = {};  // attributes off, cursor shown, alternate screen left
    std::size_t reset_length = 0;
};
SignalState signal_state;

constexpr int termination_signals[] = {SIGINT, SIGTERM, SIGHUP};
#if MD_SANITIZED
// The sanitizer reports these itself, with what was wrong and where: its report comes first,
// and the terminal is restored after it, when the sanitizer ends the process.
constexpr int fault_signals[] = {SIGILL, SIGABRT};
#else
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif
// The signals that the terminal's signal keys send (Ctrl-C, Ctrl-\, Ctrl-Z) whenever its
// signal keys are on.
constexpr int keyboard_signals[] = {SIGINT, SIGQUIT, SIGTSTP};

void wake_key_loop() {
    const int saved = errno;
    if (signal_state.wake_write >= 0) {
        if (::write(signal_state.wake_write, "!", 1) < 0) {
            // A full pipe already wakes the loop.
        }
    }
    errno = saved;
}

extern "C" void on_termination_signal(int sig) {
    if (signal_state.pending == 0) signal_state.pending = sig;
    wake_key_loop();
}

extern "C" void on_resize_signal(int) {
    signal_state.resized = 1;
    wake_key_loop();
}

// Async-signal-safe calls only: write the reset bytes and put the modes back.
void restore_terminal_now() {
    if (signal_state.tty < 0) return;
    if (signal_state.reset_length > 0) {
        if (::write(signal_state.tty, signal_state.reset, signal_state.reset_length) < 0) {
            // Nothing more can be done for the terminal now.
        }
    }
    if (signal_state.have_modes) ::tcsetattr(signal_state.tty, TCSANOW, &signal_state.modes);
}

// Restores the terminal, then dies of the signal as if it had not been caught (the handler
// was reset on entry).
extern "C" void on_fault_signal(int sig) {
    restore_terminal_now();
    std::raise(sig);
}

#if MD_SANITIZED
extern "C" void on_sanitizer_death() {
    restore_terminal_now();
}
#endif

struct SavedActions {
    struct sigaction termination[std::size(termination_signals)];
    struct sigaction fault[std::size(fault_signals)];
    struct sigaction resize;
    struct sigaction suspend;
};

void install_handlers(SavedActions& saved) {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_termination_signal;
    sa.sa_flags = 0;  // no SA_RESTART: the key loop's poll must see the signal
    for (std::size_t i = 0; i < std::size(termination_signals); ++i)
        sigaction(termination_signals[i], &sa, &saved.termination[i]);
    sa.sa_handler = on_resize_signal;
    sa.sa_flags = SA_RESTART;  // the self-pipe wakes the key loop; other calls go on
    sigaction(SIGWINCH, &sa, &saved.resize);
    sa.sa_handler = on_fault_signal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < std::size(fault_signals); ++i)
        sigaction(fault_signals[i], &sa, &saved.fault[i]);
    // Ctrl-Z is a key here, and a stop from outside would leave the terminal in the program's
    // modes. Ignored, it also keeps curses from putting in a suspend handler of its own,
    // which tears the screen down when the signal comes, even while the program frees it.
    sa.sa_handler = SIG_IGN;
    sa.sa_flags = 0;
    sigaction(SIGTSTP, &sa, &saved.suspend);
#if MD_SANITIZED
    __sanitizer_set_death_callback(on_sanitizer_death);
#endif
}

// While the terminal is handed over (a child program runs on it), its signal keys are on;
// the keyboard's signals are then ignored, so they neither end nor stop this program. They
// are ignored before the terminal's own modes come back and heeded again only after the
// program's modes, with the signal keys off, are back. A child started meanwhile inherits
// the ignored signals until it sets up its own, so it too reads those keys as keys.
struct SignalKeysIgnored {
    struct sigaction saved[std::size(keyboard_signals)];
    bool active = false;

    void ignore() {
        if (active) return;
        struct sigaction sa {};
        sigemptyset(&sa.sa_mask);
        sa.sa_handler = SIG_IGN;
        for (std::size_t i = 0; i < std::size(keyboard_signals); ++i)
            sigaction(keyboard_signals[i], &sa, &saved[i]);
        active = true;
    }
    void heed() {
        if (!active) return;
        for (std::size_t i = 0; i < std::size(keyboard_signals); ++i)
            sigaction(keyboard_signals[i], &saved[i], nullptr);
        active = false;
    }
};

// Curses turns the signal keys on while it sets the terminal up (its cbreak mode) and only
// raw mode turns them off again. The keyboard's signals are held back over that stretch and
// those that came are dropped, so a Ctrl-C typed while the program starts is not its end.
class SignalKeysHeld {
  public:
    SignalKeysHeld() {
        sigemptyset(&set_);
        for (int sig : keyboard_signals)
            sigaddset(&set_, sig);
        sigprocmask(SIG_BLOCK, &set_, &old_);
    }
    ~SignalKeysHeld() {
        const struct timespec none {};
        while (sigtimedwait(&set_, nullptr, &none) > 0) {
        }
        sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    SignalKeysHeld(const SignalKeysHeld&) = delete;
    SignalKeysHeld& operator=(const SignalKeysHeld&) = delete;

  private:
    sigset_t set_;
    sigset_t old_;
};

void restore_handlers(const SavedActions& saved) {
#if MD_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
    for (std::size_t i = 0; i < std::size(termination_signals); ++i)
        sigaction(termination_signals[i], &saved.termination[i], nullptr);
    for (std::size_t i = 0; i < std::size(fault_signals); ++i)
        sigaction(fault_signals[i], &saved.fault[i], nullptr);
    sigaction(SIGWINCH, &saved.resize, nullptr);
    sigaction(SIGTSTP, &saved.suspend, nullptr);
}

// From the moment the device starts to give the terminal back, the terminal's signal keys
// are on again, and what is typed meanwhile is not for a program on its way out: the
// keyboard's signals are held back from then on and the process ends with them undelivered,
// as SignalKeysHeld does over the start. A device started again in the same process lets
// them through again, dropping those that came.
class SignalKeysHeldToTheEnd {
  public:
    void hold() {
        if (held_) return;
        sigset_t set;
        sigemptyset(&set);
        for (int sig : keyboard_signals)
            sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old_);
        held_ = true;
    }
    void release() {
        if (!held_) return;
        sigset_t set;
        sigemptyset(&set);
        for (int sig : keyboard_signals)
            sigaddset(&set, sig);
        const struct timespec none {};
        while (sigtimedwait(&set, nullptr, &none) > 0) {
        }
        sigprocmask(SIG_SETMASK, &old_, nullptr);
        held_ = false;
    }

  private:
    bool held_ = false;
    sigset_t old_{};
};
SignalKeysHeldToTheEnd held_to_the_end;

const char* capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
    return s;
}

void say_cannot_start(const std::string& why) {
    std::fprintf(stderr, "%s: cannot start: %s\n", program_invocation_short_name, why.c_str());
}

std::chrono::milliseconds escape_delay_setting() {
    // ESCDELAY is the customary setting for this wait; 25 ms otherwise.
    if (const char* s = std::getenv("ESCDELAY")) {
        char* end = nullptr;
        const long ms = std::strtol(s, &end, 10);
        if (end != s && *end == '\0' && ms >= 1 && ms <= 1000) return std::chrono::milliseconds(ms);
    }
    return std::chrono::milliseconds(25);
}

bool bell_setting() {
    const char* s = std::getenv("MERIDALE_BELL");
    if (s == nullptr) return true;
    const std::string_view v(s);
    return !(v == "off" || v == "OFF" || v == "Off" || v == "0");
}

// Whether the terminfo database knows the type and it can address the cursor; defined at
// the end of this file.
bool terminal_type_usable(const char* type, int fd, std::string& why);

bool no_color_setting() {
    const char* s = std::getenv("NO_COLOR");
    return s != nullptr && *s != '\0';
}

// Bracketed paste: the terminal marks pasted text, so that the key decoder can keep it out
// of the bars and menus. Terminals that do not know the mode ignore it.
constexpr std::string_view paste_mode_on = "\x1b[?2004h";
constexpr std::string_view paste_mode_off = "\x1b[?2004l";

// Sends a mode setting straight to the terminal, at a point where curses holds nothing
// unsent (after setting up, after endwin).
void send_mode(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that takes nothing shows nothing either
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The device.

struct TerminalDevice::Impl {
    Impl(int in, int out) : in_fd(in), out_fd(out) {}

    bool start();
    void stop();
    void draw();
    void draw_notice();
    void put_cell(int row, int col, const Cell& cell);
    void resize();
    int read_key();
    bool key_pending();
    [[noreturn]] void end_program(int status);
    bool too_small() const { return LINES < screen_rows || COLS < screen_cols; }

    int in_fd;
    int out_fd;
    bool started = false;
    bool suspended = false;
    SCREEN* term = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    bool utf8 = false;
    int palette = 0;
    bool bell_on = true;
    BellLimiter bell;
    KeyDecoder decoder;
    SavedActions saved_actions{};
    SignalKeysIgnored handed_over{};

    Screen model;  // the screen last given to present
    Screen shown;  // what the terminal shows, when shown_valid
    bool shown_valid = false;
    int cursor_state = -1;  // as last set with curs_set; -1 unknown
    std::array<attr_t, 256> attrs{};
    std::array<short, 256> pairs{};
};

namespace {

// The started device, for the exit-time safety net: a program that calls exit() without
// stopping the device still gets its terminal back.
TerminalDevice::Impl* active_device = nullptr;

void stop_at_exit() {
    if (active_device != nullptr) active_device->stop();
}

}  // namespace

bool TerminalDevice::Impl::start() {
    if (started) return true;
    held_to_the_end.release();
    if (active_device != nullptr) {
        say_cannot_start("the terminal is already in use by this program");
        return false;
    }
    if (!::isatty(in_fd) || !::isatty(out_fd)) {
        say_cannot_start("standard input and output must be a terminal");
        return false;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        say_cannot_start("the terminal type is unknown (TERM is not set)");
        return false;
    }
    struct termios modes {};
    if (::tcgetattr(out_fd, &modes) != 0) {
        say_cannot_start("the terminal's modes cannot be read");
        return false;
    }

    // Look the type up before anything is sent, so a failure leaves the terminal alone.
    if (std::string why; !terminal_type_usable(type, out_fd, why)) {
        say_cannot_start(why);
        return false;
    }

    // Only the character set follows the user's locale: numbers in screens, records and
    // reports keep the decimal point whatever the locale's own number format is.
    std::setlocale(LC_CTYPE, "");
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    const int out_copy = ::fcntl(out_fd, F_DUPFD_CLOEXEC, 0);
    const int in_copy = ::fcntl(in_fd, F_DUPFD_CLOEXEC, 0);
    int wake[2] = {-1, -1};
    out = out_copy >= 0 ? ::fdopen(out_copy, "w") : nullptr;
    in = in_copy >= 0 ? ::fdopen(in_copy, "r") : nullptr;
    if (out == nullptr || in == nullptr || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (out != nullptr)
            std::fclose(out);
        else if (out_copy >= 0)
            ::close(out_copy);
        if (in != nullptr)
            std::fclose(in);
        else if (in_copy >= 0)
            ::close(in_copy);
        out = in = nullptr;
        say_cannot_start(std::string("no resources for the terminal: ") + std::strerror(errno));
        return false;
    }

    signal_state.pending = 0;
    signal_state.resized = 0;
    signal_state.wake_read = wake[0];
    signal_state.wake_write = wake[1];
    signal_state.tty = out_fd;
    signal_state.modes = modes;
    signal_state.have_modes = true;
    signal_state.reset_length = 0;
    std::optional<SignalKeysHeld> held(std::in_place);
    // Ours before ncurses starts, so it installs none of its own.
    install_handlers(saved_actions);

    term = newterm(type, out, in);
    if (term == nullptr) {
        held.reset();
        restore_handlers(saved_actions);
        ::close(wake[0]);
        ::close(wake[1]);
        signal_state = SignalState{};
        std::fclose(out);
        std::fclose(in);
        out = in = nullptr;
        say_cannot_start("the terminal cannot be set up");
        return false;
    }
    set_term(term);

    raw();  // every control key is a key (Ctrl-C is 3, Ctrl-\ is Right)
    held.reset();
    noecho();
    nonl();
    typeahead(-1);  // draw every update completely even when keys are waiting
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // keys are decoded here, from the raw bytes
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    struct termios raw_modes {};
    if (::tcgetattr(out_fd, &raw_modes) == 0) {
        raw_modes.c_iflag &= ~static_cast<tcflag_t>(ISTRIP);  // UTF-8 input stays intact
        ::tcsetattr(out_fd, TCSANOW, &raw_modes);
    }
    def_prog_mode();

    palette = 0;
    if (!no_color_setting() && has_colors() && start_color() == OK) {
        use_default_colors();  // pair 0 is the terminal's own look
        if (COLORS >= 16 && COLOR_PAIRS >= 128)
            palette = 16;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64)
            palette = 8;
        for (int bg = 0; bg < 8 && palette > 0; ++bg) {
            for (int fg = 0; fg < palette; ++fg) {
                const int pair = colour_pair(CellStyle{fg, bg}, palette);
                if (pair > 0)
                    init_pair(static_cast<short>(pair), static_cast<short>(fg),
                              static_cast<short>(bg));
            }
        }
    }
    for (int a = 0; a < 256; ++a) {
        const CellStyle style = cell_style(static_cast<std::uint8_t>(a), palette);
        attr_t at = A_NORMAL;
        if (style.bold) at |= A_BOLD;
        if (style.blink) at |= A_BLINK;
        if (style.reverse) at |= A_REVERSE;
        if (style.invisible) at |= A_INVIS;
        attrs[a] = at;
        pairs[a] = static_cast<short>(colour_pair(style, palette));
    }

    decoder = KeyDecoder(utf8, escape_delay_setting());
    for (const auto& k : terminfo_keys())
        if (const char* s = capability(k.name)) decoder.add_sequence(s, k.code);

    std::string reset(paste_mode_off);
    for (const char* name : {"sgr0", "cnorm", "rmcup"})
        if (const char* s = capability(name)) reset += s;
    const std::size_t n = std::min(reset.size(), sizeof signal_state.reset);
    std::memcpy(signal_state.reset, reset.data(), n);
    signal_state.reset_length = n;

    bell_on = bell_setting();
    send_mode(out_fd, paste_mode_on);
    shown_valid = false;
    cursor_state = -1;
    started = true;
    suspended = false;
    active_device = this;
    static const bool registered = std::atexit(stop_at_exit) == 0;
    (void)registered;
    return true;
}

void TerminalDevice::Impl::stop() {
    if (!started) return;
    held_to_the_end.hold();
    started = false;
    if (!suspended) {
        // Curses gives the terminal its own modes back, with the signal keys on, before it has
        // sent all of what restores the screen; a signal key typed then would make the
        // terminal throw that away. Curses gives back those modes with NOFLSH set instead, and
        // the modes exactly as found come last.
        struct termios teardown = signal_state.modes;
        teardown.c_lflag |= NOFLSH;
        if (::tcsetattr(out_fd, TCSANOW, &teardown) == 0) {
            def_shell_mode();
            reset_prog_mode();
        }
        curs_set(1);
        endwin();
        send_mode(out_fd, paste_mode_off);
    }
    suspended = false;
    delscreen(term);
    term = nullptr;
    std::fclose(out);
    std::fclose(in);
    out = in = nullptr;
    if (signal_state.have_modes) {
        // Once the modes as found are back, a signal key makes the terminal drop what it has
        // not yet taken of the output, the restoring of the screen among it: the terminal is
        // given a moment to take that first.
        const struct timespec moment { 0, 20'000'000 };
        ::nanosleep(&moment, nullptr);
        ::tcsetattr(out_fd, TCSADRAIN, &signal_state.modes);
    }
    handed_over.heed();  // first: it puts back handlers that the next line replaces
    restore_handlers(saved_actions);
    ::close(signal_state.wake_read);
    ::close(signal_state.wake_write);
    signal_state = SignalState{};
    active_device = nullptr;
}

void TerminalDevice::Impl::put_cell(int row, int col, const Cell& cell) {
    if (utf8) {
        const wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
        cchar_t c;
        setcchar(&c, text, attrs[cell.attr], pairs[cell.attr], nullptr);
        mvwadd_wch(stdscr, row, col, &c);
    } else {
        const AsciiGlyph g = cp437_to_ascii(cell.ch);
        chtype ch = g.acs ? NCURSES_ACS(g.ch) : static_cast<unsigned char>(g.ch);
        mvwaddch(stdscr, row, col, ch | attrs[cell.attr] | COLOR_PAIR(pairs[cell.attr]));
    }
}

// Sends the cells that changed since the last present, or all of them after the terminal
// lost what it showed (start, resize, a child program, the size notice).
void TerminalDevice::Impl::draw() {
    if (too_small()) {
        draw_notice();
        return;
    }
    const bool all = !shown_valid;
    if (all) {
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_cols; ++c) {
            const Cell& cell = model.at(r, c);
            if (all || cell != shown.at(r, c)) put_cell(r, c, cell);
        }
    }
    shown = model;
    shown_valid = true;
    // Hidden before the cells are sent and shown only after, so the cursor never appears
    // on its way through the update.
    const int want = model.cursor_visible() ? 1 : 0;
    if (want == 0 && cursor_state != 0) {
        curs_set(0);
        cursor_state = 0;
    }
    wmove(stdscr, model.row(), model.col());
    wnoutrefresh(stdscr);
    doupdate();
    if (want == 1 && cursor_state != 1) {
        curs_set(1);
        cursor_state = 1;
    }
}

void TerminalDevice::Impl::draw_notice() {
    const std::string lines[] = {
        "This program needs a terminal of 80 x 25.",
        "Please enlarge this one (now " + std::to_string(COLS) + " x " + std::to_string(LINES) +
            ").",
    };
    werase(stdscr);
    int row = LINES / 2 - 1;
    if (row < 0) row = 0;
    for (const auto& text : lines) {
        if (row >= LINES) break;
        const int len = std::min(static_cast<int>(text.size()), COLS);
        mvwaddnstr(stdscr, row++, (COLS - len) / 2, text.c_str(), len);
    }
    if (cursor_state != 0) {
        curs_set(0);
        cursor_state = 0;
    }
    wnoutrefresh(stdscr);
    doupdate();
    shown_valid = false;
}

void TerminalDevice::Impl::resize() {
    struct winsize ws {};
    if (::ioctl(out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);
    shown_valid = false;
    draw();
}

void TerminalDevice::Impl::end_program(int status) {
    const std::vector<std::string> failures = run_exit_actions();
    file_close_all();
    stop();
    // Only now, on the restored terminal, can a line about work left undone be read.
    std::exit(exit_status_after(failures, status, stderr));
}

int TerminalDevice::Impl::read_key() {
    using Clock = KeyDecoder::Clock;
    if (!started) {
        file_close_all();
        say_cannot_start("a key was read without a terminal");
        std::exit(1);
    }
    for (;;) {
        if (const int sig = signal_state.pending; sig != 0) end_program(128 + sig);
        if (signal_state.resized) {
            signal_state.resized = 0;
            resize();
        }
        if (const auto k = decoder.next(Clock::now())) {
            if (too_small()) continue;  // keys are not for the program while the notice shows
            return *k;
        }
        int timeout = -1;
        if (const auto wait = decoder.wait_time(Clock::now())) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
            timeout = static_cast<int>(ms);
        }
        struct pollfd fds[2] = {{in_fd, POLLIN, 0}, {signal_state.wake_read, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            end_program(128 + SIGHUP);
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(signal_state.wake_read, drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & POLLNVAL) end_program(128 + SIGHUP);
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char bytes[256];
            const ssize_t n = ::read(in_fd, bytes, sizeof bytes);
            if (n > 0) {
                decoder.feed(std::string_view(bytes, static_cast<std::size_t>(n)), Clock::now());
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                end_program(128 + SIGHUP);  // the terminal has gone away
            }
        }
    }
}

bool TerminalDevice::Impl::key_pending() {
    if (!started) return false;
    if (signal_state.pending != 0) return true;
    for (;;) {
        struct pollfd fd = {in_fd, POLLIN, 0};
        const int ready = ::poll(&fd, 1, 0);
        if (ready < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return true;  // read_key deals with a terminal that cannot be polled
        }
        if (ready == 0) break;
        if (fd.revents & POLLNVAL) return true;
        char bytes[256];
        const ssize_t n = ::read(in_fd, bytes, sizeof bytes);
        if (n > 0) {
            decoder.feed(std::string_view(bytes, static_cast<std::size_t>(n)),
                         KeyDecoder::Clock::now());
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            return true;  // the terminal has gone away: the next read ends the program
        }
    }
    // Keys typed while the size notice shows are not for the program.
    return decoder.pending() && !too_small();
}

TerminalDevice::TerminalDevice(int in_fd, int out_fd)
    : impl_(std::make_unique<Impl>(in_fd, out_fd)) {}

TerminalDevice::~TerminalDevice() {
    stop();
}

bool TerminalDevice::start() {
    return impl_->start();
}

void TerminalDevice::stop() {
    impl_->stop();
}

void TerminalDevice::present(const Screen& screen) {
    impl_->model = screen;
    if (impl_->started && !impl_->suspended) impl_->draw();
}

int TerminalDevice::read_key() {
    if (impl_->suspended) resume();
    return impl_->read_key();
}

std::string TerminalDevice::take_paste() {
    return impl_->decoder.take_paste();
}

bool TerminalDevice::key_pending() {
    if (impl_->suspended) return false;
    return impl_->key_pending();
}

void TerminalDevice::tone(int /*pitch*/, int /*duration*/) {
    Impl& d = *impl_;
    if (!d.started || d.suspended || !d.bell_on) return;
    if (d.bell.ring(BellLimiter::Clock::now())) beep();
}

Date TerminalDevice::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return Date{};
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void TerminalDevice::suspend() {
    Impl& d = *impl_;
    if (!d.started || d.suspended) return;
    d.handed_over.ignore();
    def_prog_mode();
    curs_set(1);
    endwin();
    send_mode(d.out_fd, paste_mode_off);  // the child program sets its own modes
    d.cursor_state = -1;
    d.suspended = true;
}

void TerminalDevice::resume() {
    Impl& d = *impl_;
    if (!d.started || !d.suspended) return;
    // The child may have left any modes, attributes and contents behind, or have been
    // killed halfway: take the modes back and repaint everything.
    reset_prog_mode();
    // Attributes it left on would otherwise colour everything drawn from now on.
    if (const char* sgr0 = capability("sgr0")) putp(sgr0);
    send_mode(d.out_fd, paste_mode_on);
    // A child killed halfway may have hidden the cursor while curses still counts it as
    // shown; hide and show it once so that both agree again.
    curs_set(0);
    curs_set(1);
    d.suspended = false;
    d.decoder.clear();
    d.resize();
    d.handed_over.heed();
}

bool TerminalDevice::has_colours() const {
    return impl_->started && impl_->palette > 0;
}

void TerminalDevice::invalidate() {
    impl_->shown_valid = false;
}

// term.h defines a macro for every capability name (lines, bell, cursor_visible ...), so it
// comes last, for the one function that needs the low-level lookup.
#include <term.h>

namespace {

bool terminal_type_usable(const char* type, int fd, std::string& why) {
    int lookup = 0;
    if (setupterm(type, fd, &lookup) != OK) {
        why = "the terminal type \"" + std::string(type) + "\" is not known here (check TERM)";
        return false;
    }
    const bool addressable = capability("cup") != nullptr;
    del_curterm(cur_term);
    if (!addressable) {
        why = "the terminal type \"" + std::string(type) + "\" cannot move the cursor";
        return false;
    }
    return true;
}

}  // namespace

}  // namespace md
