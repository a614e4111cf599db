#include "menu/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <string>
#include <system_error>

extern char** environ;

namespace md::menu {

namespace {

// Ignores the keyboard's signals (Ctrl-C, Ctrl-\, Ctrl-Z) while a child runs, as a shell does
// for a foreground job: a key meant for the child must neither end nor stop the menu. The
// child keeps them ignored too: it runs on the terminal with the signal keys on until it has
// set up its own modes and again after it gave them back, and a record program of the suite
// reads those keys as keys. A child stopped by Ctrl-Z would also leave the menu waiting for
// ever, since the menu is not stopped with it.
class KeyboardSignalsIgnored {
  public:
    KeyboardSignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < std::size(signals_); ++i)
            ::sigaction(signals_[i], &ignore, &old_[i]);
    }
    ~KeyboardSignalsIgnored() {
        for (std::size_t i = 0; i < std::size(signals_); ++i)
            ::sigaction(signals_[i], &old_[i], nullptr);
    }
    KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
    KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

  private:
    static constexpr int signals_[] = {SIGINT, SIGQUIT, SIGTSTP};
    struct sigaction old_[std::size(signals_)]{};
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
