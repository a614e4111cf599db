// mdinv on a real pseudo-terminal: its main menu exactly as drawn, the highlight moved with
// real key sequences and hot letters, its data files created on the first choice, the end
// through RETURN TO MAIN MENU with the terminal restored, a terminal that is too small, and
// a start without a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

const fs::path mdinv = bin_dir / "mdinv";

const std::vector<std::string> entries = {"UPDATE INVENTORY INFORMATION",
                                          "VIEW INVENTORY INFORMATION", "PRINT INVENTORY LIST",
                                          "COMPRESS INVENTORY INFORMATION", "RETURN TO MAIN MENU"};

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The main menu screen, row by row, as a terminal shows it.
std::vector<std::string> main_menu_lines() {
    std::vector<std::string> lines(25, std::string(80, ' '));
    lines[0] = std::string(65, ' ') + "Version 2.0" + std::string(4, ' ');
    const std::string inside = std::string(7, ' ');
    lines[2] = std::string(14, ' ') + "╔" + repeat("═", 52) + "╗" + std::string(12, ' ');
    lines[3] = std::string(14, ' ') + "║" + inside + "           M E R I D A L E           " +
               std::string(8, ' ') + "║" + std::string(12, ' ');
    lines[4] = std::string(14, ' ') + "║" + inside + "H O U S E H O L D   I N V E N T O R Y" +
               std::string(8, ' ') + "║" + std::string(12, ' ');
    lines[5] = std::string(14, ' ') + "╚" + repeat("═", 52) + "╝" + std::string(12, ' ');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string& line = lines[8 + i];
        line.replace(27, entries[i].size(), entries[i]);
    }
    return lines;
}

// The reverse-video runs of the whole screen: "row:first-last" for each.
std::string reverse_runs(const PtyProgram& p) {
    std::string out;
    for (int r = 0; r < 25; ++r) {
        int start = -1;
        for (int c = 0; c <= 80; ++c) {
            const bool rev = c < 80 && p.cell(r, c).reverse;
            if (rev && start < 0) start = c;
            if (!rev && start >= 0) {
                if (!out.empty()) out += ' ';
                out +=
                    std::to_string(r) + ":" + std::to_string(start) + "-" + std::to_string(c - 1);
                start = -1;
            }
        }
    }
    return out;
}

// The run the highlighted entry makes.
std::string highlight_of(int entry) {
    const int row = 8 + entry;
    const int last = 27 + static_cast<int>(entries[static_cast<std::size_t>(entry)].size()) - 1;
    return std::to_string(row) + ":27-" + std::to_string(last);
}

struct Place : TempRoot {
    Place() : TempRoot("meridale-inv-e2e") {}
    PtyOptions options(int rows = 25) const {
        PtyOptions o;
        o.program = mdinv;
        o.cwd = root / "cwd";
        o.env["MERIDALE_DRIVES"] = (root / "drives").string();
        o.rows = rows;
        return o;
    }
    fs::path data(const char* name) const { return root / "drives" / "b" / name; }
};

void expect_main_menu(const PtyProgram& p, int highlighted) {
    const auto want = main_menu_lines();
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(p.line(r), want[static_cast<std::size_t>(r)]) << "row " << r;
    EXPECT_EQ(reverse_runs(p), highlight_of(highlighted));
    EXPECT_EQ(p.cursor_row(), 8 + highlighted);
    EXPECT_EQ(p.cursor_col(), 27);
    EXPECT_TRUE(p.cursor_visible());
}

// Waits until the highlight sits on the entry and the screen has settled.
bool highlight_reaches(PtyProgram& p, int entry) {
    return p.wait_until([&] { return reverse_runs(p) == highlight_of(entry); }, patience) &&
           p.wait_quiet();
}

void wait_for_main_menu(PtyProgram& p) {
    ASSERT_TRUE(p.wait_for_text(12, 27, entries[4], patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
}

TEST(InventoryEndToEnd, MainMenuKeysDataFilesAndTheWayOut) {
    Place place;
    PtyProgram p(place.options());
    wait_for_main_menu(p);
    expect_main_menu(p, 0);
    EXPECT_TRUE(p.used_alternate_screen());
    // Nothing is opened or created before a choice.
    EXPECT_FALSE(fs::exists(place.data("inv00.dat")));

    p.send(keys::down);
    ASSERT_TRUE(highlight_reaches(p, 1)) << reverse_runs(p);
    EXPECT_EQ(p.cursor_row(), 9);
    p.send(keys::up);
    ASSERT_TRUE(highlight_reaches(p, 0)) << reverse_runs(p);
    p.send("\x1e");  // Ctrl-^ is Up: from the first entry to the last
    ASSERT_TRUE(highlight_reaches(p, 4)) << reverse_runs(p);
    p.send(keys::down);  // and from the last to the first
    ASSERT_TRUE(highlight_reaches(p, 0)) << reverse_runs(p);
    const int bells = p.bells();
    p.send(keys::f11);  // a key without a meaning here: a beep, nothing else
    ASSERT_TRUE(p.wait_until([&] { return p.bells() > bells; }, patience));
    ASSERT_TRUE(p.wait_quiet());
    expect_main_menu(p, 0);

    // A hot letter selects and opens at once: the review screen, with the files created.
    p.send("v");
    ASSERT_TRUE(p.wait_for_text(4, 22, " I N F O R M A T I O N   R E V I E W ", patience))
        << p.render();
    ASSERT_TRUE(p.wait_quiet());
    EXPECT_TRUE(fs::exists(place.data("inv00.dat")));
    EXPECT_TRUE(fs::exists(place.data("inv00.idx")));
    EXPECT_EQ(fs::file_size(place.data("inv00.dat")), 0u);
    EXPECT_EQ(p.text(6, 41, 6), "RETURN");

    // RETURN on the review bar: the main menu again, drawn whole, VIEW still selected.
    p.send("r");
    ASSERT_TRUE(p.wait_for_text(0, 65, "Version 2.0", patience)) << p.render();
    ASSERT_TRUE(highlight_reaches(p, 1)) << p.render();
    expect_main_menu(p, 1);

    p.send("r");
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << p.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
    EXPECT_FALSE(p.alternate_screen());
}

TEST(InventoryEndToEnd, ReturnFirstEndsWithoutTouchingTheDataDrive) {
    Place place;
    PtyProgram p(place.options());
    wait_for_main_menu(p);
    p.send(std::string(keys::up) + std::string(keys::enter));
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << p.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
    EXPECT_FALSE(fs::exists(place.data("inv00.dat")));
    EXPECT_FALSE(fs::exists(place.data("inv00.idx")));
}

TEST(InventoryEndToEnd, SmallTerminalAsksForMoreRoomThenShowsTheMenu) {
    Place place;
    PtyProgram p(place.options(24));
    ASSERT_TRUE(
        p.wait_until([&] { return p.render().find("80 x 25") != std::string::npos; }, patience))
        << p.render();
    ASSERT_TRUE(p.wait_quiet());
    EXPECT_EQ(p.render().find("INVENTORY"), std::string::npos) << p.render();
    p.send("u");  // would open the update screen; the notice keeps it from the program
    ASSERT_TRUE(p.wait_quiet());
    p.resize(25, 80);
    wait_for_main_menu(p);
    expect_main_menu(p, 0);
    EXPECT_FALSE(fs::exists(place.data("inv00.dat")));
    p.send("r");
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
}

TEST(InventoryEndToEnd, WithoutATerminalItSaysSoOnceAndFails) {
    Place place;
    const PipedRun run = run_without_terminal(place.options());
    EXPECT_NE(run.status.code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "mdinv: cannot start: standard input and output must be a terminal\n");
    EXPECT_FALSE(fs::exists(place.data("inv00.dat")));
}

}  // namespace
}  // namespace md::test
