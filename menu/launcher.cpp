#include "menu/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

extern char** environ;

namespace md::menu {

namespace {

// Ignores the keyboard's interrupt and quit signals while a child runs, as a shell does for a
// foreground job: a Ctrl-C meant for the child must not end the menu as well.
class KeyboardSignalsIgnored {
  public:
    KeyboardSignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &old_int_);
        ::sigaction(SIGQUIT, &ignore, &old_quit_);
    }
    ~KeyboardSignalsIgnored() { restore(); }
    KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
    KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

    // Puts back the dispositions the menu had; also called in the child before exec, so the
    // program starts with the same signal set-up the menu was started with.
    void restore() const {
        ::sigaction(SIGINT, &old_int_, nullptr);
        ::sigaction(SIGQUIT, &old_quit_, nullptr);
    }

  private:
    struct sigaction old_int_ {};
    struct sigaction old_quit_ {};
};

}  // namespace

bool ProcessLauncher::run(std::string_view program) {
    // Only an absolute directory is trusted: a relative one would depend on where the user
    // happens to stand.
    if (directory_.empty() || !directory_.is_absolute() || program.empty() ||
        program.find('/') != std::string_view::npos)
        return false;
    const std::string path = (directory_ / std::string(program)).string();
    std::string arg0(program);
    char* argv[] = {arg0.data(), nullptr};

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;

    KeyboardSignalsIgnored guard;
    pid_t pid = ::fork();
    if (pid == 0) {
        guard.restore();
        ::close(report[0]);
        ::execve(path.c_str(), argv, environ);
        int error = errno;
        ssize_t written = ::write(report[1], &error, sizeof error);
        (void)written;
        ::_exit(127);
    }
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return false;
    }

    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return n == 0;
}

std::filesystem::path own_directory() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !self.is_absolute()) return {};
    return self.parent_path();
}

}  // namespace md::menu
