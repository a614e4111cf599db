// mdimport run as a user runs it: the binary's --help, --version and usage errors, and an
// import that stores its rows and one that is refused, by exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/command_line.h"
#include "tests/import/import_support.h"

namespace md::importing::test {
namespace {

// Runs the built mdimport through the shell and returns its exit status with all it printed, so
// the tests judge the program by what a user sees. The arguments go into the command unquoted and
// the shell splits them. Both output streams go to temporary files named by process id, which are
// read back and then removed.
Ran run_binary(const std::string& args) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string out = (dir / ("md-import-out-" + std::to_string(::getpid()))).string();
    const std::string err = (dir / ("md-import-err-" + std::to_string(::getpid()))).string();
    const std::string command = "'" + std::string(MERIDALE_BIN_DIR) + "/mdimport' " + args +
                                " </dev/null >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    // A run ended by a signal has no exit status and gives -1, which no test expects. Both files
    // are read here, before they are removed.
    Ran ran{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempDrives::read(out), TempDrives::read(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return ran;
}

class ImportBinary : public ImportFixture {};

TEST_F(ImportBinary, HelpVersionAndUsageErrors) {
    const Ran help = run_binary("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: mdimport KIND FILE", 0), 0u) << help.out;
    const Ran version = run_binary("--version");
    EXPECT_EQ(version.out, "mdimport (MERIDALE) " + std::string(suite_version()) + "\n");
    // The empty string runs mdimport with no arguments, and "inventory" is a kind without its
    // file. Each must exit with 2 and print a single line.
    for (const char* bad : {"", "--bogus", "extra words", "inventory"}) {
        const Ran r = run_binary(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("mdimport: ", 0), 0u) << r.err;
    }
}

TEST_F(ImportBinary, StoredAndRefusedByExitStatus) {
    input("items.csv", "item_number,description\r\n1,Lamp\r\n");
    const Ran stored = run_binary("inventory items.csv");
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, "items.csv: 1 row stored\n");
    // The first run put item 1 on file, so the same row is now a duplicate.
    const Ran refused = run_binary("inventory items.csv");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "items.csv:2: item_number: Duplicate item number\n"
              "mdimport: items.csv: 1 row refused; nothing stored\n");
}

}  // namespace
}  // namespace md::importing::test
