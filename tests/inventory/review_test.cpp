// The VIEW INVENTORY INFORMATION screen: single items, ALL in item-number order, Esc, the
// not-found message and the file failures.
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

struct Item {
    std::int32_t number;
    bool live;
};

std::string entry_bytes(std::int32_t key, std::uint8_t flag, std::int32_t position) {
    Record r{};
    set_item_number(r, key);
    IndexEntry e;
    e.set(index_layout, r.data(), flag, position);
    return std::string(reinterpret_cast<const char*>(e.bytes.data()), index_layout.entry_size);
}

// The inventory's data files on drive b, open as the shell leaves them. The records are
// appended in the reverse of the index order; each item's description names its number.
struct Inventory {
    TempDrives drives;
    ScriptedConsole sc;
    Program program{sc.console};

    explicit Inventory(const std::vector<Item>& items) {
        std::string records, index;
        for (std::size_t i = items.size(); i-- > 0;) {
            Record r{};
            reset_record(r);
            set_item_number(r, items[i].number);
            set_text(r, description, "Item " + std::to_string(items[i].number));
            set_market_value(r, 12.5f);
            set_text(r, purchase_date, "07/04/86");
            records.append(reinterpret_cast<const char*>(r.data()), r.size());
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            index += entry_bytes(items[i].number, items[i].live ? flag_live : flag_deleted,
                                 static_cast<std::int32_t>((items.size() - 1 - i) * 300));
        TempDrives::write(drives.drive('b') / "inv00.dat", records);
        TempDrives::write(drives.drive('b') / "inv00.idx", index);
        program.state.record_handle = file_open("b:inv00.dat", "a");
        program.state.index_handle = file_open("b:inv00.idx", "a");
    }
    void run(std::initializer_list<int> keys) {
        sc.device.add(keys);
        review_screen(program);
        EXPECT_EQ(sc.device.keys_left(), 0u) << "the screen left before using every key";
    }
    const std::vector<Screen>& snaps() const { return sc.device.snapshots(); }
};

constexpr int enter = key::enter;
constexpr int esc = key::esc;

// The item numbers on the screens that wait on "Press <return> to continue".
std::vector<std::string> shown_items(const std::vector<Screen>& snaps) {
    std::vector<std::string> out;
    for (const Screen& s : snaps)
        if (s.text(24, 0, 26) == "Press <return> to continue") out.push_back(s.text(9, 18, 6));
    return out;
}

TEST(InventoryReview, AllShowsLiveItemsInItemNumberOrder) {
    for (std::string_view typed : {"ALL", "all", "aLl", "ALL123"}) {
        SCOPED_TRACE(std::string(typed));
        Inventory inv({{3, true}, {7, false}, {12, true}, {40, true}, {41, false}});
        inv.sc.device.add({'v'});
        inv.sc.device.type(typed);
        // Six characters fill the field, which is then left without Enter.
        if (typed.size() < 6) inv.sc.device.add({enter});
        inv.run({enter, enter, enter, 'r'});
        EXPECT_EQ(shown_items(inv.snaps()),
                  (std::vector<std::string>{"3     ", "12    ", "40    "}));

        // Each item waits with the whole form filled in and the cursor in ITEM NUMBER.
        const Screen& first = inv.snaps()[1 + typed.size() + (typed.size() < 6 ? 1 : 0)];
        EXPECT_EQ(first.text(9, 18, 7), "3     ]") << test::render(first);
        EXPECT_EQ(first.text(10, 18, 6), "Item 3");
        EXPECT_EQ(first.text(16, 18, 8), "07/04/86");
        EXPECT_EQ(first.text(17, 18, 11), "0.00      ]");
        EXPECT_EQ(first.text(18, 18, 10), "12.50     ");
        EXPECT_EQ(test::attribute_runs(first, 24), "0-25:112 26-79:7");
        EXPECT_EQ(first.row(), 9);
        EXPECT_EQ(first.col(), 18);

        // After the last item the screen is drawn again with VIEW highlighted.
        const Screen& after = inv.snaps().back();
        EXPECT_EQ(after.text(9, 18, 7), "      ]");
        EXPECT_EQ(after.text(24, 0, 22), "Press <return> to view");
        EXPECT_EQ(after.at(6, 33).attr, attr_reverse);
    }
}

TEST(InventoryReview, EscDuringAllEndsTheReview) {
    Inventory inv({{1, true}, {2, true}, {3, true}});
    inv.sc.device.add({'v'});
    inv.sc.device.type("all");
    inv.run({enter, enter, esc});
    EXPECT_EQ(shown_items(inv.snaps()), (std::vector<std::string>{"1     ", "2     "}));
    EXPECT_EQ(inv.program.state.selection, 2);
}

TEST(InventoryReview, OneItemThenThePromptAgain) {
    Inventory inv({{5, true}, {9, true}});
    inv.sc.device.add({'v', '9', enter, enter, enter, 'r'});
    inv.run({});
    ASSERT_EQ(inv.snaps().size(), 6u);
    EXPECT_EQ(shown_items(inv.snaps()), (std::vector<std::string>{"9     "}));

    // The prompt, with the bar and VIEW highlighted, comes back with a blank form.
    const Screen& prompt = inv.snaps()[4];
    EXPECT_EQ(prompt.text(24, 0, 35), "Enter item number to review or ALL ");
    EXPECT_EQ(test::attribute_runs(prompt, 24), "0-33:112 34-79:7");
    EXPECT_EQ(prompt.text(9, 18, 7), "      ]");
    EXPECT_EQ(prompt.text(10, 18, 6), "      ");
    EXPECT_EQ(prompt.at(6, 33).attr, attr_reverse);

    // Enter on the empty prompt draws the review screen again.
    const Screen& bar = inv.snaps()[5];
    EXPECT_EQ(bar.text(4, 22, 37), " I N F O R M A T I O N   R E V I E W ");
    EXPECT_EQ(bar.text(6, 26, 21), "       VIEW    RETURN");
    EXPECT_EQ(test::attribute_runs(bar, 6), "0-32:7 33-36:112 37-79:7");
}

TEST(InventoryReview, UnknownAndDeletedNumbersAreNotFound) {
    for (std::string_view typed : {"7", "8", "1", "99"}) {
        SCOPED_TRACE(std::string(typed));
        Inventory inv({{3, true}, {7, false}, {12, true}});
        inv.sc.device.add({'v'});
        inv.sc.device.type(typed);
        // Not found: the message, a beep, and ITEM NUMBER is edited again; its text is
        // typed over with 12.
        inv.run({enter, '1', '2', enter, esc});
        const auto& snaps = inv.snaps();
        const Screen& again = snaps[2 + typed.size()];
        EXPECT_EQ(again.text(24, 50, 29), "Item number not found-reenter") << test::render(again);
        EXPECT_EQ(again.at(24, 50).attr, attr_reverse);
        EXPECT_EQ(again.text(24, 0, 34), "Enter item number to review or ALL");
        EXPECT_EQ(again.row(), 9);
        EXPECT_EQ(again.col(), 18);
        EXPECT_GE(inv.sc.device.beeps(), 1);
        EXPECT_EQ(shown_items(snaps), (std::vector<std::string>{"12    "}));
    }
}

TEST(InventoryReview, NonNumericItemNumberIsRejected) {
    Inventory inv({{3, true}});
    inv.run({'v', '1', 'x', enter, key::del, key::del, enter, 'r'});
    const Screen& s = inv.snaps()[4];
    EXPECT_EQ(s.text(24, 50, 25), "Enter numeric item number");
    EXPECT_EQ(s.row(), 9);
    EXPECT_EQ(s.col(), 18);
}

TEST(InventoryReview, FileFailuresShowTheAccessMessage) {
    struct Case {
        FileOp op;
        std::string_view name;
        std::vector<int> keys;
    } cases[] = {
        // The index cannot be measured: the message, and the screen ends.
        {FileOp::seek, "b:inv00.idx", {enter}},
        // The index cannot be read during the search: a failure, not "not found".
        {FileOp::read, "b:inv00.idx", {'v', '3', enter, enter}},
        // Nor can it during ALL: the items must not silently end there.
        {FileOp::read, "b:inv00.idx", {'v', 'a', 'l', 'l', enter, enter}},
        // The record cannot be read: the message against RETURN, and the screen ends.
        {FileOp::read, "b:inv00.dat", {'v', '3', enter, enter}},
        {FileOp::read, "b:inv00.dat", {'v', 'a', 'l', 'l', enter, enter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        Inventory inv({{3, true}, {4, true}});
        set_file_fault_hook(
            [&](FileOp op, std::string_view name) { return op == c.op && name == c.name; });
        for (int k : c.keys)
            inv.sc.device.add({k});
        inv.run({});
        set_file_fault_hook(nullptr);
        const Screen& s = inv.snaps().back();
        EXPECT_EQ(s.text(24, 0, 47), "Unable to access inventory file: Press <return>")
            << test::render(s);
        EXPECT_EQ(s.at(6, 41).attr, attr_reverse);
        EXPECT_EQ(s.at(6, 33).attr, attr_normal);
        EXPECT_TRUE(shown_items(inv.snaps()).empty());
    }
}

}  // namespace
}  // namespace md::inventory
