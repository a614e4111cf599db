// The menu loop, title screens and the shell's main menu, through a small test program's
// tables: a four-entry menu with its hot letters and a title box of its own geometry.
#include "ui/menu_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "flows/shell.h"
#include "tests/support/scripted.h"
#include "ui/title_box.h"

namespace md {
namespace {

using test::ScriptedConsole;

// An entry's place in this table is its number everywhere below: in the highlighted lists, the
// expected results and the hot letters. THIRD starts at column 30 and the others at 27, so a loop
// that used one common column would fail.
constexpr MenuEntry test_entries[] = {
    {"FIRST ENTRY", 8, 27}, {"SECOND ENTRY", 9, 27}, {"THIRD", 10, 30}, {"RETURN", 11, 27}};
// Each entry has two neighbouring letters, upper case then lower case, in table order. So 't'
// leads to entry 2 and 'R' to entry 3.
constexpr auto test_letters = hot_letter_pairs("FfSsTtRr");
constexpr MenuLoop test_menu{test_entries, test_letters};

// The entries drawn in reverse on a screen.
std::vector<int> highlighted(const Screen& s) {
    // Looks only at the first cell of each entry and collects the numbers in rising order.
    // Comparing the result with a one-element vector therefore also shows that no other entry was
    // left in reverse.
    std::vector<int> out;
    // The bound is the size of test_entries and has to change with it.
    for (int i = 0; i < 4; ++i)
        if (s.at(test_entries[i].row, test_entries[i].column).attr == attr_reverse)
            out.push_back(i);
    return out;
}

TEST(MenuLoop, DrawsEveryEntryAndHighlightsTheSelectedOne) {
    ScriptedConsole sc;
    draw_menu_entries(sc.console, test_menu, 2);
    const Screen& s = sc.screen();
    EXPECT_EQ(s.text(8, 27, 11), "FIRST ENTRY");
    EXPECT_EQ(s.text(10, 30, 5), "THIRD");
    // THIRD has five letters from column 30, so the reverse run (112) is columns 30 to 34 and the
    // rest of the row keeps 7.
    EXPECT_EQ(test::attribute_runs(s, 10), "0-29:7 30-34:112 35-79:7");
    EXPECT_EQ(test::attribute_runs(s, 9), "0-79:7");
    // Drawing must finish with the cursor on the selected entry, not behind the last one written.
    EXPECT_EQ(s.row(), 10);
    EXPECT_EQ(s.col(), 30);
}

TEST(MenuLoop, KeysMoveAndChoose) {
    // The result is what the loop returns and selected is what it leaves in the caller's variable.
    // They differ only when Esc leaves: the result is then menu_left, while the selection stays on
    // the entry reached, 1 in that case.
    struct Case {
        std::vector<int> keys;
        int start;
        bool esc_leaves;
        int result;
        int selected;
        int beeps;
    } cases[] = {
        {{key::enter}, 0, false, 0, 0, 0},
        {{key::down, key::enter}, 0, false, 1, 1, 0},
        {{key::up, key::enter}, 0, false, 3, 3, 0},    // before the first comes the last
        {{key::down, key::enter}, 3, false, 0, 0, 0},  // after the last comes the first
        {{'t'}, 0, false, 2, 2, 0},                    // a hot letter chooses at once
        {{key::down, 'R'}, 0, false, 3, 3, 0},
        {{'x', key::esc, key::other, key::left, key::enter}, 1, false, 1, 1, 4},
        {{key::down, key::esc}, 0, true, menu_left, 1, 0},
        {{key::enter}, 9, false, 0, 0, 0},  // a selection out of range starts at the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "case starting at " << c.start << ", " << c.keys.size() << " keys");
        ScriptedConsole sc;
        for (int k : c.keys)
            sc.device.add({k});
        // test_menu is constexpr, so each case sets esc_leaves on a copy. With it false, Esc is
        // one of the four keys that beep in the 'x' case.
        MenuLoop menu = test_menu;
        menu.esc_leaves = c.esc_leaves;
        int selected = c.start;
        // The entries have to be on the screen before the loop starts, because the loop rewrites
        // just the entries whose highlight changes. The last case hands the out-of-range 9 to both
        // calls and still expects entry 0 in reverse.
        draw_menu_entries(sc.console, menu, selected);
        EXPECT_EQ(choose_menu_entry(sc.console, menu, selected), c.result);
        EXPECT_EQ(selected, c.selected);
        // A key left over would mean that the loop ended too early, for instance on a letter it
        // should have refused.
        EXPECT_EQ(sc.device.keys_left(), 0u);
        EXPECT_EQ(sc.device.beeps(), c.beeps);
        EXPECT_EQ(highlighted(sc.screen()), std::vector<int>{c.selected});
        const MenuEntry& e = test_entries[c.selected];
        EXPECT_EQ(sc.screen().row(), e.row);
        EXPECT_EQ(sc.screen().col(), e.column);
    }
}

TEST(MenuLoop, EntriesGoThroughTheProgramsWriter) {
    ScriptedConsole sc;
    sc.device.add({key::down, key::enter});
    std::vector<std::pair<int, int>> writes;
    // The writer records its calls and moves the cursor but puts no text on the screen. Any text
    // found on row 8 afterwards must then come from the loop itself.
    EntryWriter writer = [&](Console& c, int index, std::uint8_t attr) {
        writes.emplace_back(index, attr);
        c.move(0, index);
    };
    int selected = 0;
    EXPECT_EQ(choose_menu_entry(sc.console, test_menu, selected, writer), 1);
    // One step down makes exactly two writes: the old entry goes back to normal, then the new one
    // turns reverse. Neither the start of the loop nor Enter writes an entry.
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{0, attr_normal}, {1, attr_reverse}}));
    EXPECT_EQ(sc.screen().line(8), std::string(80, ' ')) << "nothing written but by the writer";
}

// Checks a double-line box cell by cell.
void expect_box(const Screen& s, int top, int bottom, int left, int right) {
    // The four bounds are the box's own border cells, so the sides run strictly between them and
    // the corners are checked apart.
    for (int c = left + 1; c < right; ++c) {
        EXPECT_EQ(s.at(top, c).ch, box_horizontal) << "top, column " << c;
        EXPECT_EQ(s.at(bottom, c).ch, box_horizontal) << "bottom, column " << c;
    }
    for (int r = top + 1; r < bottom; ++r) {
        EXPECT_EQ(s.at(r, left).ch, box_vertical) << "left, row " << r;
        EXPECT_EQ(s.at(r, right).ch, box_vertical) << "right, row " << r;
    }
    EXPECT_EQ(s.at(top, left).ch, box_top_left);
    EXPECT_EQ(s.at(top, right).ch, box_top_right);
    EXPECT_EQ(s.at(bottom, left).ch, box_bottom_left);
    EXPECT_EQ(s.at(bottom, right).ch, box_bottom_right);
    // The cells just outside the top corners must be blank, which catches a top line drawn past
    // its corners.
    EXPECT_EQ(s.at(top, left - 1).ch, ' ');
    EXPECT_EQ(s.at(top, right + 1).ch, ' ');
}

// A main-menu box one column wider than the common one, with its title further left.
constexpr TitleScreen wide_title{2,
                                 5,
                                 14,
                                 68,
                                 {{{suite_title, 3, 22}, {"T E S T   P R O G R A M", 4, 19}, {}}},
                                 {"Version 1.0", 0, 65}};
// A low box on rows 0-3 without a version text.
constexpr TitleScreen low_title{0, 3, 13, 67, {{{"LOW TITLE", 1, 22}, {"SCREEN", 2, 30}, {}}}};

TEST(TitleScreen, DrawsItsGeometryAndLines) {
    // The expected bounds are written out again instead of being read from the title, so a changed
    // table has to be changed here too.
    struct Case {
        const TitleScreen& title;
        int top, bottom, left, right;
    } cases[] = {{wide_title, 2, 5, 14, 68}, {low_title, 0, 3, 13, 67}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        ScriptedConsole sc;
        // Row 20 lies below both boxes. The text is in reverse so that the checks further down
        // cover the attribute as well as the characters.
        sc.console.write_at(20, 5, "left over", attr_reverse);
        draw_title_screen(sc.console, c.title);
        const Screen& s = sc.screen();
        expect_box(s, c.top, c.bottom, c.left, c.right);
        for (const auto& line : c.title.lines) {
            // A title has room for three lines, and an unused one is an empty text with nothing to
            // compare.
            if (line.text.empty()) continue;
            EXPECT_EQ(s.text(line.row, line.column, static_cast<int>(line.text.size())), line.text);
        }
        EXPECT_EQ(s.line(20), std::string(80, ' ')) << "the screen is cleared first";
        EXPECT_EQ(test::attribute_runs(s, 20), "0-79:7");
        if (c.title.version.text.empty())
            EXPECT_EQ(s.text(0, 68, 12), std::string(12, ' '));
        else
            EXPECT_EQ(s.text(0, 65, 11), "Version 1.0");
    }
}

TEST(TitleScreen, CommonGeometryIsTheInventorysBox) {
    ScriptedConsole sc;
    draw_title_screen(sc.console, main_title_screen("Version 2.0", "P R O G R A M"));
    expect_box(sc.screen(), 2, 5, 14, 67);
    EXPECT_EQ(sc.screen().text(0, 65, 11), "Version 2.0");
    EXPECT_EQ(sc.screen().text(3, 22, 37), suite_title);
    EXPECT_EQ(sc.screen().text(4, 22, 13), "P R O G R A M");

    // Drawn on the same console on purpose. The sub-screen's box starts one row higher to make
    // room for a third line, and the version text of the first screen must be gone from row 0.
    draw_title_screen(sc.console, sub_title_screen("P R O G R A M", "S C R E E N"));
    expect_box(sc.screen(), 1, 5, 14, 67);
    EXPECT_EQ(sc.screen().text(2, 22, 37), suite_title);
    EXPECT_EQ(sc.screen().text(3, 22, 13), "P R O G R A M");
    EXPECT_EQ(sc.screen().text(4, 22, 11), "S C R E E N");
    EXPECT_EQ(sc.screen().text(0, 65, 11), std::string(11, ' '));
}

TEST(Shell, MainMenuDrawsTheTablesTitleAndTakesTheHighlightBackFromASubScreen) {
    ScriptedConsole sc;
    // SECOND runs a sub-screen that sends the user to FIRST, as a screen that needs a
    // selection made first does; then RETURN ends the menu.
    sc.device.add({'s', 'r'});
    // The table points to wide_title, whose right side is column 68 and not the common 67, so the
    // box check shows that the menu uses the table's own title.
    const ShellTables tables{"Version 1.0", "T E S T   P R O G R A M", test_entries, test_letters,
                             &wide_title};
    std::vector<int> ran;
    std::uint16_t selected = 0;
    bool closed = false;
    ShellHooks hooks;
    // selected is the same variable that run_main_menu works on, so the hook changes the menu's
    // selection while the menu is running, as a sub-screen would.
    hooks.run_entry = [&](int entry) {
        ran.push_back(entry);
        selected = 0;
    };
    hooks.close_files = [&] { closed = true; };
    run_main_menu(sc.console, tables, hooks, selected);
    // RETURN is entry 3 and does not appear here: it ends the menu without going through
    // run_entry.
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_TRUE(closed);
    EXPECT_EQ(selected, 3);
    const auto& shots = sc.device.snapshots();
    // The device keeps one picture of the screen for each key read, taken before the key acts. The
    // size is asserted because the lines below index both pictures.
    ASSERT_EQ(shots.size(), 2u);
    expect_box(shots[0], 2, 5, 14, 68);
    EXPECT_EQ(shots[0].text(4, 19, 23), "T E S T   P R O G R A M");
    EXPECT_EQ(highlighted(shots[0]), std::vector<int>{0});
    // Entry 1 was chosen just before, so a menu that kept its own copy of the selection would show
    // 1 here.
    EXPECT_EQ(highlighted(shots[1]), std::vector<int>{0}) << "the sub-screen's choice";
    EXPECT_EQ(shots[1].row(), 8);
    EXPECT_EQ(shots[1].col(), 27);
}

}  // namespace
}  // namespace md
