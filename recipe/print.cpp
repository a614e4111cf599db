/*
 * Prints recipe lists and the name index through a PageFrame, which calls the heading callback for
 * its pages and takes the body as blocks. Lines are assembled by build_line from piece tables,
 * drawing on fixed text, the record, one ingredient line or a list of values. The list report
 * reads one record at a time into the caller's buffer, shows it, lets the program prepare it and
 * then prints it; the name index scans the live entries and pairs them up. Both finish the frame
 * even after a failed read.
 */
#include "recipe/print.h"

#include <cstdio>

#include "platform/files.h"

namespace md::recipe {

namespace {

constexpr int screen_first_row = 9;
constexpr int screen_rows_shown = 14;

// The result is exactly width characters long, whatever the source holds, so the columns after it
// stay in place.
void append_field(std::string& out, std::string_view bytes, std::size_t width) {
    const std::size_t n = std::min(bytes.size(), width);
    out.append(bytes.substr(0, n));
    out.append(width - n, ' ');
}

// Clips the field to the bytes present; an offset at or past the end gives an empty view, which
// append_field turns into blanks.
std::string_view bytes_of(ConstRecordBytes bytes, std::size_t offset, std::size_t width) {
    if (offset >= bytes.size()) return {};
    return {reinterpret_cast<const char*>(bytes.data()) + offset,
            std::min(width, bytes.size() - offset)};
}

// Three digits with leading zeros; a page number that does not fit them shows so.
std::string page_digits(int page) {
    // Page 7 gives "007" and page 1000 gives "***", so the field stays three characters wide.
    if (page > 999) return "***";
    char text[16];
    std::snprintf(text, sizeof text, "%03d", page);
    return text;
}

void date_line(PageFrame& f, std::span<const LinePiece> pieces, std::string& out) {
    const std::string page = page_digits(f.page());
    // The order must match date_value (0) and page_value (1), which the date line's pieces use as
    // indexes. The views point into page, so that string has to live until the line is built.
    const std::string_view values[] = {f.date(), page};
    build_line(out, pieces, {}, {}, values);
    f.line(out);
}

}  // namespace

void build_line(std::string& out, std::span<const LinePiece> pieces, ConstRecordBytes record,
                ConstRecordBytes line, std::span<const std::string_view> values) {
    // Clearing first lets callers use one string for line after line.
    out.clear();
    for (const LinePiece& p : pieces) {
        switch (p.from) {
            case LinePiece::From::text:
                out.append(p.text);
                break;
            case LinePiece::From::record:
                append_field(out, bytes_of(record, p.offset, p.width), p.width);
                break;
            case LinePiece::From::line:
                append_field(out, bytes_of(line, p.offset, p.width), p.width);
                break;
            case LinePiece::From::value:
                // For a value piece, offset is an index into values; an index with no value prints
                // as blanks.
                append_field(out, p.offset < values.size() ? values[p.offset] : std::string_view{},
                             p.width);
                break;
        }
    }
}

PageFrame::Heading list_heading(const RecipeListReport& report) {
    // The heading keeps a reference to the report, which must therefore outlive the PageFrame
    // using it.
    return [&report](PageFrame& f) {
        std::string out;
        date_line(f, report.date_line, out);
        for (std::string_view title : report.titles)
            f.line(title);
        f.line(report.column_heading);
    };
}

void print_recipe_block(PageFrame& frame, const RecipeListReport& report,
                        const RecipeLayout& layout, ConstRecordBytes record,
                        std::span<const std::string_view> values,
                        const std::function<void(int line, ConstRecordBytes bytes)>& after_line) {
    frame.block([&](PageFrame& f) {
        // The column heading stands before every block of a page; the page head holds the
        // first one.
        if (f.blocks() > 0) f.line(report.column_heading);
        std::string out;
        build_line(out, report.recipe_line, record, {}, values);
        f.line(out);
        f.empty_line();
        f.line(report.ingredient_heading);
        for (int k = 1; k <= line_count; ++k) {
            const ConstRecordBytes bytes = record.subspan(
                layout.lines_offset + static_cast<std::size_t>(k - 1) * layout.line_size,
                layout.line_size);
            build_line(out, report.ingredient_line, record, bytes, values);
            f.line(out);
            // The callback may be empty; otherwise it runs after the line has gone to the frame.
            if (after_line) after_line(k, bytes);
        }
        f.empty_line();
        f.empty_line();
    });
}

Result print_recipe_list(Console& console, StateRecord& state, LineSink& sink,
                         const RecipeListReport& report, const RecipeLayout& layout,
                         ListedRecipes& recipes, RecordBytes record) {
    PageFrame frame(sink, PagePolicy{.blocks_per_page = report.blocks_per_page},
                    list_heading(report));
    frame.start_run(console.today());
    std::vector<std::string> values;
    std::vector<std::string_view> views;
    Result result;
    for (int i = 0; i < recipes.size(); ++i) {
        // Entry 14 gives 0 again, so the rows are cleared and showing restarts at row 9.
        const int on_screen = i % screen_rows_shown;
        if (on_screen == 0)
            for (int r = screen_first_row; r < screen_first_row + screen_rows_shown; ++r) {
                console.move(r, 0);
                console.clear_to_eol();
            }
        const std::int32_t position = recipes.position(i);
        if (file_read_at(state.record_handle, position, record.data(), layout.record_size, 1) !=
            1) {
            result = msg_access;
            break;
        }
        // Shown before prepare runs, so the screen gets the record as read, while the printed
        // block includes any change prepare makes.
        recipes.show(console, i, screen_first_row + on_screen, record);
        values.clear();
        recipes.prepare(i, record, values);
        // The views point into the strings in values, so they are rebuilt after each refill.
        views.assign(values.begin(), values.end());
        print_recipe_block(frame, report, layout, record, views,
                           [&](int line, ConstRecordBytes bytes) {
                               recipes.printed_line(i, line, record, bytes);
                           });
    }
    // Reached after a failed read too, since the loop is left by break.
    frame.finish();
    return result;
}

Result print_name_index(StateRecord& state, const IndexLayout& index, LineSink& sink,
                        const NameIndexReport& report, const Date& today) {
    PageFrame frame(sink, PagePolicy{.blocks_per_page = report.name_lines_per_page},
                    [&report](PageFrame& f) {
                        std::string out;
                        date_line(f, report.date_line, out);
                        for (std::string_view title : report.titles)
                            f.line(title);
                    });
    frame.start_run(today);
    RecordIndex idx(index, state);
    std::string line;
    int names = 0;
    auto print_line = [&] {
        // A full line is 3 + 35 + 3 + 35 + 2 = 78 characters. Setting names back to 0 makes the
        // next name start a cleared line.
        line.append(2, ' ');
        frame.block([&](PageFrame& f) {
            f.line(line);
            f.empty_line();
        });
        names = 0;
    };
    Result result = idx.start_scan();
    IndexEntry entry;
    while (result.succeeded()) {
        const Result next = idx.next_live(entry);
        if (!next.found()) {
            // Not found without a failure is the normal end of the index; only a failure replaces
            // the result.
            if (next.failed()) result = next;
            break;
        }
        if (names == 0) line.clear();
        line.append(3, ' ');
        line.append(reinterpret_cast<const char*>(entry.key()), name_size);
        if (++names == 2) print_line();
    }
    // An odd last name is still waiting in line; 38 blanks stand in for the missing second name
    // and its gap.
    if (names == 1) {
        line.append(3 + name_size, ' ');
        print_line();
    }
    frame.finish();
    return result;
}

}  // namespace md::recipe
