// The PRINT INVENTORY LIST screen: the exact bytes of a printed page, one item or ALL, page
// numbers, at most one print per visit, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// Small inventories are built on temporary drives, scripted keys are fed to print_screen, and the
// bytes that reach the file named by MERIDALE_PRINTER are compared with the page a user should
// get. Inventory writes and opens the data files and runs the screen, so a test supplies items and
// keys, then reads back raw bytes, split lines, page heads or item numbers. Keys are queued before
// the screen runs, and a visit has to use them up. Tests of file faults install their hook after
// the inventory is built, so the faults hit the screen and not the setup.
constexpr int enter = key::enter;

// The key goes through a scratch record because IndexEntry::set takes it out of record data by
// index_layout. Just the first entry_size bytes are returned, as that is the length of one entry
// in the index file.
std::string entry_bytes(std::int32_t key, std::uint8_t flag, std::int32_t position) {
    Record r{};
    set_item_number(r, key);
    IndexEntry e;
    e.set(index_layout, r.data(), flag, position);
    return std::string(reinterpret_cast<const char*>(e.bytes.data()), index_layout.entry_size);
}

// The fields not set here keep what reset_record gives them, so two such items differ in number
// and description alone.
Record plain_item(std::int32_t number) {
    Record r{};
    reset_record(r);
    set_item_number(r, number);
    set_text(r, description, "Item " + std::to_string(number));
    return r;
}

// A fully filled item for the page fixture.
Record television() {
    // The two amounts are chosen to print differently: 1250.5 comes out as "1250.50" and 1500000
    // as "1500000", without decimals.
    Record r{};
    reset_record(r);
    set_item_number(r, 42);
    set_text(r, description, "Color television, 19 inch");
    set_text(r, model_id, "TX-1900");
    set_text(r, serial_number, "SN 554-0912");
    set_text(r, insured_by, "Harbor Mutual");
    set_text(r, current_location, "Living room");
    set_text(r, purchased_from, "Main Street Electronics");
    set_text(r, purchase_date, "07/04/86");
    set_purchase_cost(r, 1250.5f);
    set_market_value(r, 1500000.0f);
    set_text(r, valuation_date, "01/05/87");
    set_text(r, warranty_date, "12/31/88");
    set_text(r, comments, "Remote control in drawer");
    return r;
}

// The inventory's files on drive b holding the records (the index in their order, the
// record file in reverse), open as the shell leaves them, and the printer as a file.
struct Inventory {
    // Members are built in this order: printer_file needs the root of drives, and program needs
    // the console in sc. Moving one above what it uses would read an object that is not yet built.
    TempDrives drives;
    std::filesystem::path printer_file = drives.root() / "printer.txt";
    ScriptedConsole sc;
    Program program{sc.console};

    // Items must come in ascending number order for a sorted index, since the entries are written
    // in the order given. The printer variable is set before any visit opens the printer.
    Inventory(const std::vector<Record>& items, const std::vector<bool>& deleted = {}) {
        ::setenv("MERIDALE_PRINTER", printer_file.c_str(), 1);
        std::string records, index;
        // Testing before the decrement lets the unsigned counter run from the last item down to 0
        // and skips the loop for an empty list.
        for (std::size_t i = items.size(); i-- > 0;)
            records.append(reinterpret_cast<const char*>(items[i].data()), items[i].size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A deleted list shorter than items is allowed: items beyond its end count as live, so
            // most tests leave it out.
            bool gone = i < deleted.size() && deleted[i];
            // Records are 300 bytes and stand in reverse, so with three items the first entry
            // points to 600, the second to 300 and the third to 0. A list printed in file order
            // instead of index order would therefore come out backwards.
            index += entry_bytes(item_number(items[i]), gone ? flag_deleted : flag_live,
                                 static_cast<std::int32_t>((items.size() - 1 - i) * 300));
        }
        TempDrives::write(drives.drive('b') / "inv00.dat", records);
        TempDrives::write(drives.drive('b') / "inv00.idx", index);
        // Both files must be written before they are opened. The names given here, with the drive
        // letter, are also the ones the fault hooks below compare against.
        program.state.record_handle = file_open("b:inv00.dat", "a");
        program.state.index_handle = file_open("b:inv00.idx", "a");
    }
    ~Inventory() { ::unsetenv("MERIDALE_PRINTER"); }

    // Runs one whole visit. A leftover key means the screen ended early, and the printer must be
    // closed again however the visit ended, after a failure too. Calling it twice makes two visits
    // whose output collects in the same file.
    void print(std::initializer_list<int> keys) {
        sc.device.add(keys);
        print_screen(program);
        EXPECT_EQ(sc.device.keys_left(), 0u) << "the screen left before using every key";
        EXPECT_FALSE(program.report.printer_open());
    }
    // P chooses PRINT, the text goes into ITEM NUMBER and Enter starts the print. It suits text
    // shorter than the six-character field.
    void print(std::string_view typed) {
        sc.device.add({'p'});
        sc.device.type(typed);
        print({enter});
    }
    std::string printed() const { return TempDrives::read(printer_file); }
    // Splits at CR LF and drops the separators. After the last separator start must equal the size
    // of the file; bytes left over would mean a line that was never ended, and they would
    // otherwise be missing from the result unnoticed.
    std::vector<std::string> lines() const {
        std::string all = printed();
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.push_back(all.substr(start, end - start));
        EXPECT_EQ(start, all.size()) << "output ends inside a line";
        return out;
    }
    // The first line of each printed page.
    std::vector<std::string> page_heads() const {
        auto all = lines();
        std::vector<std::string> heads;
        for (std::size_t i = 0; i < all.size(); i += 66)
            heads.push_back(all[i]);
        return heads;
    }
    // The item numbers printed, in order.
    std::vector<std::string> printed_items() const {
        std::vector<std::string> out;
        // The prefix is 18 characters long, so substr(18) keeps the whole six-character field with
        // its padding: item 3 is returned as "3     ".
        for (const auto& l : lines())
            if (l.rfind("     ITEM NUMBER: ", 0) == 0) out.push_back(l.substr(18));
        return out;
    }
    // The snapshot taken when the last key was read, not the screen left after the visit; that one
    // is sc.screen().
    const Screen& last_screen() const { return sc.device.snapshots().back(); }
};

// Fills with spaces up to width, and cuts text that is longer.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    out.resize(width, ' ');
    return out;
}

// The page number is passed already right-aligned in three characters, "  1" for page 1. The date
// is the one the scripted console starts with.
std::string head(std::string_view page) {
    return "DATE:  7-03-86               M E R I D A L E                       PAGE" +
           std::string(page) + " ";
}

TEST(InventoryPrint, OneItemPrintsThisExactPage) {
    // Item 7 is there to show that asking for 42 prints that item alone.
    Inventory inv({plain_item(7), television()});
    inv.print("42");

    std::string expected;
    auto line = [&](std::string_view bytes) {
        expected += bytes;
        expected += "\r\n";
    };
    line("DATE:  7-03-86               M E R I D A L E                       PAGE  1 ");
    line("");
    line("                   H O U S E H O L D   I N V E N T O R Y ");
    line("");
    line("                      I N F O R M A T I O N   P R I N T ");
    line("");
    line("     ITEM NUMBER: 42    ");
    line("ITEM DESCRIPTION: " + padded("Color television, 19 inch", 50));
    line("        MODEL ID: TX-1900        ");
    line("   SERIAL NUMBER: SN 554-0912    ");
    line("      INSURED BY: " + padded("Harbor Mutual", 50));
    line("CURRENT LOCATION: " + padded("Living room", 40));
    line("  PURCHASED FROM: " + padded("Main Street Electronics", 50));
    line("   PURCHASE DATE: 07/04/86");
    line("   PURCHASE COST: 1250.50   ");
    line("    MARKET VALUE: 1500000   ");
    line("  VALUATION DATE: 01/05/87");
    line(" WARR. EXP. DATE: 12/31/88");
    line("        COMMENTS: " + padded("Remote control in drawer", 40));
    line("");
    // Six heading lines and a block of 14, counting its closing blank line, make 20; 46 blank
    // lines fill the page to 66.
    for (int i = 0; i < 46; ++i)
        line("");
    EXPECT_EQ(inv.printed(), expected);

    // The item is on the form while it prints, and the visit ends after one print.
    const Screen& s = inv.last_screen();
    EXPECT_EQ(s.text(9, 18, 6), "42    ");
    EXPECT_EQ(s.text(4, 22, 37), "  I N F O R M A T I O N   P R I N T  ");
}

// While ALL prints, the form shows the item being printed at the rate the console allows:
// with a clock that moves 50 ms at every look, every item appears in turn; with a clock that
// stands still, only the first, when the run starts. The screen the run ends on is the same
// either way.
TEST(InventoryPrint, TheFormFollowsTheItemsAsTheyArePrinted) {
    std::vector<Screen> ends;
    for (const auto tick : {std::chrono::milliseconds(50), std::chrono::milliseconds(0)}) {
        Inventory inv({plain_item(3), plain_item(5), plain_item(8)});
        inv.sc.device.set_tick(tick);
        inv.print("ALL");
        std::vector<std::string> shown;
        // Looks at the first character of ITEM NUMBER on each screen presented. A blank is the
        // empty form and "A" comes from the typed ALL, so both are skipped, and an item presented
        // several times in a row is counted once.
        for (const Screen& screen : inv.sc.device.presents())
            if (const std::string item = screen.text(9, 18, 1);
                item != " " && item != "A" && (shown.empty() || shown.back() != item))
                shown.push_back(item);
        if (tick.count() > 0)
            EXPECT_EQ(shown, (std::vector<std::string>{"3", "5", "8"}));
        else
            EXPECT_EQ(shown, (std::vector<std::string>{"3"}));
        // The clock may change what is seen on the way but not what is printed: with either tick
        // the three items are on paper.
        EXPECT_EQ(inv.printed_items(), (std::vector<std::string>{"3     ", "5     ", "8     "}));
        ends.push_back(inv.sc.screen());
    }
    EXPECT_EQ(test::render(ends[0]), test::render(ends[1]));
    EXPECT_EQ(ends[0].text(9, 18, 1), "8");
    EXPECT_EQ(ends[0].row(), ends[1].row());
    EXPECT_EQ(ends[0].col(), ends[1].col());
}

// Four blocks fit on a page: 6 + 4 * 14 = 62 lines, and a fifth would need 76. The cases stand on
// both sides of that limit, so 4 items take one page and 5 take two, 8 take two and 9 take three.
TEST(InventoryPrint, AllPrintsLiveItemsInOrderOnNumberedPages) {
    struct Case {
        int live;
        std::size_t pages;
    } cases[] = {{1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.live);
        // Every live item is followed by a deleted one, which is never printed.
        std::vector<Record> items;
        std::vector<bool> deleted;
        std::vector<std::string> expected;
        for (int i = 1; i <= c.live; ++i) {
            items.push_back(plain_item(10 * i));
            deleted.push_back(false);
            items.push_back(plain_item(10 * i + 1));
            deleted.push_back(true);
            expected.push_back(padded(std::to_string(10 * i), 6));
        }
        Inventory inv(items, deleted);
        inv.print("ALL");
        EXPECT_EQ(inv.lines().size(), 66 * c.pages);
        EXPECT_EQ(inv.printed_items(), expected);
        std::vector<std::string> heads;
        for (std::size_t p = 1; p <= c.pages; ++p)
            heads.push_back(head("  " + std::to_string(p)));
        EXPECT_EQ(inv.page_heads(), heads);
    }
}

TEST(InventoryPrint, AllPrintsTheBytesOfEachItemPrintedAlone) {
    // Nine filled items, printed one at a time and then ALL: the pages of ALL hold exactly
    // the blocks printed for each item alone, four to a page.
    std::vector<Record> items;
    for (int i = 1; i <= 9; ++i) {
        Record r = television();
        set_item_number(r, 100 + i);
        set_text(r, comments, "Comment " + std::to_string(i));
        // Multiples of 10.25 are exact in a float, from 10.25 to 92.25, so rounding plays no part
        // in the comparison.
        set_market_value(r, 10.25f * static_cast<float>(i));
        items.push_back(r);
    }
    std::vector<std::string> blocks;
    for (int i = 1; i <= 9; ++i) {
        // A new inventory for each item gives it an empty printer file, so its block is found on
        // the first page.
        Inventory one(items);
        one.print(std::to_string(100 + i));
        auto lines = one.lines();
        // This has to stop the test on a short page, because the loop below indexes lines up to
        // 19.
        ASSERT_EQ(lines.size(), 66u);
        std::string block;
        for (std::size_t l = 6; l < 20; ++l)
            block += lines[l] + "\r\n";
        blocks.push_back(block);
    }
    Inventory all(items);
    all.print("ALL");
    std::string expected;
    for (int page = 0; page < 3; ++page) {
        expected += head("  " + std::to_string(page + 1)) + "\r\n\r\n";
        expected += "                   H O U S E H O L D   I N V E N T O R Y \r\n\r\n";
        expected += "                      I N F O R M A T I O N   P R I N T \r\n\r\n";
        int on_page = 0;
        for (int b = page * 4; b < std::min(9, page * 4 + 4); ++b, ++on_page)
            expected += blocks[static_cast<std::size_t>(b)];
        for (int l = 6 + 14 * on_page; l < 66; ++l)
            expected += "\r\n";
    }
    EXPECT_EQ(all.printed(), expected);
    // The form shows the item printed last.
    EXPECT_EQ(all.sc.screen().text(9, 18, 6), "109   ");
    EXPECT_EQ(all.sc.screen().text(21, 18, 9), "Comment 9");
}

TEST(InventoryPrint, AllWithNoLiveItemPrintsNothing) {
    Inventory inv({plain_item(1), plain_item(2)}, {true, true});
    inv.print("all");
    // Not even a heading may be printed when each entry is flagged deleted.
    EXPECT_EQ(inv.printed(), "");
}

TEST(InventoryPrint, EachVisitStartsAgainAtPageOne) {
    Inventory inv({plain_item(5), plain_item(6)});
    inv.print("5");
    // The second visit must pick up the new date and also start its numbering again, though its
    // page follows the first in the same file.
    inv.sc.device.set_date(Date{1986, 11, 12});
    inv.print("6");
    auto heads = inv.page_heads();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0], head("  1"));
    EXPECT_EQ(heads[1],
              "DATE: 11-12-86               M E R I D A L E                       PAGE  1 ");
    EXPECT_EQ(inv.printed_items(), (std::vector<std::string>{"5     ", "6     "}));
}

TEST(InventoryPrint, EmptyPromptAndReturnPrintNothing) {
    Inventory inv({plain_item(5)});
    // Enter on an empty ITEM NUMBER ends the visit. The next two visits leave by RETURN, once
    // through the arrow key and once by its letter.
    inv.print({'p', enter});
    inv.print({key::right, enter});
    inv.print({'r'});
    EXPECT_EQ(inv.printed(), "");
    // Back from a visit: PRINT is written back in normal video.
    EXPECT_EQ(inv.sc.screen().at(6, 33).attr, attr_normal);
}

TEST(InventoryPrint, NotFoundAsksAgain) {
    Inventory inv({plain_item(5), plain_item(6)}, {false, true});
    // 6 is deleted: not found, and 5 typed over it prints.
    inv.print({'p', '6', enter, '5', enter});
    // Keys are counted from 0, so snapshot 3 is the screen on which '5' was read, with the message
    // still up.
    const Screen& s = inv.sc.device.snapshots()[3];
    EXPECT_EQ(s.text(24, 50, 29), "Item number not found-reenter");
    EXPECT_EQ(s.text(24, 0, 33), "Enter item number to print or ALL");
    EXPECT_EQ(inv.printed_items(), (std::vector<std::string>{"5     "}));
    EXPECT_EQ(inv.lines().size(), 66u);
}

TEST(InventoryPrint, PrinterThatCannotBeOpened) {
    Inventory inv({plain_item(5)});
    ::setenv("MERIDALE_PRINTER", (inv.drives.root() / "no-such-dir" / "p.txt").c_str(), 1);
    // The printer is opened before the bar takes a key, so the one Enter acknowledges the message
    // and no choice is made.
    inv.print({enter});
    const Screen& s = inv.last_screen();
    EXPECT_EQ(s.text(24, 0, 47), "Unable to open inventory file: Press <return>  ");
    EXPECT_EQ(s.at(6, 41).attr, attr_reverse);
    // What failed stands beside the program's message.
    EXPECT_EQ(s.text(24, 50, 30), "Printer: no such folder       ");
    // Each run reads first column, last column and attribute. The message takes 47 columns, and
    // "Printer: no such folder" takes 23 from column 50, which ends at 72.
    EXPECT_EQ(test::attribute_runs(s, 24), "0-46:112 47-49:7 50-72:112 73-79:7");
    EXPECT_EQ(s.row(), 6);
    EXPECT_EQ(s.col(), 41);
}

TEST(InventoryPrint, PrinterThatFailsToClose) {
    Inventory inv({plain_item(5)});
    set_file_fault_hook(
        [](FileOp op, std::string_view name) { return op == FileOp::close && name == "prn"; });
    // The first Enter prints and the second acknowledges the message. The hook knows the printer
    // by the name "prn", not by the path of its file.
    inv.print({'p', '5', enter, enter});
    set_file_fault_hook(nullptr);
    EXPECT_EQ(inv.last_screen().text(24, 0, 47), "Unable to close inventory file: Press <return> ");
}

TEST(InventoryPrint, FetchFailureStopsTheRunOnACompletedPage) {
    // Items 1-6; the record of item 3 cannot be read.
    std::vector<Record> items;
    for (int i = 1; i <= 6; ++i)
        items.push_back(plain_item(i));
    Inventory inv(items);
    int reads = 0;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        // The counter comes last in the condition, so it moves only on reads of the record file.
        // Reads 1 and 2 bring items 1 and 2, and the third fails.
        return op == FileOp::read && name == "b:inv00.dat" && ++reads == 3;
    });
    inv.sc.device.add({'p'});
    inv.sc.device.type("ALL");
    inv.print({enter, enter});
    set_file_fault_hook(nullptr);
    EXPECT_EQ(inv.last_screen().text(24, 0, 47), "Unable to access inventory file: Press <return>");
    EXPECT_EQ(inv.printed_items(), (std::vector<std::string>{"1     ", "2     "}));
    EXPECT_EQ(inv.lines().size(), 66u);
}

TEST(InventoryPrint, IndexFailuresShowTheAccessMessage) {
    struct Case {
        FileOp op;
        std::vector<int> keys;
    } cases[] = {
        // The index cannot be measured.
        {FileOp::seek, {enter}},
        // It cannot be read during the search, or during ALL: no list that silently lacks
        // items.
        {FileOp::read, {'p', '5', enter, enter}},
        {FileOp::read, {'p', 'a', 'l', 'l', enter, enter}},
    };
    for (const auto& c : cases) {
        // The key counts 1, 4 and 6 differ, which is enough to tell the cases apart in a failure
        // report.
        SCOPED_TRACE(c.keys.size());
        Inventory inv({plain_item(5)});
        set_file_fault_hook(
            [&](FileOp op, std::string_view name) { return op == c.op && name == "b:inv00.idx"; });
        for (int k : c.keys)
            inv.sc.device.add({k});
        // Adds no keys of its own and runs the visit on those queued above.
        inv.print({});
        set_file_fault_hook(nullptr);
        EXPECT_EQ(inv.last_screen().text(24, 0, 47),
                  "Unable to access inventory file: Press <return>");
        EXPECT_EQ(inv.last_screen().at(6, 41).attr, attr_reverse);
        EXPECT_EQ(inv.printed(), "");
    }
}

}  // namespace
}  // namespace md::inventory
