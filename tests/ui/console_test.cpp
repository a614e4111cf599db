// The console's message line and its keys typed meanwhile.
#include "ui/console.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted.h"

namespace md {
namespace {

using test::ScriptedConsole;

// A message starts at column 50 as long as it fits in the 30 places up to column 79. A longer one
// moves left to end at the edge: 32 characters start at 80 - 32 = 48, and 36 at 44. Past 80
// characters it starts at 0 and is cut.
TEST(Console, ShortMessagesStayOnTheMessageLine) {
    struct Case {
        std::string message;
        int column;
    } cases[] = {
        {"Item number not found-reenter", 50},
        {std::string(30, 'm'), 50},
        {"Vehicle number not found-reenter", 48},
        {"Transaction number not found-reenter", 44},
        {std::string(90, 'm'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.size());
        ScriptedConsole sc;
        sc.console.write_at(0, 0, "top row");
        sc.console.write_at(24, 0, std::string(80, '.'));
        sc.console.short_message(c.message);
        const Screen& s = sc.screen();
        EXPECT_EQ(s.text(0, 0, 7), "top row") << "the screen did not scroll";
        const std::size_t shown = std::min<std::size_t>(c.message.size(), 80);
        // Dots left of the message must survive, and everything right of it is blanked. The
        // 29-character message leaves 80 - 50 - 29 = 1 blank.
        EXPECT_EQ(s.line(24), std::string(static_cast<std::size_t>(c.column), '.') +
                                  c.message.substr(0, shown) +
                                  std::string(80 - c.column - shown, ' '));
        EXPECT_EQ(s.at(24, c.column).attr, attr_reverse);
        // A message that starts at column 0 has no cell to its left to look at.
        if (c.column > 0) {
            EXPECT_EQ(s.at(24, c.column - 1).attr, attr_normal);
        }
    }
}

TEST(Console, PromptLineReplacesRow24AndLeavesTheCursorAfterIt) {
    ScriptedConsole sc;
    sc.console.write_at(24, 0, std::string(80, '.'));
    sc.console.prompt_line("Enter item number to review or ALL");
    const Screen& s = sc.screen();
    EXPECT_EQ(s.line(24), std::string("Enter item number to review or ALL") + std::string(46, ' '));
    // The prompt has 34 characters, so reverse covers columns 0-33 only, and the cursor waits in
    // column 34 for the answer.
    EXPECT_EQ(test::attribute_runs(s, 24), "0-33:112 34-79:7");
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(s.col(), 34);
    EXPECT_EQ(sc.device.beeps(), 0);
}

TEST(Console, EscTypedReadsOnlyTheKeysTypedMeanwhile) {
    ScriptedConsole sc;
    // key_typed marks the key after it as already waiting. 'a' and Esc are pending at once, while
    // 'z' arrives only when a key is read. esc_typed therefore uses up 'a' on its way to Esc, and
    // its second call returns false without taking 'z'.
    sc.device.add({test::key_typed, 'a', test::key_typed, key::esc, 'z'});
    EXPECT_TRUE(sc.console.key_pending());
    EXPECT_TRUE(sc.console.esc_typed());
    EXPECT_FALSE(sc.console.key_pending()) << "'z' was not typed ahead";
    EXPECT_FALSE(sc.console.esc_typed());
    EXPECT_EQ(sc.console.read_key(), 'z');
    EXPECT_EQ(sc.device.keys_left(), 0u);
}

}  // namespace
}  // namespace md

namespace md {
namespace {

using namespace std::chrono_literals;

// Long work presents the screen where it starts and then at most every 40 ms; a key read
// presents always and starts the interval again.
TEST(Console, ProgressPresentsAtABoundedRate) {
    test::ScriptedConsole sc;
    sc.console.write_at(24, 0, "Printing in process ", attr_reverse);
    sc.console.present();
    ASSERT_EQ(sc.device.presents().size(), 1u);
    EXPECT_EQ(sc.device.presents()[0].text(24, 0, 19), "Printing in process");

    struct Step {
        std::chrono::milliseconds after;
        std::size_t presents;
    } steps[] = {{0ms, 1}, {39ms, 1}, {1ms, 2}, {20ms, 2}, {19ms, 2}, {1ms, 3}, {500ms, 4}};
    for (const auto& step : steps) {
        sc.device.advance(step.after);
        // The count is written before the possible present, so present number n, counted from 0,
        // shows the digit n.
        sc.console.write_at(9, 0, std::to_string(sc.device.presents().size()));
        sc.console.present_progress();
        EXPECT_EQ(sc.device.presents().size(), step.presents) << step.after.count();
    }
    // What each present showed is the screen at that moment.
    EXPECT_EQ(sc.device.presents()[2].text(9, 0, 1), "2");

    sc.device.add({'x'});
    // Only 30 ms after the last present, so progress alone would not present yet; the key read
    // does so anyway. If it didn't also restart the interval, the check 30 ms later would find 60
    // ms gone and be due.
    sc.device.advance(30ms);
    sc.console.read_key();
    EXPECT_EQ(sc.device.presents().size(), 5u);
    sc.device.advance(30ms);
    EXPECT_FALSE(sc.console.present_due()) << "the key read presented 30 ms ago";
    sc.device.advance(10ms);
    EXPECT_TRUE(sc.console.present_due());
    // The snapshots stay the screens at the key reads.
    EXPECT_EQ(sc.device.snapshots().size(), 1u);
}

}  // namespace
}  // namespace md
