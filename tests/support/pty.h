// Real programs on a pseudo-terminal, for end-to-end tests. The program runs on the slave
// side of a pty (80 x 25, TERM=xterm-256color, a UTF-8 locale, a chosen environment and
// working directory); what it writes is fed to a libvterm screen that the test reads back
// cell by cell. Waits pump the output until a condition holds or a deadline passes, so no
// test depends on fixed sleeps.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace md::test {

// What a terminal sends for the keys (xterm, normal cursor-key mode).
namespace keys {
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view esc = "\x1b";
inline constexpr std::string_view backspace = "\x7f";
inline constexpr std::string_view tab = "\t";
inline constexpr std::string_view shift_tab = "\x1b[Z";
inline constexpr std::string_view up = "\x1b[A";
inline constexpr std::string_view down = "\x1b[B";
inline constexpr std::string_view right = "\x1b[C";
inline constexpr std::string_view left = "\x1b[D";
inline constexpr std::string_view home = "\x1b[H";
inline constexpr std::string_view end = "\x1b[F";
inline constexpr std::string_view pgup = "\x1b[5~";
inline constexpr std::string_view pgdn = "\x1b[6~";
inline constexpr std::string_view ins = "\x1b[2~";
inline constexpr std::string_view del = "\x1b[3~";
inline constexpr std::string_view ctrl_home = "\x1b[1;5H";
inline constexpr std::string_view ctrl_end = "\x1b[1;5F";
inline constexpr std::string_view ctrl_right = "\x1b[1;5C";
inline constexpr std::string_view ctrl_left = "\x1b[1;5D";
inline constexpr std::string_view f1 = "\x1bOP";
inline constexpr std::string_view f10 = "\x1b[21~";
inline constexpr std::string_view f11 = "\x1b[23~";
}  // namespace keys

using namespace std::chrono_literals;

struct PtyOptions {
    std::filesystem::path program;
    std::vector<std::string> args;
    std::filesystem::path cwd;  // empty: the test's own
    // Set over the base environment (PATH, HOME, TMPDIR and sanitizer options passed
    // through, TERM=xterm-256color, LANG=C.UTF-8); names in unset are removed.
    std::map<std::string, std::string> env;
    std::vector<std::string> unset;
    int rows = 25;
    int cols = 80;
};

struct ExitStatus {
    int code = -1;   // the exit status, -1 when a signal ended the program
    int signal = 0;  // the signal that ended it, 0 when it exited
};

struct VtCell {
    std::string text;  // the character as UTF-8; a blank for an empty cell
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    int fg = -1;  // palette index, -1 for the terminal's default colour
    int bg = -1;
};

class PtyProgram {
  public:
    // Starts the program; throws std::runtime_error when the pty or the fork fails.
    explicit PtyProgram(const PtyOptions& options);
    ~PtyProgram();  // kills the program if it still runs
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    void send(std::string_view bytes);
    // Reads what the program has written so far, without waiting, as a terminal does that
    // reads its output the moment it comes.
    void read_now() { pump(std::chrono::milliseconds(0)); }
    // Reads output until none has come for `quiet`; false when the deadline passes first.
    bool wait_quiet(std::chrono::milliseconds quiet = 100ms,
                    std::chrono::milliseconds deadline = 5s);
    // Reads output until done() holds; false when the deadline passes first.
    bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds deadline = 5s);
    bool wait_for_text(int row, int col, std::string_view text,
                       std::chrono::milliseconds deadline = 5s);
    // Waits for the program to end, reading its output; nothing when the deadline passes.
    std::optional<ExitStatus> wait_exit(std::chrono::milliseconds deadline = 5s);
    // Changes the terminal's size; the kernel sends the program SIGWINCH.
    void resize(int rows, int cols);
    void kill(int sig);
    // Closes the terminal's side of the pty, as when the terminal window is closed.
    void hang_up();
    bool running() const { return !status_.has_value(); }

    // The screen as the terminal shows it. Text is UTF-8, one character per cell.
    std::string text(int row, int col, int len) const;
    std::string line(int row) const;
    std::string render() const;  // every row, numbered, for failure messages
    VtCell cell(int row, int col) const;
    int cursor_row() const;
    int cursor_col() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_screen_; }
    bool used_alternate_screen() const { return used_alternate_screen_; }
    int bells() const { return bells_; }
    // Every byte the program wrote.
    const std::string& output() const { return output_; }

    // Why the terminal is not as it was before the program started: its modes, the
    // alternate screen, the cursor, attributes left on. Empty when it was restored.
    std::string restore_problems() const;

  private:
    // Reads what is there within timeout; the bytes read, 0 on timeout, -1 at end.
    long pump(std::chrono::milliseconds timeout);
    void reap(bool block);

    pid_t pid_ = -1;
    int master_ = -1;
    struct termios initial_modes_ {};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    bool used_alternate_screen_ = false;
    int bells_ = 0;
    bool ended_ = false;  // no more output can come
    std::optional<ExitStatus> status_;

    friend struct PtyCallbacks;
};

// A run with no terminal at all: stdin from /dev/null, stdout and stderr into pipes.
struct PipedRun {
    ExitStatus status;
    std::string out;
    std::string err;
};
PipedRun run_without_terminal(const PtyOptions& options, std::chrono::milliseconds deadline = 10s);

}  // namespace md::test
