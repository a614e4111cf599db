/*
 * Starts real child processes through ProcessLauncher, using small shell scripts written to a
 * temporary program directory. The scripts report back through files in the current directory,
 * which the tests read after run() returns, so the checks also depend on run() waiting for the
 * child. The signal tests change or query the handlers of the test process itself and compare them
 * after the run.
 */
#include "menu/launcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/scripted.h"

namespace md::menu {
namespace {

namespace fs = std::filesystem;
using md::test::TempDrives;

// A program directory beside the current directory of a TempDrives.
struct Programs {
    Programs() : dir(drives.root() / "bin") { fs::create_directories(dir); }
    void script(const std::string& name, const std::string& body, bool executable = true) {
        TempDrives::write(dir / name, "#!/bin/sh\n" + body + "\n");
        // With owner_read alone no execute bit is set, so the file exists but cannot be started.
        fs::permissions(dir / name, executable ? fs::perms::owner_all : fs::perms::owner_read);
    }
    // Must stay declared before dir: members are initialised in declaration order and dir is built
    // from drives.root().
    TempDrives drives;
    fs::path dir;
};

TEST(ProcessLauncher, RunsTheProgramWithoutArgumentsInTheCurrentDirectory) {
    Programs p;
    // Writes the argument count, the working directory and the drives variable on one line; the
    // relative name ran.txt puts the file in the directory the child was started in.
    p.script("mdinv", R"(echo "$# $(pwd) $MERIDALE_DRIVES" > ran.txt)");
    ProcessLauncher launcher(p.dir);
    EXPECT_TRUE(launcher.run("mdinv"));
    const std::string expected =
        "0 " + fs::current_path().string() + " " + (p.drives.root() / "drives").string() + "\n";
    EXPECT_EQ(TempDrives::read("ran.txt"), expected);
}

TEST(ProcessLauncher, WaitsForTheChildAndIgnoresHowItEnded) {
    Programs p;
    // The pause makes an early return visible: without waiting, done.txt would not exist yet when
    // it is read. Exit status 3 must still count as a successful start.
    p.script("fails", "sleep 0.2; echo done > done.txt; exit 3");
    p.script("killed", "kill -KILL $$");
    ProcessLauncher launcher(p.dir);
    EXPECT_TRUE(launcher.run("fails"));
    EXPECT_EQ(TempDrives::read("done.txt"), "done\n");
    EXPECT_TRUE(launcher.run("killed"));
}

TEST(ProcessLauncher, ReportsProgramsThatCannotBeStarted) {
    Programs p;
    p.script("readonly", "echo ran > ran.txt", false);
    fs::create_directories(p.dir / "folder");
    // Files of these names in the current directory or on PATH must not be run instead.
    TempDrives::write("mdauto", "#!/bin/sh\necho ran > ran.txt\n");
    fs::permissions("mdauto", fs::perms::owner_all);
    ProcessLauncher launcher(p.dir);
    for (std::string_view name : {"missing", "readonly", "folder", "mdauto", "sh", "", "../bin/x"})
        EXPECT_FALSE(launcher.run(name)) << name;
    EXPECT_FALSE(ProcessLauncher("bin").run("mdauto"));
    // An empty directory leaves just the bare name "sh", which a PATH search would find, so run()
    // has to refuse it.
    EXPECT_FALSE(ProcessLauncher("").run("sh"));
    // Both decoy scripts would create this file, so its absence shows that neither was run by any
    // of the calls above.
    EXPECT_FALSE(fs::exists("ran.txt"));
}

TEST(ProcessLauncher, KeyboardSignalsAreTheMenusOwnAgainAfterTheRun) {
    Programs p;
    p.script("ok", "exit 0");
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    // The sigaction calls around this pass a null new action, so they only read the current
    // handler.
    EXPECT_TRUE(ProcessLauncher(p.dir).run("ok"));
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// volatile sig_atomic_t is the type a signal handler may write while the interrupted code reads it
// later.
volatile sig_atomic_t signals_seen = 0;
extern "C" void count_signal(int) {
    signals_seen = signals_seen + 1;
}

// Ctrl-C, Ctrl-\ and Ctrl-Z while a child runs are the child's keys: the menu neither ends nor
// stops, and the child starts with them ignored until it sets up its own terminal.
TEST(ProcessLauncher, KeyboardSignalsReachNeitherTheMenuNorTheStartingChild) {
    Programs p;
    // The child first saves its mask of ignored signals as bare hex digits, then signals its
    // parent, the test process, while that is inside run().
    p.script("child",
             "grep SigIgn /proc/$$/status | cut -f2 > ignored.txt\n"
             "kill -INT $PPID; kill -QUIT $PPID; kill -TSTP $PPID");
    constexpr int keyboard[] = {SIGINT, SIGQUIT, SIGTSTP};
    struct sigaction counting {
    }, before[3]{};
    counting.sa_handler = count_signal;
    sigemptyset(&counting.sa_mask);
    for (int i = 0; i < 3; ++i)
        ::sigaction(keyboard[i], &counting, &before[i]);
    signals_seen = 0;
    // Results go into locals so that the previous handlers are put back before anything is
    // checked.
    const bool ran = ProcessLauncher(p.dir).run("child");
    const int seen = signals_seen;
    // The menu's own handlers are back after the run.
    struct sigaction after {};
    ::sigaction(SIGTSTP, nullptr, &after);
    for (int i = 0; i < 3; ++i)
        ::sigaction(keyboard[i], &before[i], nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(after.sa_handler, count_signal);
    // Signal n is bit n - 1 of the mask: SIGINT, number 2, is 0x2 and SIGQUIT, number 3, is 0x4.
    // Other bits may be set as well, so each signal is tested on its own.
    const unsigned long long ignored = std::stoull(TempDrives::read("ignored.txt"), nullptr, 16);
    for (int sig : keyboard)
        EXPECT_TRUE(ignored & (1ull << (sig - 1))) << "signal " << sig;
}

TEST(ProcessLauncher, OwnDirectoryHoldsThisExecutable) {
    const fs::path dir = own_directory();
    ASSERT_TRUE(dir.is_absolute());
    // Tied to the name of the test executable; renaming that target means changing this too.
    EXPECT_TRUE(fs::exists(dir / "menu_tests"));
}

}  // namespace
}  // namespace md::menu
