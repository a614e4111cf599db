// The recipe form on the scripted console: the move table as key sequences against the field
// reached and the window shown, the preparation wrap, the checks holding the cursor, and
// show_recipe, store_recipe and show_window on the exact bytes of a record.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "meal/record.h"
#include "recipe/form.h"
#include "tests/recipe/drink_shape.h"
#include "tests/support/scripted.h"

namespace md::recipe {
namespace {

using meal::layout;
using test::drink_layout;

constexpr int enter = key::enter;
constexpr int esc = key::esc;
constexpr int up = key::up;
constexpr int down = key::down;
constexpr int tab = key::tab;
constexpr int stab = key::shift_tab;

// Where the field loop stands after a script: the field being edited (from the cursor and
// the window) or the form left, and the first line the window shows.
struct Reached {
    bool left = false;
    // Stays -1 when the form was left, and also when the cursor is not at the start of an input
    // area.
    int field = -1;
    int window = 0;
};

// Every line's ingredient holds "Lnn", so the window's first line can be read off row 11.
void mark_lines(const RecipeLayout& l, FormBuffer& buffer) {
    // Lines count from 1, and the number always has two digits, L01 to L24, because shown_window
    // reads exactly two characters.
    for (int line = 1; line <= line_count; ++line) {
        char text[8];
        std::snprintf(text, sizeof text, "L%02d", line);
        buffer.set_text(static_cast<std::size_t>(line_field(l, line, ingredient_place(l))), text);
    }
}

// Reads the window from the screen and not from the form, so a window that was set but never drawn
// is noticed. It needs the marks of mark_lines: std::stoi throws if the top line's ingredient has
// been replaced by text without digits there.
int shown_window(const RecipeLayout& l, const Screen& s) {
    // The column where the mark's "L" stands; the number starts one further right.
    const int column = l.line[static_cast<std::size_t>(ingredient_place(l))].column;
    return std::stoi(s.text(window_top_row, column + 1, 2));
}

// The field whose input area starts at the cursor, given the window shown.
int field_at_cursor(const RecipeLayout& l, const Screen& s) {
    const int count = field_count(l);
    for (int f = 0; f < count; ++f) {
        const FieldDescriptor d = descriptor(l, f);
        // Lines repeat the same columns, so a matching column only narrows the search and the row
        // decides.
        if (d.column != s.col()) continue;
        const int line = line_of(l, f);
        const int row = line == 0 ? header_row : window_top_row + line - shown_window(l, s);
        if (row == s.row()) return f;
    }
    // Reached when the cursor is inside a field, for example after typed characters, since only
    // the first column of an input area matches.
    return -1;
}

// A form on its own scripted console and record, blank but for the line marks. The form works on
// sc and record, so both are declared before it and are built first and destroyed last.
struct Harness {
    explicit Harness(const RecipeLayout& l)
        : layout(l), record(l.record_size), form(sc.console, l, record) {
        // Blanking comes first and the marks second, then the window is drawn so that the marks
        // are on the screen as well as in the buffer.
        form.blank();
        mark_lines(l, form.buffer());
        form.show_window(1);
    }
    // Inside Harness this name hides meal::layout, so the members work with whichever layout was
    // passed in.
    const RecipeLayout& layout;
    test::ScriptedConsole sc;
    std::vector<std::uint8_t> record;
    RecipeForm form;

    // Edits from start with the keys; true when the form was left before they ran out.
    bool run(int start, bool changing, const std::vector<int>& keys) {
        for (int k : keys)
            sc.device.add({k});
        // The field loop ends in one of two ways: edit() returns because the form was left, or the
        // console throws ScriptEnded when it wants a key and none remains. After the throw, the
        // screen and buffer stay as the last key left them and can be examined.
        try {
            form.edit(start, changing);
            return true;
        } catch (const test::ScriptEnded&) {
            return false;
        }
    }
    Reached reached(int start, bool changing, const std::vector<int>& keys) {
        Reached r;
        r.left = run(start, changing, keys);
        const Screen& s = sc.device.snapshots().back();
        r.window = shown_window(layout, s);
        // Once the form is left the cursor no longer tells of a field, so only the window is kept.
        if (!r.left) r.field = field_at_cursor(layout, s);
        return r;
    }
};

// One row of a move table: where editing starts, the keys pressed, and where that must lead.
struct MoveCase {
    const char* what;
    int start;
    // Passed on to edit(); when true, the name field is closed to the cursor.
    bool changing;
    std::vector<int> keys;
    bool left;
    int field;   // when not left
    int window;  // first line shown afterwards
};

void expect_moves(const RecipeLayout& l, const std::vector<MoveCase>& cases) {
    for (const auto& c : cases) {
        // A new harness for each row, so no row depends on the window or text an earlier one left.
        Harness h(l);
        const Reached r = h.reached(c.start, c.changing, c.keys);
        EXPECT_EQ(r.left, c.left) << c.what;
        if (!c.left) {
            EXPECT_EQ(r.field, c.field) << c.what;
        }
        EXPECT_EQ(r.window, c.window) << c.what << "\n" << test::render(h.sc.screen());
    }
}

TEST(RecipeForm, MealMoveTable) {
    expect_moves(
        layout,
        {
            {"Enter runs the header", 0, false, {enter, enter, enter}, false, 3, 1},
            {"Enter on serves goes to the first quantity", 3, false, {enter}, false, 4, 1},
            {"filling serves moves on", 3, false, {'1', '2', '3'}, false, 4, 1},
            {"Tab along line 1", 4, false, {tab, tab, tab}, false, 7, 1},
            {"ingredient to the next quantity", 7, false, {enter}, false, 9, 1},
            {"last ingredient to the first preparation", 122, false, {enter}, false, 8, 1},
            {"preparations run down", 8, false, {enter, tab}, false, 18, 1},
            {"last preparation completes the form", 123, false, {enter}, true, -1, 13},
            {"Down from quantity 12 shows lines 2-13", 59, false, {down}, false, 64, 2},
            {"Up from line 13 shows lines 1-12", 64, false, {up}, false, 59, 1},
            {"Up from a line-1 measure to the name", 5, false, {up}, false, 0, 1},
            {"Up from a line-1 prepare to the class", 6, false, {up}, false, 1, 1},
            {"Up from a line-1 ingredient to the entree", 7, false, {up}, false, 2, 1},
            {"Up from the first quantity leaves", 4, false, {up}, true, -1, 1},
            {"Up from a header field leaves", 2, false, {up}, true, -1, 1},
            {"Up from the first preparation leaves", 8, false, {up}, true, -1, 1},
            {"Up from preparation 2 to preparation 1", 13, false, {up}, false, 8, 1},
            {"Down from a header field", 1, false, {down}, false, 4, 1},
            {"Down along the left track", 4, false, {down}, false, 9, 1},
            {"Down from quantity 24 to preparation 1", 119, false, {down}, false, 8, 1},
            {"Down from ingredient 24 to preparation 1", 122, false, {down}, false, 8, 1},
            {"Down from preparation 24 leaves", 123, false, {down}, true, -1, 13},
            {"Home", 70, false, {key::home}, false, 0, 1},
            {"End", 70, false, {key::end}, false, 8, 1},
            {"PgUp", 70, false, {key::pgup}, false, 4, 1},
            {"PgDn", 5, false, {key::pgdn}, false, 119, 13},
            {"Shift-Tab from quantity 1 to serves", 4, false, {stab}, false, 3, 1},
            {"Shift-Tab from quantity 2 to ingredient 1", 9, false, {stab}, false, 7, 1},
            {"Shift-Tab from preparation 1 to ingredient 1", 8, false, {stab}, false, 7, 1},
            {"Shift-Tab from preparation 2 to preparation 1", 13, false, {stab}, false, 8, 1},
            {"Shift-Tab from class to name", 1, false, {stab}, false, 0, 1},
            {"Shift-Tab from the name leaves", 0, false, {stab, stab}, false, 0, 1},
            {"Left at the first position stays", 9, false, {key::left}, false, 9, 1},
            {"Right past the end moves on",
             3,
             false,
             {key::right, key::right, key::right},
             false,
             4,
             1},
            {"Esc leaves", 70, false, {esc}, true, -1, 3},
            {"line 20 shows lines 9-20", 19, false, {key::pgdn, up, up, up, up}, false, 99, 9},
            // Changing: the name is never reached.
            {"changing: Home goes to the class", 70, true, {key::home}, false, 1, 1},
            {"changing: Shift-Tab from the class leaves", 1, true, {stab}, true, -1, 1},
            {"changing: Up from a line-1 measure leaves", 5, true, {up}, true, -1, 1},
            {"changing: Up from a line-1 prepare to the class", 6, true, {up}, false, 1, 1},
        });
}

TEST(RecipeForm, DrinkMoveTableFromItsLayout) {
    expect_moves(
        drink_layout,
        {
            {"Shift-Tab from quantity 1 to the type", 2, false, {stab}, false, 1, 1},
            {"Shift-Tab from preparation 5 to preparation 4", 21, false, {stab}, false, 17, 1},
            {"last ingredient to the first preparation", 96, false, {enter}, false, 5, 1},
            {"Down from preparation 24 to preparation 1", 97, false, {down}, false, 5, 1},
            {"PgDn", 3, false, {key::pgdn}, false, 94, 13},
            {"End", 3, false, {key::end}, false, 5, 1},
            {"Up from preparation 1 leaves", 5, false, {up}, true, -1, 1},
            {"Down from the type", 1, false, {down}, false, 2, 1},
        });
}

// The field at its full width, trailing blanks included, so a test also sees characters left over
// behind the text.
std::string slot_text(const RecipeForm& form, int field) {
    return std::string(
        form.buffer().text(static_cast<std::size_t>(field),
                           static_cast<std::size_t>(descriptor(form.layout(), field).length)));
}

std::string padded(std::string_view s, std::size_t n) {
    std::string out(s);
    // Cuts a longer text as well as filling a shorter one, so the result has exactly n characters.
    out.resize(n, ' ');
    return out;
}

TEST(RecipeForm, PreparationWrapCarriesTheLastWordToTheNextLine) {
    Harness h(layout);
    // The 36th character falls inside "until": the word goes on to line 4 and typing follows it.
    std::vector<int> keys;
    for (char c : std::string_view("Stir the flour into the butter until smooth"))
        keys.push_back(static_cast<unsigned char>(c));
    h.run(18, false, keys);
    EXPECT_EQ(slot_text(h.form, 18), padded("Stir the flour into the butter", 36));
    EXPECT_EQ(slot_text(h.form, 23), padded("until smooth", 36));
    const Screen& s = h.sc.device.snapshots().back();
    EXPECT_EQ(s.text(13, 42, 36), padded("Stir the flour into the butter", 36));
    EXPECT_EQ(s.text(14, 42, 36), padded("until smooth", 36));
    EXPECT_EQ(s.row(), 14);
    EXPECT_EQ(s.col(), 42 + 12);
    // Where the carried word was shown, the cursor stood after it.
    const Screen& carried = h.sc.device.snapshots()[36];
    EXPECT_EQ(carried.text(14, 42, 6), "until ");
    EXPECT_EQ(carried.row(), 14);
    EXPECT_EQ(carried.col(), 42 + 5);
}

TEST(RecipeForm, AFullLineWithoutBlanksMovesWhole) {
    Harness h(layout);
    const std::string word(36, 'x');
    std::vector<int> keys(word.begin(), word.end());
    h.run(8, false, keys);
    EXPECT_EQ(slot_text(h.form, 8), std::string(36, ' '));
    EXPECT_EQ(slot_text(h.form, 13), word);
    EXPECT_EQ(h.sc.screen().text(11, 42, 36), std::string(36, ' '));
    EXPECT_EQ(h.sc.screen().text(12, 42, 36), word);
}

TEST(RecipeForm, WrapFromLineTwelveScrollsTheWindow) {
    Harness h(layout);
    std::vector<int> keys;
    // The words take 34 characters and padding adds one blank, so the "x" is the 36th character
    // and a word of its own: it alone is carried.
    for (char c : padded("one two three four five six sevens", 35) + "x")
        keys.push_back(static_cast<unsigned char>(c));
    h.run(63, false, keys);  // preparation of line 12
    const Screen& s = h.sc.device.snapshots().back();
    EXPECT_EQ(shown_window(layout, s), 2);
    EXPECT_EQ(s.text(22, 42, 8), "x       ");
    EXPECT_EQ(s.row(), 22);
    EXPECT_EQ(s.col(), 43);
    EXPECT_EQ(slot_text(h.form, 68).substr(0, 2), "x ");
}

TEST(RecipeForm, NoWrapInInsertModeOnABlankOrOnTheLastLine) {
    {
        // A blank typed into the last position: no word moves, the next line is empty.
        Harness h(layout);
        std::vector<int> keys(35, 'y');
        keys.push_back(' ');
        h.run(8, false, keys);
        EXPECT_EQ(slot_text(h.form, 8), std::string(35, 'y') + " ");
        EXPECT_EQ(slot_text(h.form, 13), std::string(36, ' '));
    }
    {
        // Insert mode pushes the last character out instead.
        Harness h(layout);
        // Fills all 36 positions, with a "b" at the end to show which character is lost when the
        // "z" goes in at the front.
        h.form.buffer().set_text(8, std::string(35, 'a') + "b");
        std::vector<int> keys{key::ins, 'z'};
        h.run(8, false, keys);
        EXPECT_EQ(slot_text(h.form, 8), "z" + std::string(35, 'a'));
        EXPECT_EQ(slot_text(h.form, 13), std::string(36, ' '));
    }
    {
        // The last line's preparation fills up and the form is complete.
        Harness h(layout);
        std::vector<int> keys(36, 'w');
        EXPECT_TRUE(h.run(123, false, keys));
        EXPECT_EQ(slot_text(h.form, 123), std::string(36, 'w'));
    }
}

// Tries each bad value with seven keys that would otherwise move or leave, Esc among them. None of
// the values fills its field, so it is the leaving key that brings on the check.
TEST(RecipeForm, ARejectedValueHoldsTheCursorWhateverTheKey) {
    struct Case {
        int field;
        std::string typed;
        std::string_view message;
    };
    const Case cases[] = {
        {3, "x", "Enter number served"},
        {4, "1 2", "Enter quantity - n..n (n/n)"},
        {5, "spoon", "Unknown measure - reenter"},
    };
    for (const Case& c : cases) {
        for (int leaving : {enter, esc, up, down, key::pgdn, key::home, stab}) {
            Harness h(layout);
            std::vector<int> keys(c.typed.begin(), c.typed.end());
            keys.push_back(leaving);
            keys.push_back(leaving);  // a second try with the same key
            // False means that the script ran out with the form still open, so neither try got
            // out.
            EXPECT_FALSE(h.run(c.field, false, keys));
            const Screen& s = h.sc.device.snapshots().back();
            // field_at_cursor matches only the start of an input area, so this also checks that
            // the cursor went back to the field's first position.
            EXPECT_EQ(field_at_cursor(layout, s), c.field) << c.typed << " key " << leaving;
            EXPECT_EQ(s.text(24, 50, static_cast<int>(c.message.size())), c.message);
            EXPECT_EQ(s.at(24, 50).attr, attr_reverse);
            // One beep for each of the two tries.
            EXPECT_EQ(h.sc.device.beeps(), 2);
        }
    }
    // Once blanked out the field is left, and the message goes.
    Harness h(layout);
    // The first Enter is refused and puts the cursor back on the "x", so one Delete empties the
    // field. An empty serves is accepted, and the second Enter moves on to field 4.
    std::vector<int> keys{'x', enter, key::del, enter};
    h.run(3, false, keys);
    const Screen& s = h.sc.device.snapshots().back();
    EXPECT_EQ(field_at_cursor(layout, s), 4);
    EXPECT_EQ(s.text(24, 50, 30), std::string(30, ' '));
}

std::string bytes(const std::vector<std::uint8_t>& r) {
    return std::string(r.begin(), r.end());
}

// A recipe in its exact bytes: name, class, entree, serves, then lines of quantity, measure,
// prepare, ingredient and preparation, and 14 zero bytes.
std::string meal_record(std::string_view name,
                        const std::vector<std::array<std::string_view, 5>>& lines) {
    // The header takes 35 + 10 + 10 + 3 = 58 bytes. Class, entree and serves are the same for
    // every recipe made here.
    std::string r = padded(name, 35) + padded("Soup", 10) + padded("Lunch", 10) + padded("4", 3);
    for (std::size_t k = 0; k < 24; ++k) {
        if (k < lines.size()) {
            const auto& l = lines[k];
            // The five widths 6 + 7 + 8 + 15 + 36 make the 72 bytes of a line, the same number an
            // unused line gets in blanks below.
            r += padded(l[0], 6) + padded(l[1], 7) + padded(l[2], 8) + padded(l[3], 15) +
                 padded(l[4], 36);
        } else {
            r += std::string(72, ' ');
        }
    }
    return r + std::string(14, '\0');
}

TEST(RecipeForm, ShowAndStoreRecipeKeepEveryByte) {
    Harness h(layout);
    std::vector<std::array<std::string_view, 5>> lines(24);
    for (int k = 0; k < 24; ++k)
        lines[static_cast<std::size_t>(k)] = {"1/2", "cup", "diced", "onion", "Fry gently"};
    lines[12][3] = "line thirteen";
    const std::string want = meal_record("Onion soup", lines);
    // The form reads this same vector, so show_recipe sees the new bytes without being given them.
    // The text must not be longer than the record: 58 + 24 x 72 + 14 = 1800 bytes.
    std::copy(want.begin(), want.end(), h.record.begin());
    h.form.show_recipe();
    const Screen& s = h.sc.screen();
    EXPECT_EQ(s.text(8, 3, 35), padded("Onion soup", 35));
    EXPECT_EQ(s.text(8, 71, 3), "4  ");
    // The literal is split after the border byte because a hex escape takes in every hex digit
    // that follows, and the "1" of "1/2" would become part of it.
    EXPECT_EQ(s.line(11).substr(0, 80),
              "\xba"
              "1/2    cup     diced    onion          \xba Fry gently" +
                  std::string(26, ' ') + " \xba");
    EXPECT_TRUE(s.cursor_visible());
    h.form.show_window(13);
    EXPECT_EQ(h.sc.screen().text(11, 25, 15), padded("line thirteen", 15));
    EXPECT_EQ(h.form.window(), 13);

    // Stored back over a record of other bytes, the same bytes come out.
    std::fill(h.record.begin(), h.record.end(), std::uint8_t{'?'});
    // The fields end at 58 + 24 x 72 = 1786. The 14 bytes after them are set to zero as in the
    // expected record, so the comparison is about the fields: any "?" left there means that a byte
    // was not stored.
    std::fill(h.record.begin() + 1786, h.record.end(), std::uint8_t{0});
    h.form.store_recipe();
    EXPECT_EQ(bytes(h.record), want);
}

// Compares the fixed parts of the form byte by byte: frame, headings, and the brackets round the
// header's input areas. The harness has marked the ingredients, so the text of the line rows is
// left out.
TEST(RecipeForm, TheEmptyScreenAsDrawn) {
    Harness h(layout);
    const Screen& s = h.sc.screen();
    EXPECT_EQ(s.line(6), "\xc9" + std::string(78, '\xcd') + "\xbb");
    EXPECT_EQ(s.line(7), "\xba" + std::string(13, ' ') +
                             " RECIPE NAME                     CLASS        ENTREE    SERVE" +
                             std::string(4, ' ') + "\xba");
    // The brackets stand just outside the input areas: the name fills columns 3 to 37 between
    // brackets at 2 and 38, and serves fills 71 to 73.
    EXPECT_EQ(s.text(8, 0, 76),
              "\xba [                                   ]     [          ] [          ] [   ] ");
    // 1 + 39 + 1 + 38 + 1 = 80 columns, with the join at column 40, where the upright between
    // ingredients and preparation meets it.
    EXPECT_EQ(s.line(9),
              "\xcc" + std::string(39, '\xcd') + "\xcb" + std::string(38, '\xcd') + "\xb9");
    EXPECT_EQ(s.text(10, 0, 66),
              "\xbaQTY    MEASURE PREPARE  INGREDIENT     \xba             PREPARATION ");
    EXPECT_EQ(s.at(10, 40).ch, 0xba);
    EXPECT_EQ(s.line(23),
              "\xc8" + std::string(39, '\xcd') + "\xca" + std::string(38, '\xcd') + "\xbc");
    // The twelve rows of the window, each with its three uprights still in place after the lines
    // were drawn.
    for (int row = 11; row <= 22; ++row) {
        EXPECT_EQ(s.at(row, 0).ch, 0xba);
        EXPECT_EQ(s.at(row, 40).ch, 0xba);
        EXPECT_EQ(s.at(row, 79).ch, 0xba);
    }
    // A single run over all 80 columns: the input areas have the same attribute as the frame and
    // brackets round them.
    EXPECT_EQ(test::attribute_runs(s, 8), "0-79:7");
}

}  // namespace
}  // namespace md::recipe
