// mdmenu on a real pseudo-terminal: the notice, the menu in colour, starting mdinv and coming
// back, the data drive reaching the next record program, programs that cannot start, and the
// signal keys while programs are started.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

constexpr std::string_view menu_title = "M A I N    S E L E C T I O N    M E N U";

void write_program(const fs::path& path, std::string_view script) {
    std::ofstream(path, std::ios::binary) << script;
    fs::permissions(path, fs::perms::owner_all);
}

// A drives directory and a current directory of the test's own, removed afterwards.
struct Place : TempRoot {
    Place() : TempRoot("meridale-menu-e2e") {}
    PtyOptions options(const fs::path& program = bin_dir / "mdmenu") const {
        PtyOptions o;
        o.program = program;
        o.cwd = root / "cwd";
        o.env["MERIDALE_DRIVES"] = (root / "drives").string();
        o.env["MERIDALE_BELL"] = "off";
        o.unset = {"NO_COLOR"};
        return o;
    }
    // A directory with a copy of mdmenu and nothing else beside it.
    fs::path lone_menu() const {
        const fs::path dir = root / "lone";
        fs::create_directories(dir);
        fs::copy_file(bin_dir / "mdmenu", dir / "mdmenu", fs::copy_options::overwrite_existing);
        return dir;
    }
};

// Passes the notice screen and waits for the menu.
void open_menu(PtyProgram& menu) {
    ASSERT_TRUE(menu.wait_for_text(24, 25, "Press any key to continue", patience)) << menu.render();
    EXPECT_EQ(menu.text(2, 30, 15), "M E R I D A L E");
    menu.send(" ");
    ASSERT_TRUE(menu.wait_for_text(9, 22, menu_title, patience)) << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
}

// The entry the menu shows highlighted: red on light grey, where the others are on blue.
int highlighted_entry(const PtyProgram& menu) {
    int found = -1;
    for (int i = 0; i < 8; ++i) {
        if (menu.cell(13 + i, 30).bg == 7) {
            if (found >= 0) return -2;
            found = i;
        }
    }
    return found;
}

void leave_menu(PtyProgram& menu) {
    menu.send("8");
    auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << menu.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(menu.restore_problems(), "");
}

TEST(MenuEndToEnd, StartsInventoryAndComesBackToTheSameMenu) {
    Place place;
    PtyProgram menu(place.options());
    open_menu(menu);
    EXPECT_EQ(menu.text(0, 0, 3), "╔══");
    EXPECT_EQ(menu.text(1, 15, 5), "░   ░");
    EXPECT_EQ(menu.text(22, 65, 11), "Version 3.2");
    // Colour terminal: bright white on blue, the highlight red on light grey.
    const VtCell normal = menu.cell(14, 30), high = menu.cell(13, 30);
    EXPECT_EQ(normal.fg, 15);
    EXPECT_EQ(normal.bg, 4);
    EXPECT_EQ(high.fg, 1);
    EXPECT_EQ(high.bg, 7);
    EXPECT_EQ(highlighted_entry(menu), 0);

    menu.send("1");
    ASSERT_TRUE(menu.wait_for_text(4, 22, "H O U S E H O L D   I N V E N T O R Y", patience))
        << menu.render();
    menu.send("r");
    ASSERT_TRUE(menu.wait_for_text(9, 22, menu_title, patience)) << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    EXPECT_EQ(highlighted_entry(menu), 0) << menu.render();
    EXPECT_EQ(menu.text(13, 30, 23), "1 - HOUSEHOLD INVENTORY");
    EXPECT_EQ(menu.text(1, 15, 5), "░   ░");

    // The menu still answers keys after the round trip.
    menu.send(std::string(keys::down));
    ASSERT_TRUE(menu.wait_until([&] { return highlighted_entry(menu) == 1; }, patience))
        << menu.render();
    leave_menu(menu);
}

TEST(MenuEndToEnd, WithoutColoursTheMenuIsMonochrome) {
    Place place;
    PtyOptions options = place.options();
    options.env["NO_COLOR"] = "1";
    options.unset.clear();
    PtyProgram menu(options);
    open_menu(menu);
    const VtCell normal = menu.cell(14, 30), high = menu.cell(13, 30);
    EXPECT_EQ(normal.fg, -1);
    EXPECT_EQ(normal.bg, -1);
    EXPECT_FALSE(normal.reverse);
    EXPECT_TRUE(high.reverse);
    EXPECT_TRUE(menu.cell(22, 65).reverse);  // "Version 3.2"
    leave_menu(menu);
}

TEST(MenuEndToEnd, DataDriveSetInTheMenuIsUsedByTheNextInventoryRun) {
    Place place;
    PtyProgram menu(place.options());
    open_menu(menu);
    menu.send("7");
    ASSERT_TRUE(menu.wait_for_text(8, 5, "Enter drive designation for data files: ", patience))
        << menu.render();
    menu.send("c");
    ASSERT_TRUE(
        menu.wait_for_text(9, 5, "Drive designation for data files is 'c' (Y or N)? ", patience))
        << menu.render();
    menu.send("y");
    ASSERT_TRUE(menu.wait_for_text(9, 22, menu_title, patience)) << menu.render();
    // The restored menu may still be arriving when its title shows.
    ASSERT_TRUE(menu.wait_quiet());
    EXPECT_EQ(slurp(place.root / "cwd" / "sys00.sys"),
              "c" + std::string(69, ' ') + std::string(58, '\0'));
    EXPECT_EQ(highlighted_entry(menu), 6);

    menu.send("1");
    ASSERT_TRUE(menu.wait_for_text(4, 22, "H O U S E H O L D   I N V E N T O R Y", patience))
        << menu.render();
    // The first choice opens (creates) the inventory files; RETURN leaves the review screen
    // and then the inventory program.
    menu.send("v");
    ASSERT_TRUE(menu.wait_for_text(4, 22, " I N F O R M A T I O N   R E V I E W ", patience))
        << menu.render();
    EXPECT_TRUE(fs::exists(place.root / "drives" / "c" / "inv00.dat"));
    menu.send("r");
    ASSERT_TRUE(menu.wait_for_text(12, 27, "RETURN TO MAIN MENU", patience)) << menu.render();
    menu.send("r");
    ASSERT_TRUE(menu.wait_for_text(9, 22, menu_title, patience)) << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    EXPECT_EQ(highlighted_entry(menu), 0);
    EXPECT_TRUE(fs::exists(place.root / "drives" / "c" / "inv00.idx"));
    EXPECT_FALSE(fs::exists(place.root / "drives" / "b"));
    leave_menu(menu);
}

TEST(MenuEndToEnd, ProgramMissingBesideTheMenuShowsItsMessage) {
    Place place;
    const fs::path lone = place.lone_menu();
    // A file of the program's name in the current directory must not be run instead.
    write_program(place.root / "cwd" / "mdauto", "#!/bin/sh\necho ran > ran.txt\n");

    PtyProgram menu(place.options(lone / "mdmenu"));
    open_menu(menu);
    menu.send("2");
    ASSERT_TRUE(menu.wait_for_text(24, 0, "Automobile maintenance program not available", patience))
        << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    EXPECT_EQ(menu.cell(24, 0).fg, 14);  // light cyan on black
    EXPECT_EQ(highlighted_entry(menu), 1);
    menu.send("x");
    ASSERT_TRUE(menu.wait_until([&] { return menu.text(24, 0, 10) == "          "; }, patience))
        << menu.render();
    EXPECT_FALSE(fs::exists(place.root / "cwd" / "ran.txt"));
    leave_menu(menu);
}

TEST(MenuEndToEnd, ChildKilledHalfwayLeavesTheMenuUsable) {
    Place place;
    const fs::path lone = place.lone_menu();
    // A program that scribbles, puts the terminal in a raw mode and dies without cleaning up.
    write_program(lone / "mdhobby",
                  "#!/bin/sh\nprintf '\\033[2J\\033[1;1Hleft behind\\033[?25l'\n"
                  "stty raw -echo\nkill -KILL $$\n");

    PtyProgram menu(place.options(lone / "mdmenu"));
    open_menu(menu);
    menu.send("6");
    ASSERT_TRUE(menu.wait_for_text(9, 22, menu_title, patience)) << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    EXPECT_EQ(menu.text(0, 0, 3), "╔══");
    EXPECT_EQ(menu.text(24, 0, 10), "          ");  // the child ran: no failure message
    EXPECT_EQ(highlighted_entry(menu), 5);
    EXPECT_TRUE(menu.cursor_visible());
    menu.send(std::string(keys::up));
    ASSERT_TRUE(menu.wait_until([&] { return highlighted_entry(menu) == 4; }, patience))
        << menu.render();
    leave_menu(menu);
}

// The child gets the terminal in the modes it had before the menu took it (signal keys and
// line editing on), with the keyboard's signals ignored until it sets up its own.
TEST(MenuEndToEnd, ChildGetsTheTerminalsOwnModes) {
    Place place;
    const fs::path lone = place.lone_menu();
    write_program(lone / "mdhobby",
                  "#!/bin/sh\nstty -a > modes.txt\n"
                  "grep SigIgn /proc/$$/status | cut -f2 > ignored.txt\n");
    PtyProgram menu(place.options(lone / "mdmenu"));
    open_menu(menu);
    menu.send("6");
    ASSERT_TRUE(menu.wait_for_text(9, 22, menu_title, patience)) << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    std::istringstream modes(slurp(place.root / "cwd" / "modes.txt"));
    std::set<std::string> words;
    for (std::string w; modes >> w;)
        words.insert(w);
    for (const char* mode : {"isig", "icanon", "echo", "icrnl", "opost"})
        EXPECT_TRUE(words.count(mode)) << mode << " in " << slurp(place.root / "cwd" / "modes.txt");
    const unsigned long long ignored =
        std::stoull(slurp(place.root / "cwd" / "ignored.txt"), nullptr, 16);
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP})
        EXPECT_TRUE(ignored & (1ull << (sig - 1))) << "signal " << sig;
    leave_menu(menu);
}

// Ctrl-C, Ctrl-\ and Ctrl-Z are ordinary keys in the suite. Typed all through twenty launches,
// the moments when the menu hands the terminal over and takes it back included, they never
// end the menu, and the children still get the terminal in their own modes.
TEST(MenuEndToEnd, SignalKeysDuringLaunchesNeverEndTheMenu) {
    Place place;
    PtyProgram menu(place.options());
    open_menu(menu);
    int next = 0;
    constexpr std::string_view storm[] = {"\x03", "\x03", "\x1c", "\x03", "\x1a"};
    // Every time output arrives (the hand-overs write to the terminal) another signal key goes
    // in, so the keys land in the moments around each child.
    auto typing = [&](const std::function<bool()>& done) {
        return [&, done] {
            menu.send(storm[next++ % std::size(storm)]);
            return done();
        };
    };
    // On a failure: did the menu end, and how?
    auto how = [&](int launch) {
        std::string text = "launch " + std::to_string(launch) + ": ";
        if (const auto status = menu.wait_exit(500ms))
            text += "mdmenu ended, status " + std::to_string(status->code) + ", signal " +
                    std::to_string(status->signal);
        else
            text += "mdmenu still runs";
        return text + "\n" + menu.render();
    };
    const std::string inventory_title = "H O U S E H O L D   I N V E N T O R Y";
    for (int launch = 0; launch < 20; ++launch) {
        // Each choice is typed only when the screen has settled: a key typed while the
        // terminal's signal keys are on may be flushed by the next Ctrl-C, as it would be in
        // a shell.
        menu.send("1");
        ASSERT_TRUE(menu.wait_until(typing([&] { return menu.text(4, 22, 37) == inventory_title; }),
                                    patience))
            << how(launch);
        ASSERT_TRUE(menu.wait_quiet()) << how(launch);
        // The child reads the signal keys as keys: it is still there to be left.
        menu.send("r");
        ASSERT_TRUE(
            menu.wait_until(typing([&] { return menu.text(9, 22, 39) == menu_title; }), patience))
            << how(launch);
        ASSERT_TRUE(menu.wait_quiet()) << how(launch);
    }
    ASSERT_TRUE(menu.wait_quiet());
    ASSERT_TRUE(menu.running()) << menu.render();
    EXPECT_EQ(highlighted_entry(menu), 0) << menu.render();
    leave_menu(menu);
}

}  // namespace
}  // namespace md::test
