// The command line: mdexport's usage errors as a table, and --help, --version and a bad
// argument on every program binary, run as a user runs them.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/command_line.h"
#include "tests/export/export_support.h"

namespace md::exporting::test {
namespace {

// Counts newline characters, so text without a final newline comes out one short. A result of 1
// therefore also shows that the message ends its line.
std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(ExportFixture, UsageErrorsAreOneLineAndStatusTwo) {
    // The record file exists, though empty, so its absence cannot be the reason a case is refused.
    put("inv00.dat", "");
    // Each row is a command line without the program name. Among them are no kind at all, an
    // unknown kind, two kinds, options that do not go with the kind, options whose value is
    // missing, and values out of range: vehicle numbers 0 and 100 are refused just like x1, and a
    // drive must be one letter, so 1 and bc fail. The last row shows that --help does not combine
    // with a kind.
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"bogus"},
        {"inventory", "vehicles"},
        {"inventory", "--frobnicate"},
        {"inventory", "--vehicle", "1"},
        {"transactions", "--hobby", "1"},
        {"transactions", "--vehicle"},
        {"transactions", "--vehicle", "100"},
        {"transactions", "--vehicle", "0"},
        {"transactions", "--vehicle", "x1"},
        {"inventory", "--lines"},
        {"inventory", "--vcard"},
        {"addresses", "--vcard", "--all"},
        {"inventory", "--drive"},
        {"inventory", "--drive", "1"},
        {"inventory", "--drive", "bc"},
        {"inventory", "-o"},
        {"--help", "inventory"},
    };
    for (const auto& args : cases) {
        // Fresh streams for each case keep one case's message out of the next one's line count.
        // Closing a tmpfile also deletes it.
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int status = run_export(args, out, err);
        const std::string said = read_all(err);
        std::string shown;
        for (auto a : args)
            shown += std::string(a) + " ";
        EXPECT_EQ(status, 2) << shown;
        EXPECT_EQ(read_all(out), "") << shown;
        EXPECT_EQ(lines(said), 1u) << shown << said;
        // A backward search starting at position 0 can only match at position 0, so this tests
        // that the message begins with the program's name.
        EXPECT_EQ(said.rfind("mdexport: ", 0), 0u) << said;
        EXPECT_NE(said.find("usage: mdexport KIND"), std::string::npos) << said;
        std::fclose(out);
        std::fclose(err);
    }
}

// The status is the exit code, or -1 when the command did not end by a normal exit; no test here
// expects -1, so such a run fails its check.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Runs a program binary with its output and errors in files, standard input from nothing.
Ran run_program(const std::string& program, const std::string& args) {
    const auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running side by side apart. Within one process the names
    // repeat, so runs must follow one another, as they do here.
    const std::string out = (dir / ("md-args-out-" + std::to_string(::getpid()))).string();
    const std::string err = (dir / ("md-args-err-" + std::to_string(::getpid()))).string();
    // The quotes protect paths that contain spaces. The arguments stay outside them so that the
    // shell splits them: "extra words" arrives as two arguments and an empty string as none.
    const std::string command = "'" + std::string(MERIDALE_BIN_DIR) + "/" + program + "' " + args +
                                " </dev/null >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    // Both files are read while the result is built, before they are removed below.
    Ran ran{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempDrives::read(out), TempDrives::read(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return ran;
}

// Splits the build's comma-separated list of program names; "a,b" gives two names and an empty
// list gives none.
std::vector<std::string> programs() {
    std::vector<std::string> names;
    std::stringstream list(MERIDALE_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

TEST(ProgramArguments, HelpVersionAndABadArgument) {
    // With no names the loop below would check nothing and still pass.
    ASSERT_FALSE(programs().empty());
    for (const std::string& program : programs()) {
        const Ran help = run_program(program, "--help");
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_EQ(help.out.rfind("Usage: " + program + " ", 0), 0u) << program << help.out;
        EXPECT_EQ(help.err, "") << program;

        const Ran version = run_program(program, "--version");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, program + " (MERIDALE) " + std::string(md::suite_version()) + "\n");

        // One unknown option and one pair of plain words, since a program could refuse the first
        // and quietly ignore the second.
        for (const char* bad : {"--bogus", "extra words"}) {
            const Ran r = run_program(program, bad);
            EXPECT_EQ(r.status, 2) << program << " " << bad;
            EXPECT_EQ(r.out, "") << program;
            EXPECT_EQ(lines(r.err), 1u) << program << r.err;
            EXPECT_EQ(r.err.rfind(program + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find("usage: " + program), std::string::npos) << r.err;
        }
    }
}

// Without arguments a screen program starts as before: here, with no terminal, it says so
// and ends with status 1; it is no usage error.
TEST(ProgramArguments, NoArgumentsStartTheScreenAsBefore) {
    for (const std::string& program : programs()) {
        // For mdexport an empty command line is a usage error with status 2, as the first row of
        // the table above shows.
        if (program == "mdexport") continue;
        const Ran r = run_program(program, "");
        EXPECT_EQ(r.status, 1) << program;
        EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << program << r.err;
    }
}

}  // namespace
}  // namespace md::exporting::test
