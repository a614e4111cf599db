// The terminal device on a real pseudo-terminal, through the probe program: what reaches
// the terminal for each attribute and character, the keys as a terminal sends them, the
// size notice, signals, crashes and handing the terminal to a child.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/pty.h"

namespace md::test {
namespace {

// Each test starts a probe process of its own; env carries the settings that the test is about,
// such as TERM or NO_COLOR.
PtyOptions probe(std::map<std::string, std::string> env = {}) {
    PtyOptions o;
    o.program = PROBE_PATH;
    o.env = std::move(env);
    return o;
}

// The key codes the probe has listed, as one string.
std::string logged(const PtyProgram& p) {
    // Rows 5 to 11 are joined with nothing between them and the blanks at the end go, so a log of
    // "97 " compares equal to "97" and an empty one to "".
    std::string out;
    for (int r = 5; r < 12; ++r)
        out += p.line(r);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// "keys:" is the last text of the pattern, so once it shows the rest has been drawn. The quiet
// wait then lets the cursor settle before a test looks at it or counts output.
void wait_started(PtyProgram& p) {
    ASSERT_TRUE(p.wait_for_text(3, 0, "keys:")) << p.render();
    ASSERT_TRUE(p.wait_quiet());
}

// The orderly way out: on Q the probe stops the device itself and returns 0, and the terminal must
// be left as it was found.
void quit(PtyProgram& p) {
    p.send("Q");
    const auto status = p.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
}

TEST(TerminalDevice, ColourTerminalShowsEachAttribute) {
    PtyProgram p(probe());
    wait_started(p);
    EXPECT_EQ(p.text(0, 0, 15), "PROBE colours=1");
    EXPECT_TRUE(p.used_alternate_screen());
    // The columns and attributes are those of the samples in the probe's draw_pattern, so the two
    // tables must change together. A colour of -1 is the terminal's default.
    struct Expect {
        int col;
        bool reverse, blink;
        int fg, bg;
    };
    const Expect cases[] = {
        {0, false, false, -1, -1},  // 7: the terminal's own look
        {10, true, false, -1, -1},  // 112: its reverse
        {20, false, true, 15, 0},   // 143: blinking bright white on black
        {30, false, false, 15, 4},  // 31: bright white on blue
        {40, false, false, 1, 7},   // 116: red on light grey
        {50, false, false, 14, 0},  // 11: bright cyan on black
    };
    for (const auto& c : cases) {
        const VtCell cell = p.cell(1, c.col);
        EXPECT_EQ(cell.reverse, c.reverse) << "col " << c.col;
        EXPECT_EQ(cell.blink, c.blink) << "col " << c.col;
        EXPECT_EQ(cell.fg, c.fg) << "col " << c.col;
        EXPECT_EQ(cell.bg, c.bg) << "col " << c.col;
    }
    EXPECT_EQ(p.text(1, 10, 7), "reverse");
    // The probe puts the codes 201, 205, 187, 186, 200, 188, 130, 176 and 1 here, one cell each.
    EXPECT_EQ(p.text(2, 0, 9), "╔═╗║╚╝é░☺");
    // The probe moves to (3,10) before each read, so the cursor must rest there while it waits for
    // a key.
    EXPECT_EQ(p.cursor_row(), 3);
    EXPECT_EQ(p.cursor_col(), 10);
    EXPECT_TRUE(p.cursor_visible());
    quit(p);
}

// Colours can be missing in two ways: the user turns them off with NO_COLOR, or the terminal type
// has none. Both must give the same look.
TEST(TerminalDevice, MonochromeFallsBackToNormalReverseBoldAndBlink) {
    for (const auto& env : {std::map<std::string, std::string>{{"NO_COLOR", "1"}},
                            std::map<std::string, std::string>{{"TERM", "xterm-mono"}}}) {
        SCOPED_TRACE(env.begin()->first + "=" + env.begin()->second);
        PtyProgram p(probe(env));
        wait_started(p);
        EXPECT_EQ(p.text(0, 0, 15), "PROBE colours=0");
        struct Expect {
            int col;
            bool reverse, blink, bold;
        };
        // Bright foregrounds become bold (143, 31 and 11), and red on light grey (116) becomes
        // plain reverse like 112.
        const Expect cases[] = {{0, false, false, false}, {10, true, false, false},
                                {20, false, true, true},  {30, false, false, true},
                                {40, true, false, false}, {50, false, false, true}};
        for (const auto& c : cases) {
            const VtCell cell = p.cell(1, c.col);
            EXPECT_EQ(cell.reverse, c.reverse) << "col " << c.col;
            // xterm-mono has no blink; bright stays visible as bold there.
            if (env.begin()->first != "TERM") {
                EXPECT_EQ(cell.blink, c.blink) << "col " << c.col;
            }
            EXPECT_EQ(cell.bold, c.bold) << "col " << c.col;
            // No colour at all may be sent, not even black or white, so each cell keeps the
            // terminal's defaults.
            EXPECT_EQ(cell.fg, -1) << "col " << c.col;
            EXPECT_EQ(cell.bg, -1) << "col " << c.col;
        }
        quit(p);
    }
}

// The C locale is not UTF-8, so the device may not send the box as Unicode characters.
TEST(TerminalDevice, WithoutUnicodeTheBoxIsDrawnWithLineCharacters) {
    PtyProgram p(probe({{"LANG", "C"}}));
    wait_started(p);
    // The alternate character set has single lines only; accents are dropped.
    EXPECT_EQ(p.text(2, 0, 9), "┌─┐│└┘e▒o");
    quit(p);
}

TEST(TerminalDevice, KeysAsTheTerminalSendsThemArriveAsTheirCodes) {
    PtyProgram p(probe());
    wait_started(p);
    // Raw mode: Ctrl-C, Ctrl-\, Ctrl-Z, Ctrl-S and Ctrl-Q are keys, not signals or flow control.
    p.send(std::string(keys::up) + std::string(keys::down) + std::string(keys::ctrl_left) +
           std::string(keys::f1) + std::string(keys::f10) + std::string(keys::f11) +
           std::string(keys::backspace) + std::string(keys::enter) + "\x1bx" + "\xc3\xa9" +
           "\x01\x03\x1c\x1a\x13\x11" + std::string(keys::del) + std::string(keys::shift_tab) +
           "\x1bOH" + "z");
    // One code for each key sent, 20 in all. F11, Alt-x and é have no code of their own and arrive
    // as 255. The z at the end shows that the escape sequence before it was taken whole, with
    // nothing left over or swallowed.
    const std::string want = "30 31 209 210 219 255 8 13 255 255 1 3 28 26 19 17 207 15 200 122";
    EXPECT_TRUE(p.wait_until([&] { return logged(p) == want; })) << logged(p);
    p.send(keys::esc);  // alone: Esc after the short wait
    EXPECT_TRUE(p.wait_until([&] { return logged(p) == want + " 27"; })) << logged(p);
    quit(p);
}

TEST(TerminalDevice, OnlyChangedCellsAreSent) {
    PtyProgram p(probe());
    wait_started(p);
    // Measured once the output is quiet, so the first drawing of the screen is not counted. A full
    // redraw of 80 x 25 cells would go far beyond the limit below.
    const std::size_t before = p.output().size();
    p.send("a");
    ASSERT_TRUE(p.wait_until([&] { return logged(p) == "97"; }));
    ASSERT_TRUE(p.wait_quiet());
    // "97 " at (5,0) and the cursor back at (3,10): a few cursor moves and three characters.
    EXPECT_LT(p.output().size() - before, 40u) << p.output().substr(before);
    quit(p);
}

TEST(TerminalDevice, CursorFollowsTheModel) {
    PtyProgram p(probe());
    wait_started(p);
    p.send("H");
    // V is sent only after the cursor is seen to go; sent together, the two changes might leave
    // nothing to see between them.
    ASSERT_TRUE(p.wait_until([&] { return !p.cursor_visible(); }));
    p.send("V");
    ASSERT_TRUE(p.wait_until([&] { return p.cursor_visible(); }));
    // Shown only once it stands where the model has it.
    EXPECT_EQ(p.cursor_row(), 3);
    EXPECT_EQ(p.cursor_col(), 10);
    EXPECT_EQ(logged(p), "72 86");
    quit(p);
}

TEST(TerminalDevice, BeepRingsTheBellOnceUnlessSilenced) {
    {
        PtyProgram p(probe());
        wait_started(p);
        p.send("B");
        // The probe logs the key before it beeps, so 66 on the screen does not yet prove that the
        // bell was rung. The quiet wait gives a late or second ring time to arrive.
        ASSERT_TRUE(p.wait_until([&] { return logged(p) == "66"; }));
        ASSERT_TRUE(p.wait_quiet());
        EXPECT_EQ(p.bells(), 1);
        quit(p);
    }
    {
        PtyProgram p(probe({{"MERIDALE_BELL", "off"}}));
        wait_started(p);
        p.send("B");
        ASSERT_TRUE(p.wait_until([&] { return logged(p) == "66"; }));
        ASSERT_TRUE(p.wait_quiet());
        EXPECT_EQ(p.bells(), 0);
        quit(p);
    }
}

TEST(TerminalDevice, SmallTerminalShowsANoticeUntilItIsEnlarged) {
    PtyOptions o = probe();
    // One row short of the 25 that the screen needs.
    o.rows = 24;
    PtyProgram p(o);
    ASSERT_TRUE(p.wait_until([&] { return p.render().find("80 x 25") != std::string::npos; }))
        << p.render();
    ASSERT_TRUE(p.wait_quiet());
    // The notice takes the place of the program's screen, so none of the probe's text may show
    // through.
    EXPECT_EQ(p.line(3).find("keys:"), std::string::npos);
    EXPECT_NE(p.render().find("now 80 x 24"), std::string::npos) << p.render();
    p.send("abc");  // not for the program while the notice shows
    ASSERT_TRUE(p.wait_quiet());
    p.resize(25, 80);
    ASSERT_TRUE(p.wait_for_text(3, 0, "keys:")) << p.render();
    EXPECT_EQ(p.text(0, 0, 15), "PROBE colours=1");
    EXPECT_EQ(p.text(2, 0, 3), "╔═╗");
    EXPECT_EQ(p.render().find("80 x 25"), std::string::npos) << p.render();
    // The letters typed during the notice were dropped, not kept for later: with the notice gone
    // the log is still empty, and the next key is the first in it.
    EXPECT_EQ(logged(p), "");
    p.send("z");
    EXPECT_TRUE(p.wait_until([&] { return logged(p) == "122"; })) << logged(p);
    // Shrinking again brings the notice back; signals still work meanwhile.
    p.resize(20, 70);
    ASSERT_TRUE(p.wait_until([&] { return p.render().find("now 70 x 20") != std::string::npos; }))
        << p.render();
    p.kill(SIGTERM);
    const auto status = p.wait_exit();
    ASSERT_TRUE(status.has_value());
    // SIGTERM is 15, so the code is 143, the same as without the notice.
    EXPECT_EQ(status->code, 128 + SIGTERM);
    EXPECT_EQ(p.restore_problems(), "");
}

// The terminal types differ in their key sequences and in how they set attributes; what the user
// sees and the key codes must not differ.
TEST(TerminalDevice, WorksOnTheCommonTerminalTypes) {
    for (const char* term : {"xterm", "screen", "screen-256color", "tmux-256color", "linux",
                             "rxvt-unicode", "vt100", "vt220"}) {
        SCOPED_TRACE(term);
        PtyProgram p(probe({{"TERM", term}}));
        wait_started(p);
        EXPECT_EQ(p.text(2, 0, 6), "╔═╗║╚╝");
        EXPECT_TRUE(p.cell(1, 10).reverse);
        // Up is sent in two forms, the usual one and the one for application cursor mode (ESC O
        // A). Both must read as 30.
        p.send(std::string(keys::up) + "\x1bOA" + std::string(keys::f1));
        EXPECT_TRUE(p.wait_until([&] { return logged(p) == "30 30 210"; })) << logged(p);
        quit(p);
    }
}

TEST(TerminalDevice, LargerTerminalKeepsTheScreenAtTheTopLeft) {
    PtyProgram p(probe());
    wait_started(p);
    p.resize(40, 120);
    // The key makes the probe draw again at the new size, so the checks below see the screen after
    // the resize.
    p.send("a");
    ASSERT_TRUE(p.wait_until([&] { return logged(p) == "97"; })) << p.render();
    ASSERT_TRUE(p.wait_quiet());
    EXPECT_EQ(p.text(0, 0, 15), "PROBE colours=1");
    EXPECT_EQ(p.text(2, 0, 3), "╔═╗");
    // Row 30 lies below the 25 rows of the screen and must stay blank over the full new width.
    EXPECT_EQ(p.text(30, 0, 120), std::string(120, ' '));
    quit(p);
}

TEST(TerminalDevice, ExitWithoutStoppingStillRestoresTheTerminal) {
    PtyProgram p(probe());
    wait_started(p);
    // H hides the cursor so that there is something to restore. E calls std::exit, which does not
    // destroy main's local objects, so the restoring cannot rest on the device's destructor.
    p.send("HE");
    const auto status = p.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
}

TEST(TerminalDevice, HangUpEndsTheProgramAsSighup) {
    PtyProgram p(probe());
    wait_started(p);
    // With the terminal gone there is nothing left to restore, so only the exit code is checked:
    // 128 + 1 = 129.
    p.hang_up();
    const auto status = p.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 128 + SIGHUP);
}

TEST(TerminalDevice, TerminationSignalsRestoreTheTerminalAndExitWith128PlusSignal) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        PtyProgram p(probe());
        wait_started(p);
        p.send("H");  // cursor hidden, so restoring it is seen
        ASSERT_TRUE(p.wait_until([&] { return !p.cursor_visible(); }));
        p.kill(sig);
        const auto status = p.wait_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->code, 128 + sig);
        // Signal 0 means that the program ended by its own exit: it caught the signal, cleaned up
        // and returned the code, as 130 for SIGINT.
        EXPECT_EQ(status->signal, 0);
        EXPECT_EQ(p.restore_problems(), "");
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Tells the crash test whether AddressSanitizer is built in. GCC defines a macro for it and Clang
// answers through __has_feature. That question needs an #if of its own, as a compiler without
// __has_feature could not parse it in the same condition.
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// Unlike a termination signal, a crash must not turn into an exit code: whoever started the
// program has to see the real signal. X raises SIGSEGV and A calls abort.
TEST(TerminalDevice, CrashRestoresTheTerminalAndStillDiesOfTheSignal) {
    for (auto [command, sig] : {std::pair{"X", SIGSEGV}, std::pair{"A", SIGABRT}}) {
        SCOPED_TRACE(command);
        PtyProgram p(probe());
        wait_started(p);
        p.send("H");
        ASSERT_TRUE(p.wait_until([&] { return !p.cursor_visible(); }));
        p.send(command);
        const auto status = p.wait_exit();
        ASSERT_TRUE(status.has_value());
        if (sanitized && sig == SIGSEGV) {
            // Built with the sanitizer, the crash is its to report, and it ends the process
            // itself; the terminal is restored after its report.
            const std::string& out = p.output();
            const auto report = out.find("AddressSanitizer");
            EXPECT_NE(report, std::string::npos) << out;
            // This sequence leaves the alternate screen. Its last use must come after the report,
            // or the terminal would not have been put back once the report was written.
            EXPECT_GT(out.rfind("\x1b[?1049l"), report);
            EXPECT_NE(status->code, 0);
        } else {
            EXPECT_EQ(status->signal, sig);
        }
        EXPECT_EQ(p.restore_problems(), "");
    }
}

TEST(TerminalDevice, TerminalComesBackAfterAChildKilledHalfway) {
    // The child takes the alternate screen, hides the cursor, turns reverse and blink on,
    // scribbles, and is killed before it can undo any of it.
    PtyProgram p(probe(
        {{"PROBE_CHILD", "printf '\\033[?1049h\\033[?25l\\033[5;7mjunk junk junk'; kill -9 $$"}}));
    wait_started(p);
    p.send("S");
    // 83 is the code of S. The probe hands the terminal over, runs the child to its end and takes
    // the terminal back before it reads another key.
    ASSERT_TRUE(p.wait_until([&] { return logged(p) == "83"; })) << p.render();
    ASSERT_TRUE(p.wait_quiet());
    // The device cannot know what the child wrote, so sending only the cells changed in its own
    // model would leave the junk standing. It has to draw the whole screen again.
    EXPECT_EQ(p.render().find("junk"), std::string::npos) << p.render();
    EXPECT_EQ(p.text(0, 0, 15), "PROBE colours=1");
    EXPECT_EQ(p.text(2, 0, 3), "╔═╗");
    // This cell has attribute 7, so it would show the child's reverse and blink if those were
    // still on.
    const VtCell normal = p.cell(1, 0);
    EXPECT_FALSE(normal.reverse);
    EXPECT_FALSE(normal.blink);
    EXPECT_FALSE(p.cell(4, 40).reverse);  // a blank cell the child never touched
    EXPECT_TRUE(p.cursor_visible());
    // Raw mode is back: one key arrives without Enter.
    p.send(keys::up);
    EXPECT_TRUE(p.wait_until([&] { return logged(p) == "83 30"; })) << logged(p);
    quit(p);
}

TEST(TerminalDevice, NoUsableTerminalGivesOneLineAndLeavesTheTerminalAlone) {
    // The first type has no description on the system; the second has one, but lacks what a full
    // screen needs.
    const struct {
        const char* term;
        const char* reason;
    } cases[] = {{"no-such-terminal", "is not known here"}, {"dumb", "cannot move the cursor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        PtyProgram p(probe({{"TERM", c.term}}));
        const auto status = p.wait_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->code, 1);
        // Nothing but the one line reached the terminal.
        const std::string out = p.output();
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
        // The first line end is also the end of the output, so there is exactly one line. The
        // terminal turns the newline into "\r\n", hence the 2.
        EXPECT_EQ(out.find("\r\n"), out.size() - 2) << out;
        EXPECT_NE(out.find("terminal_probe: cannot start: "), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_FALSE(p.used_alternate_screen());
        EXPECT_EQ(p.restore_problems(), "");
    }
    {
        PtyOptions o = probe();
        o.unset = {"TERM"};
        PtyProgram p(o);
        const auto status = p.wait_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->code, 1);
        EXPECT_NE(p.output().find("TERM is not set"), std::string::npos) << p.output();
    }
    // Run without a terminal, the message must go to standard error and leave standard output
    // empty. No terminal translates the newline here, so it stays a plain "\n".
    const PipedRun run = run_without_terminal(probe());
    EXPECT_EQ(run.status.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "terminal_probe: cannot start: standard input and output must be a terminal\n");
}

}  // namespace
}  // namespace md::test
