// mdinv's UPDATE INVENTORY INFORMATION on a real pseudo-terminal: items added one after the
// other, the flow left and entered again, one item changed and one deleted, with the data
// files checked byte for byte; the editor's keys as a terminal sends them; a damaged index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

// A data drive b (empty unless given files) and a working directory.
struct Place : TempRoot {
    Place() : TempRoot("meridale-update-e2e") { fs::create_directories(drive_b()); }
    fs::path drive_b() const { return root / "drives" / "b"; }
    std::string file(std::string_view name) const { return slurp(drive_b() / name); }
    void put(std::string_view name, const std::string& bytes) const {
        std::ofstream(drive_b() / name, std::ios::binary) << bytes;
    }
    PtyOptions options() const { return options_for(bin_dir / "mdinv"); }
};

void wait_for_menu(PtyProgram& inv) {
    ASSERT_TRUE(inv.wait_for_text(8, 27, "UPDATE INVENTORY INFORMATION", patience)) << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
}

void open_update(PtyProgram& inv) {
    inv.send("u");
    ASSERT_TRUE(inv.wait_for_text(4, 22, " I N F O R M A T I O N   U P D A T E ", patience))
        << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
}

// Waits until row 24 starts with text and the screen has settled.
void wait_row24(PtyProgram& inv, std::string_view text) {
    ASSERT_TRUE(inv.wait_for_text(24, 0, text, patience)) << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
}

void leave(PtyProgram& inv) {
    inv.send("r");
    auto status = inv.wait_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(inv.restore_problems(), "");
}

TEST(InventoryUpdateE2E, AddLeaveComeBackChangeAndDelete) {
    Place place;
    PtyProgram inv(place.options());
    wait_for_menu(inv);
    open_update(inv);
    EXPECT_TRUE(inv.cell(6, 26).reverse) << "ADD highlighted";
    EXPECT_EQ(inv.text(9, 0, 25), "     ITEM NUMBER [      ]");

    inv.send("a");
    wait_row24(inv, "Add new inventory data");
    const char* items[][2] = {{"30", "Chair"}, {"10", "Lamp"}, {"20", "Desk"}};
    for (const auto& item : items) {
        inv.send(item[0]);
        inv.send(keys::enter);
        inv.send(item[1]);
        inv.send(keys::esc);
        ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return>  to add new data", patience))
            << inv.render();
        inv.send("a");
        // The next blank form follows at once.
        wait_row24(inv, "Add new inventory data");
        EXPECT_EQ(inv.text(9, 18, 6), "      ");
        EXPECT_EQ(inv.cursor_row(), 9);
        EXPECT_EQ(inv.cursor_col(), 18);
    }
    // Esc followed at once by a letter would be an Alt combination: wait for the sub-bar.
    inv.send(keys::esc);
    wait_row24(inv, "Press <return>  to add new data");
    inv.send("r");
    wait_row24(inv, "Press <return> and enter new data");
    inv.send("r");
    wait_for_menu(inv);

    const std::string added =
        inventory_record(30, "Chair") + inventory_record(10, "Lamp") + inventory_record(20, "Desk");
    EXPECT_EQ(place.file("inv00.dat"), added);
    EXPECT_EQ(place.file("inv00.idx"), inventory_entry(10, true, 300) +
                                           inventory_entry(20, true, 600) +
                                           inventory_entry(30, true, 0));
    EXPECT_FALSE(fs::exists(place.drive_b() / "inv00.tmp"));

    // Back in: change 20's description, delete 10.
    open_update(inv);
    inv.send("c");
    wait_row24(inv, "Enter item number of record to change");
    inv.send("20");
    inv.send(keys::enter);
    wait_row24(inv, "Change inventory data");
    EXPECT_EQ(inv.text(10, 18, 4), "Desk");
    EXPECT_EQ(inv.cursor_row(), 10);
    inv.send("Oak desk");
    inv.send(keys::esc);
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return> to change data", patience))
        << inv.render();
    inv.send("c");
    wait_row24(inv, "Enter item number of record to change");
    inv.send(keys::enter);
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return> and enter ITEM NUMBER", patience))
        << inv.render();
    inv.send("d");
    wait_row24(inv, "Enter item number of record to delete");
    inv.send("10");
    inv.send(keys::enter);
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return> to delete data", patience))
        << inv.render();
    EXPECT_EQ(inv.text(10, 18, 4), "Lamp");
    inv.send("d");
    wait_row24(inv, "Enter item number of record to delete");
    inv.send(keys::enter);
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return> and enter ITEM NUMBER", patience))
        << inv.render();
    inv.send("r");
    wait_for_menu(inv);

    EXPECT_EQ(place.file("inv00.dat"), inventory_record(30, "Chair") +
                                           inventory_record(10, "Lamp") +
                                           inventory_record(20, "Oak desk"));
    EXPECT_EQ(place.file("inv00.idx"), inventory_entry(10, false, 300) +
                                           inventory_entry(20, true, 600) +
                                           inventory_entry(30, true, 0));
    leave(inv);
}

TEST(InventoryUpdateE2E, EditorKeysAsTheTerminalSendsThem) {
    Place place;
    PtyProgram inv(place.options());
    wait_for_menu(inv);
    open_update(inv);
    inv.send("a");
    wait_row24(inv, "Add new inventory data");
    inv.send("42");
    inv.send(keys::tab);
    inv.send("acd");
    inv.send(keys::left);
    inv.send(keys::left);
    inv.send(keys::ins);
    ASSERT_TRUE(inv.wait_for_text(24, 50, "Ins", patience)) << inv.render();
    EXPECT_TRUE(inv.cell(24, 50).reverse);
    inv.send("b");              // inserted: abcd, the cursor on c
    inv.send(keys::del);        // abd
    inv.send(keys::backspace);  // ad
    inv.send(keys::pgdn);       // COMMENTS
    ASSERT_TRUE(inv.wait_quiet());
    EXPECT_EQ(inv.text(24, 50, 3), "   ") << "leaving the field removes the indicator";
    EXPECT_EQ(inv.cursor_row(), 21);
    inv.send("note");
    inv.send(keys::shift_tab);  // WARR. EXP. DATE
    inv.send("13/01/86");       // fills the field and is rejected
    ASSERT_TRUE(inv.wait_for_text(24, 50, "Enter date - mm/dd/yy", patience)) << inv.render();
    inv.send(keys::esc);  // cannot leave a rejected field
    ASSERT_TRUE(inv.wait_quiet());
    EXPECT_EQ(inv.cursor_row(), 20);
    inv.send("01/31/90");
    inv.send(keys::esc);
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return>  to add new data", patience))
        << inv.render();
    inv.send("a");
    wait_row24(inv, "Add new inventory data");
    inv.send(keys::esc);
    wait_row24(inv, "Press <return>  to add new data");
    inv.send("r");
    wait_row24(inv, "Press <return> and enter new data");
    inv.send("r");
    wait_for_menu(inv);

    std::string expected = inventory_record(42, "ad", "note");
    expected.replace(248, 8, "01/31/90");
    EXPECT_EQ(place.file("inv00.dat"), expected);
    EXPECT_EQ(place.file("inv00.idx"), inventory_entry(42, true, 0));
    leave(inv);
}

TEST(InventoryUpdateE2E, DamagedIndexShowsTheAccessMessageAndTheProgramGoesOn) {
    Place place;
    // The index points past the end of the record file.
    place.put("inv00.dat", inventory_record(10, "Lamp"));
    place.put("inv00.idx", inventory_entry(10, true, 3000));
    PtyProgram inv(place.options());
    wait_for_menu(inv);
    open_update(inv);
    inv.send("c");
    wait_row24(inv, "Enter item number of record to change");
    inv.send("10");
    inv.send(keys::enter);
    wait_row24(inv, "Unable to access inventory file: Press <return>");
    EXPECT_TRUE(inv.cell(6, 49).reverse) << "RETURN highlighted";
    inv.send(keys::enter);
    wait_for_menu(inv);
    EXPECT_EQ(place.file("inv00.dat"), inventory_record(10, "Lamp"));
    EXPECT_EQ(place.file("inv00.idx"), inventory_entry(10, true, 3000));
    leave(inv);
}

}  // namespace
}  // namespace md::test

namespace md::test {
namespace {

// A hang-up (the ssh connection dropped) in the middle of an update flow: the items added
// before it are merged into the index before the program ends, so no screen loses them.
TEST(InventoryUpdateE2E, HangUpDuringTheFlowKeepsTheAddedItemsIndexed) {
    Place place;
    PtyProgram inv(place.options());
    wait_for_menu(inv);
    open_update(inv);
    inv.send("a");
    wait_row24(inv, "Add new inventory data");
    for (const char* number : {"7", "3"}) {
        inv.send(number);
        inv.send(keys::esc);
        ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return>  to add new data", patience))
            << inv.render();
        inv.send("a");
        wait_row24(inv, "Add new inventory data");
    }
    inv.hang_up();
    auto status = inv.wait_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(place.file("inv00.dat").size(), 600u);
    EXPECT_EQ(place.file("inv00.idx"), inventory_entry(3, true, 300) + inventory_entry(7, true, 0));
    EXPECT_FALSE(fs::exists(place.drive_b() / "inv00.tmp"));
}

}  // namespace
}  // namespace md::test
