// COMPRESS INVENTORY INFORMATION: the inventory's texts and file names, the copies on the
// target drive, and the data files opened again from the data drive afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/record.h"
#include "inventory/state.h"
#include "inventory/tables.h"
#include "platform/files.h"
#include "tests/support/scripted.h"

namespace md::inventory {
namespace {

using test::ScriptedConsole;
using test::TempDrives;

constexpr int enter = key::enter;

std::string record_bytes(std::int32_t number) {
    Record r{};
    reset_record(r);
    set_item_number(r, number);
    set_text(r, description, "Item " + std::to_string(number));
    return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

std::string entry_bytes(std::int32_t key, std::uint8_t flag, std::int32_t position) {
    Record r{};
    set_item_number(r, key);
    IndexEntry e;
    e.set(index_layout, r.data(), flag, position);
    return std::string(reinterpret_cast<const char*>(e.bytes.data()), index_layout.entry_size);
}

// Three live items and two deleted ones on drive b; the records are in the file in the
// order 30, 20, 10, 50, 40 and items 20 and 40 are deleted.
struct Inventory {
    TempDrives drives;
    ScriptedConsole sc;
    std::string records = record_bytes(30) + record_bytes(20) + record_bytes(10) +
                          record_bytes(50) + record_bytes(40);
    std::string index = entry_bytes(10, flag_live, 600) + entry_bytes(20, flag_deleted, 300) +
                        entry_bytes(30, flag_live, 0) + entry_bytes(40, flag_deleted, 1200) +
                        entry_bytes(50, flag_live, 900);
    Inventory() {
        TempDrives::write(drives.drive('b') / "inv00.dat", records);
        TempDrives::write(drives.drive('b') / "inv00.idx", index);
    }
    // The whole program from its main menu.
    void run(std::initializer_list<int> keys) {
        sc.device.add(keys);
        Program program(sc.console);
        inventory::run(program);
        EXPECT_EQ(sc.device.keys_left(), 0u);
    }
    std::string target(std::string_view name) const {
        return TempDrives::read(drives.drive('a') / name);
    }
    const std::vector<Screen>& snaps() const { return sc.device.snapshots(); }
};

TEST(InventoryCompress, WritesLiveItemsToDriveA) {
    Inventory inv;
    // COMPRESS on the main menu, COMPRS, drive a, a key on the completion notice, then
    // RETURN TO MAIN MENU.
    inv.run({'c', 'c', 'a', enter, 'r'});
    EXPECT_EQ(inv.target("inv00.dat"), record_bytes(10) + record_bytes(30) + record_bytes(50));
    EXPECT_EQ(inv.target("inv00.idx"), entry_bytes(10, flag_live, 0) +
                                           entry_bytes(30, flag_live, 300) +
                                           entry_bytes(50, flag_live, 600));
    EXPECT_EQ(TempDrives::read(inv.drives.drive('b') / "inv00.dat"), inv.records);
    EXPECT_EQ(TempDrives::read(inv.drives.drive('b') / "inv00.idx"), inv.index);

    const Screen& bar = inv.snaps()[1];
    EXPECT_EQ(bar.text(4, 22, 37), "      F I L E   C O M P R E S S      ");
    EXPECT_EQ(bar.text(6, 26, 21), "       COMPRS  RETURN");
    EXPECT_EQ(bar.text(24, 0, 34), "Press <return> to compress data   ");
    EXPECT_EQ(test::attribute_runs(bar, 6), "0-32:7 33-38:112 39-79:7");

    const Screen& prompt = inv.snaps()[2];
    EXPECT_EQ(prompt.text(8, 5, 48), "Enter drive designation for new Inventory File: ");
    EXPECT_EQ(prompt.text(24, 0, 80), std::string(80, ' '));

    const Screen& done = inv.snaps()[3];
    EXPECT_EQ(done.text(8, 53, 1), "a");
    EXPECT_EQ(done.text(10, 0, 80),
              std::string(10, ' ') +
                  "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y" +
                  std::string(9, ' '));
    EXPECT_EQ(test::attribute_runs(done, 10), "0-9:7 10-70:112 71-79:7");
    EXPECT_EQ(done.text(12, 10, 40), "Replace old data disk with new data disk");
    EXPECT_EQ(done.at(12, 10).attr, attr_blink);
    EXPECT_EQ(done.text(24, 0, 32), "Press <return> to exit this menu");
    EXPECT_EQ(test::attribute_runs(done, 6), "0-40:7 41-46:112 47-79:7");
}

TEST(InventoryCompress, ShowsProgressWhileCopying) {
    Inventory inv;
    // With the old record file unreadable the copy stops with the access message, and the
    // progress line is still on the screen.
    set_file_fault_hook([](FileOp op, std::string_view name) {
        return op == FileOp::read && name == "b:inv00.dat";
    });
    inv.run({'c', 'c', 'a', enter, 'r'});
    set_file_fault_hook(nullptr);
    const Screen& s = inv.snaps()[3];
    EXPECT_EQ(s.text(10, 5, 73),
              "C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T");
    EXPECT_EQ(s.at(10, 5).attr, attr_reverse);
    EXPECT_EQ(s.text(24, 0, 47), "Unable to access inventory file: Press <return>");
    EXPECT_FALSE(std::filesystem::exists(inv.drives.drive('a') / "inv00.dat"));
}

TEST(InventoryCompress, RefusesADriveThatHoldsInventoryFiles) {
    Inventory inv;
    TempDrives::write(inv.drives.drive('a') / "inv00.idx", "old");
    inv.run({'c', 'c', 'a', 'x', 'r', 'r'});
    const Screen& s = inv.snaps()[3];
    EXPECT_EQ(s.text(24, 0, 52), "Inventory files exist on drive 'a'; Press <return>: ");
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(s.col(), 51);
    EXPECT_EQ(TempDrives::read(inv.drives.drive('a') / "inv00.idx"), "old");
    EXPECT_FALSE(std::filesystem::exists(inv.drives.drive('a') / "inv00.dat"));
}

TEST(InventoryCompress, DataFilesAreOpenedAgainAfterwards) {
    Inventory inv;
    // Compress, then VIEW ALL: the items come from the data drive, which the menu opens
    // again because compress closed it.
    inv.run({'c', 'c', 'a', enter, 'v', 'v', 'a', 'l', 'l', enter, enter, enter, enter, 'r', 'r'});
    std::vector<std::string> shown;
    for (const Screen& s : inv.snaps())
        if (s.text(24, 0, 26) == "Press <return> to continue") shown.push_back(s.text(9, 18, 2));
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "30", "50"}));
}

}  // namespace
}  // namespace md::inventory
