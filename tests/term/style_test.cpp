/*
 * Checks the conversions between the programs' screen model and what a terminal can show:
 * attribute bytes to styles and colour pairs, code page 437 to Unicode or to ASCII with line
 * drawing, and the limit on bell rings. An attribute takes two steps, cell_style and then
 * colour_pair, and the pair test feeds the result of the first into the second. Tables pin chosen
 * values, while loops over the byte range check what must hold for every code. The tests share
 * only the process locale, which one of them sets and puts back. No terminal is started, even for
 * the date.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <cwchar>
#include <map>
#include <set>

#include "term/terminal.h"

namespace md {
namespace {

using namespace std::chrono_literals;

// BIOS colours keep blue in bit 0 and red in bit 2, ANSI the other way round; green and the
// brightness bit stay where they are. So 14 (8+4+2) becomes 11 (8+2+1).
TEST(Attributes, BiosColoursSwapRedAndBlue) {
    const std::map<int, int> cases = {{0, 0}, {1, 4}, {2, 2},  {3, 6},  {4, 1},   {5, 5},  {6, 3},
                                      {7, 7}, {8, 8}, {9, 12}, {12, 9}, {14, 11}, {15, 15}};
    for (auto [bios, ansi] : cases)
        EXPECT_EQ(bios_to_ansi(bios), ansi) << "BIOS " << bios;
}

struct StyleCase {
    int attr;
    // 0 stands for a monochrome terminal, otherwise this is the number of colours.
    int palette;
    CellStyle style;
};

TEST(Attributes, StyleOfTheAttributesTheProgramsUse) {
    // A colour of -1 leaves the terminal's own, so s(-1, -1) is the plain look.
    auto s = [](int fg, int bg, bool bold = false, bool blink = false, bool reverse = false,
                bool invisible = false) {
        return CellStyle{fg, bg, bold, blink, reverse, invisible};
    };
    const StyleCase cases[] = {
        // Colour terminal with 16 colours.
        {7, 16, s(-1, -1)},
        {112, 16, s(-1, -1, false, false, true)},
        {143, 16, s(15, 0, false, true)},  // blinking bright white on black, not a bright bg
        {31, 16, s(15, 4)},                // bright white on blue
        {116, 16, s(1, 7)},                // red on light grey
        {11, 16, s(14, 0)},                // bright cyan
        {0x1e, 16, s(11, 4)},              // yellow on blue
        // Eight colours: brightness becomes bold.
        {11, 8, s(6, 0, true)},
        {143, 8, s(-1, -1, true, true)},  // bright white is the normal look in bold
        {0x1f, 8, s(7, 4, true)},
        // Monochrome: normal, reverse, bold, blink.
        {7, 0, s(-1, -1)},
        {112, 0, s(-1, -1, false, false, true)},
        {143, 0, s(-1, -1, true, true)},
        {31, 0, s(-1, -1, true)},
        {116, 0, s(-1, -1, false, false, true)},
        {11, 0, s(-1, -1, true)},
        {0xf0, 0, s(-1, -1, false, true, true)},
        {0, 0, s(-1, -1, false, false, false, true)},
    };
    for (const auto& c : cases) {
        const CellStyle got = cell_style(static_cast<std::uint8_t>(c.attr), c.palette);
        EXPECT_EQ(got, c.style) << "attr " << c.attr << " palette " << c.palette << ": fg "
                                << got.fg << " bg " << got.bg << " bold " << got.bold << " blink "
                                << got.blink << " reverse " << got.reverse;
    }
}

// Bit 7 is blink, so 16 foregrounds meet only 8 backgrounds: 128 combinations at most, for pairs 0
// to 127. Pair 0 is kept for the terminal's own colours.
TEST(Attributes, EveryColourCombinationHasItsOwnPairInRange) {
    for (int palette : {8, 16}) {
        std::map<std::pair<int, int>, int> pair_of;
        std::set<int> used;
        for (int a = 0; a < 256; ++a) {
            const CellStyle style = cell_style(static_cast<std::uint8_t>(a), palette);
            const int pair = colour_pair(style, palette);
            EXPECT_GE(pair, 0);
            EXPECT_LE(pair, palette * 8 - 1) << "attr " << a;
            EXPECT_EQ(pair == 0, style.fg < 0) << "attr " << a;
            if (pair == 0) continue;
            const auto colours = std::pair{style.fg, style.bg};
            // Colours met before must give the same pair again, as when two attributes differ only
            // in blink; new colours must get a number that no others hold.
            if (auto it = pair_of.find(colours); it != pair_of.end()) {
                EXPECT_EQ(it->second, pair) << "attr " << a;
            } else {
                EXPECT_TRUE(used.insert(pair).second) << "pair " << pair << " reused, attr " << a;
                pair_of[colours] = pair;
            }
        }
    }
    EXPECT_EQ(colour_pair(CellStyle{}, 16), 0);
    // Without a palette even a style that names colours falls back to pair 0.
    EXPECT_EQ(colour_pair(CellStyle{1, 7}, 0), 0);
}

TEST(Characters, CodePage437AsUnicode) {
    const std::map<int, char32_t> cases = {
        {0, U' '},        {1, U'\u263A'},   {32, U' '},       {65, U'A'},       {126, U'~'},
        {127, U'\u2302'}, {130, U'\u00E9'}, {156, U'\u00A3'}, {176, U'\u2591'}, {179, U'\u2502'},
        {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'}, {196, U'\u2500'}, {200, U'\u255A'},
        {201, U'\u2554'}, {205, U'\u2550'}, {219, U'\u2588'}, {225, U'\u00DF'}, {254, U'\u25A0'},
        {255, U'\u00A0'}};
    for (auto [ch, u] : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(cp437_to_unicode(static_cast<std::uint8_t>(ch))),
                  static_cast<std::uint32_t>(u))
            << "code " << ch;
}

TEST(Characters, EveryCodeIsADistinctSingleWidthCharacter) {
    std::set<char32_t> seen;
    // Starts at 1 because code 0 shows as a blank, just as 32 does, and would count as a repeat.
    for (int ch = 1; ch < 256; ++ch)
        EXPECT_TRUE(seen.insert(cp437_to_unicode(static_cast<std::uint8_t>(ch))).second)
            << "code " << ch << " repeats";
    // wcwidth judges by the LC_CTYPE locale, and in the plain C locale it would reject most of
    // these characters.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    for (int ch = 0; ch < 256; ++ch) {
        const auto wc = static_cast<wchar_t>(cp437_to_unicode(static_cast<std::uint8_t>(ch)));
        EXPECT_EQ(::wcwidth(wc), 1) << "code " << ch;
    }
    std::setlocale(LC_CTYPE, "C");
}

TEST(Characters, AsciiFallbackUsesLineDrawingForTheBox) {
    // With true, the letter is a code in the terminal's line-drawing set, where l, k, m and j are
    // corners; with false it is printed as it stands. Single and double lines share a letter: 179
    // and 186 both give x.
    const std::map<int, AsciiGlyph> cases = {
        {201, {'l', true}},  {187, {'k', true}}, {200, {'m', true}},  {188, {'j', true}},
        {205, {'q', true}},  {186, {'x', true}}, {179, {'x', true}},  {197, {'n', true}},
        {219, {'0', true}},  {176, {'a', true}}, {130, {'e', false}}, {154, {'U', false}},
        {171, {'?', false}}, {0, {' ', false}},  {255, {' ', false}}, {65, {'A', false}}};
    for (auto [ch, glyph] : cases)
        EXPECT_EQ(cp437_to_ascii(static_cast<std::uint8_t>(ch)), glyph) << "code " << ch;
    for (int ch = 0; ch < 256; ++ch) {
        const AsciiGlyph g = cp437_to_ascii(static_cast<std::uint8_t>(ch));
        EXPECT_TRUE(g.ch >= 0x20 && g.ch < 0x7f) << "code " << ch;
        if (ch >= 0x20 && ch < 0x7f) {
            EXPECT_EQ(g, (AsciiGlyph{static_cast<char>(ch), false}));
        }
    }
}

TEST(Bell, RingsOncePerBeepButForEveryBeep) {
    // The times are passed in, so nothing waits. The tone at 150 ms rings whether the 100 ms count
    // from the ring at 0 or from the silent tone at 1 ms.
    BellLimiter bell(100ms);
    const auto t0 = BellLimiter::Clock::time_point() + 1h;
    EXPECT_TRUE(bell.ring(t0));          // first tone of a beep
    EXPECT_FALSE(bell.ring(t0 + 1ms));   // its second tone
    EXPECT_TRUE(bell.ring(t0 + 150ms));  // the next beep
    EXPECT_FALSE(bell.ring(t0 + 151ms));
}

}  // namespace
}  // namespace md

namespace md {
namespace {

TEST(TerminalDate, TodayIsTheLocalDate) {
    TerminalDevice device;  // the date needs no terminal
    auto local_day = [] {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        ::localtime_r(&now, &t);
        return Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
    };
    Date before, today, after;
    do {  // again if midnight passed meanwhile
        // The device is asked between two readings of the clock: if both give the same day, its
        // answer must be that day too.
        before = local_day();
        today = device.today();
        after = local_day();
    } while (before.day != after.day);
    EXPECT_EQ(today.year, before.year);
    EXPECT_EQ(today.month, before.month);
    EXPECT_EQ(today.day, before.day);
}

}  // namespace
}  // namespace md
