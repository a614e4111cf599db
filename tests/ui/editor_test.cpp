// The field editor: typed keys against the text it leaves in the slot, the exit key, the used
// length, and what it shows on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted.h"
#include "ui/form.h"

namespace md {
namespace {

using test::ScriptedConsole;

// Input covers columns 18-23, and the closing bracket belongs in column 24.
constexpr Field six{"     ITEM NUMBER [", 9, 0, 18, 6};

// Runs the editor once on a six-position field that starts with the given text (shown on
// the screen as a program would have shown it).
struct EditRun {
    ScriptedConsole sc;
    FormBuffer buffer{1, 50};

    // The constructor does the whole run, so a test only builds the object and then looks at the
    // results. The keys are queued and the cursor is placed before edit_field is called, because
    // the editor reads and echoes from there.
    EditRun(std::string_view initial, const std::vector<int>& keys, EditOptions options = {}) {
        buffer.set_text(0, initial);
        sc.console.write_at(six.row, six.input_column, buffer.text(0, 6));
        sc.console.write_at(six.row, six.input_column + six.length, "]");
        for (int k : keys)
            sc.device.add({k});
        // The start position is given twice, as the screen cursor here and in the options, and the
        // two must agree.
        sc.console.move(six.row, six.input_column + options.start);
        edit_field(sc.console, six, buffer.slot(0), options);
    }
    std::string text() const { return std::string(buffer.text(0, 6)); }
    std::string shown() const { return sc.console.screen().text(six.row, six.input_column, 6); }
};

// `text` is written without its trailing blanks, which the loop adds; `used` counts up to the last
// non-blank character, with leading blanks included.
struct EditCase {
    const char* name;
    const char* initial;
    std::vector<int> keys;
    const char* text;
    int exit_key;
    int used;
};

TEST(FieldEditor, KeysAgainstStoredText) {
    using namespace key;
    // Two rows need tracing. Six Rights on "ab": five reach the last position, the sixth leaves
    // with ' ', the same code as a filled field, and used stays 2. Ins and '9' on "123456" shift
    // the text right and push out the 6, giving "912345".
    const EditCase cases[] = {
        {"six digits leave at once", "", {'1', '2', '3', '4', '5', '6'}, "123456", ' ', 6},
        {"overwrite at the first position", "345678", {'1', '2', enter}, "125678", enter, 6},
        {"insert shifts right", "12345", {ins, '9', enter}, "912345", enter, 6},
        {"insert into a full field loses the last",
         "123456",
         {ins, '9', enter},
         "912345",
         enter,
         6},
        {"insert in the middle", "abcd", {right, right, ins, 'X', tab}, "abXcd", tab, 5},
        {"backspace at position 0 does nothing", "abc", {backspace, enter}, "abc", enter, 3},
        {"backspace deletes before the cursor",
         "abc",
         {right, right, backspace, enter},
         "ac",
         enter,
         2},
        {"del at the last position blanks it",
         "123456",
         {right, right, right, right, right, del, enter},
         "12345",
         enter,
         5},
        {"del in the middle closes the gap", "abcdef", {right, del, enter}, "acdef", enter, 5},
        {"right past the last position leaves",
         "ab",
         {right, right, right, right, right, right},
         "ab",
         ' ',
         2},
        {"left at position 0 leaves", "ab", {left}, "ab", left, 2},
        {"left inside the field moves back", "ab", {right, left, 'z', enter}, "zb", enter, 2},
        {"leading blanks count in the used length", "", {' ', ' ', 'x', enter}, "  x", enter, 3},
        {"blanked field has used length 0", "ab", {del, del, enter}, "", enter, 0},
        {"control and extended keys are ignored",
         "",
         {1,   7,   10,  11,  12,  14,  16,  26,  127, 150,
          199, 204, 205, 208, 209, 210, 219, 255, 'k', enter},
         "k",
         enter,
         1},
    };
    for (const auto& c : cases) {
        EditRun run(c.initial, c.keys);
        std::string want = c.text;
        want.resize(6, ' ');
        EXPECT_EQ(run.text(), want) << c.name;
        // The slot and the screen are changed separately by the editor, so both are compared after
        // each run.
        EXPECT_EQ(run.shown(), want) << c.name << ": the screen follows the slot";
        EXPECT_EQ(run.buffer.exit_key(0), c.exit_key) << c.name;
        EXPECT_EQ(run.buffer.used(0), c.used) << c.name;
        EXPECT_EQ(run.sc.device.keys_left(), 0u) << c.name << ": every key is read, no more";
        EXPECT_EQ(run.sc.device.beeps(), 0) << c.name;
    }
}

TEST(FieldEditor, EveryLeavingKeyEndsTheEditWithItsCode) {
    using namespace key;
    for (int k : {enter, down, up, esc, pgup, pgdn, home, end, shift_tab, tab}) {
        // Right comes first so that the key is pressed inside the field, not at its first
        // position. Left isn't in the list because it leaves only from position 0.
        EditRun run("ab", {right, k});
        EXPECT_EQ(run.buffer.exit_key(0), k);
        EXPECT_EQ(run.text(), "ab    ");
    }
}

TEST(FieldEditor, InsShowsItsIndicatorUntilTheFieldIsLeft) {
    ScriptedConsole sc;
    FormBuffer buffer{1, 50};
    sc.device.add({key::right, key::ins, 'a', key::enter});
    sc.console.move(six.row, six.input_column);
    edit_field(sc.console, six, buffer.slot(0));
    const auto& snaps = sc.device.snapshots();
    // Four keys give four snapshots, each taken before its key acts: 1 is the screen when Ins is
    // read, 2 when 'a' is read and 3 when Enter is read.
    ASSERT_EQ(snaps.size(), 4u);
    // Before Ins: nothing at (24,50). After Ins: "Ins" in reverse, cursor back in the field.
    EXPECT_EQ(snaps[1].text(24, 50, 3), "   ");
    EXPECT_EQ(snaps[2].text(24, 50, 3), "Ins");
    EXPECT_EQ(test::attribute_runs(snaps[2], 24), "0-49:7 50-52:112 53-79:7");
    EXPECT_EQ(snaps[2].row(), six.row);
    // Showing the indicator moves to row 24, so the cursor must be brought back to position 1.
    // After 'a' it is at position 2.
    EXPECT_EQ(snaps[2].col(), six.input_column + 1);
    EXPECT_EQ(snaps[3].col(), six.input_column + 2);
    // Leaving removes it, and the next edit starts in overwrite mode.
    EXPECT_EQ(sc.screen().text(24, 50, 3), "   ");
    EXPECT_EQ(test::attribute_runs(sc.screen(), 24), "0-79:7");
    sc.device.add({'X', key::enter});
    sc.console.move(six.row, six.input_column);
    edit_field(sc.console, six, buffer.slot(0));
    // The first edit left a blank and then 'a'. Overwriting gives "Xa"; insert mode carried over
    // would have given "X a".
    EXPECT_EQ(buffer.text(0, 6), "Xa    ");
}

TEST(FieldEditor, TouchesOnlyItsOwnRowAndSlot) {
    ScriptedConsole sc;
    FormBuffer buffer{3, 50};
    buffer.set_text(0, "first");
    buffer.set_text(2, "third");
    sc.console.write_at(8, 0, "row above");
    sc.console.write_at(10, 0, "row below");
    const Field middle{"X [", 9, 0, 18, 6};
    // Ins, 'a' and 'b' give "ab" with the cursor behind it. Del there finds only blanks, Backspace
    // takes the 'b', and 'c' makes "ac". Both deleting and shifting happen, with filled slots on
    // either side to show any spill.
    sc.device.add({key::ins, 'a', 'b', key::del, key::backspace, 'c', key::enter});
    sc.console.move(9, 18);
    edit_field(sc.console, middle, buffer.slot(1));
    EXPECT_EQ(buffer.text(0, 5), "first");
    EXPECT_EQ(buffer.text(2, 5), "third");
    EXPECT_EQ(sc.screen().text(8, 0, 9), "row above");
    EXPECT_EQ(sc.screen().text(10, 0, 9), "row below");
    EXPECT_EQ(sc.screen().text(9, 0, 18), std::string(18, ' ')) << "the label area is untouched";
    EXPECT_EQ(buffer.text(1, 6), "ac    ");
}

// With "ab" and start 2, the four keys land in positions 2-5, and the 'e' in the last position
// fills the field and triggers the hook.
TEST(FieldEditor, StartPositionAndFilledHookLetAWrappingFormPlugIn) {
    // A preparation-line style hook: moves the last word on when the field fills up.
    std::string carried;
    EditOptions options;
    options.start = 2;
    options.on_filled = [&](Console&, const Field& f, FieldSlot& slot) {
        // Only the field's six places are taken. The slot is 50 wide, and its padding would
        // otherwise supply the last blank.
        std::string_view text = slot.chars(static_cast<std::size_t>(f.length));
        std::size_t blank = text.find_last_of(' ');
        // Here the blank is at 2, so the text from 3 on, "cde", is taken. With no blank at all,
        // npos + 1 wraps to 0 and the whole text is carried.
        carried = std::string(text.substr(blank + 1));
    };
    EditRun run("ab", {' ', 'c', 'd', 'e'}, options);
    EXPECT_EQ(run.text(), "ab cde");
    EXPECT_EQ(carried, "cde");
    EXPECT_EQ(run.buffer.exit_key(0), ' ');

    // In insert mode filling the field does not call the hook.
    carried = "none";
    // The cursor starts on the last position, so the single inserted 'x' fills the field.
    options.start = 5;
    EditRun insert_run("abcde", {key::ins, 'x'}, options);
    EXPECT_EQ(insert_run.text(), "abcdex");
    EXPECT_EQ(carried, "none");
}

// Pasted text is typed into the field being edited as its characters; what does not fit is
// dropped with one beep, and the keys after the paste act as typed.
TEST(FieldEditor, APasteIsTypedIntoThisFieldOnly) {
    struct PasteCase {
        const char* name;
        const char* initial;
        std::vector<int> before;  // keys typed before the paste
        std::string pasted;
        std::vector<int> after;
        // Unlike in EditCase, this is padded to six places, because it is compared directly with
        // the slot and the screen.
        const char* text;
        int exit_key;
        int beeps;
    } cases[] = {
        {"fits, and Enter leaves", "", {}, "12", {key::enter}, "12    ", key::enter, 0},
        {"fills the field exactly and leaves it", "abcdef", {}, "123456", {}, "123456", ' ', 0},
        {"the rest dropped with a beep", "", {}, "123456ADD R", {}, "123456", ' ', 1},
        {"overwrites from the cursor",
         "abcdef",
         {key::right, key::right},
         "XYZWVU",
         {},
         "abXYZW",
         ' ',
         1},
        {"insert mode pushes the end out",
         "abc",
         {key::ins, key::right},
         "12",
         {key::tab},
         "a12bc ",
         key::tab,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedConsole sc;
        FormBuffer buffer{1, 50};
        buffer.set_text(0, c.initial);
        sc.console.write_at(six.row, six.input_column, buffer.text(0, 6));
        for (int k : c.before)
            sc.device.add({k});
        sc.device.paste(c.pasted);
        for (int k : c.after)
            sc.device.add({k});
        sc.device.add({'!'});  // must stay unread: the field was left
        sc.console.move(six.row, six.input_column);
        edit_field(sc.console, six, buffer.slot(0));
        EXPECT_EQ(std::string(buffer.text(0, 6)), c.text);
        EXPECT_EQ(sc.screen().text(six.row, six.input_column, 6), c.text);
        EXPECT_EQ(buffer.exit_key(0), c.exit_key);
        EXPECT_EQ(sc.device.beeps(), c.beeps);
        // Only the '!' may remain. A count of 0 would mean the editor read on after the field was
        // left, and more than 1 that part of the paste stayed queued for the next field.
        EXPECT_EQ(sc.device.keys_left(), 1u);
    }
}

TEST(FormBuffer, SharedExitKeyIsOneByteForAllSlots) {
    FormBuffer buffer{4, 36, ExitKeys::shared};
    // The slot is a temporary, yet the assignment lasts, because its exit_key refers to the
    // buffer's own storage. With shared keys, slots 1 and 3 refer to the same byte; otherwise slot
    // 3 keeps its initial ' '.
    buffer.slot(1).exit_key = key::tab;
    EXPECT_EQ(buffer.exit_key(3), key::tab);
    FormBuffer own{4, 36};
    own.slot(1).exit_key = key::tab;
    EXPECT_EQ(own.exit_key(3), ' ');
}

}  // namespace
}  // namespace md
