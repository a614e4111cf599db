/*
 * Sends a print run to a file or into a shell command, as the environment says when the job is
 * opened. Opening leaves a write descriptor in fd_, and a process id in child_ when a command was
 * started; writing drops NUL bytes and pushes the rest through write_all; closing reports on the
 * whole run. A write error stays in failed_, so it also shows in the result of close. The reason
 * for a failed open sits in one buffer that all jobs share.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace md {

namespace {

// One write call may take only part of the data: if 60 of 100 bytes go out, the next pass sends
// the other 40. A call interrupted by a signal is simply repeated.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The reason of the last failed open; a fixed buffer, so that it is never cut by a move.
constexpr std::size_t reason_size = 30;
char reason[reason_size + 1] = {};

// Cuts the text at 30 characters, which leaves the 31st byte for the terminator.
void note_failure(std::string_view why) {
    const std::size_t n = std::min(why.size(), reason_size);
    std::memcpy(reason, why.data(), n);
    reason[n] = '\0';
}

// Why a printer file could not be opened, from the open's errno.
void note_open_failure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            note_failure("Printer: no such folder");
            return;
        case EACCES:
        case EPERM:
            note_failure("Printer: permission denied");
            return;
        case EISDIR:
            note_failure("Printer: names a folder");
            return;
        case EROFS:
            note_failure("Printer: read-only disk");
            return;
        case ENOSPC:
        case EDQUOT:
            note_failure("Printer: disk full");
            return;
        case ENAMETOOLONG:
            note_failure("Printer: name too long");
            return;
        default:
            // The prefix takes 9 of the 30 characters, so at most 21 of the system's text are
            // kept.
            note_failure(std::string("Printer: ") + std::strerror(error));
            return;
    }
}

}  // namespace

// The view looks into the shared buffer, so text that must outlast the next open has to be copied.
std::string_view printer_failure() {
    return reason;
}

void forget_printer_failure() {
    reason[0] = '\0';
}

std::filesystem::path default_printer_file() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (data != nullptr && *data != '\0') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return base / "meridale" / "printer.txt";
}

bool PrinterJob::open() {
    close();
    failed_ = false;
    forget_printer_failure();
    const char* setting = std::getenv("MERIDALE_PRINTER");
    std::string target = setting != nullptr ? setting : "";
    if (!target.empty() && target.front() == '|') {
        std::string command = target.substr(1);
        if (command.find_first_not_of(' ') == std::string::npos) {
            note_failure("Printer: no command given");
            return false;
        }
        int pipe_fds[2];
        // Close-on-exec takes both pipe ends away from the command, which keeps only its copy on
        // descriptor 0. With a write end left open there it would never see the end of its input.
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
            note_failure("Printer: command not started");
            return false;
        }
        // A printer command that dies must show as a failed write, not kill the program.
        std::signal(SIGPIPE, SIG_IGN);
        pid_t pid = ::fork();
        if (pid < 0) {
            ::close(pipe_fds[0]);
            ::close(pipe_fds[1]);
            note_failure("Printer: command not started");
            return false;
        }
        if (pid == 0) {
            // The command must not scribble over the full-screen display.
            int null_fd = ::open("/dev/null", O_RDWR);
            ::dup2(pipe_fds[0], 0);
            if (null_fd >= 0) {
                ::dup2(null_fd, 1);
                ::dup2(null_fd, 2);
            }
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe_fds[0]);
        fd_ = pipe_fds[1];
        child_ = pid;
        return true;
    }
    std::filesystem::path file =
        target.empty() ? default_printer_file() : std::filesystem::path(target);
    // Only the default folder is created. An error here is dropped, since a folder that is still
    // missing makes the open below fail with its own reason.
    if (target.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        note_open_failure(errno);
        return false;
    }
    return true;
}

bool PrinterJob::write(const void* data, std::size_t size) {
    if (fd_ < 0) return false;
    // The runs between NUL bytes are gathered into one buffer and written in large pieces.
    const char* run = static_cast<const char*>(data);
    const char* end = run + size;
    if (std::memchr(run, '\0', size) == nullptr) {
        if (!write_all(fd_, run, size)) failed_ = true;
        return !failed_;
    }
    out_.clear();
    // For "ab", NUL, "cd" the first pass appends "ab" and steps over the NUL; the second finds
    // none, appends "cd" and ends the loop.
    while (run != end) {
        const void* nul = std::memchr(run, '\0', static_cast<std::size_t>(end - run));
        const char* stop = nul != nullptr ? static_cast<const char*>(nul) : end;
        out_.append(run, stop);
        run = stop == end ? end : stop + 1;
    }
    if (!write_all(fd_, out_.data(), out_.size())) failed_ = true;
    return !failed_;
}

int PrinterJob::close() {
    if (fd_ < 0) return 0;
    // The pipe is closed before the wait, because a command that reads to the end of its input
    // would otherwise never exit.
    bool closed = ::close(fd_) == 0;
    bool ok = !failed_ && closed;
    fd_ = -1;
    if (child_ > 0) {
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        // A command that ends by a signal or with a status other than 0 fails the job even when
        // every write succeeded.
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        child_ = -1;
    }
    return ok ? 0 : -1;
}

}  // namespace md
