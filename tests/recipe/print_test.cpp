// The recipe prints over a drink-shaped layout: a list block with the drink list's templates
// (no dates, no numbers served, 81-byte ingredient lines), and the value lists built from a
// field of its own, so a second program plugs in with tables alone.
#include "recipe/print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "recipe/selection.h"
#include "tests/meal/session.h"
#include "tests/recipe/drink_shape.h"
#include "tests/support/scripted.h"

namespace md::recipe {
namespace {

using namespace std::string_view_literals;
using namespace std::string_literals;
using meal::test::padded;

// A drink-shaped report and record go through the shared printing code into this sink, which keeps
// each line as a string in place of a printer. PageFrame decides when a page starts and ends,
// print_recipe_block fills the templates from the record, and the test reads the result by line
// index. The second test writes a record file and an index to a temporary drive and has
// build_value_lists gather the distinct types through the open handles in StateRecord.
struct Lines final : LineSink {
    std::vector<std::string> lines;
    void line(std::string_view bytes) override { lines.emplace_back(bytes); }
    void heading_gap() override { lines.emplace_back(); }
    // The argument is the number of lines already on the page; empty lines bring it up to
    // page_lines.
    void fill_page(int n) override {
        for (; n < page_lines; ++n)
            lines.emplace_back();
    }
    void end_run() override {}
};

// The NUL bytes are part of the printed line. The sv suffix keeps them, where a plain literal
// turned into a string_view would end at the first one.
constexpr LinePiece drink_date_line[] = {
    piece("DATE: \0"sv), value_piece(date_value, 8),
    piece("\0                \0M E R I D A L E              \0       Page: \0"sv),
    value_piece(page_value, 3), piece(" ")};
constexpr std::string_view drink_titles[] = {
    "                          M I X E D   D R I N K\0\0"sv,
    "                    I N F O R M A T I O N   P R I N T", ""};
constexpr LinePiece drink_line[] = {piece("              \0"sv), record_piece({0, 35}),
                                    piece(" \0"sv), record_piece({35, 10})};
// Each line_piece gives an offset inside the 73-byte ingredient line and a width: 0, 6, 13 and 37
// are where its four fields start.
constexpr LinePiece drink_ingredient[] = {line_piece(0, 6),  piece("  \0"sv),    line_piece(6, 7),
                                          piece("  \0"sv),   line_piece(13, 24), piece(" \0"sv),
                                          line_piece(37, 36)};
// NULs count as width: 15 + 35 + 2 + 10 = 62 for the recipe line, and 6 + 3 + 7 + 3 + 24 + 2 + 36
// = 81 for an ingredient line.
static_assert(line_width(drink_line) == 62 && line_width(drink_ingredient) == 81);
constexpr RecipeListReport drink_report{
    .date_line = drink_date_line,
    .titles = drink_titles,
    .column_heading = "              RECIPE NAME                         TYPE",
    .recipe_line = drink_line,
    .ingredient_heading = "QTY     MEASURE  INGREDIENT                          PREPARATION\0"sv,
    .ingredient_line = drink_ingredient,
};

std::string drink(std::string_view name, std::string_view type, std::string_view ingredient) {
    std::string r = padded(name, 35) + padded(type, 10);
    r += padded("1", 6) + padded("jigger", 7) + padded(ingredient, 24) + std::string(36, ' ');
    r += std::string(23 * 73, ' ') + std::string(53, ' ');
    return r;
}

TEST(RecipePrintsForADrink, ABlockWithTheDrinksOwnTemplates) {
    const std::string r = drink("Daiquiri", "Rum", "Lime juice");
    const std::vector<std::uint8_t> record(r.begin(), r.end());
    Lines sink;
    PageFrame frame(sink, PagePolicy{.blocks_per_page = 2}, list_heading(drink_report));
    frame.start_run({1986, 7, 3});
    print_recipe_block(frame, drink_report, test::drink_layout, record, {}, {});
    frame.finish();
    // One block does not fill a page meant for two, so finish has to complete it to 66 lines.
    ASSERT_EQ(sink.lines.size(), 66u);
    // The page number is joined on as a separate string because \0 followed directly by 001 in one
    // literal would be read as a longer octal escape and lose two zeros.
    EXPECT_EQ(sink.lines[0],
              "DATE: \0 7-03-86\0                \0M E R I D A L E              "
              "\0       Page: \0"s +
                  "001 ");
    EXPECT_EQ(sink.lines[4], "              RECIPE NAME                         TYPE");
    EXPECT_EQ(sink.lines[5],
              "              \0"s + padded("Daiquiri", 35) + " \0"s + padded("Rum", 10));
    EXPECT_EQ(sink.lines[8], padded("1", 6) + "  \0"s + padded("jigger", 7) + "  \0"s +
                                 padded("Lime juice", 24) + " \0"s + std::string(36, ' '));
    EXPECT_EQ(sink.lines[31].size(), 81u);  // line 24
    EXPECT_EQ(sink.lines[34], "");
}

TEST(ValueLists, First49DistinctValuesInIndexOrderThenSortedAndAMismatchFails) {
    test::TempDrives drives;
    std::string dat, idx;
    for (int i = 0; i < 52; ++i) {
        // Types Z51 .. Z00 in index order, one repeated, and blanks left out.
        const std::string name = "Drink " + std::to_string(100 + i);
        // Record 5 has no type and record 6 repeats Z51, so Z46 and Z45 never occur.
        const std::string type = i == 5 ? "" : i == 6 ? "Z51" : "Z" + std::to_string(51 - i);
        dat += drink(name, type, "ice");
        idx += meal::test::padded(name, 35) + " ";
        // An index entry is the 35-byte name, a blank and the record's byte offset, low byte
        // first. The last offset is 51 * 1850 = 94350, which needs more than two bytes.
        const auto at = static_cast<std::uint32_t>(i * 1850);
        for (int b = 0; b < 4; ++b)
            idx.push_back(static_cast<char>(at >> (8 * b)));
    }
    test::TempDrives::write(drives.drive('b') / "drk00.dat", dat);
    test::TempDrives::write(drives.drive('b') / "drk00.idx", idx);
    StateRecord state;
    state.record_handle = file_open("b:drk00.dat", "r");
    state.index_handle = file_open("b:drk00.idx", "r");
    // Offset 35 and width 10 pick out the type; lists.values[0] belongs to this first field.
    const TextField types[] = {{35, 10}};
    ValueLists lists;
    ASSERT_TRUE(build_value_lists(state, test::drink_layout, types, lists).succeeded());
    const auto& v = lists.values[0];
    ASSERT_EQ(v.size(), 49u);
    // Met: Z51 .. Z47, then Z44 .. Z0, 50 distinct values; the 50th, Z0, is dropped. Sorted
    // as bytes, Z1 comes first and Z9 last.
    EXPECT_EQ(v.front(), padded("Z1", 10));
    // The values are blank-filled, and a blank sorts before a digit, so Z1 comes before Z10.
    EXPECT_EQ(v[1], padded("Z10", 10));
    EXPECT_EQ(v.back(), padded("Z9", 10));
    EXPECT_EQ(std::count(v.begin(), v.end(), padded("Z51", 10)), 1);
    EXPECT_EQ(std::count(v.begin(), v.end(), padded("Z0", 10)), 0);
    file_close(state.index_handle);

    // A record that is not its entry's recipe.
    idx.replace(0, 9, "Elsewhere");
    // Elsewhere is as long as Drink 100, so the entries stay aligned and the first still points at
    // offset 0. Only the name disagrees with the record there.
    test::TempDrives::write(drives.drive('b') / "drk00.idx", idx);
    state.index_handle = file_open("b:drk00.idx", "r");
    ValueLists failed;
    const Result r = build_value_lists(state, test::drink_layout, types, failed);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.message(), msg_access);
    // A failed build must not be marked as built, or its lists could pass for complete ones.
    EXPECT_FALSE(failed.built);
    file_close(state.index_handle);
    file_close(state.record_handle);
}

}  // namespace
}  // namespace md::recipe
