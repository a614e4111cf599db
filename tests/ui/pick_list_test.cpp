// The pick list through a small test program: a file of numbered rows, some deleted, read
// a page of live rows at a time, as the vehicle and hobby lists read theirs.
#include "ui/pick_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/scripted.h"

namespace md {
namespace {

using test::ScriptedConsole;

// The mark is eight characters from column 13, so it ends at column 20 and leaves the names at
// column 23 alone.
constexpr PickListLayout layout{
    .cursor_column = 23, .mark_column = 13, .prompt = "Press <return> to select a row"};

// live defaults to true so that a row can be made from its name alone.
struct Row {
    std::string name;
    bool live = true;
};

// The rows of the test "file", read in file order; deleted rows are passed over. Up on the
// first row starts again from the first page.
class TestSource : public PickSource {
  public:
    explicit TestSource(std::vector<Row> rows) : file_(std::move(rows)) {}

    // The count goes up before the comparison, so fail_at_load 1 fails the very first load and the
    // default 0 never matches. A failed load leaves page_ and next_ as they were.
    int first_page() override {
        ++loads;
        if (fail_at_load == loads) return pick_failed;
        next_ = 0;
        return fill();
    }
    // Goes on from where the last fill stopped. At the end of the file it returns 0 and page_ is
    // empty, so no row number may be used until first_page has loaded rows again.
    int next_page() override {
        ++loads;
        if (fail_at_load == loads) return pick_failed;
        return fill();
    }
    // i counts rows within the page and row is the place on the screen; page_ turns i into a file
    // position.
    void draw_row(Console& c, int i, int row) override {
        c.write_at(row, 23, file_[page_[static_cast<std::size_t>(i)]].name);
    }
    // Marks are kept by file position, not by place on the page, so they come back when the page
    // is loaded again.
    bool marked(int i) const override {
        return chosen.count(page_[static_cast<std::size_t>(i)]) != 0;
    }
    PickStep choose(Console& c, int i) override {
        const std::size_t at = page_[static_cast<std::size_t>(i)];
        choices.push_back(file_[at].name);
        // The row is marked before the step is returned, because the list asks marked() after the
        // choice to decide whether to draw the mark.
        if (on_enter != PickStep::stay || mark_on_stay) chosen.insert(at);
        // Spoils the whole screen, so the list has to draw everything again and not just the mark.
        if (on_enter == PickStep::redraw) {
            c.clear_screen();
            c.write_at(12, 0, "another screen");
        }
        return on_enter;
    }

    PickStep on_enter = PickStep::end;
    bool mark_on_stay = false;
    int fail_at_load = 0;  // the load (counted from 1) that cannot read its data
    int loads = 0;
    std::vector<std::string> choices;
    std::set<std::size_t> chosen;  // file positions of the marked rows

  private:
    // Collects up to 14 live rows, the height of the list. Deleted rows move next_ on without
    // taking a place: of 20 rows with rows 2 and 5 deleted, the first page holds 1, 3, 4 and 6 to
    // 16, and next_ stops at 16, the position of row 17.
    int fill() {
        page_.clear();
        while (next_ < file_.size() && page_.size() < 14) {
            if (file_[next_].live) page_.push_back(next_);
            ++next_;
        }
        return static_cast<int>(page_.size());
    }

    std::vector<Row> file_;
    std::vector<std::size_t> page_;  // file positions of the rows loaded
    // File position of the first row not yet looked at.
    std::size_t next_ = 0;
};

// Names count from 1 and positions from 0, so rows[1] is "row 2".
std::vector<Row> numbered(int n) {
    std::vector<Row> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({"row " + std::to_string(i)});
    return rows;
}

// A list run on a screen that shows a title and a bar above the list.
struct ListRun {
    ScriptedConsole sc;
    TestSource source;
    explicit ListRun(std::vector<Row> rows) : source(std::move(rows)) {
        // Rows 6 and 8 lie above the list and must survive it. The text on row 15 lies inside the
        // list's area and must be cleared.
        sc.console.write_at(6, 33, "SELECT", attr_reverse);
        sc.console.write_at(8, 17, "T E S T    L I S T");
        sc.console.write_at(15, 60, "left over");
    }
    // Queues the whole key sequence before the list starts, and checks afterwards that the list
    // read all of it. The sequence must therefore hold exactly the keys needed to end the list.
    PickEnd run(std::initializer_list<int> keys) {
        sc.device.add(keys);
        PickEnd end = run_pick_list(sc.console, layout, source);
        EXPECT_EQ(sc.device.keys_left(), 0u);
        return end;
    }
    const Screen& screen() { return sc.screen(); }
    // The names on the rows of the screen, up to the first empty row.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // The list takes rows 9 to 22, 14 in all.
        for (int r = 9; r < 23; ++r) {
            std::string t = screen().text(r, 23, 10);
            // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the
            // whole text is erased and the loop stops.
            t.erase(t.find_last_not_of(' ') + 1);
            if (t.empty()) break;
            out.push_back(t);
        }
        return out;
    }
    // Row within the page, counted from 0, to compare with the cursor values in the tests.
    int cursor_row() { return screen().row() - 9; }
};

std::vector<std::string> names(int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back("row " + std::to_string(i));
    return out;
}

TEST(PickList, ShowsAPageOfLiveRowsExactly) {
    auto rows = numbered(20);
    rows[1].live = false;
    rows[4].live = false;
    ListRun list(rows);
    EXPECT_EQ(list.run({key::esc}), PickEnd::esc);
    // The first picture is the screen as it stood when Esc was read, before leaving could change
    // anything.
    const Screen& s = list.sc.device.snapshots().at(0);
    EXPECT_EQ(s.text(6, 33, 6), "SELECT") << "rows above the list stay";
    EXPECT_EQ(s.text(8, 17, 18), "T E S T    L I S T");
    EXPECT_EQ(s.text(9, 0, 30), std::string(23, ' ') + "row 1  ");
    EXPECT_EQ(s.text(10, 23, 5), "row 3");
    // Row 22 is the fourteenth line of the list. With two rows deleted before it, it shows row 16
    // and not row 14.
    EXPECT_EQ(s.text(22, 23, 6), "row 16");
    EXPECT_EQ(s.text(15, 60, 9), std::string(9, ' ')) << "the list's rows are cleared";
    EXPECT_EQ(s.line(23), std::string(80, ' '));
    EXPECT_EQ(s.text(24, 0, 30), "Press <return> to select a row");
    EXPECT_EQ(test::attribute_runs(s, 24), "0-29:112 30-79:7");
    EXPECT_EQ(s.row(), 9);
    EXPECT_EQ(s.col(), 23);
}

TEST(PickList, KeysMoveOverRowsAndPages) {
    constexpr int d = key::down, u = key::up, pd = key::pgdn, pu = key::pgup;
    // shown and cursor describe the screen after the list has ended. When it runs out of rows, the
    // last page and the cursor stay as they were.
    struct Case {
        const char* what;
        int rows;
        std::vector<int> keys;
        PickEnd end;
        std::vector<std::string> shown;
        int cursor;
        int beeps = 0;
    } cases[] = {
        {"down to the last row", 20, {d, d, d}, PickEnd::esc, names(1, 14), 3},
        {"down past a full page", 20, {pd, d}, PickEnd::esc, names(15, 20), 0},
        {"down past the last page", 15, {pd, d, d}, PickEnd::exhausted, names(15, 15), 0},
        {"down past exactly one full page", 14, {pd, d}, PickEnd::exhausted, names(1, 14), 13},
        {"down past a short page", 5, {pd, d}, PickEnd::exhausted, names(1, 5), 4},
        {"pgdn on the last row pages", 30, {pd, pd}, PickEnd::esc, names(15, 28), 0},
        {"up on the first row: first page", 20, {pd, d, d, u, u}, PickEnd::esc, names(1, 14), 0},
        {"up within a page", 20, {d, d, u}, PickEnd::esc, names(1, 14), 1},
        {"pgup to the first row", 20, {d, d, d, pu}, PickEnd::esc, names(1, 14), 0},
        {"pgup on the first row", 20, {pd, d, pu}, PickEnd::esc, names(1, 14), 0},
        {"other keys beep", 20, {'x', key::left, key::other}, PickEnd::esc, names(1, 14), 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListRun list(numbered(c.rows));
        std::vector<int> keys = c.keys;
        // A list that runs out of rows ends by itself, and an extra Esc would then stay unread and
        // fail the keys_left check.
        if (c.end == PickEnd::esc) keys.push_back(key::esc);
        for (int k : keys)
            list.sc.device.add({k});
        EXPECT_EQ(run_pick_list(list.sc.console, layout, list.source), c.end);
        EXPECT_EQ(list.sc.device.keys_left(), 0u);
        EXPECT_EQ(list.names(), c.shown);
        EXPECT_EQ(list.cursor_row(), c.cursor);
        EXPECT_EQ(list.screen().col(), 23);
        EXPECT_EQ(list.sc.device.beeps(), c.beeps);
    }
}

TEST(PickList, EnterEndsTheListWithTheMark) {
    ListRun list(numbered(20));
    EXPECT_EQ(list.run({key::down, key::down, key::enter}), PickEnd::chosen);
    EXPECT_EQ(list.source.choices, std::vector<std::string>{"row 3"});
    // Two steps down from screen row 9 give row 11. The mark is in reverse over its own eight
    // columns only.
    EXPECT_EQ(list.screen().text(11, 13, 8), "SELECTED");
    EXPECT_EQ(test::attribute_runs(list.screen(), 11), "0-12:7 13-20:112 21-79:7");
    EXPECT_EQ(test::attribute_runs(list.screen(), 10), "0-79:7");
}

TEST(PickList, EnterThatFailsEndsTheListWithoutTheMark) {
    ListRun list(numbered(3));
    // The key is queued directly because run() would use the list's own source and not the one
    // defined here.
    list.sc.device.add({key::enter});
    // A choice that did not take (the file could not be opened) marks nothing.
    struct NoMark : TestSource {
        using TestSource::TestSource;
        // choose() is inherited and still returns end, so the list reports chosen. Only the
        // drawing of the mark depends on marked().
        bool marked(int) const override { return false; }
    } source(numbered(3));
    EXPECT_EQ(run_pick_list(list.sc.console, layout, source), PickEnd::chosen);
    EXPECT_EQ(list.screen().text(9, 13, 8), std::string(8, ' '));
}

TEST(PickList, EnterThatMovesOnMarksEachChosenRow) {
    // Names are chosen one after the other; the marks come back with their page.
    ListRun list(numbered(16));
    list.source.on_enter = PickStep::next_row;
    // The first two Enters choose rows 1 and 2 and leave the cursor on row 3. PgDn goes to row 14,
    // Enter there loads the second page, and Enter on row 15 moves to row 16, where Esc ends the
    // list.
    EXPECT_EQ(list.run({key::enter, key::enter, key::pgdn, key::enter, key::enter, key::esc}),
              PickEnd::esc);
    EXPECT_EQ(list.source.choices,
              (std::vector<std::string>{"row 1", "row 2", "row 14", "row 15"}));
    // Enter on the last row moved on to the next page, whose first row is marked now.
    EXPECT_EQ(list.names(), names(15, 16));
    EXPECT_EQ(list.screen().text(9, 13, 8), "SELECTED");
    EXPECT_EQ(list.screen().text(10, 13, 8), std::string(8, ' '));
    EXPECT_EQ(list.cursor_row(), 1);

    // The same source runs again with next_ at the end of the file, so the list must begin with
    // first_page to show rows 1 to 14.
    list.sc.device.add({key::up, key::esc});
    EXPECT_EQ(run_pick_list(list.sc.console, layout, list.source), PickEnd::esc);
    EXPECT_EQ(list.names(), names(1, 14));
}

TEST(PickList, EnterThatStaysKeepsTheCursor) {
    // A full selection list: Enter does nothing.
    ListRun list(numbered(5));
    list.source.on_enter = PickStep::stay;
    EXPECT_EQ(list.run({key::down, key::enter, key::esc}), PickEnd::esc);
    EXPECT_EQ(list.cursor_row(), 1);
    EXPECT_EQ(list.screen().text(10, 13, 8), std::string(8, ' '));
}

TEST(PickList, EnterThatDrewAnotherScreenShowsThePageAgain) {
    ListRun list(numbered(20));
    list.source.on_enter = PickStep::redraw;
    EXPECT_EQ(list.run({key::pgdn, key::enter, key::up, key::esc}), PickEnd::esc);
    // Picture 2 belongs to the third key, Up, and so shows the screen right after the choice was
    // dealt with.
    const Screen& after = list.sc.device.snapshots().at(2);
    EXPECT_EQ(after.text(12, 0, 14), std::string(14, ' ')) << "the other screen is cleared";
    EXPECT_EQ(after.text(24, 0, 30), "Press <return> to select a row");
    EXPECT_EQ(after.text(22, 23, 6), "row 14");
    EXPECT_EQ(after.text(22, 13, 8), "SELECTED");
    EXPECT_EQ(after.row(), 22) << "the cursor stays on its row";
    // Up then moved from row 13 of the page to 12, which shows that the page still takes keys
    // after being drawn again.
    EXPECT_EQ(list.cursor_row(), 12);
}

TEST(PickList, NoRowAtAllLeavesTheScreenAsItWas) {
    std::vector<Row> rows = numbered(3);
    for (auto& r : rows)
        r.live = false;
    // A file without rows and a file with only deleted rows both give an empty first page.
    for (auto& list_rows : {std::vector<Row>{}, rows}) {
        ListRun list(list_rows);
        // Copied after ListRun has written its texts, so the comparison also covers the text on
        // row 15 that a shown list would clear.
        const Screen before = list.screen();
        EXPECT_EQ(list.run({}), PickEnd::exhausted);
        // No picture means that no key was read.
        EXPECT_TRUE(list.sc.device.snapshots().empty());
        for (int r = 0; r < screen_rows; ++r)
            EXPECT_EQ(list.screen().line(r), before.line(r)) << r;
    }
}

TEST(PickList, APageThatCannotBeReadEndsTheList) {
    // Load 1 comes before any key. Load 2 is next_page after PgDn and Down, but first_page again
    // after Up on the first row, so both functions are made to fail.
    struct Case {
        int fail_at_load;
        std::vector<int> keys;
    } cases[] = {{1, {}}, {2, {key::pgdn, key::down}}, {2, {key::up}}};
    for (const auto& c : cases) {
        ListRun list(numbered(20));
        list.source.fail_at_load = c.fail_at_load;
        for (int k : c.keys)
            list.sc.device.add({k});
        EXPECT_EQ(run_pick_list(list.sc.console, layout, list.source), PickEnd::failed);
        EXPECT_EQ(list.sc.device.keys_left(), 0u);
    }
}

TEST(PickList, ColumnsOfARecordGoToTheirPlaces) {
    // A vehicle-like record: number, year, make, model; the last column lies past the end.
    const std::string record =
        "07"
        "1986"
        "Ford           "
        "Taurus         ";
    // Each column gives the screen column, the offset in the record and the length. The record has
    // 36 bytes; the last column would need bytes 30 to 37, so it is not drawn at all, not even the
    // six bytes that exist.
    constexpr PickColumn columns[] = {
        {23, 0, 2}, {26, 2, 4}, {31, 6, 15}, {47, 21, 15}, {70, 30, 8}};
    ScriptedConsole sc;
    // The dots show which cells were written: the gaps between columns must keep them, while the
    // blanks that pad a field replace them.
    sc.console.write_at(12, 0, std::string(80, '.'));
    draw_pick_columns(
        sc.console, 12,
        std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()), columns);
    EXPECT_EQ(
        sc.screen().line(12),
        std::string(23, '.') + "07.1986.Ford           .Taurus         " + std::string(18, '.'));
}

}  // namespace
}  // namespace md
