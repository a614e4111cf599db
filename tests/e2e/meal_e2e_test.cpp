// mdmeal on a real pseudo-terminal: its main menu as drawn, a recipe typed on the recipe form
// with real key sequences (the window scrolled to line 24 and back) and stored byte for byte,
// the review paging the window, and the end with the terminal restored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

const fs::path mdmeal = bin_dir / "mdmeal";

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct Place : TempRoot {
    Place() : TempRoot("meridale-meal-e2e") {}
    fs::path data(const char* name) const { return root / "drives" / "b" / name; }
};

// A recipe record: name, class, entree, serves, then the given text at line offsets (line 1
// at 58), and 14 zero bytes.
std::string meal_record(std::string_view name, std::string_view serves, int line,
                        std::size_t offset, std::string_view text) {
    std::string r = padded(name, 35) + std::string(20, ' ') + padded(serves, 3) +
                    std::string(24 * 72, ' ') + std::string(14, '\0');
    r.replace(58 + static_cast<std::size_t>(line - 1) * 72 + offset, text.size(), text);
    return r;
}

std::string meal_entry(std::string_view name, std::uint32_t position) {
    std::string e = padded(name, 35) + " ";
    le32(e, static_cast<std::int32_t>(position));
    return e;
}

void wait_for_main_menu(PtyProgram& p) {
    ASSERT_TRUE(p.wait_for_text(12, 27, "RETURN TO MAIN MENU", patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
}

TEST(MealEndToEnd, ARecipeTypedOnTheFormIsStoredAndTheProgramEndsCleanly) {
    Place place;
    PtyProgram p(place.options_for(mdmeal));
    wait_for_main_menu(p);
    EXPECT_EQ(p.line(0), std::string(13, ' ') + "╔" + repeat("═", 53) + "╗" + " Version 2.0");
    EXPECT_EQ(p.text(2, 15, 51), "M E A L  S C H E D U L E / S H O P P I N G  L I S T");
    EXPECT_EQ(p.text(3, 13, 1), "╚");
    EXPECT_TRUE(p.cell(7, 27).reverse);

    p.send("u");
    ASSERT_TRUE(p.wait_for_text(3, 22, " I N F O R M A T I O N   U P D A T E ", patience))
        << p.render();
    p.send("a");
    ASSERT_TRUE(p.wait_for_text(24, 0, "Add new recipe information", patience)) << p.render();
    p.send("Chili");
    p.send(keys::tab);
    p.send(keys::tab);
    p.send(keys::tab);
    p.send("6");
    p.send(keys::enter);
    p.send("2");  // quantity of line 1
    p.send(keys::enter);
    p.send("lb");
    p.send(keys::pgdn);  // quantity of line 24: the window shows lines 13-24
    ASSERT_TRUE(p.wait_quiet());
    p.send("1/2");
    p.send(keys::tab);
    p.send("CUP");
    p.send(keys::down);  // back to the first preparation, lines 1-12
    p.send("Brown the beef");
    p.send(keys::esc);
    ASSERT_TRUE(p.wait_quiet());
    EXPECT_EQ(p.text(11, 42, 14), "Brown the beef");
    EXPECT_EQ(p.text(11, 8, 2), "lb");
    p.send("a");  // ADD on the sub-bar: stored, and a new blank form
    // The blank form is drawn before row 24 leaves the sub-bar's help, so wait for the
    // form's own text: an Esc sent earlier would meet a stale row 24 below.
    ASSERT_TRUE(p.wait_until(
        [&] {
            return p.text(8, 3, 5) == "     " && p.text(24, 0, 26) == "Add new recipe information";
        },
        patience))
        << p.render();
    p.send(keys::esc);  // alone, so that it is not taken for Alt with the next key
    ASSERT_TRUE(p.wait_for_text(24, 0, "Press <return>  to add new data", patience)) << p.render();
    p.send("r");
    p.send("r");
    ASSERT_TRUE(p.wait_for_text(0, 69, "Version 2.0", patience)) << p.render();
    p.send("r");
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << p.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");

    std::string want = meal_record("Chili", "6", 1, 0, "2     lb");
    want.replace(58 + 23 * 72, 13, "1/2   CUP    ");
    want.replace(58 + 36, 14, "Brown the beef");
    EXPECT_EQ(slurp(place.data("rcp00.dat")), want);
    EXPECT_EQ(slurp(place.data("rcp00.idx")), meal_entry("Chili", 0));
}

TEST(MealEndToEnd, ReviewPagesTheWindowAndEscReturnsToTheMenu) {
    Place place;
    fs::create_directories(place.root / "drives" / "b");
    {
        std::ofstream dat(place.data("rcp00.dat"), std::ios::binary);
        dat << meal_record("Trifle", "8", 14, 21, "custard");
        std::ofstream idx(place.data("rcp00.idx"), std::ios::binary);
        idx << meal_entry("Trifle", 0);
    }
    PtyProgram p(place.options_for(mdmeal));
    wait_for_main_menu(p);
    p.send("v");
    ASSERT_TRUE(p.wait_for_text(3, 22, " I N F O R M A T I O N   R E V I E W ", patience))
        << p.render();
    ASSERT_TRUE(p.wait_quiet());
    EXPECT_EQ(p.text(9, 0, 1), "╠");
    EXPECT_EQ(p.text(9, 40, 1), "╦");
    p.send("v");
    p.send("ALL");
    p.send(keys::enter);
    ASSERT_TRUE(p.wait_for_text(24, 0, "Press <return> to continue", patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
    EXPECT_EQ(p.text(8, 3, 6), "Trifle");
    p.send(keys::pgdn);
    ASSERT_TRUE(p.wait_for_text(12, 25, "custard", patience)) << p.render();
    p.send(keys::esc);
    ASSERT_TRUE(p.wait_for_text(0, 69, "Version 2.0", patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
    EXPECT_TRUE(p.cell(8, 27).reverse);
    p.send("r");
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << p.render();
    EXPECT_EQ(status->code, 0);
}

TEST(MealEndToEnd, TheMenuProgramStartsItAsEntryThreeAndGetsTheTerminalBack) {
    Place place;
    PtyOptions options = place.options_for(bin_dir / "mdmenu");
    options.unset = {"NO_COLOR"};
    PtyProgram menu(options);
    ASSERT_TRUE(menu.wait_for_text(24, 25, "Press any key to continue", patience)) << menu.render();
    menu.send(" ");
    ASSERT_TRUE(menu.wait_for_text(15, 30, "3 - MEAL SCHEDULE/SHOPPING LIST", patience))
        << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    menu.send("3");
    ASSERT_TRUE(
        menu.wait_for_text(2, 15, "M E A L  S C H E D U L E / S H O P P I N G  L I S T", patience))
        << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    menu.send("r");
    ASSERT_TRUE(menu.wait_for_text(15, 30, "3 - MEAL SCHEDULE/SHOPPING LIST", patience))
        << menu.render();
    ASSERT_TRUE(menu.wait_quiet());
    menu.send("8");
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << menu.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(menu.restore_problems(), "");
}

}  // namespace
}  // namespace md::test
