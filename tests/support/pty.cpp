/*
 * Runs a program on a pseudo-terminal and mirrors its output in a libvterm screen. The constructor
 * forks the program and sets up the emulator; after that, output is read in pump, which the
 * waiting methods and a blocked send call. pump stores the raw bytes and feeds them to libvterm,
 * whose callbacks update the flags and write replies back, so the screen accessors show the state
 * at the last pump. ended_ stops further reading, and status_, filled by reap, stops further
 * signals and waits. run_without_terminal shares the launch helpers but collects plain pipes.
 */
#include "tests/support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace md::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll would take a negative timeout as "wait for ever". The cast drops
// fractions, so 0.7 ms left already counts as 0 and ends the caller's loop.
std::chrono::milliseconds left_until(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? left : 0ms;
}

// The environment for the program, built before fork so the child only calls exec.
std::vector<std::string> program_environment(const PtyOptions& options) {
    // A map holds one value per name, so a later assignment replaces an inherited value instead of
    // adding a second entry.
    std::map<std::string, std::string> env;
    for (const char* name :
         {"PATH", "HOME", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) env[name] = value;
    }
    env["TERM"] = "xterm-256color";
    env["LANG"] = "C.UTF-8";
    for (const auto& [name, value] : options.env)
        env[name] = value;
    // Runs last, so a name that is in both env and unset ends up absent, and TERM or LANG can be
    // removed too.
    for (const auto& name : options.unset)
        env.erase(name);
    std::vector<std::string> out;
    for (const auto& [name, value] : env)
        out.push_back(name + "=" + value);
    return out;
}

// The result points into the strings themselves: they must outlive it and the vector must not grow
// or change before exec. The closing null is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The program sees just its file name as argv[0]; exec_child gets the full path separately.
std::vector<std::string> program_arguments(const PtyOptions& options) {
    std::vector<std::string> out{options.program.filename().string()};
    out.insert(out.end(), options.args.begin(), options.args.end());
    return out;
}

// In the child, after fork: only async-signal-safe calls.
[[noreturn]] void exec_child(const char* program, const char* cwd, char** argv, char** envp) {
    struct rlimit no_core {};
    ::setrlimit(RLIMIT_CORE, &no_core);  // a test that crashes the program on purpose
    // A blocked-signal mask survives exec, so one inherited from the test process would keep
    // signals from the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // An empty cwd keeps the current directory. A relative program path is looked up after this
    // chdir, and execve does not search PATH. Exit code 126 means the chdir failed and 127 that
    // exec did.
    if (cwd[0] != '\0' && ::chdir(cwd) != 0) ::_exit(126);
    ::execve(program, argv, envp);
    ::_exit(127);
}

// One field keeps its default: exit(3) gives code 3 and signal 0, death by SIGKILL gives code -1
// and signal 9.
ExitStatus decode_status(int status) {
    ExitStatus out;
    if (WIFEXITED(status)) out.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
    return out;
}

void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        // U+2500 takes this branch and becomes e2 94 80: the top 4 bits go into the lead byte,
        // then 6 bits into each of the next two.
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

int colour_index(const VTermColor& c, bool foreground) {
    // Tested first, because a default colour also carries an indexed or RGB type and would
    // otherwise be reported as an ordinary colour.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    // Bit 24 keeps direct colours apart from palette indexes: RGB black is 0x1000000, not 0, and
    // pure red is 0x1ff0000.
    return 0x1000000 | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;
}

}  // namespace

// libvterm takes plain function pointers, so these are static and get the PtyProgram back through
// user. They run while libvterm processes input, so inside pump. Returning 1 tells libvterm the
// event was handled.
struct PtyCallbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<PtyProgram*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) {
            self->alternate_screen_ = value->boolean != 0;
            // Set once and not cleared, so a test can still ask after the program has left the
            // alternate screen.
            if (self->alternate_screen_) self->used_alternate_screen_ = true;
        }
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<PtyProgram*>(user)->bells_;
        return 1;
    }
    // Answers the terminal's replies (device attributes, cursor reports) to the program.
    static void output(const char* bytes, std::size_t len, void* user) {
        auto* self = static_cast<PtyProgram*>(user);
        if (self->master_ >= 0) {
            if (::write(self->master_, bytes, len) < 0) {
                // The program has gone; its replies no longer matter.
            }
        }
    }
};

namespace {

// libvterm keeps the pointer, so the table must outlive each terminal. The null entries are events
// that need no action, since cell reads the screen on demand.
const VTermScreenCallbacks screen_callbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = &PtyCallbacks::settermprop,
    .bell = &PtyCallbacks::bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

}  // namespace

PtyProgram::PtyProgram(const PtyOptions& options) {
    // env and args must live until the fork, as envp and argv point into their strings.
    std::vector<std::string> env = program_environment(options);
    std::vector<std::string> args = program_arguments(options);
    std::vector<char*> envp = pointers(env);
    std::vector<char*> argv = pointers(args);
    const std::string program = options.program.string();
    const std::string cwd = options.cwd.string();

    // Given to openpty so that the program finds the right size at its first query.
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.cols);
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    ::tcgetattr(slave, &initial_modes_);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);

    // initial_modes_ was read before the fork, while the program could not yet have changed the
    // modes that restore_problems compares.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(master_);
        // Makes the slave the controlling terminal of a new session and puts it on descriptors 0,
        // 1 and 2. Without that, SIGWINCH and the hang-up signal would not reach the program.
        if (::login_tty(slave) != 0) ::_exit(125);
        exec_child(program.c_str(), cwd.c_str(), argv.data(), envp.data());
    }
    ::close(slave);
    // The slave had to be closed in the parent: a copy left open here would keep pump from seeing
    // EIO when the program ends. master_ is closed by hand because a constructor that throws runs
    // no destructor.
    if (pid_ < 0) {
        ::close(master_);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    // The program may already be writing; its bytes wait in the pty until the first pump.
    vt_ = vterm_new(options.rows, options.cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &PtyCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
    // libvterm keeps a second buffer only when asked; with it, leaving the alternate screen brings
    // the main screen's contents back.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

PtyProgram::~PtyProgram() {
    // A reaped pid may belong to another process, hence the status_ test. The blocking reap after
    // SIGKILL leaves no zombie.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    // Frees screen_ too, which belongs to vt_.
    if (vt_ != nullptr) vterm_free(vt_);
}

void PtyProgram::reap(bool block) {
    if (status_ || pid_ <= 0) return;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG, r is 0 while the program runs; status_ then stays empty and a later call tries
    // again.
    if (r == pid_) status_ = decode_status(status);
}

long PtyProgram::pump(std::chrono::milliseconds timeout) {
    // After hang_up master_ is -1, which poll ignores, so without this test each call would sleep
    // through its whole timeout.
    if (ended_) return -1;
    struct pollfd fd = {master_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
    if (ready == 0) return 0;
    if (ready < 0) return errno == EINTR ? 0 : -1;
    long total = 0;
    char buffer[4096];
    // Drains all that is ready. The loop relies on the master being non-blocking: EAGAIN is what
    // ends it while the program lives.
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<std::size_t>(n));
            vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        ended_ = true;  // EIO: the program's side of the pty is closed
        break;
    }
    vterm_screen_flush_damage(screen_);
    // Bytes win over the end: if 300 bytes arrive and then EIO, this call returns 300 and the next
    // one returns -1.
    return total > 0 ? total : (ended_ ? -1 : 0);
}

void PtyProgram::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            // A write may take part of the bytes: if 4 of 10 go through, the next round sends the
            // other 6.
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            // Reading matters as much as the pause: a program stuck writing to a full pty would
            // not get round to its input.
            pump(10ms);  // let the program read
        } else if (n < 0 && errno != EINTR) {
            // EINTR does not come here; the same bytes are tried again. After hang_up the write
            // fails with EBADF, so send throws.
            throw std::runtime_error(std::string("write to pty: ") + std::strerror(errno));
        }
    }
}

bool PtyProgram::wait_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    for (;;) {
        const auto left = left_until(until);
        if (left.count() == 0) return false;
        const long n = pump(std::min(quiet, left));
        if (n < 0) return true;  // nothing more can come
        // The silence must have lasted the full quiet time. With quiet at 100 ms and 60 ms left,
        // an empty pump proves just 60 ms, so the loop goes round and returns false.
        if (n == 0 && left >= quiet) return true;
    }
}

bool PtyProgram::wait_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    for (;;) {
        // Tested before the clock, so done() runs at least once even with a zero deadline, and
        // again after the last pump.
        if (done()) return true;
        const auto left = left_until(until);
        if (left.count() == 0) return false;
        // The 20 ms slice lets done() depend on things other than output, such as a file
        // appearing.
        if (pump(std::min(left, std::chrono::milliseconds(20))) < 0) {
            return done();
        }
    }
}

bool PtyProgram::wait_for_text(int row, int col, std::string_view text,
                               std::chrono::milliseconds deadline) {
    const int len = static_cast<int>(text.size());  // callers give ASCII or count the cells
    // For multibyte text len exceeds the cells filled, and starts_with ignores the surplus: a
    // two-byte é reads two cells and compares the first. this-> is needed because the parameter
    // hides the method.
    return wait_until([&] { return this->text(row, col, len).starts_with(text); }, deadline);
}

std::optional<ExitStatus> PtyProgram::wait_exit(std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    for (;;) {
        reap(false);
        if (status_) {
            // The exit can be seen before the last output has been read, so the rest is drained
            // until 20 ms pass with nothing or the pty ends.
            while (pump(20ms) > 0) {
            }
            return status_;
        }
        const auto left = left_until(until);
        if (left.count() == 0) return std::nullopt;
        // Pumping while waiting is necessary: a program blocked on a full pty could not exit.
        if (pump(std::min(left, std::chrono::milliseconds(10))) < 0) {
            reap(true);  // the pty closed: the program is ending
        }
    }
}

// The emulator and the kernel must agree, or the program draws for a different grid. Output not
// yet pumped is laid out at the new size, even if it was written for the old one.
void PtyProgram::resize(int rows, int cols) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    vterm_set_size(vt_, rows, cols);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProgram::kill(int sig) {
    // Until reap collects it, an ended program keeps its pid, so the number cannot yet have passed
    // to another process.
    if (!status_ && pid_ > 0) ::kill(pid_, sig);
}

// The emulator stays, so the screen as last pumped can still be read.
void PtyProgram::hang_up() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    ended_ = true;
}

VtCell PtyProgram::cell(int row, int col) const {
    VtCell out;
    VTermScreenCell c;
    // A position off the screen gives empty text, not a blank, so text() returns fewer characters
    // there.
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return out;
    if (c.chars[0] == 0) {
        out.text = " ";
    } else {
        // A cell holds a base character and its combining marks; a zero ends the list unless the
        // cell is full.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
            append_utf8(out.text, c.chars[i]);
    }
    out.bold = c.attrs.bold;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    // libvterm stores an underline style, and each nonzero style counts as underlined.
    out.underline = c.attrs.underline != 0;
    out.fg = colour_index(c.fg, true);
    out.bg = colour_index(c.bg, false);
    return out;
}

// len counts cells, so the result can be longer in bytes.
std::string PtyProgram::text(int row, int col, int len) const {
    std::string out;
    for (int c = col; c < col + len; ++c)
        out += cell(row, c).text;
    return out;
}

std::string PtyProgram::line(int row) const {
    int rows = 0, cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    return text(row, 0, cols);
}

std::string PtyProgram::render() const {
    int rows = 0, cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    std::string out;
    for (int r = 0; r < rows; ++r) {
        char label[16];
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label + line(r) + "|\n";
    }
    return out;
}

int PtyProgram::cursor_row() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int PtyProgram::cursor_col() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

// Judges the output pumped so far, so call it after wait_exit; otherwise the program's final
// restoring sequences may still be unread.
std::string PtyProgram::restore_problems() const {
    std::string problems;
    auto add = [&](const std::string& p) {
        if (!problems.empty()) problems += "; ";
        problems += p;
    };
    // On Linux the master reports the modes of the pair, so this works after the program has
    // closed its side.
    struct termios now {};
    if (master_ < 0) {
        add("the terminal was hung up");
    } else if (::tcgetattr(master_, &now) != 0) {
        add(std::string("modes unreadable: ") + std::strerror(errno));
    } else {
        // Echo left off, for example, gives "local modes 0x8a33 instead of 0x8a3b": the current
        // value comes first.
        auto compare = [&](const char* what, tcflag_t was, tcflag_t is) {
            if (was == is) return;
            char text[96];
            std::snprintf(text, sizeof text, "%s modes %#x instead of %#x", what,
                          static_cast<unsigned>(is), static_cast<unsigned>(was));
            add(text);
        };
        compare("input", initial_modes_.c_iflag, now.c_iflag);
        compare("output", initial_modes_.c_oflag, now.c_oflag);
        compare("local", initial_modes_.c_lflag, now.c_lflag);
        compare("control", initial_modes_.c_cflag, now.c_cflag);
    }
    if (alternate_screen_) add("still on the alternate screen");
    if (!cursor_visible_) add("cursor hidden");
    VTermState* state = vterm_obtain_state(vt_);
    VTermValue v;
    // These are the attributes the next character would get, not those of cells already on the
    // screen.
    for (auto [attr, name] : {std::pair{VTERM_ATTR_BOLD, "bold"},
                              {VTERM_ATTR_BLINK, "blink"},
                              {VTERM_ATTR_REVERSE, "reverse"}}) {
        if (vterm_state_get_penattr(state, attr, &v) && v.boolean)
            add(std::string(name) + " left on");
    }
    return problems;
}

// Both pipes are polled together, because a program blocked on one full pipe would never finish
// the other.
PipedRun run_without_terminal(const PtyOptions& options, std::chrono::milliseconds deadline) {
    std::vector<std::string> env = program_environment(options);
    std::vector<std::string> args = program_arguments(options);
    std::vector<char*> envp = pointers(env);
    std::vector<char*> argv = pointers(args);
    const std::string program = options.program.string();
    const std::string cwd = options.cwd.string();

    // The close-on-exec originals vanish at exec, while the copies made by dup2 stay open as 1 and
    // 2.
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
            ::_exit(125);
        ::setsid();  // no controlling terminal either
        exec_child(program.c_str(), cwd.c_str(), argv.data(), envp.data());
    }
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) throw std::runtime_error("fork failed");

    // The parent's write ends are closed by now, so end of file comes once the program's side lets
    // go of the pipes.
    PipedRun run;
    const auto until = Clock::now() + deadline;
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        const auto left = left_until(until);
        // Output collected so far is kept, and a program killed here is reported with signal 9 and
        // code -1.
        if (left.count() == 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN, since a closed pipe may report POLLHUP alone.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can be read on by itself.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = decode_status(status);
    return run;
}

}  // namespace md::test
