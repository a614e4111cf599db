// The printed recipe reports that the meal and drink programs share: a list of recipes with
// every ingredient line, two recipe blocks of 29 lines to a 66-line page (the meal schedule,
// the drink list), and the index of all recipe names, two to a line and 27 lines to a page.
// Their lines are fixed-length templates whose pieces are separated by NUL bytes, which the
// printer sends and which take no column; the program gives the templates as LinePiece
// tables, so each program's report is data over the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flows/report.h"
#include "recipe/layout.h"
#include "storage/bytes.h"
#include "storage/record_index.h"
#include "storage/result.h"
#include "storage/state.h"
#include "storage/store.h"
#include "ui/console.h"

namespace md::recipe {

// One piece of a printed line: fixed bytes (NULs included), a field of the record, a field of
// the ingredient line being printed, or one of the values the report gives (the run's date,
// the page number, a schedule entry's date and number served), blank-filled or cut to width.
struct LinePiece {
    enum class From : std::uint8_t { text, record, line, value };
    From from;
    std::string_view text{};
    std::size_t offset = 0;  // in the record or the line; the value's index
    std::size_t width = 0;
};
constexpr LinePiece piece(std::string_view text) {
    return {LinePiece::From::text, text};
}
constexpr LinePiece record_piece(TextField f) {
    return {LinePiece::From::record, {}, f.offset, f.width};
}
constexpr LinePiece line_piece(std::size_t offset, std::size_t width) {
    return {LinePiece::From::line, {}, offset, width};
}
constexpr LinePiece value_piece(std::size_t index, std::size_t width) {
    return {LinePiece::From::value, {}, index, width};
}
constexpr std::size_t line_width(std::span<const LinePiece> pieces) {
    std::size_t n = 0;
    for (const LinePiece& p : pieces)
        n += p.from == LinePiece::From::text ? p.text.size() : p.width;
    return n;
}

// Builds a line from its pieces into out.
void build_line(std::string& out, std::span<const LinePiece> pieces, ConstRecordBytes record,
                ConstRecordBytes line, std::span<const std::string_view> values);

// The values of a page's date line: the run's date (8 characters) and the page number as
// three digits with leading zeros.
inline constexpr std::size_t date_value = 0;
inline constexpr std::size_t page_value = 1;

using namespace std::string_view_literals;

// The date line of a report that numbers its pages (the recipe and drink indexes, the drink
// list).
inline constexpr LinePiece paged_date_line[] = {
    piece("DATE: \0"sv),
    value_piece(date_value, 8),
    piece("\0                \0M E R I D A L E              \0       Page: \0"sv),
    value_piece(page_value, 3),
    piece(" "),
};
static_assert(line_width(paged_date_line) == 81);

// The third line of every recipe report's page head.
inline constexpr std::string_view information_print_title =
    "                    I N F O R M A T I O N   P R I N T";
static_assert(information_print_title.size() == 53);

// A list of recipe blocks: the page head (date line, title lines, the column heading), then
// blocks of the recipe line, an empty line, the ingredient heading, the 24 ingredient lines
// and two empty lines; the column heading again before every later block of a page.
struct RecipeListReport {
    std::span<const LinePiece> date_line;
    std::span<const std::string_view> titles;  // the lines between the date line and the
                                               // column heading (empty ones included)
    std::string_view column_heading;
    std::span<const LinePiece> recipe_line;  // its values are the list's (ListedRecipes)
    std::string_view ingredient_heading;
    std::span<const LinePiece> ingredient_line;
    int blocks_per_page = 2;
};

// The page heading of a list report, for its PageFrame.
PageFrame::Heading list_heading(const RecipeListReport& report);

// Prints one recipe block; after_line is told each ingredient line printed (1-24) with the
// record's bytes of that line.
void print_recipe_block(PageFrame& frame, const RecipeListReport& report,
                        const RecipeLayout& layout, ConstRecordBytes record,
                        std::span<const std::string_view> values,
                        const std::function<void(int line, ConstRecordBytes bytes)>& after_line);

// The recipes a list report prints, in order, and what the program adds to each.
class ListedRecipes {
  public:
    virtual ~ListedRecipes() = default;
    virtual int size() const = 0;
    virtual std::int32_t position(int i) const = 0;
    // Shows entry i on a screen row while it prints (its record is read).
    virtual void show(Console& console, int i, int row, ConstRecordBytes record) = 0;
    // Before entry i prints: the values of its recipe line, and any change to the record in
    // memory (the meal program scales it).
    virtual void prepare(int i, RecordBytes record, std::vector<std::string>& values) = 0;
    // After each ingredient line of entry i.
    virtual void printed_line(int i, int line, ConstRecordBytes record, ConstRecordBytes bytes) {
        (void)i;
        (void)line;
        (void)record;
        (void)bytes;
    }
};

// Prints every listed recipe, 14 shown to a screen (rows 9-22 cleared before each screen),
// reading each record at its position into record. A record that cannot be read stops the
// report (msg_access); the page printed so far is completed either way.
Result print_recipe_list(Console& console, StateRecord& state, LineSink& sink,
                         const RecipeListReport& report, const RecipeLayout& layout,
                         ListedRecipes& recipes, RecordBytes record);

// The index of names: the page head lines (the date line, with the page number, then the
// title lines), then name lines of two names each followed by an empty line.
struct NameIndexReport {
    std::span<const LinePiece> date_line;
    std::span<const std::string_view> titles;
    int name_lines_per_page = 27;
};

// Prints the names of the live entries of the index file in index order: 3 blanks, a name,
// 3 blanks, the next name (or blanks), 2 blanks. An index without a live entry prints
// nothing. An index that cannot be read to its end is a failure (msg_access) after what was
// read has been printed.
Result print_name_index(StateRecord& state, const IndexLayout& index, LineSink& sink,
                        const NameIndexReport& report, const Date& today);

}  // namespace md::recipe
