/*
 * Runs a screen where the user picks one record of a numbered file, and puts a record's number
 * into file names. The screen loop alternates between the bar and a pick list; each SELECT builds
 * a new RecordPages, which reads live records through a store cursor one page at a time. The pick
 * list draws rows from that page, and Enter passes the row's bytes and number to the caller's
 * callback. The state record's selection carries the current bar entry between the steps.
 */
#include "flows/active_selection.h"

#include <memory>
#include <string>
#include <vector>

#include "storage/bytes.h"

namespace md {

namespace {

constexpr int select_entry = 1;
constexpr int return_entry = 2;

// Holds references to the layout, tables and callback, so these must outlive it.
class RecordPages : public PickSource {
  public:
    RecordPages(const PositionalLayout& layout, Handle file, const SelectionTables& tables,
                const ChooseRecord& choose)
        : layout_(layout),
          store_(layout, file),
          tables_(tables),
          choose_(choose),
          records_(static_cast<std::size_t>(tables.list.rows) * layout.record_size),
          numbers_(static_cast<std::size_t>(tables.list.rows)) {}

    int first_page() override {
        cursor_ = store_.find(Query{.kind = Query::Kind::all});
        return fill();
    }
    // The cursor is gone once the end was reached, so paging further gives 0 without another read.
    int next_page() override { return cursor_ ? fill() : 0; }

    void draw_row(Console& console, int i, int row) override {
        draw_pick_columns(console, row, record(records_, i), tables_.columns);
    }

    bool marked(int i) const override { return i == chosen_; }

    PickStep choose(Console&, int i) override {
        // A refused record leaves the mark where it was; the list ends in both cases.
        if (choose_(record(records_, i), numbers_[static_cast<std::size_t>(i)])) chosen_ = i;
        return PickStep::end;
    }

  private:
    RecordBytes record(std::vector<std::uint8_t>& bytes, int i) const {
        // Rows lie back to back: with 100-byte records, row 2 is bytes 200 to 299.
        return RecordBytes{bytes}.subspan(static_cast<std::size_t>(i) * layout_.record_size,
                                          layout_.record_size);
    }

    // Reads on from where the last page stopped until a page of live records is held or the
    // file ends. A page that finds nothing keeps the rows shown before.
    int fill() {
        // Reading goes into fresh buffers, so a failure or an empty page leaves the rows on screen
        // intact.
        std::vector<std::uint8_t> page(records_.size());
        std::vector<std::uint32_t> numbers(numbers_.size());
        int count = 0;
        Match match;
        while (count < tables_.list.rows) {
            const Result step = cursor_->next(match, record(page, count));
            if (step.failed()) return pick_failed;
            // A number too large for the layout ends the listing just as the end of the file does:
            // with a maximum of 99, record 100 stops it.
            if (step.not_found() || match.number > layout_.max_number) {
                cursor_.reset();
                break;
            }
            numbers[static_cast<std::size_t>(count++)] = match.number;
        }
        if (count > 0) {
            records_.swap(page);
            numbers_.swap(numbers);
            // The mark is a row index within the page, so it means nothing once other records fill
            // the rows.
            chosen_ = -1;
        }
        return count;
    }

    const PositionalLayout& layout_;
    PositionalStore store_;
    const SelectionTables& tables_;
    const ChooseRecord& choose_;
    std::unique_ptr<Cursor> cursor_;
    std::vector<std::uint8_t> records_;
    std::vector<std::uint32_t> numbers_;
    int chosen_ = -1;
};

}  // namespace

void run_selection_screen(Console& c, StateRecord& s, const PositionalLayout& layout, Handle file,
                          const SelectionTables& tables, const ChooseRecord& choose) {
    for (int r = tables.bar.row; r < screen_rows; ++r) {
        c.move(r, 0);
        c.clear_to_eol();
    }
    draw_bar(c, tables.bar);
    c.write_at(tables.title.row, tables.title.column, tables.title.text, attr_normal);
    s.selection = select_entry;
    for (;;) {
        s.bar_key = static_cast<std::uint8_t>(run_bar(c, tables.bar, s.selection));
        if (s.selection == return_entry) return;
        RecordPages pages(layout, file, tables, choose);
        const PickEnd end = run_pick_list(c, tables.list, pages);
        unhighlight_entry(c, tables.bar, s.selection);
        // Set before the error check, so both the error path and the normal one go on with RETURN
        // as the current entry.
        s.selection = return_entry;
        if (end == PickEnd::failed) {
            bar_error(c, tables.bar, s.selection, tables.messages[msg_access]);
            continue;
        }
        highlight_entry(c, tables.bar, s.selection);
    }
}

// Overwrites exactly two characters in place: offset 5 and number 7 turn "b:inv00.dat" into
// "b:inv07.dat". No name may be shorter than offset, or replace throws.
void name_files_for(std::span<std::string> names, std::size_t offset, std::uint32_t number) {
    const std::string digits = two_digits(number);
    for (std::string& name : names)
        name.replace(offset, 2, digits);
}

}  // namespace md
