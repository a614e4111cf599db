/*
 * Checks the screen model by writing to it and reading single cells, rows and the cursor back.
 * Most tests use a bare Screen without a device; the last one goes through a scripted console,
 * because it needs a key and counts beeps. The numbers compared are attributes: 7 is normal and
 * 112 is reverse. Expected cursor positions matter as much as the text, since the next write
 * starts there.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "tests/support/scripted.h"
#include "ui/console.h"

namespace md {
namespace {

TEST(Screen, ClearWritesNormalBlanksAndLeavesCursor) {
    Screen s;
    s.move(3, 4);
    s.write("XYZ", attr_reverse);
    s.move(10, 20);
    s.clear_screen();
    EXPECT_EQ(s.at(3, 4), (Cell{' ', 7}));
    EXPECT_EQ(s.row(), 10);
    EXPECT_EQ(s.col(), 20);
}

TEST(Screen, ClearToEndOfLineKeepsColumnsBefore) {
    Screen s;
    s.move(24, 0);
    s.write(std::string(80, 'x'), attr_reverse);
    s.move(24, 50);
    s.clear_to_eol();
    // Clearing starts with the cursor's own cell: column 49 keeps its reverse x, column 50 is
    // blank.
    EXPECT_EQ(s.text(24, 0, 50), std::string(50, 'x'));
    EXPECT_EQ(s.at(24, 49).attr, 112);
    EXPECT_EQ(s.at(24, 50), (Cell{' ', 7}));
    EXPECT_EQ(s.at(24, 79), (Cell{' ', 7}));
    EXPECT_EQ(s.col(), 50);
}

TEST(Screen, AttributedTextWrapsAndScrollsFromTheLastRow) {
    Screen s;
    s.move(0, 0);
    s.write("top", 7);
    s.move(23, 78);
    // Two letters fit in columns 78 and 79 and the other two go on at the start of row 24.
    s.write("abcd", attr_reverse);
    EXPECT_EQ(s.text(23, 78, 2), "ab");
    EXPECT_EQ(s.text(24, 0, 2), "cd");
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(s.col(), 2);

    s.move(24, 79);
    s.write("Z", 7);  // fills the last cell; nothing scrolls until more text follows
    EXPECT_EQ(s.text(0, 0, 3), "top");
    s.write("!", 7);  // past column 79 of row 24: the screen scrolls up one row
    EXPECT_EQ(s.text(0, 0, 3), "   ");
    EXPECT_EQ(s.text(22, 78, 2), "ab");
    EXPECT_EQ(s.text(23, 0, 2), "cd");
    EXPECT_EQ(s.at(23, 79).ch, 'Z');
    EXPECT_EQ(s.line(24), "!" + std::string(79, ' '));
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(s.col(), 1);
}

TEST(Screen, PlainTextKeepsEachCellsAttribute) {
    Screen s;
    s.move(5, 0);
    s.write("     ", attr_reverse);
    s.move(5, 2);
    // Without an attribute the letters take on what each cell has: 112 on row 5, 7 on the
    // untouched row 6. The newline also returns to column 0.
    s.write("ab\ncd");
    EXPECT_EQ(s.at(5, 2), (Cell{'a', 112}));
    EXPECT_EQ(s.at(5, 3), (Cell{'b', 112}));
    EXPECT_EQ(s.at(6, 0), (Cell{'c', 7}));
    EXPECT_EQ(s.col(), 2);
}

TEST(Screen, TextStopsAtNul) {
    Screen s;
    // The length is given because a view made from the bare literal would already end at the NUL
    // and test nothing.
    s.write(std::string_view("ab\0cd", 5), 7);
    EXPECT_EQ(s.text(0, 0, 4), "ab  ");
}

TEST(Screen, SaveAndRestoreRectangle) {
    Screen s;
    s.move(1, 1);
    // Attribute 31 is neither normal nor reverse, so the check shows that the saved attribute
    // itself comes back.
    s.write("keep", 31);
    SavedRect saved = s.save(0, 0, 23, 79);
    s.clear_screen();
    s.restore(saved);
    EXPECT_EQ(s.at(1, 1), (Cell{'k', 31}));
}

TEST(DateText, MonthBlankPaddedDayZeroPaddedYearModulo100) {
    struct Case {
        Date date;
        const char* text;
    } cases[] = {
        {{1986, 3, 3}, " 3-03-86"},   {{1986, 7, 3}, " 7-03-86"}, {{1986, 11, 12}, "11-12-86"},
        {{2026, 12, 22}, "12-22-26"}, {{2000, 1, 9}, " 1-09-00"},
    };
    // The comparison reads up to a NUL, so the text must carry its own terminator.
    for (const auto& c : cases)
        EXPECT_STREQ(date_text(c.date).data(), c.text);
}

TEST(Console, ErrorPromptClearsRowBeepsAndWaitsForAKey) {
    test::ScriptedConsole sc;
    sc.device.add({'x'});
    sc.console.write_at(24, 0, std::string(80, '#'), 7);
    sc.console.error_prompt("Unable to open inventory file: Press <return>  ");
    EXPECT_EQ(sc.screen().text(24, 0, 47), "Unable to open inventory file: Press <return>  ");
    // The prompt is 47 characters with its two trailing blanks, so reverse ends at column 46.
    EXPECT_EQ(sc.screen().at(24, 46).attr, 112);
    EXPECT_EQ(sc.screen().at(24, 47), (Cell{' ', 7}));
    EXPECT_EQ(sc.device.beeps(), 1);
    EXPECT_EQ(sc.device.keys_left(), 0u);
}

}  // namespace
}  // namespace md
