// The field checks, the rules for moving between fields, and drawing a form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted.h"
#include "ui/form.h"

namespace md {
namespace {

using test::ScriptedConsole;

// An empty view is the passing result, and any other text is the message to show. The slot is
// never written here, so "000123" keeps its zeros, and an empty field passes, as the "" row below
// expects.
std::string_view item_number_check(FieldSlot& slot) {
    return numeric_text(slot.used_text()) ? std::string_view{} : "Enter numeric item number";
}

// One row of the table: `typed` goes into a slot, `check` runs through check_field, and a non-null
// `stored` says both that the check passes and what the slot then holds.
struct CheckCase {
    FieldCheck check;
    int length;
    const char* typed;
    const char* stored;  // nullptr: rejected, text left as typed
    // Compared only when the check passes, so the 0 in the rejected rows carries no expectation.
    int used;
};

TEST(FieldChecks, TypedTextAgainstStoredTextAndMessage) {
    const CheckCase cases[] = {
        {item_number_check, 6, "123", "123", 3},
        {item_number_check, 6, "000123", "000123", 6},
        {item_number_check, 6, "", "", 0},
        {item_number_check, 6, "12a", nullptr, 0},
        {item_number_check, 6, " 12", nullptr, 0},
        {item_number_check, 6, "1 2", nullptr, 0},

        {date_check, 8, "1/5/86", "01/05/86", 8},
        {date_check, 8, "1-5-86", "01/05/86", 8},
        {date_check, 8, "7/4/86", "07/04/86", 8},
        {date_check, 8, "12/31/99", "12/31/99", 8},
        {date_check, 8, "02/31/86", "02/31/86", 8},
        {date_check, 8, "123/4/86", "12/04/86", 8},
        {date_check, 8, "1/5-86", "01/05/86", 8},
        {date_check, 8, "", "", 0},
        {date_check, 8, "13/01/86", nullptr, 0},
        {date_check, 8, "00/10/86", nullptr, 0},
        {date_check, 8, "12/32/86", nullptr, 0},
        {date_check, 8, "12/00/86", nullptr, 0},
        {date_check, 8, "12/01/8", nullptr, 0},
        {date_check, 8, "12/01", nullptr, 0},
        {date_check, 8, "/1/86", nullptr, 0},
        {date_check, 8, "1//86", nullptr, 0},
        {date_check, 8, "a1/01/86", nullptr, 0},
        {date_check, 8, "1/2/3/4", nullptr, 0},
        {date_check, 8, "1 /2/86", nullptr, 0},

        {dollar_check, 10, "$1,250.00", "1250.00", 7},
        {dollar_check, 10, "1250", "1250", 4},
        {dollar_check, 10, "12.", "12.", 3},
        {dollar_check, 10, ".50", ".50", 3},
        {dollar_check, 10, "$$5", "5", 1},
        {dollar_check, 10, "", "", 0},
        {dollar_check, 10, "12.5", nullptr, 0},
        {dollar_check, 10, "$1,250.5", nullptr, 0},
        {dollar_check, 10, "1.2.3", nullptr, 0},
        {dollar_check, 10, "-5", nullptr, 0},
        {dollar_check, 10, "12a", nullptr, 0},
        {dollar_check, 10, "1 000", nullptr, 0},
        {dollar_check, 10, "1.234", nullptr, 0},
    };
    // Each row gets its own console and buffer, so beeps, messages and exit keys can't carry over
    // from the row before.
    for (const auto& c : cases) {
        ScriptedConsole sc;
        FormBuffer buffer{1, 50};
        buffer.set_text(0, c.typed);
        const Field field{"X [", 9, 0, 18, c.length, c.check};
        // Something must already stand in the message area. A pass then has to blank it, and a
        // rejection has to write over it, so neither outcome can succeed by doing nothing.
        sc.console.write_at(24, 50, "old message", attr_reverse);
        bool passed = check_field(sc.console, field, buffer.slot(0));
        std::string expect_text = c.stored != nullptr ? c.stored : c.typed;
        // text(0) returns the whole 50-place slot, so the expected text is padded to match. This
        // also catches leftovers of a longer entry: "$1,250.00" becomes "1250.00" followed by 43
        // blanks.
        expect_text.resize(50, ' ');
        EXPECT_EQ(passed, c.stored != nullptr) << c.typed;
        EXPECT_EQ(std::string(buffer.text(0)), expect_text) << c.typed;
        if (passed) {
            // The used length must follow the rewritten text, not the typed one: "1/5/86" has 6
            // characters but is stored as "01/05/86" with 8, while "$$5" shrinks from 3 to 1.
            EXPECT_EQ(buffer.used(0), c.used) << c.typed;
            EXPECT_EQ(buffer.exit_key(0), ' ') << c.typed;
            EXPECT_EQ(sc.screen().text(24, 50, 30), std::string(30, ' ')) << c.typed;
            EXPECT_EQ(sc.device.beeps(), 0) << c.typed;
        } else {
            // The table holds no messages, so the check is run a second time to get its text. That
            // works because a rejected slot keeps what was typed and is rejected again for the
            // same reason. A named slot is needed since the check takes a non-const reference.
            FieldSlot again = buffer.slot(0);
            std::string message(c.check(again));
            // The rejection is passed on through the exit key, which replaces the ' ' that a
            // passing field keeps.
            EXPECT_EQ(buffer.exit_key(0), exit_rejected) << c.typed;
            // The three extra blanks show that the message doesn't run into older text. A date
            // message has 21 characters, so it fills columns 50-70 and columns 71-73 must be
            // blank.
            EXPECT_EQ(sc.screen().text(24, 50, static_cast<int>(message.size()) + 3),
                      message + "   ")
                << c.typed;
            EXPECT_EQ(sc.screen().at(24, 50).attr, attr_reverse);
            EXPECT_EQ(sc.device.beeps(), 1) << c.typed;
        }
    }
}

// The table test compares a message only with what the same check returns, so a changed wording
// would go unnoticed there. The literal texts are pinned here.
TEST(FieldChecks, MessagesAreTheSystemsOwn) {
    FormBuffer buffer{1, 50};
    buffer.set_text(0, "13/01/86");
    FieldSlot slot = buffer.slot(0);
    EXPECT_EQ(date_check(slot), "Enter date - mm/dd/yy");
    buffer.set_text(0, "12.5");
    EXPECT_EQ(dollar_check(slot), "Enter a dollar value");
}

TEST(FieldChecks, FieldWithoutCheckOnlyClearsTheMessageArea) {
    ScriptedConsole sc;
    FormBuffer buffer{1, 50};
    buffer.set_text(0, "anything at all");
    sc.console.write_at(24, 0, "help text stays", attr_reverse);
    sc.console.write_at(24, 50, "Ins", attr_reverse);
    EXPECT_TRUE(check_field(sc.console, Field{"X [", 9, 0, 18, 40}, buffer.slot(0)));
    // "help text stays" has 15 characters and keeps its reverse attribute in columns 0-14. From
    // column 15 on everything is attribute 7, so clearing "Ins" at column 50 resets the attribute
    // as well as the text, and leaves the row's left part alone.
    EXPECT_EQ(test::attribute_runs(sc.screen(), 24), "0-14:112 15-79:7");
}

// One move: `exit_key` ends the edit of field `current`, and `next` is the field to go to, or -1
// when the form is left.
struct MoveCase {
    FieldRules rules;
    int exit_key;
    int current;
    int next;
};

TEST(FieldRules, NextFieldByExitKey) {
    using namespace key;
    constexpr auto E = FieldRules::entry;
    constexpr auto C = FieldRules::change;
    // Entry rules over fields 0-12, change rules over 1-12.
    const MoveCase cases[] = {
        {E, up, 5, 4},   {E, shift_tab, 5, 4}, {E, esc, 5, -1},       {E, pgup, 5, 0},
        {E, home, 5, 0}, {E, pgdn, 5, 12},     {E, end, 5, 12},       {E, 255, 5, 5},
        {E, left, 5, 5}, {E, enter, 5, 6},     {E, down, 5, 6},       {E, tab, 5, 6},
        {E, ' ', 5, 6},  {E, up, 0, -1},       {E, shift_tab, 0, -1}, {E, enter, 12, -1},
        {E, 255, 0, 0},  {E, esc, 0, -1},

        {C, up, 5, 4},   {C, esc, 5, -1},      {C, 255, 5, 5},        {C, shift_tab, 5, 6},
        {C, home, 5, 6}, {C, end, 5, 6},       {C, pgup, 5, 6},       {C, pgdn, 5, 6},
        {C, left, 5, 6}, {C, enter, 5, 6},     {C, up, 1, -1},        {C, enter, 12, -1},
        {C, home, 1, 2}, {C, 255, 1, 1},
    };
    for (const auto& c : cases) {
        // The lower bound is what keeps change rules off field 0: Up from field 1 gives -1 instead
        // of 0.
        int first = c.rules == E ? 0 : 1;
        EXPECT_EQ(next_field(c.rules, c.exit_key, c.current, first, 12), c.next)
            << (c.rules == E ? "entry" : "change") << " key " << c.exit_key << " from "
            << c.current;
    }
}

// Each label is 18 characters long and starts at column 0, so its "[" is in column 17 and the
// input starts at 18. The "]" comes right after the input: column 24 for length 6, 68 for 50 and
// 26 for 8. The drawing tests depend on these positions.
constexpr Field small_fields[] = {
    {"     ITEM NUMBER [", 9, 0, 18, 6, item_number_check},
    {"ITEM DESCRIPTION [", 10, 0, 18, 50},
    {"   PURCHASE DATE [", 11, 0, 18, 8, date_check},
};
constexpr FormTable small_form{small_fields};
// The last number of an entry is its screen column. With six-character names, ADD covers 26-31 and
// CHANGE starts at 33, which gives the spacing that the drawing test expects on row 6.
constexpr BarEntry bar_entries[] = {{"ADD   ", "help a", 26},
                                    {"CHANGE", "help c", 33},
                                    {"DELETE", "help d", 41},
                                    {"RETURN", "help r", 49}};
constexpr Bar small_bar{bar_entries, {}, 6, 0, 3, BarKind::main};

TEST(FormLoop, RejectedFieldCannotBeLeftUntilItPassesOrIsBlank) {
    ScriptedConsole sc;
    FormBuffer buffer{3, 50};
    draw_form(sc.console, small_form, small_bar);
    // Field 2 gets a bad date; Esc and Up keep the cursor there until the date is blanked.
    sc.device.add({key::pgdn});
    // No Enter follows the date: its eighth character fills the field, which ends the edit and
    // runs the check at once.
    sc.device.type("13/01/86");
    sc.device.add({key::esc, key::up});
    // After a rejection the cursor is at the start of the field, so each Del removes the first
    // character and pulls the rest left. Eight of them blank the date, a blank date passes, and
    // the last Esc can then leave the form.
    sc.device.add(
        {key::del, key::del, key::del, key::del, key::del, key::del, key::del, key::del, key::esc});
    edit_form(sc.console, small_form, buffer, 0, FieldRules::entry, 0, 2);
    EXPECT_EQ(sc.device.keys_left(), 0u);
    const auto& snaps = sc.device.snapshots();
    // The key after the rejected date (Up) was read with the message shown and the cursor
    // back at the start of the date field.
    const Screen& after_reject = snaps[10];
    EXPECT_EQ(after_reject.text(24, 50, 21), "Enter date - mm/dd/yy");
    EXPECT_EQ(after_reject.row(), 11);
    EXPECT_EQ(after_reject.col(), 18);
    EXPECT_EQ(buffer.used(2), 0);
    EXPECT_EQ(sc.screen().text(24, 50, 21), std::string(21, ' '));
}

// A paste longer than the last field ends in that field: none of it reaches another field,
// and the form is left as a filled last field leaves it.
TEST(FormLoop, APasteNeverRunsPastItsField) {
    ScriptedConsole sc;
    FormBuffer buffer{3, 50};
    buffer.set_text(0, "42");
    buffer.set_text(1, "LAMP");
    sc.device.add({key::pgdn});
    // The first eight characters fill the date field and the rest is dropped. The field then exits
    // with ' ', which from the last field means leaving the form, so no further key is needed.
    sc.device.paste("12/31/86 and then some more text: ADD EDIT");
    edit_form(sc.console, small_form, buffer, 0, FieldRules::entry, 0, 2);
    EXPECT_EQ(sc.device.keys_left(), 0u);
    EXPECT_EQ(buffer.text(0, 6), "42    ");
    EXPECT_EQ(buffer.text(1, 4), "LAMP");
    EXPECT_EQ(buffer.text(2, 8), "12/31/86");
    // This beep comes from the dropped characters; the date itself is valid and adds none.
    EXPECT_EQ(sc.device.beeps(), 1);
}

TEST(FormLoop, ChangeRulesStartAtTheSecondFieldAndNeverReachTheKey) {
    ScriptedConsole sc;
    FormBuffer buffer{3, 50};
    buffer.set_text(0, "42");
    sc.device.add({key::home, key::up, key::up});
    edit_form(sc.console, small_form, buffer, 1, FieldRules::change, 1, 2);
    // Home on field 1 went on to field 2, Up from it back to 1 ... and Up on 1 left.
    EXPECT_EQ(sc.device.keys_left(), 0u);
    const auto& snaps = sc.device.snapshots();
    // Fields 0, 1 and 2 are on rows 9, 10 and 11, so the cursor row tells which field was being
    // edited when a key was read. Row 9 must not appear.
    EXPECT_EQ(snaps[0].row(), 10);
    EXPECT_EQ(snaps[1].row(), 11);
    EXPECT_EQ(snaps[2].row(), 10);
    EXPECT_EQ(buffer.text(0, 6), "42    ");
}

// A check with the screen and the form at hand: it reads another field, writes beside its
// own and rewrites it, as the transaction TYPE and dollar checks do.
std::string_view kind_check(CheckContext& ctx) {
    // Settled before the slot is changed below, since the 'X' written there would not match either
    // value.
    const bool known = ctx.slot.used_text() == "1" || ctx.slot.used_text() == "2";
    // The word is written on both paths, and the blanks are as wide as "GAS  ", so a rejected
    // value also wipes the word left by an earlier accepted one.
    ctx.console.write_at(ctx.field.row, 30, known ? "GAS  " : "     ");
    if (!known) return "Enter transaction type";
    // The form's first field decides the rewrite: a seen buffer proves the loop passed it.
    if (ctx.buffer != nullptr && ctx.buffer->used(0) != 0) ctx.slot.text[0] = 'X';
    return {};
}

// KIND passes nullptr for the plain check and puts its context check in the place after it.
constexpr Field context_fields[] = {
    {"KEY [", 9, 0, 5, 4},
    {"KIND [", 10, 0, 6, 1, nullptr, kind_check},
};
constexpr FormTable context_form{context_fields};

TEST(FormLoop, ContextCheckWritesBesideItsFieldAndSeesTheForm) {
    ScriptedConsole sc;
    FormBuffer buffer{2, 10};
    draw_form(sc.console, context_form, small_bar);
    sc.device.type("7");
    sc.device.add({key::enter});
    sc.device.type("91");  // each fills the one-place field and leaves it
    edit_form(sc.console, context_form, buffer, 0, FieldRules::entry, 0, 1);
    EXPECT_EQ(sc.device.keys_left(), 0u);
    const auto& snaps = sc.device.snapshots();
    // After "9": rejected with the message, the word blanked, the cursor back in the field.
    const Screen& rejected = snaps[3];
    EXPECT_EQ(rejected.text(10, 30, 5), "     ");
    EXPECT_EQ(rejected.text(24, 50, 22), "Enter transaction type");
    EXPECT_EQ(rejected.at(24, 50).attr, attr_reverse);
    EXPECT_EQ(rejected.row(), 10);
    EXPECT_EQ(rejected.col(), 6);
    EXPECT_EQ(sc.screen().text(10, 30, 5), "GAS  ");
    EXPECT_EQ(sc.screen().text(24, 50, 22), std::string(22, ' '));
    EXPECT_EQ(buffer.text(1, 1), "X");
}

TEST(FormDrawing, LabelsBracketsAndBar) {
    ScriptedConsole sc;
    // Columns 20-29 lie inside the description's input area, so draw_form must blank the field and
    // not just write the label and bracket.
    sc.console.write_at(10, 20, "stale text");
    draw_form(sc.console, small_form, small_bar);
    const Screen& s = sc.screen();
    EXPECT_EQ(s.line(9).substr(0, 26), "     ITEM NUMBER [      ] ");
    // The full 80 columns: 18 of label, 50 blanks, the bracket in column 68 and 11 blanks after
    // it.
    EXPECT_EQ(s.line(10), "ITEM DESCRIPTION [" + std::string(50, ' ') + "]" + std::string(11, ' '));
    EXPECT_EQ(s.line(11).substr(0, 28), "   PURCHASE DATE [        ] ");
    EXPECT_EQ(s.text(6, 26, 29), "ADD    CHANGE  DELETE  RETURN");
    EXPECT_EQ(test::attribute_runs(s, 6), "0-79:7");
    EXPECT_TRUE(s.cursor_visible());

    FormBuffer buffer{3, 50};
    buffer.set_text(1, "A LAMP");
    show_record(sc.console, small_form, buffer);
    EXPECT_EQ(s.text(10, 18, 8), "A LAMP  ");
    blank_form(sc.console, small_form, buffer);
    // Reading 51 places from column 18 takes in the bracket at column 68, so blanking must stop
    // exactly at the field's end.
    EXPECT_EQ(s.text(10, 18, 51), std::string(50, ' ') + "]");
    EXPECT_EQ(buffer.text(1), std::string(50, ' '));
    EXPECT_EQ(buffer.used(1), 0);
}

TEST(FormDrawing, OutlineLabelsDrawTheWholeFieldWithAttribute7) {
    // The first label draws the whole pattern from column 32 to 52. The three inputs sit over MM
    // at 44, DD at 47 and YY at 50, so the other two labels are empty.
    constexpr Field outline_fields[] = {
        {"BIRTH DATE [MM/DD/YY]", 15, 32, 44, 2},
        {"", 15, 0, 47, 2},
        {"", 15, 0, 50, 2},
    };
    ScriptedConsole sc;
    // Filling the row with reversed 'x' makes every cell that blank_form touches visible, in both
    // text and attribute.
    sc.console.write_at(15, 0, std::string(80, 'x'), attr_reverse);
    FormBuffer buffer{3, 80};
    // With the outline style, blanking puts the "MM/DD/YY" pattern back instead of spaces.
    blank_form(sc.console, FormTable{outline_fields, LabelStyle::outline}, buffer);
    EXPECT_EQ(sc.screen().line(15),
              std::string(32, 'x') + "BIRTH DATE [MM/DD/YY]" + std::string(27, 'x'));
    EXPECT_EQ(test::attribute_runs(sc.screen(), 15), "0-31:112 32-52:7 53-79:112");
    EXPECT_EQ(buffer.width(), 80u);
}

}  // namespace
}  // namespace md
