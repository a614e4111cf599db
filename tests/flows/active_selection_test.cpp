// The selection of an active record over a small numbered file: 4-byte records of a two-digit
// number and two letters, "00" when deleted, at most three numbers. Rows past the numbers'
// digits are never offered; a row the program takes gets the mark, one it refuses does not.
#include "flows/active_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/bytes.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::ScriptedConsole;
using test::TempDrives;

constexpr TextField number_text{0, 2};

constexpr PositionalLayout layout{
    .record_size = 4,
    .max_number = 3,
    .is_live = [](ConstRecordBytes r) { return get_text(r, number_text) != "00"; },
    .mark_deleted = [](RecordBytes r) { put_text(r, number_text, "00"); },
    .set_number = [](RecordBytes r, std::uint32_t n) { put_text(r, number_text, two_digits(n)); },
};

constexpr BarEntry bar_entries[] = {
    blank_bar_entry(26), {"SELECT", "select", 33}, {"RETURN", "leave", 41}, blank_bar_entry(49)};
constexpr auto bar_letters = hot_letter_pairs("SsRr", 1);
constexpr PickColumn columns[] = {{30, 0, 4}};
constexpr std::string_view message_texts[] = {"open", "close", "write", "access"};
constexpr SelectionTables tables{
    .bar = {bar_entries, bar_letters, 6, 1, 2, BarKind::sub},
    .title = {"LIST", 8, 19},
    .list = {.first_row = 9, .rows = 14, .cursor_column = 30, .mark_column = 20, .prompt = "pick"},
    .columns = columns,
    .messages = message_texts,
};

struct Listing {
    TempDrives drives;
    ScriptedConsole sc;
    StateRecord state;
    std::vector<std::uint32_t> offered;

    void run(const std::string& file, std::initializer_list<int> keys, bool take) {
        TempDrives::write(drives.drive('b') / "list.dat", file);
        const Handle h = file_open("b:list.dat", "r");
        sc.device.add(keys);
        run_selection_screen(sc.console, state, layout, h, tables,
                             [&](ConstRecordBytes, std::uint32_t number) {
                                 offered.push_back(number);
                                 return take;
                             });
        file_close(h);
    }
};

TEST(ActiveSelection, RowsPastTheNumbersDigitsAreNotOffered) {
    Listing r;
    // Records 1-5, the second deleted; 4 and 5 lie past the three numbers the digits allow.
    r.run("01AA00BB03CC04DD05EE", {'s', key::down, key::down, key::enter, 'r'}, true);
    const Screen& s = r.sc.device.snapshots().back();
    EXPECT_EQ(s.text(9, 30, 4), "01AA");
    EXPECT_EQ(s.text(10, 30, 4), "03CC");
    EXPECT_EQ(s.text(11, 30, 4), "    ");
    // Down past the last row ended the list; no row was chosen.
    EXPECT_TRUE(r.offered.empty());
    EXPECT_EQ(s.at(6, 41).attr, attr_reverse);
}

TEST(ActiveSelection, TheMarkGoesOnlyOnARowTheProgramTook) {
    for (bool take : {true, false}) {
        SCOPED_TRACE(take);
        Listing r;
        r.run("01AA03CC", {'s', key::down, key::enter, 'r'}, take);
        EXPECT_EQ(r.offered, std::vector<std::uint32_t>{2});
        const Screen& s = r.sc.device.snapshots().back();
        EXPECT_EQ(s.text(10, 20, 8), take ? "SELECTED" : "        ");
    }
}

}  // namespace
}  // namespace md
