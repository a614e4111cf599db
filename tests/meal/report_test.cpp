// The meal program's printed pages byte for byte, NUL bytes included (as the report hands
// them to the printer, which drops them): a meal schedule block and its pages, the recipe
// index, and the shopping list with its purchase marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meal/report_tables.h"
#include "meal/shopping.h"
#include "platform/files.h"
#include "recipe/print.h"
#include "tests/meal/session.h"

namespace md::meal::test {
namespace {

using namespace std::string_literals;

// The lines a report hands on, NULs and all, pages filled as on paper.
struct RecordingSink final : LineSink {
    // Gaps and page filling are stored as empty strings, so an index here is the line's place on
    // paper counted from 0, and page two starts at index 66.
    std::vector<std::string> lines;
    int runs_ended = 0;
    void line(std::string_view bytes) override { lines.emplace_back(bytes); }
    void heading_gap() override { lines.emplace_back(); }
    // The argument n is the number of lines already on the page. After 34 lines a 66-line page
    // gets 32 empty ones, and a full page gets none.
    void fill_page(int n) override {
        for (; n < page_lines; ++n)
            lines.emplace_back();
    }
    void end_run() override { ++runs_ended; }
};

constexpr Date run_date{1986, 7, 3};

// The s suffix keeps the whole literal. Built from a plain char pointer, the string would end at
// the first NUL, after "DATE: ".
const std::string schedule_date_text =
    "DATE: \0 7-03-86\0               \0M E R I D A L E              \0             \0  \0  "s;
const std::string column_heading =
    "SCHEDULE DATE RECIPE NAME                         CLASS      ENTREE     SERVES\0"s;
const std::string ingredient_heading =
    "QTY     MEASURE  PREPARE   INGREDIENT                   PREPARATION";

// The widths are fixed whatever the text: 6 + 4 + 7 + 3 + 8 + 3 + 15 + 2 + 36 = 84 bytes, counting
// the NULs and blanks between the columns.
std::string ingredient_line(const Line& l) {
    return padded(l[0], 6) + "\0  \0"s + padded(l[1], 7) + "  \0"s + padded(l[2], 8) + "  \0"s +
           padded(l[3], 15) + " \0"s + padded(l[4], 36);
}

// The 29 lines of a block as the page shows them.
std::vector<std::string> block(std::string_view date, std::string_view name, std::string_view cls,
                               std::string_view entree, std::string_view served,
                               const std::vector<Line>& lines) {
    std::vector<std::string> out;
    // Here 4 + 8 + 4 + 35 + 2 + 10 + 2 + 10 + 4 + 3 makes 82 bytes for an eight-character date,
    // which therefore starts at offset 4.
    out.push_back("   \0"s + std::string(date) + "   \0"s + padded(name, 35) + " \0"s +
                  padded(cls, 10) + " \0"s + padded(entree, 10) + "   \0"s + padded(served, 3));
    out.emplace_back();
    out.push_back(ingredient_heading);
    // A block has 24 ingredient lines however few the recipe uses; an unused one is still 84 bytes
    // of blanks and NULs, not an empty line.
    for (std::size_t k = 0; k < 24; ++k)
        out.push_back(ingredient_line(k < lines.size() ? lines[k] : Line{"", "", "", "", ""}));
    out.emplace_back();
    out.emplace_back();
    return out;
}

std::vector<std::string> schedule_head() {
    return {schedule_date_text, "                        M E A L   S C H E D U L E",
            "                    I N F O R M A T I O N   P R I N T", "", column_heading};
}

// Prints the same record the given number of times in one run, so a test can choose how many
// blocks the pages must take.
void print_blocks(RecordingSink& sink, int blocks, const std::string& record,
                  std::string_view served) {
    PageFrame frame(sink, PagePolicy{.blocks_per_page = 2},
                    recipe::list_heading(meal_schedule_report));
    frame.start_run(run_date);
    const std::vector<std::uint8_t> bytes(record.begin(), record.end());
    // The date and the number served are passed beside the record and not read from it; their
    // order is that of the first and last columns of the block's top line.
    const std::string_view values[] = {"07/04/86", served};
    for (int i = 0; i < blocks; ++i)
        recipe::print_recipe_block(frame, meal_schedule_report, layout, bytes, values, {});
    frame.finish();
}

TEST(MealSchedulePrint, OneRecipeIsOneFullPageOfFixedLengthLines) {
    const std::vector<Line> lines = {{"2", "lb", "ground", "beef", "Brown the beef"},
                                     {"1/2", "cup", "", "onion", "and the onion"}};
    RecordingSink sink;
    print_blocks(sink, 1, recipe("Chili", "Main", "Beef", "4", lines), "4  ");

    // Five heading lines and the 29 of the block give 34; the block's top line is at index 5 and
    // its first ingredient line at index 8.
    std::vector<std::string> expected = schedule_head();
    for (auto& l : block("07/04/86", "Chili", "Main", "Beef", "4", lines))
        expected.push_back(l);
    expected.resize(66);  // 32 empty lines complete the page
    // This must stop the test when the count is wrong, since the loop below indexes 66 lines
    // without a check of its own.
    ASSERT_EQ(sink.lines.size(), 66u);
    for (std::size_t i = 0; i < 66; ++i)
        EXPECT_EQ(sink.lines[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(sink.lines[0].size(), 81u);
    EXPECT_EQ(sink.lines[5].size(), 82u);
    EXPECT_EQ(sink.lines[8].size(), 84u);
}

TEST(MealSchedulePrint, TwoBlocksToAPageWithTheHeadingBeforeTheSecond) {
    for (int blocks : {2, 3}) {
        RecordingSink sink;
        print_blocks(sink, blocks, recipe("Chili", "Main", "Beef", "4"), "6  ");
        // Two recipes fill a page exactly, with no blank page after it; three make two.
        ASSERT_EQ(sink.lines.size(), blocks == 2 ? 66u : 132u);
        // The first block takes indexes 5 to 33, so the repeated heading falls on 34 and the
        // second block on 35 to 63.
        EXPECT_EQ(sink.lines[34], column_heading);  // line 35
        // The literal is split because an octal escape takes up to three digits: written together,
        // \0 and the 07 of the date would become the single character \007.
        EXPECT_EQ(sink.lines[35].substr(0, 12),
                  "   \0"s
                  "07/04/86");
        // Two blocks use 5 + 29 + 1 + 29 = 64 lines, which leaves two empty ones at the foot of
        // the page.
        EXPECT_EQ(sink.lines[64], "");
        EXPECT_EQ(sink.lines[65], "");
        // With two blocks there is no index 66 to look at. With three, the second page repeats the
        // full five-line heading and its block covers 71 to 99.
        if (blocks == 3) {
            EXPECT_EQ(sink.lines[66], schedule_date_text);
            EXPECT_EQ(sink.lines[70], column_heading);
            EXPECT_EQ(sink.lines[71].substr(0, 12),
                      "   \0"s
                      "07/04/86");
            EXPECT_EQ(sink.lines[100], "");  // 32 empty lines after the one block
        }
    }
}

// The index file on drive b, open as the shell leaves it.
struct IndexFile {
    TempDrives drives;
    StateRecord state;
    // The file has to be written before it is opened; the open handle in state is how the index
    // reaches print_name_index.
    explicit IndexFile(const std::string& bytes) {
        TempDrives::write(drives.drive('b') / "rcp00.idx", bytes);
        state.index_handle = file_open("b:rcp00.idx", "a");
    }
    // A destructor's body runs before the members are destroyed, so the handle is closed while
    // drives still exists.
    ~IndexFile() { file_close(state.index_handle); }
};

// The page number is passed as three digits, such as "001", which keeps the line at 81 bytes, the
// same length as the schedule's date line.
std::string index_date_text(std::string_view page) {
    return "DATE: \0 7-03-86\0                \0M E R I D A L E              \0       Page: \0"s +
           std::string(page) + " ";
}

TEST(RecipeIndexPrint, TwoNamesALineAndAPendingOneAtTheEnd) {
    // Bread stands here twice, first deleted and then live. Only the live entry may print, so
    // three names remain: a full line of two and Chili alone with a blank second column.
    IndexFile f(entry("Apple pie", true, 0) + entry("Bread", false, 1800) +
                entry("Bread", true, 3600) + entry("Chili", true, 5400));
    RecordingSink sink;
    ASSERT_TRUE(recipe::print_name_index(f.state, index_layout, sink, recipe_index_report, run_date)
                    .succeeded());
    std::vector<std::string> expected = {
        index_date_text("001"),
        "                        M E A L   S C H E D U L E",
        "                    I N F O R M A T I O N   P R I N T",
        "",
        "                         R E C I P E   I N D E X",
        "",
        "   " + padded("Apple pie", 35) + "   " + padded("Bread", 35) + "  ",
        "",
        "   " + padded("Chili", 35) + "   " + std::string(35, ' ') + "  ",
        "",
    };
    expected.resize(66);
    EXPECT_EQ(sink.lines, expected);
    EXPECT_EQ(sink.lines[0].size(), 81u);
    EXPECT_EQ(sink.lines[6].size(), 78u);
}

TEST(RecipeIndexPrint, FiftyFiveRecipesMakeTwentySevenLinesOnPageOneAndOneOnPageTwo) {
    std::string idx;
    // Numbers from 100 to 154 are of equal length, so the order of the entries is also the order
    // of the names.
    for (int i = 0; i < 55; ++i)
        idx +=
            entry("Recipe " + std::to_string(100 + i), true, static_cast<std::uint32_t>(i * 1800));
    IndexFile f(idx);
    RecordingSink sink;
    ASSERT_TRUE(recipe::print_name_index(f.state, index_layout, sink, recipe_index_report, run_date)
                    .succeeded());
    ASSERT_EQ(sink.lines.size(), 132u);
    // Name lines stand at every second index from 6, so the 27th is at 6 + 2 * 26 = 58 and starts
    // with name 100 + 2 * 26 = 152. Recipe 153 is beside it, which makes 54 names on the page.
    EXPECT_EQ(sink.lines[58].substr(0, 13), "   Recipe 152");  // the 27th line
    EXPECT_EQ(sink.lines[60], "");
    EXPECT_EQ(sink.lines[66], index_date_text("002"));
    // The 55th name stands alone at 66 + 6; the 40 blanks are the gap of 3, the empty column of 35
    // and the closing 2.
    EXPECT_EQ(sink.lines[72], "   " + padded("Recipe 154", 35) + std::string(40, ' '));
    EXPECT_EQ(sink.lines[74], "");
}

TEST(RecipeIndexPrint, NoLiveRecipePrintsNothing) {
    IndexFile f(entry("Gone", false, 0));
    RecordingSink sink;
    ASSERT_TRUE(recipe::print_name_index(f.state, index_layout, sink, recipe_index_report, run_date)
                    .succeeded());
    // Not even a heading may come out, and no run may be ended, when the only entry is a deleted
    // one.
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(sink.runs_ended, 0);
}

// Recipes in memory by their position, for the shopping list's reads.
struct Records {
    std::vector<std::string> records;
    // The reader holds a pointer to this object, not a copy of the records, so the Records must
    // outlive it and stay where it is.
    RecordReader reader() const {
        return [this](std::int32_t position, std::span<std::uint8_t> record) -> Result {
            // Positions are byte offsets in records of 1800 bytes: 1800 gives index 1, and 9000
            // gives 5, which fails with msg_access unless six records are held.
            const std::size_t i = static_cast<std::size_t>(position) / 1800;
            if (i >= records.size()) return msg_access;
            std::copy(records[i].begin(), records[i].end(), record.begin());
            return {};
        };
    }
};

// Must stay below schedule_date_text: objects like these are initialized in the order they are
// defined in the file, and this one copies the other. Its seven lines put the first item at index
// 7.
const std::vector<std::string> shopping_head_lines = {
    schedule_date_text,
    "                        S H O P P I N G   L I S T",
    "                    I N F O R M A T I O N   P R I N T",
    "",
    "PURCH.                 RECIPE" + std::string(50, '\0'),
    " QTY   INGREDIENT       QTY   MEASURE PREPARE  RECIPE NAME" + std::string(21, '\0'),
    "",
};

// The mark is not padded here, so callers pass six characters, blanks or underscores, to get the
// full 85 bytes.
std::string item(std::string_view mark, std::string_view ingredient, std::string_view qty,
                 std::string_view measure, std::string_view prepare, std::string_view name) {
    return std::string(mark) + " \0"s + padded(ingredient, 15) + " \0"s + padded(qty, 6) + " \0"s +
           padded(measure, 7) + " \0"s + padded(prepare, 8) + " \0"s + padded(name, 33);
}

TEST(ShoppingListPrint, SortedByIngredientWithAMarkOnTheLastOfEachRun) {
    Records r;
    r.records.push_back(
        recipe("Omelette with a very long name that is cut", "", "", "2",
               {{"3", "whole", "beaten", "Eggs", ""}, {"1", "cup", "", "flour", ""}}));
    r.records.push_back(recipe("Cake", "", "", "8",
                               {{"4", "", "", "EGGS", ""},
                                {"2", "cup", "sifted", "Flour", ""},
                                {"1", "", "", "eggs", ""}}));
    ShoppingList list;
    // The quantity 6 differs from the record's 3 on purpose: quantity and measure are expected
    // from the entry, the preparation and recipe name from the record at its position.
    list.add(0, 0, "Eggs", "6     ", "whole  ");  // as printed: scaled
    list.add(0, 1, "flour", "2     ", "CUP    ");
    list.add(1800, 0, "EGGS", "4     ", "       ");
    list.add(1800, 1, "Flour", "2     ", "cup    ");
    list.add(1800, 2, "eggs", "1     ", "       ");
    // Entries were added recipe by recipe; a mark depends on the next line's ingredient, so equal
    // names have to be brought together first.
    list.sort();
    RecordingSink sink;
    ASSERT_TRUE(print_shopping_list(sink, run_date, list, r.reader()).succeeded());

    std::vector<std::string> expected = shopping_head_lines;
    // The name column is 33 characters wide, and the cut falls inside "that".
    const std::string omelette = "Omelette with a very long name th";
    // EGGS, Eggs, Flour, eggs, flour: EGGS and Eggs are one run, marked on its second line;
    // upper case sorts first, so Flour parts eggs from Eggs and each of the rest is marked.
    expected.push_back(item("      ", "EGGS", "4", "", "", "Cake"));
    expected.push_back(item("______", "Eggs", "6", "whole", "beaten", omelette));
    expected.push_back(item("______", "Flour", "2", "cup", "sifted", "Cake"));
    expected.push_back(item("______", "eggs", "1", "", "", "Cake"));
    expected.push_back(item("______", "flour", "2", "CUP", "", omelette));
    expected.resize(66);
    ASSERT_EQ(sink.lines.size(), 66u);
    for (std::size_t i = 0; i < 66; ++i)
        EXPECT_EQ(sink.lines[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(sink.lines[7].size(), 85u);
}

TEST(ShoppingListPrint, FiftyOneItemsAPageAndAReadFailureStopsTheList) {
    Records r;
    r.records.push_back(recipe("Stew", "", "", "2", {{"1", "", "", "salt", ""}}));
    ShoppingList list;
    for (int i = 0; i < 52; ++i)
        list.add(0, 0, "salt", "1", "");
    RecordingSink sink;
    ASSERT_TRUE(print_shopping_list(sink, run_date, list, r.reader()).succeeded());
    ASSERT_EQ(sink.lines.size(), 132u);
    // Seven heading lines and 51 items end at index 57. This item has no mark because the run of
    // salt goes on over the page break.
    EXPECT_EQ(sink.lines[57].substr(0, 6), "      ");  // the 51st item, line 58
    EXPECT_EQ(sink.lines[58], "");
    EXPECT_EQ(sink.lines[66], schedule_date_text);
    EXPECT_EQ(sink.lines[73].substr(0, 6), "______");  // the last item of all

    // Position 9000 is index 5 and only one record is held. Added last, the entry also sorts after
    // salt, so the 52 good items are printed before the failure.
    list.add(1800 * 5, 0, "zucchini", "1", "");  // a record that cannot be read
    RecordingSink stopped;
    const Result failed = print_shopping_list(stopped, run_date, list, r.reader());
    ASSERT_TRUE(failed.failed());
    EXPECT_EQ(failed.message(), msg_access);
    EXPECT_EQ(stopped.lines.size(), 132u);  // what was printed, its page completed
}

TEST(ShoppingList, HoldsAtMost475Entries) {
    ShoppingList list;
    // The last five adds must leave the size as it is.
    for (int i = 0; i < 480; ++i)
        list.add(0, 0, "salt", "1", "");
    EXPECT_EQ(list.size(), 475u);
}

}  // namespace
}  // namespace md::meal::test
