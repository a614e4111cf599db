// mdauto on a real pseudo-terminal: a vehicle set up, selected, transactions added, the
// expense report previewed and printed, the transaction file compressed, and the end with
// the terminal restored; every file checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

const fs::path mdauto = bin_dir / "mdauto";

// The base class owns the directory and deletes it in its destructor, so files can only be read
// while the Place is alive.
struct Place : TempRoot {
    Place() : TempRoot("meridale-auto-e2e") {}
    PtyOptions options() const { return options_for(mdauto); }
    // Drive 'b' is the default, so data("aut01.dat") is drives/b/aut01.dat under the temporary
    // root; the compress check passes 'c' for the copy.
    fs::path data(const char* name, char drive = 'b') const {
        return root / "drives" / std::string(1, drive) / name;
    }
};

// A record is 2 + 4 + 15 + 15 = 36 bytes with no separator or line end. No text may be longer than
// its field: padded subtracts the length from the width in unsigned arithmetic, which would wrap.
std::string vehicle(std::string_view number, std::string_view year, std::string_view make,
                    std::string_view model) {
    return padded(number, 2) + padded(year, 4) + padded(make, 15) + padded(model, 15);
}

// A record is 92 bytes: a 4-byte little-endian number, 28 bytes of text fields and 60 blanks.
// Texts are left-aligned, so a mileage of 100 is "100" and four spaces.
std::string transaction(std::int32_t number, std::string_view date, std::string_view type,
                        std::string_view mileage, std::string_view quantity,
                        std::string_view amount) {
    std::string out;
    le32(out, number);
    return out + padded(date, 8) + padded(type, 1) + padded(mileage, 7) + padded(quantity, 4) +
           padded(amount, 8) + std::string(60, ' ');
}

// Sends keys and lets the program take them; an Esc is sent on its own, since Esc followed
// at once by another byte is read as an Alt key.
void keys_then_quiet(PtyProgram& p, std::string_view bytes) {
    p.send(bytes);
    ASSERT_TRUE(p.wait_quiet());
}

// The text can show while the rest of the screen is still being drawn, so the wait for quiet must
// follow it before the next key goes out. A failed ASSERT here leaves only this helper, not the
// calling test.
void wait_text(PtyProgram& p, int row, int col, std::string_view text) {
    ASSERT_TRUE(p.wait_for_text(row, col, text, patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
}

TEST(AutomobileEndToEnd, SetUpSelectAddReportPrintAndCompress) {
    // Declared before the program so that it is destroyed after it, when the terminal session no
    // longer needs the directory.
    Place place;
    PtyProgram p(place.options());
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    EXPECT_EQ(p.text(4, 19, 45), "A U T O M O B I L E     M A I N T E N A N C E");
    EXPECT_TRUE(p.cell(8, 27).reverse);

    // Set-up: one vehicle.
    keys_then_quiet(p, "a");
    wait_text(p, 4, 24, "S E T - U P   I N F O R M A T I O N");
    keys_then_quiet(p, "a");
    wait_text(p, 9, 16, "01");
    // The year fills its four columns and needs no return, while FORD is shorter than its field
    // and does.
    keys_then_quiet(p, "1984FORD\rESCORT");
    keys_then_quiet(p, keys::esc);
    keys_then_quiet(p, "a");
    wait_text(p, 9, 16, "02");
    // Esc leaves the blank form for 02 without saving it, so the file checked below holds one
    // record.
    keys_then_quiet(p, keys::esc);
    keys_then_quiet(p, "r");
    keys_then_quiet(p, "r");
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    EXPECT_EQ(slurp(place.data("veh00.dat")), vehicle("01", "1984", "FORD", "ESCORT"));

    // Selection.
    keys_then_quiet(p, "ss");
    wait_text(p, 9, 23, "01 1984 FORD");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 9, 13, "SELECTED");
    EXPECT_TRUE(p.cell(9, 13).reverse);
    keys_then_quiet(p, "r");
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    // The file name carries the number of the selected vehicle, 01.
    EXPECT_TRUE(fs::exists(place.data("aut01.dat")));

    // Three transactions: gas, gas, oil.
    keys_then_quiet(p, "u");
    wait_text(p, 3, 23, "T R A N S A C T I O N     U P D A T E");
    EXPECT_EQ(p.text(5, 26, 4), "1984");
    keys_then_quiet(p, "a");
    wait_text(p, 9, 18, "00001");
    // The date and the type fill their fields, so the first string splits into 01/10/86, 1, 100,
    // 10 and 12.00. The last amount is typed as 6 and must be stored as 6.00.
    const char* typed[] = {"01/10/861100\r10\r12.00\r", "02/10/861400\r12\r14.40\r",
                           "03/10/862600\r5\r6\r"};
    int n = 1;
    for (const char* t : typed) {
        keys_then_quiet(p, t);
        keys_then_quiet(p, keys::esc);
        keys_then_quiet(p, "a");
        // Adding again brings the next number, so the three passes wait for 00002, 00003 and
        // 00004. The fixed "0000" prefix holds only for one-digit numbers.
        wait_text(p, 9, 18, "0000" + std::to_string(++n));
    }
    keys_then_quiet(p, keys::esc);
    keys_then_quiet(p, "r");
    keys_then_quiet(p, "r");
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    EXPECT_EQ(slurp(place.data("aut01.dat")),
              transaction(1, "01/10/86", "1", "100", "10", "12.00") +
                  transaction(2, "02/10/86", "1", "400", "12", "14.40") +
                  transaction(3, "03/10/86", "2", "600", "5", "6.00"));

    // The report on the screen.
    keys_then_quiet(p, "p");
    wait_text(p, 6, 26, "DATES");
    // The d picks DATES; the two eight-character dates then follow without a return between them.
    keys_then_quiet(p, "d01/01/8612/31/86");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 9, 67, "PAGE  1");
    // The two entries of type 1 give 12.00 + 14.40 = 26.40, the one of type 2 gives 6.00, and the
    // sum is 32.40.
    EXPECT_EQ(p.text(17, 22, 36), "   26.40     6.00      0.00    32.40");
    EXPECT_EQ(p.text(24, 0, 26), "Press <return> to continue");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 9, 16, "TOTAL MILES:");
    // The mileages run from 100 to 600, and 500 / 12 rounds to 41.67, so a changed mileage above
    // changes this figure too.
    EXPECT_EQ(p.text(12, 29, 8), "   41.67");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");

    // Printed with the period kept from before.
    keys_then_quiet(p, "pp");
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    const std::string printed = slurp(place.printer());
    // 132 lines: 10 text lines on each page, the rest empty.
    EXPECT_EQ(printed.size(), 132u * 2 + 20u * 80u);
    EXPECT_NE(printed.find("   26.40     6.00      0.00    32.40"), std::string::npos);

    // Compress to drive c; the vehicle is no longer active afterwards.
    keys_then_quiet(p, "c");
    wait_text(p, 3, 22, "      F I L E   C O M P R E S S      ");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 12, 5, "Enter drive designation");
    keys_then_quiet(p, "c");
    wait_text(p, 14, 5, "C O M P R E S S   C O M P L E T E D");
    keys_then_quiet(p, keys::enter);
    wait_text(p, 14, 27, "RETURN TO MAIN MENU");
    // No transaction was deleted, so the compressed copy has to equal its source byte for byte.
    EXPECT_EQ(slurp(place.data("aut01.dat", 'c')), slurp(place.data("aut01.dat")));
    keys_then_quiet(p, "u");
    wait_text(p, 24, 0, "Select active automobile: Press <return>");
    keys_then_quiet(p, keys::enter);

    keys_then_quiet(p, "r");
    const auto status = p.wait_exit(patience);
    // The status is an optional and is read below, so a program that has not ended in time must
    // stop the test here.
    ASSERT_TRUE(status.has_value()) << p.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.restore_problems(), "");
}

TEST(AutomobileEndToEnd, MenuEntryTwoStartsItAndComesBack) {
    Place place;
    PtyOptions o = place.options();
    // Only the program changes: the drives, printer and current directory stay those of the
    // temporary root.
    o.program = bin_dir / "mdmenu";
    o.env["MERIDALE_BELL"] = "off";
    PtyProgram menu(o);
    ASSERT_TRUE(menu.wait_for_text(24, 25, "Press any key to continue", patience)) << menu.render();
    menu.send(" ");
    wait_text(menu, 14, 30, "2 - AUTOMOBILE MAINTENANCE");
    menu.send("2");
    wait_text(menu, 4, 19, "A U T O M O B I L E     M A I N T E N A N C E");
    EXPECT_EQ(menu.text(8, 27, 24), "SELECT ACTIVE AUTOMOBILE");
    menu.send("r");
    // The menu's own entry showing again proves that mdauto ended and gave the terminal back; only
    // then does 8 go to the menu and end it.
    wait_text(menu, 14, 30, "2 - AUTOMOBILE MAINTENANCE");
    menu.send("8");
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << menu.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(menu.restore_problems(), "");
}

}  // namespace
}  // namespace md::test
