// The terminal device's key-pending test on a real pseudo-terminal: it never waits, it
// sees keys and key sequences as read_key decodes them, and a termination signal or a
// vanished terminal make the next key read end the program.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/pty.h"

namespace md::test {
namespace {

PtyOptions pending_probe() {
    PtyOptions o;
    o.program = PENDING_PROBE_PATH;
    return o;
}

long steps(const PtyProgram& p) {
    const std::string t = p.text(1, 7, 12);
    return t.find_first_of("0123456789") == std::string::npos ? 0 : std::stol(t);
}

std::string keys(const PtyProgram& p) {
    std::string t = p.line(3);
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

void wait_running(PtyProgram& p) {
    ASSERT_TRUE(p.wait_for_text(0, 0, "PENDING")) << p.render();
    // The loop goes on while no key is typed: the test never waits for one.
    ASSERT_TRUE(p.wait_until([&] { return steps(p) >= 30; })) << p.render();
}

TEST(TerminalKeyPending, SeesKeysWithoutWaitingForThem) {
    PtyProgram p(pending_probe());
    wait_running(p);
    struct Case {
        const char* bytes;
        const char* listed;
    } cases[] = {
        {"a", "keys: 97"},
        {"\x1b[A", "keys: 97 30"},   // a sequence is one key
        {"\x1b", "keys: 97 30 27"},  // a lone Esc, once its delay has passed
        {"xy", "keys: 97 30 27 120 121"},
    };
    for (const auto& c : cases) {
        p.send(c.bytes);
        EXPECT_TRUE(p.wait_until([&] { return keys(p) == c.listed; })) << c.listed << "\n"
                                                                       << p.render();
    }
    const long before = steps(p);
    EXPECT_TRUE(p.wait_until([&] { return steps(p) > before + 20; })) << "still running";
    p.send("Q");
    const auto status = p.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
}

TEST(TerminalKeyPending, ASignalOrAHangUpEndsTheProgramAtTheNextRead) {
    struct Case {
        const char* what;
        bool hang_up;
        int code;
    } cases[] = {{"SIGTERM", false, 128 + SIGTERM}, {"hang-up", true, 128 + SIGHUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyProgram p(pending_probe());
        wait_running(p);
        if (c.hang_up)
            p.hang_up();
        else
            p.kill(SIGTERM);
        const auto status = p.wait_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->signal, 0);
        EXPECT_EQ(status->code, c.code);
        if (!c.hang_up) {
            EXPECT_EQ(p.restore_problems(), "");
        }
    }
}

}  // namespace
}  // namespace md::test
