// mdinv on a real pseudo-terminal: printing one item and ALL to a printer file, and
// compressing the data files to drive a.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

// Both tests set up three inventory records in a temporary root, drive mdinv through its menus on
// a pseudo-terminal, and judge the run by the screen and by the files it leaves. Place writes the
// data before the program starts, and the helpers wait for a known text at a fixed position before
// the next key goes out. Reports are read back as lines ended by CR LF, so an unfinished last line
// fails the test and an empty file gives no lines.
std::vector<std::string> printed_lines(const fs::path& file) {
    std::string all = slurp(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(all.substr(start, end - start));
    EXPECT_EQ(start, all.size());
    return lines;
}

// Items 5, 9 and 12 on drive b (9 deleted), written in the order 12, 9, 5; a printer file.
struct Place : TempRoot {
    Place() : TempRoot("meridale-print-e2e") {
        fs::create_directories(root / "drives" / "b");
        // A record is 300 bytes, so items 12, 9 and 5 start at offsets 0, 300 and 600. The index
        // holds them by ascending number instead, which lets the tests tell number order from file
        // order.
        records = inventory_record(12, "Bicycle") + inventory_record(9, "Old radio") +
                  inventory_record(5, "Lamp");
        index = inventory_entry(5, true, 600) + inventory_entry(9, false, 300) +
                inventory_entry(12, true, 0);
        // The temporary stream closes at the end of its statement, so the bytes are on disk before
        // a test starts the program.
        std::ofstream(root / "drives" / "b" / "inv00.dat", std::ios::binary) << records;
        std::ofstream(root / "drives" / "b" / "inv00.idx", std::ios::binary) << index;
    }
    PtyOptions options() const { return options_for(bin_dir / "mdinv"); }
    std::string records;
    std::string index;
};

// The text is awaited first because a quiet screen alone could also mean that nothing has been
// drawn yet.
void wait_for_menu(PtyProgram& inv) {
    ASSERT_TRUE(inv.wait_for_text(8, 27, "UPDATE INVENTORY INFORMATION", patience)) << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
}

// PRINT INVENTORY LIST, PRINT, the item number or ALL and Enter; back on the main menu.
void print(PtyProgram& inv, std::string_view typed) {
    inv.send("p");
    ASSERT_TRUE(inv.wait_for_text(4, 22, "  I N F O R M A T I O N   P R I N T  ", patience))
        << inv.render();
    inv.send("p");
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Enter item number to print or ALL", patience))
        << inv.render();
    inv.send(typed);
    inv.send(keys::enter);
    wait_for_menu(inv);
}

TEST(InventoryPrintE2E, PrintsOneItemThenAll) {
    Place place;
    PtyProgram inv(place.options());
    wait_for_menu(inv);

    print(inv, "12");
    auto lines = printed_lines(place.printer());
    // One report fills a page of 66 lines. ASSERT ends the test on a short file, before the fixed
    // indexes below could run past the vector.
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0].substr(0, 6), "DATE: ");
    EXPECT_EQ(lines[0].substr(29, 15), "M E R I D A L E");
    EXPECT_EQ(lines[0].substr(67), "PAGE  1 ");
    EXPECT_EQ(lines[6], "     ITEM NUMBER: 12    ");
    // The description is padded to 50 places: 7 letters and 43 blanks.
    EXPECT_EQ(lines[7], "ITEM DESCRIPTION: Bicycle" + std::string(43, ' '));
    EXPECT_EQ(lines[13], "   PURCHASE DATE:         ");
    EXPECT_EQ(lines[14], "   PURCHASE COST: 0.00      ");
    EXPECT_EQ(lines[15], "    MARKET VALUE: 0.00      ");

    print(inv, "ALL");
    lines = printed_lines(place.printer());
    // The second report is appended to the first, 66 + 66 = 132 lines, and its page number starts
    // again at 1.
    ASSERT_EQ(lines.size(), 132u);
    EXPECT_EQ(lines[66].substr(67), "PAGE  1 ");
    // The first item stands at 66 + 6 = 72 and the next one 14 lines on, at 86. That one is 12,
    // since deleted item 9 takes up no lines.
    EXPECT_EQ(lines[72], "     ITEM NUMBER: 5     ");
    EXPECT_EQ(lines[86], "     ITEM NUMBER: 12    ");
    EXPECT_EQ(lines[87], "ITEM DESCRIPTION: Bicycle" + std::string(43, ' '));
    // The block of item 12 ends before 86 + 14 = 100, and empty lines fill the rest of the page.
    for (std::size_t i = 100; i < 132; ++i)
        EXPECT_EQ(lines[i], "") << i;

    inv.send("r");
    auto status = inv.wait_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
}

// Compressing has to copy the live records in index order and leave both files on drive b byte for
// byte as they were.
TEST(InventoryPrintE2E, CompressesToDriveA) {
    Place place;
    PtyProgram inv(place.options());
    wait_for_menu(inv);
    inv.send("c");
    ASSERT_TRUE(inv.wait_for_text(4, 22, "      F I L E   C O M P R E S S      ", patience))
        << inv.render();
    inv.send("c");
    ASSERT_TRUE(
        inv.wait_for_text(8, 5, "Enter drive designation for new Inventory File: ", patience))
        << inv.render();
    inv.send("a");
    ASSERT_TRUE(inv.wait_for_text(
        10, 10, "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y", patience))
        << inv.render();
    ASSERT_TRUE(inv.wait_for_text(12, 10, "Replace old data disk with new data disk", patience))
        << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
    // The prompt starts at column 5 and is 48 characters long, so the echoed letter stands at
    // column 53.
    EXPECT_EQ(inv.text(8, 53, 1), "a");
    EXPECT_TRUE(inv.cell(12, 10).blink);
    EXPECT_TRUE(inv.cell(10, 10).reverse);

    const fs::path a = place.root / "drives" / "a";
    // Item 5 comes from offset 600 and item 12 from offset 0, while the 300 bytes of item 9 are
    // dropped. The new index therefore has offsets 0 and 300.
    EXPECT_EQ(slurp(a / "inv00.dat"),
              place.records.substr(600, 300) + place.records.substr(0, 300));
    EXPECT_EQ(slurp(a / "inv00.idx"), inventory_entry(5, true, 0) + inventory_entry(12, true, 300));
    EXPECT_EQ(slurp(place.root / "drives" / "b" / "inv00.dat"), place.records);
    EXPECT_EQ(slurp(place.root / "drives" / "b" / "inv00.idx"), place.index);

    inv.send(keys::enter);
    wait_for_menu(inv);
    inv.send("r");
    auto status = inv.wait_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace md::test
