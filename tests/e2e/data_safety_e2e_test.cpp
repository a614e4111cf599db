// mdinv over data files that a stop or damage left behind: a compress of a pair whose index is
// out of order ends with the access message and writes nothing, and a disk that a compress
// left between its two renames opens with its whole index, no recovery needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

struct Place : TempRoot {
    Place() : TempRoot("meridale-safety-e2e") { fs::create_directories(drive('b')); }
    fs::path drive(char letter) const { return root / "drives" / std::string(1, letter); }
    void put(std::string_view name, const std::string& bytes) const {
        std::ofstream(drive('b') / name, std::ios::binary) << bytes;
    }
    PtyOptions options() const { return options_for(bin_dir / "mdinv"); }
};

void wait_for_menu(PtyProgram& inv) {
    ASSERT_TRUE(inv.wait_for_text(8, 27, "UPDATE INVENTORY INFORMATION", patience)) << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
}

void leave(PtyProgram& inv) {
    inv.send("r");
    const auto status = inv.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << inv.render();
    EXPECT_EQ(status->code, 0);
}

TEST(DataSafetyEndToEnd, CompressOfAnIndexOutOfOrderShowsTheAccessMessageAndWritesNothing) {
    Place place;
    // Each entry reaches its record, but 12 comes before 5.
    const std::string records = inventory_record(5, "Lamp") + inventory_record(12, "Desk");
    const std::string index = inventory_entry(12, true, 300) + inventory_entry(5, true, 0);
    place.put("inv00.dat", records);
    place.put("inv00.idx", index);
    PtyProgram inv(place.options());
    wait_for_menu(inv);
    inv.send("c");
    ASSERT_TRUE(inv.wait_for_text(4, 22, "      F I L E   C O M P R E S S      ", patience))
        << inv.render();
    inv.send("ca");
    ASSERT_TRUE(
        inv.wait_for_text(24, 0, "Unable to access inventory file: Press <return>", patience))
        << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
    EXPECT_NE(inv.text(10, 10, 9), "C O M P R");
    EXPECT_TRUE(!fs::exists(place.drive('a')) || fs::is_empty(place.drive('a')));
    EXPECT_EQ(slurp(place.drive('b') / "inv00.dat"), records);
    EXPECT_EQ(slurp(place.drive('b') / "inv00.idx"), index);
    inv.send("\r");
    wait_for_menu(inv);
    leave(inv);
}

TEST(DataSafetyEndToEnd, ADiskLeftBetweenTheCompressRenamesOpensWithItsWholeIndex) {
    Place place;
    const std::string records = inventory_record(5, "Lamp") + inventory_record(12, "Desk");
    const std::string index = inventory_entry(5, true, 0) + inventory_entry(12, true, 300);
    place.put("inv00.dat", records);
    place.put("inv00.idx.part", index);
    PtyProgram inv(place.options());
    wait_for_menu(inv);
    inv.send("v");
    ASSERT_TRUE(inv.wait_for_text(4, 22, " I N F O R M A T I O N   R E V I E W ", patience))
        << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
    // No recovery was needed: the index took its name before the files were opened, so no
    // count of recovered items waits on row 24; the bar's help is there.
    EXPECT_EQ(inv.text(24, 0, 22), "Press <return> to view") << inv.render();
    EXPECT_EQ(slurp(place.drive('b') / "inv00.idx"), index);
    EXPECT_FALSE(fs::exists(place.drive('b') / "inv00.idx.part"));
    inv.send("v");
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Enter item number to review or ALL", patience))
        << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
    inv.send("ALL\r");
    ASSERT_TRUE(inv.wait_for_text(10, 18, "Lamp", patience)) << inv.render();
    EXPECT_EQ(inv.text(9, 18, 6), "5     ");
    inv.send("\r");
    ASSERT_TRUE(inv.wait_for_text(10, 18, "Desk", patience)) << inv.render();
    EXPECT_EQ(inv.text(9, 18, 6), "12    ");
    inv.send("\r");
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return> to view", patience)) << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
    inv.send("r");
    wait_for_menu(inv);
    leave(inv);
}

}  // namespace
}  // namespace md::test
