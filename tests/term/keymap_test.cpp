/*
 * Feeds raw terminal bytes to a KeyDecoder and checks the key codes, paste texts and waiting times
 * that come out. The tests hand the decoder its time with each feed, next and wait_time, so delays
 * pass without sleeping. Bytes go in through feed, next is called until it has nothing more to
 * give, and pending tells whether an unfinished piece is still held. The table covers single keys;
 * the later tests cover timing, split input, pastes, added sequences and random bytes.
 */
#include "term/keymap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/console.h"

namespace md {
namespace {

using namespace std::chrono_literals;
using Clock = KeyDecoder::Clock;
// The fixed origin of the tests' times; a delay is written as an offset from it.
const Clock::time_point t0 = Clock::time_point() + 1h;

// Every key the bytes decode to at once, without any waiting.
std::vector<int> decode_now(KeyDecoder& d, std::string_view bytes) {
    // Feeding and asking at the same instant lets no delay run out, so input that is still
    // ambiguous, such as a lone Esc, yields nothing here.
    d.feed(bytes, t0);
    std::vector<int> out;
    while (auto k = d.next(t0))
        out.push_back(*k);
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    int code;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failures instead
// of a dump of the object.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OneKey : public testing::TestWithParam<Case> {};

TEST_P(OneKey, DecodesToItsCodeWithoutWaiting) {
    KeyDecoder d;
    EXPECT_EQ(decode_now(d, GetParam().bytes), std::vector<int>{GetParam().code});
    // The key alone is not enough: a leftover byte would be taken as the start of the next key.
    EXPECT_FALSE(d.pending());
}

// Terminals differ, so one key appears under several sequences: Home comes as [H, OH, [1~ and [7~
// after Esc. Function keys count up from key::f1, so F4 is key::f1 + 3. Input that is recognised
// as one key but has no code of its own is expected as a single 255, for example F11, Alt-x or a
// whole UTF-8 character. The NUL case needs the counted string constructor, because a literal
// would end at its first NUL. The names become test names, so they must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, OneKey,
    testing::Values(
        Case{"letter", "a", 'a'}, Case{"digit", "7", '7'}, Case{"tilde", "~", '~'},
        Case{"return_cr", "\r", key::enter}, Case{"return_lf", "\n", key::enter},
        Case{"keypad_enter", "\x1bOM", key::enter}, Case{"del_byte", "\x7f", key::backspace},
        Case{"ctrl_h", "\x08", key::backspace}, Case{"tab", "\t", key::tab},
        Case{"shift_tab", "\x1b[Z", key::shift_tab}, Case{"ctrl_a", "\x01", 1},
        Case{"ctrl_c", "\x03", 3}, Case{"ctrl_o_is_shift_tab", "\x0f", key::shift_tab},
        Case{"ctrl_backslash_is_right", "\x1c", key::right},
        Case{"ctrl_caret_is_up", "\x1e", key::up},
        Case{"nul_is_never_0", std::string(1, '\0'), 255}, Case{"up", "\x1b[A", key::up},
        Case{"down", "\x1b[B", key::down}, Case{"right", "\x1b[C", key::right},
        Case{"left", "\x1b[D", key::left}, Case{"up_application", "\x1bOA", key::up},
        Case{"left_application", "\x1bOD", key::left}, Case{"home_xterm", "\x1b[H", key::home},
        Case{"home_application", "\x1bOH", key::home}, Case{"home_linux", "\x1b[1~", key::home},
        Case{"home_rxvt", "\x1b[7~", key::home}, Case{"end_xterm", "\x1b[F", key::end},
        Case{"end_linux", "\x1b[4~", key::end}, Case{"ins", "\x1b[2~", key::ins},
        Case{"del", "\x1b[3~", key::del}, Case{"pgup", "\x1b[5~", key::pgup},
        Case{"pgdn", "\x1b[6~", key::pgdn}, Case{"ctrl_home", "\x1b[1;5H", key::ctrl_home},
        Case{"ctrl_end", "\x1b[1;5F", key::ctrl_end},
        Case{"ctrl_home_rxvt", "\x1b[7^", key::ctrl_home},
        Case{"ctrl_right", "\x1b[1;5C", key::ctrl_right},
        Case{"ctrl_left", "\x1b[1;5D", key::ctrl_left},
        Case{"ctrl_left_rxvt", "\x1bOd", key::ctrl_left}, Case{"f1", "\x1bOP", key::f1},
        Case{"f4", "\x1bOS", key::f1 + 3}, Case{"f1_vt220", "\x1b[11~", key::f1},
        Case{"f1_linux", "\x1b[[A", key::f1}, Case{"f5_linux", "\x1b[[E", key::f1 + 4},
        Case{"f5", "\x1b[15~", key::f1 + 4}, Case{"f6", "\x1b[17~", key::f1 + 5},
        Case{"f10", "\x1b[21~", key::f10}, Case{"f11", "\x1b[23~", 255},
        Case{"f12", "\x1b[24~", 255}, Case{"shift_up", "\x1b[1;2A", 255},
        Case{"ctrl_del", "\x1b[3;5~", 255}, Case{"keypad_5", "\x1b[E", 255},
        Case{"keypad_5_application", "\x1bOu", '5'}, Case{"shift_ins_rxvt", "\x1b[2$", 255},
        Case{"alt_x", "\x1bx", 255}, Case{"alt_enter", "\x1b\r", 255},
        Case{"alt_up_rxvt", "\x1b\x1b[A", 255}, Case{"e_acute", "\xc3\xa9", 255},
        Case{"euro", "\xe2\x82\xac", 255}, Case{"emoji", "\xf0\x9f\x98\x80", 255},
        Case{"alt_e_acute", "\x1b\xc3\xa9", 255}, Case{"stray_continuation", "\x80", 255}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(KeyDecoder, SeveralKeysInOneReadComeOutInOrder) {
    KeyDecoder d;
    // Fourteen bytes give seven keys; each escape sequence must end exactly at its final letter,
    // or the c after the second one would be swallowed.
    EXPECT_EQ(decode_now(d, "ab\x1b[A\x1b[1;5Dc\x7f\r"),
              (std::vector<int>{'a', 'b', key::up, key::ctrl_left, 'c', key::backspace, 13}));
}

TEST(KeyDecoder, LoneEscWaitsForTheDelayThenIsEsc) {
    // With a 25 ms delay, 15 ms are left after 10 ms. At 24 ms the Esc is still held, and at
    // exactly 25 ms it is released, so the limit is inclusive.
    KeyDecoder d(true, 25ms);
    d.feed("\x1b", t0);
    EXPECT_EQ(d.next(t0), std::nullopt);
    EXPECT_EQ(d.wait_time(t0 + 10ms), Clock::duration(15ms));
    EXPECT_EQ(d.next(t0 + 24ms), std::nullopt);
    EXPECT_EQ(d.next(t0 + 25ms), key::esc);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(d.wait_time(t0 + 25ms), std::nullopt);
}

TEST(KeyDecoder, KeyAfterALoneEscIsNotAnAltCombination) {
    KeyDecoder d;
    d.feed("\x1b", t0);
    // The Esc is delivered before x arrives, so x must come out as itself. The same two bytes in
    // one feed are Alt-x and give 255.
    EXPECT_EQ(d.next(t0 + 30ms), key::esc);
    d.feed("x", t0 + 40ms);
    EXPECT_EQ(d.next(t0 + 40ms), 'x');
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsWaitedFor) {
    KeyDecoder d;
    // These four bytes are a valid beginning, so next gives nothing while wait_time still reports
    // time left. The later 5D completes the sequence for Ctrl-Left.
    d.feed("\x1b[1;", t0);
    EXPECT_EQ(d.next(t0 + 5ms), std::nullopt);
    EXPECT_GT(d.wait_time(t0 + 5ms).value(), Clock::duration::zero());
    d.feed("5D", t0 + 20ms);  // the wait restarts with each byte
    EXPECT_EQ(d.next(t0 + 40ms), key::ctrl_left);
    EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedWholeAfterTheDelay) {
    // Nothing of a broken sequence may be typed into a field as characters.
    KeyDecoder d;
    // Four bytes collapse into a single 255; the 1 and 2 must not come out as digits once the Esc
    // has expired.
    d.feed("\x1b[12", t0);
    EXPECT_EQ(d.next(t0 + 30ms), 255);
    EXPECT_FALSE(d.pending());
    d.feed("\xe2\x82", t0);  // two bytes of a three-byte character
    EXPECT_EQ(d.next(t0 + 30ms), 255);
    EXPECT_FALSE(d.pending());
}

// Bracketed paste: the bytes between the markers are one paste, never keys, whatever they
// hold; its text keeps what a field can take.
TEST(KeyDecoder, APasteIsOneKeyWithItsTextNeverKeys) {
    // Each case lists the keys expected in order and, separately, one text for each paste key
    // among them.
    struct PasteCase {
        const char* name;
        std::string bytes;
        std::vector<int> keys;
        std::vector<std::string> texts;
    } cases[] = {
        {"plain", "\x1b[200~hello world\x1b[201~", {key::paste}, {"hello world"}},
        {"keys around it", "x\x1b[200~yz\x1b[201~w", {'x', key::paste, 'w'}, {"yz"}},
        {"commands and sequences inside are text",
         "\x1b[200~a\x1b[Ab\r\nc\td\rE\x1b\x7f\x01\xc3\xa9!\x1b[201~",
         {key::paste},
         {"a[Ab c d E!"}},
        {"line breaks at the end are dropped",
         "\x1b[200~SMITH\r\n\n\x1b[201~",
         {key::paste},
         {"SMITH"}},
        {"empty", "\x1b[200~\x1b[201~", {key::paste}, {""}},
        {"two in a row",
         "\x1b[200~1\x1b[201~\x1b[200~2\x1b[201~",
         {key::paste, key::paste},
         {"1", "2"}},
        {"Esc just before it", "\x1b\x1b[200~q\x1b[201~", {key::esc, key::paste}, {"q"}},
        {"an end without a start is nothing", "\x1b[201~a", {'a'}, {}},
    };
    // In the case with commands inside, Esc, DEL, the control byte 1 and the two bytes of the
    // accented letter vanish, while [A stays as plain text. CR LF becomes one space, and so do the
    // tab and the lone CR, which gives "a[Ab c d E!". An Esc directly before a paste comes out
    // without its delay, because the start marker settles that it stands alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d;
        d.feed(c.bytes, t0);
        std::vector<int> keys;
        std::vector<std::string> texts;
        while (auto k = d.next(t0)) {
            // The text is taken as soon as its key appears, so two pastes in a row are checked
            // against their texts in order.
            keys.push_back(*k);
            if (*k == key::paste) texts.push_back(d.take_paste());
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(texts, c.texts);
        EXPECT_FALSE(d.pending());
    }
}

TEST(KeyDecoder, APasteWaitsForItsEndWithoutATimeLimit) {
    KeyDecoder d;
    d.feed("\x1b[200~ADAMS, ", t0);
    // Nothing is delivered until the end marker arrives, yet the decoder is pending. An empty
    // wait_time here means there is no deadline, not that there is no input.
    EXPECT_EQ(d.next(t0), std::nullopt);
    EXPECT_TRUE(d.pending());
    EXPECT_EQ(d.wait_time(t0), std::nullopt) << "no Esc delay runs out in a paste";
    d.feed("JOHN\x1b[20", t0 + 1s);  // the end marker cut in two
    // The partial marker stays held a full second later, far beyond the Esc delay, and is not
    // added to the text.
    EXPECT_EQ(d.next(t0 + 2s), std::nullopt);
    d.feed("1~\r", t0 + 3s);
    // A zero wait says that a key can be had at once. The 1~ completes the marker, and the CR
    // behind it is an ordinary Enter.
    EXPECT_EQ(d.wait_time(t0 + 3s), Clock::duration::zero());
    EXPECT_EQ(d.next(t0 + 3s), key::paste);
    EXPECT_EQ(d.take_paste(), "ADAMS, JOHN");
    EXPECT_EQ(d.next(t0 + 3s), key::enter);
    EXPECT_FALSE(d.pending());

    // A paste longer than any field is cut at the limit; clear forgets one in progress.
    d.feed("\x1b[200~" + std::string(10000, 'a') + "\x1b[201~", t0);
    // The 10000 letters are cut to paste_limit, and the surplus must not leak out as keys: the
    // next feed is expected to yield nothing.
    EXPECT_EQ(d.next(t0), key::paste);
    EXPECT_EQ(d.take_paste(), std::string(KeyDecoder::paste_limit, 'a'));
    d.feed("\x1b[200~abc", t0);
    EXPECT_EQ(d.next(t0), std::nullopt);
    // Without clear, the z below would be added to the open paste instead of being read as a key.
    d.clear();
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(decode_now(d, "z"), std::vector<int>{'z'});
}

TEST(KeyDecoder, TwoEscsAreTwoEscs) {
    KeyDecoder d;
    d.feed("\x1b\x1b", t0);
    EXPECT_EQ(d.next(t0), std::nullopt);  // could still become Alt and a special key
    // Once the delay has run out, both come out at the same instant; the second does not start a
    // delay of its own.
    EXPECT_EQ(d.next(t0 + 30ms), key::esc);
    EXPECT_EQ(d.next(t0 + 30ms), key::esc);
}

TEST(KeyDecoder, WithoutUtf8EveryHighByteIsOneKey) {
    KeyDecoder d(false);
    // The default decoder joins these two bytes into one character and gives a single 255.
    EXPECT_EQ(decode_now(d, "\xc3\xa9"), (std::vector<int>{255, 255}));
}

TEST(KeyDecoder, TerminalDescriptionAddsAndOverridesSequences) {
    KeyDecoder d;
    // Added sequences are tried along with the built-in ones: [F still gives End although [4~ now
    // means Page Down, and the attempt to redefine DEL leaves it as Backspace.
    d.add_sequence("\x1b[25~", key::f1 + 2);  // some terminal's F3
    d.add_sequence("\x1b[4~", key::pgdn);     // wins over the built-in End
    d.add_sequence("\x7f", key::del);         // single bytes are not the description's
    EXPECT_EQ(decode_now(d, "\x1b[25~\x1b[4~\x7f\x1b[F"),
              (std::vector<int>{key::f1 + 2, key::pgdn, key::backspace, key::end}));
}

TEST(KeyDecoder, EverySingleByteHasACodeAndNoneIsZero) {
    for (int b = 0; b < 256; ++b) {
        // Esc is left to the timing tests above.
        if (b == 0x1b) continue;
        // A new decoder for each byte keeps a UTF-8 lead byte from joining the byte after it.
        KeyDecoder d;
        d.feed(std::string(1, static_cast<char>(b)), t0);
        // Asking a second later lets a lead byte that waits for the rest of its character expire
        // and yield its code.
        const auto k = d.next(t0 + 1s);
        ASSERT_TRUE(k.has_value()) << "byte " << b;
        EXPECT_GE(*k, 1) << "byte " << b;
        EXPECT_LE(*k, 255) << "byte " << b;
        // Printable ASCII must decode to itself; 0x7f is outside the range because it is
        // Backspace.
        if (b >= 0x20 && b < 0x7f) {
            EXPECT_EQ(*k, b);
        }
    }
}

TEST(KeyDecoder, RandomBytesAlwaysDecodeToValidCodesAndDrain) {
    // Whatever a line noise or a confused terminal sends, every byte is consumed and every
    // key is 1-255.
    std::mt19937 random(12345);
    // One feed carries 1 to 9 bytes. About a quarter of them are Esc, a quarter come from the five
    // sequence characters, and the rest are arbitrary.
    std::uniform_int_distribution<int> byte(0, 255), chunk(1, 9), pick(0, 3);
    KeyDecoder d;
    Clock::time_point now = t0;
    std::size_t keys = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        for (int i = chunk(random); i > 0; --i) {
            // Bias towards Esc and sequence bytes so the escape paths are exercised.
            const int p = pick(random);
            bytes += p == 0   ? '\x1b'
                     : p == 1 ? "[O;5~"[byte(random) % 5]
                              : static_cast<char>(byte(random));
        }
        // Steps of 0 to 39 ms let some unfinished sequences expire between feeds while others are
        // continued by the next one.
        now += std::chrono::milliseconds(byte(random) % 40);
        d.feed(bytes, now);
        // A decoder that returned keys without consuming bytes would loop forever; the guard fails
        // the test at the hundredth key of one drain.
        int guard = 0;
        while (auto k = d.next(now)) {
            ASSERT_GE(*k, 1);
            ASSERT_LE(*k, 255);
            ++keys;
            ASSERT_LT(++guard, 100);
        }
    }
    // The last feed may end inside a sequence; a further second lets that tail expire, so that
    // nothing may be pending afterwards.
    now += 1s;
    int guard = 0;
    while (auto k = d.next(now)) {
        ASSERT_GE(*k, 1);
        ASSERT_LT(++guard, 100);
    }
    EXPECT_FALSE(d.pending());
    // Keeps the test from passing with a decoder that swallows nearly everything: 5000 rounds of
    // about five bytes feed some 25000 bytes.
    EXPECT_GT(keys, 1000u);
}

}  // namespace
}  // namespace md
