// mddrink on a real pseudo-terminal: started from mdmenu's entry 4 and back, a drink typed
// with real key sequences and stored byte for byte, and the drink list selected by name and
// printed, with the terminal restored at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

const fs::path mddrink = bin_dir / "mddrink";
constexpr std::string_view drink_title = "        M I X E D  D R I N K  R E C I P E S        ";

struct Place : TempRoot {
    Place() : TempRoot("meridale-drink-e2e") {}
    fs::path data(const char* name) const { return root / "drives" / "b" / name; }
};

// A drink record: name, type, then the given text at an offset of a line (line 1 at 45, 73
// bytes a line), and 53 blanks.
std::string drink_record(std::string_view name, std::string_view type, int line, std::size_t offset,
                         std::string_view text) {
    std::string r = padded(name, 35) + padded(type, 10) + std::string(24 * 73 + 53, ' ');
    r.replace(45 + static_cast<std::size_t>(line - 1) * 73 + offset, text.size(), text);
    return r;
}

std::string drink_entry(std::string_view name, std::uint32_t position) {
    std::string e = padded(name, 35) + " ";
    le32(e, static_cast<std::int32_t>(position));
    return e;
}

void wait_for_main_menu(PtyProgram& p) {
    ASSERT_TRUE(p.wait_for_text(12, 27, "RETURN TO MAIN MENU", patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
}

void leave(PtyProgram& p) {
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << p.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
}

TEST(DrinkEndToEnd, MenuEntryFourStartsTheDrinkProgramAndComesBack) {
    Place place;
    PtyOptions o = place.options_for(bin_dir / "mdmenu");
    o.unset = {"NO_COLOR"};
    PtyProgram menu(o);
    ASSERT_TRUE(menu.wait_for_text(24, 25, "Press any key to continue", patience)) << menu.render();
    menu.send(" ");
    ASSERT_TRUE(menu.wait_for_text(16, 30, "4 - MIXED DRINKS", patience)) << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    menu.send("4");
    ASSERT_TRUE(menu.wait_for_text(2, 15, drink_title, patience)) << menu.render();
    wait_for_main_menu(menu);
    EXPECT_EQ(menu.text(7, 27, 20), "UPDATE DRINK RECIPES");
    menu.send("r");
    ASSERT_TRUE(menu.wait_for_text(16, 30, "4 - MIXED DRINKS", patience)) << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    menu.send("8");
    leave(menu);
}

TEST(DrinkEndToEnd, ADrinkTypedOnTheFormIsStoredByteForByte) {
    Place place;
    PtyProgram p(place.options_for(mddrink));
    wait_for_main_menu(p);
    EXPECT_EQ(p.text(2, 15, 51), drink_title);
    p.send("u");
    ASSERT_TRUE(p.wait_for_text(7, 14, " DRINK  NAME", patience)) << p.render();
    p.send("a");
    ASSERT_TRUE(p.wait_for_text(24, 0, "Add new drink information", patience)) << p.render();
    p.send("Sidecar");
    p.send(keys::tab);
    p.send("Sour");
    p.send(keys::enter);
    p.send("1 1/2");
    p.send(keys::tab);
    p.send("ponies");
    p.send(keys::tab);
    p.send("Cognac");
    p.send(keys::pgdn);  // quantity of line 24: the window shows lines 13-24
    ASSERT_TRUE(p.wait_quiet());
    p.send("1");
    p.send(keys::tab);
    p.send("twist");
    p.send(keys::down);  // back to the first preparation, lines 1-12
    p.send("Shake hard");
    p.send(keys::esc);
    ASSERT_TRUE(p.wait_quiet());
    EXPECT_EQ(p.text(11, 16, 6), "Cognac");
    EXPECT_EQ(p.text(11, 42, 10), "Shake hard");
    p.send("a");  // stored, and a new blank form
    // The blank form is drawn before row 24 leaves the sub-bar's help, so wait for the
    // form's own text: an Esc sent earlier would meet a stale row 24 below.
    ASSERT_TRUE(p.wait_until(
        [&] {
            return p.text(8, 3, 7) == "       " && p.text(24, 0, 25) == "Add new drink information";
        },
        patience))
        << p.render();
    p.send(keys::esc);
    ASSERT_TRUE(p.wait_for_text(24, 0, "Press <return>  to add new data", patience)) << p.render();
    p.send("r");
    p.send("r");
    ASSERT_TRUE(p.wait_for_text(0, 69, "Version 2.0", patience)) << p.render();
    p.send("r");
    leave(p);

    std::string want = drink_record("Sidecar", "Sour", 1, 0, "1 1/2 ponies Cognac");
    want.replace(45 + 23 * 73, 13, "1     twist  ");
    want.replace(45 + 37, 10, "Shake hard");
    EXPECT_EQ(slurp(place.data("drk00.dat")), want);
    EXPECT_EQ(slurp(place.data("drk00.idx")), drink_entry("Sidecar", 0));
}

TEST(DrinkEndToEnd, TwoDrinksSelectedByNameArePrintedOnOnePage) {
    Place place;
    fs::create_directories(place.root / "drives" / "b");
    {
        std::ofstream dat(place.data("drk00.dat"), std::ios::binary);
        dat << drink_record("Negroni", "Aperitif", 1, 13, "Campari");
        dat << drink_record("Gimlet", "Sour", 2, 13, "Lime juice");
        std::ofstream idx(place.data("drk00.idx"), std::ios::binary);
        idx << drink_entry("Gimlet", 1850) << drink_entry("Negroni", 0);
    }
    PtyProgram p(place.options_for(mddrink));
    wait_for_main_menu(p);
    p.send("s");
    ASSERT_TRUE(p.wait_for_text(3, 23, "S E L E C T  M I X E D  D R I N K S", patience))
        << p.render();
    p.send("d");
    p.send(keys::enter);
    ASSERT_TRUE(p.wait_for_text(9, 30, "Gimlet", patience)) << p.render();
    p.send(keys::down);
    p.send(keys::enter);  // Negroni, the last name: the list ends and RETURN is highlighted
    ASSERT_TRUE(p.wait_until([&] { return p.cell(5, 41).reverse; }, patience)) << p.render();
    p.send(keys::left);
    p.send(keys::enter);  // SELECT: the page again, Negroni marked
    ASSERT_TRUE(p.wait_for_text(10, 20, "SELECTED", patience)) << p.render();
    p.send(keys::enter);  // Gimlet
    ASSERT_TRUE(p.wait_for_text(9, 20, "SELECTED", patience)) << p.render();
    p.send(keys::esc);
    ASSERT_TRUE(p.wait_until([&] { return p.cell(5, 41).reverse; }, patience)) << p.render();
    p.send(keys::enter);  // RETURN
    ASSERT_TRUE(p.wait_for_text(10, 27, "RETURN TO PREVIOUS MENU", patience)) << p.render();
    p.send("r");
    wait_for_main_menu(p);
    p.send("p");
    ASSERT_TRUE(p.wait_for_text(5, 30, "IPRINT DPRINT RETURN", patience)) << p.render();
    p.send("d");
    ASSERT_TRUE(p.wait_for_text(10, 10, "Gimlet", patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
    p.send("r");
    wait_for_main_menu(p);
    p.send("r");
    leave(p);

    // The printer drops the NUL bytes; every line ends with CR LF.
    const std::string paper = slurp(place.printer());
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = paper.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(paper.substr(at, end - at));
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[1], "                          M I X E D   D R I N K");
    EXPECT_EQ(lines[5],
              std::string(14, ' ') + padded("Negroni", 35) + " " + padded("Aperitif", 10));
    EXPECT_EQ(lines[8].substr(0, 46), std::string(17, ' ') + "Campari" + std::string(22, ' '));
    EXPECT_EQ(lines[35], std::string(14, ' ') + padded("Gimlet", 35) + " " + padded("Sour", 10));
    EXPECT_EQ(lines[39].substr(17, 10), "Lime juice");
}

}  // namespace
}  // namespace md::test
