// mdhobby on a real pseudo-terminal: a hobby set up and selected, an entry added, a report
// printed, the entry file compressed, and the end with the terminal restored; every file
// checked byte for byte. And mdmenu's entry 6 starts it and comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

// Drives mdhobby as a user would: send keys, wait for a known text at a fixed row and column, then
// compare the files left under the drive directories. Both waiting helpers also wait for the
// screen to go quiet, so that the next key meets a finished screen. The steps of the first test
// build on each other: the entry goes to the hobby selected before it, and the report and the
// compressed copy are made from that entry. The second test reaches the same program through
// mdmenu.
const fs::path mdhobby = bin_dir / "mdhobby";

struct Place : TempRoot {
    Place() : TempRoot("meridale-hobby-e2e") {}
    PtyOptions options() const { return options_for(mdhobby); }
    // A drive letter is a directory here: data("ent01.dat", 'c') is root/drives/c/ent01.dat. Drive
    // b holds the working data, c receives the compressed copy.
    fs::path data(const char* name, char drive = 'b') const {
        return root / "drives" / std::string(1, drive) / name;
    }
};

// ASSERT_TRUE needs a void function and leaves only this helper, not the test that called it.
void keys_then_quiet(PtyProgram& p, std::string_view bytes) {
    p.send(bytes);
    ASSERT_TRUE(p.wait_quiet());
}

// The text may appear while the rest of the screen is still being drawn, hence the second wait
// before a caller reads cells or sends keys.
void wait_text(PtyProgram& p, int row, int col, std::string_view text) {
    ASSERT_TRUE(p.wait_for_text(row, col, text, patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
}

// An entry is 300 bytes: the number in 4 binary bytes, then blank-padded text. Fields these tests
// leave empty are written as runs of blanks, so a changed width shifts everything behind it.
std::string entry_bytes(std::int32_t number, std::string_view description,
                        std::string_view classification, std::string_view item_date,
                        std::string_view cost) {
    std::string out;
    le32(out, number);
    out += padded(description, 50) + padded(classification, 20) + padded(item_date, 6);
    out += std::string(60, ' ') + std::string(6, ' ') + std::string(30, ' ');
    out += padded(cost, 10) + std::string(6, ' ') + padded("0.00", 10) + std::string(50, ' ');
    out += std::string(48, ' ');
    return out;
}

TEST(HobbyEndToEnd, SetUpSelectAddPrintAndCompress) {
    Place place;
    PtyProgram p(place.options());
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    EXPECT_EQ(p.text(4, 19, 44), "H O B B I E S   R E C O R D    K E E P I N G");
    EXPECT_EQ(p.text(0, 65, 11), "Version 1.0");

    // Set-up: one hobby.
    keys_then_quiet(p, "h");
    wait_text(p, 4, 24, "S E T - U P   I N F O R M A T I O N");
    keys_then_quiet(p, "a");
    wait_text(p, 9, 14, "01");
    // The date ends without a return because six digits fill its field; "1,234" already lands in
    // the next one and is stored as "1234.00".
    keys_then_quiet(p, "Coins\rPat\rEuropean coins\r0501861,234\r");
    // Esc goes out alone, since a terminal program can take Esc with a key right behind it for Alt
    // plus that key.
    keys_then_quiet(p, keys::esc);
    keys_then_quiet(p, "a");
    keys_then_quiet(p, "r");
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    EXPECT_EQ(slurp(place.data("lst00.dat")), "01" + padded("Coins", 30) + padded("Pat", 30) +
                                                  padded("European coins", 30) + "050186" +
                                                  padded("1234.00", 10));

    // Selection.
    keys_then_quiet(p, "ss");
    wait_text(p, 9, 30, "01 Coins");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 9, 20, "SELECTED");
    EXPECT_TRUE(p.cell(9, 20).reverse);
    keys_then_quiet(p, "r");
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");

    // One entry.
    keys_then_quiet(p, "u");
    wait_text(p, 3, 27, "E N T R I E S    U P D A T E");
    keys_then_quiet(p, "a");
    wait_text(p, 9, 18, "00000001");
    // The date fills its field again, and Esc follows with the amounts untouched; both are
    // expected as "0.00" in the file.
    keys_then_quiet(p, "Penny\rOld coins\r070486");
    keys_then_quiet(p, keys::esc);
    keys_then_quiet(p, "a");
    keys_then_quiet(p, "r");
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    EXPECT_EQ(slurp(place.data("ent01.dat")),
              entry_bytes(1, "Penny", "Old coins", "070486", "0.00"));

    // The classification report over every date.
    keys_then_quiet(p, "p");
    wait_text(p, 3, 27, "R E P O R T     P R I N T");
    keys_then_quiet(p, "d\r\r\r\r\r\r");
    keys_then_quiet(p, "s");
    wait_text(p, 8, 27, "H O B B Y    R E P O R T S");
    keys_then_quiet(p, "c");
    keys_then_quiet(p, "p");
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    const std::string printed = slurp(place.printer());
    // One page: 13 text lines of 79 characters, every line ended by CR LF.
    EXPECT_EQ(printed.size(), 66u * 2 + 13u * 79u);
    EXPECT_NE(printed.find("CLASSIFICATION: Old coins"), std::string::npos);
    // The report must leave no index file beside the entry file.
    EXPECT_FALSE(fs::exists(place.data("ent01.idx")));

    // Compress to drive c; no hobby is active afterwards.
    keys_then_quiet(p, "c");
    wait_text(p, 3, 22, "      F I L E   C O M P R E S S      ");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 12, 5, "Enter drive designation");
    keys_then_quiet(p, "c");
    wait_text(p, 14, 5, "C O M P R E S S   C O M P L E T E D");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    // The only entry is a live one, so compressing has nothing to drop and the copy equals the
    // source.
    EXPECT_EQ(slurp(place.data("ent01.dat", 'c')), slurp(place.data("ent01.dat")));
    // Asking for the review now brings the prompt to select a hobby, which shows that none is
    // active.
    keys_then_quiet(p, "v");
    wait_text(p, 24, 0, "Select active hobby; Press <return>: ");
    keys_then_quiet(p, keys::enter);

    keys_then_quiet(p, "r");
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << p.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
}

TEST(HobbyEndToEnd, MenuEntrySixStartsItAndComesBack) {
    Place place;
    PtyOptions o = place.options();
    o.program = bin_dir / "mdmenu";
    PtyProgram menu(o);
    ASSERT_TRUE(menu.wait_for_text(24, 25, "Press any key to continue", patience)) << menu.render();
    menu.send(" ");
    wait_text(menu, 14, 30, "2 - AUTOMOBILE MAINTENANCE");
    menu.send("6");
    wait_text(menu, 4, 19, "H O B B I E S   R E C O R D    K E E P I N G");
    EXPECT_EQ(menu.text(8, 27, 19), "SELECT ACTIVE HOBBY");
    menu.send("r");
    // While mdhobby runs, this row holds its RETURN TO MAIN MENU, so the text can match only after
    // mdmenu has drawn its screen again.
    wait_text(menu, 14, 30, "2 - AUTOMOBILE MAINTENANCE");
    menu.send("8");
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << menu.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(menu.restore_problems(), "");
}

}  // namespace
}  // namespace md::test
