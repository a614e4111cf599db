// SELECT ACTIVE AUTOMOBILE: the vehicle selection list, pages of 14 live vehicles in file
// order, and the opening of the chosen vehicle's transaction file.
#include <array>
#include <memory>

#include "automobile/state.h"
#include "automobile/tables.h"
#include "ui/pick_list.h"

namespace md::automobile {

namespace {

constexpr int select_entry = 1;
constexpr int return_entry = 2;

constexpr PickListLayout list_layout{
    .first_row = list_first_row,
    .rows = list_rows,
    .cursor_column = list_number_column,
    .mark_column = selected_column,
    .prompt = selection_prompt,
    .mark = selected_text,
    .clear_from_row = list_first_row,
};

// Number, year, make and model on each row of the list.
constexpr PickColumn list_columns[] = {
    {list_number_column, vehicle_number_field.offset, vehicle_number_field.width},
    {list_year_column, vehicle_year.offset, vehicle_year.width},
    {list_make_column, vehicle_make.offset, vehicle_make.width},
    {list_model_column, vehicle_model.offset, vehicle_model.width},
};

// The vehicle's number in the transaction file names. It comes from the record's place in
// the file, which is what the number stands for, so no byte of a damaged record can reach a
// file name.
void name_transaction_files(Program& program, std::uint32_t number) {
    const std::string digits = two_digits(number);
    for (int n : {transaction_file, transaction_index, transaction_temp})
        program.names[static_cast<std::size_t>(n)].replace(vehicle_digits_offset, 2, digits);
}

class VehiclePages : public PickSource {
  public:
    explicit VehiclePages(Program& program)
        : p_(program), store_(vehicle_layout, program.vehicle_handle) {}

    int first_page() override {
        cursor_ = store_.find(Query{.kind = Query::Kind::all});
        return fill();
    }
    int next_page() override { return cursor_ ? fill() : 0; }

    void draw_row(Console& console, int i, int row) override {
        draw_pick_columns(console, row, rows_[static_cast<std::size_t>(i)].record, list_columns);
    }

    bool marked(int i) const override { return i == chosen_; }

    PickStep choose(Console& console, int i) override {
        (void)console;
        const Row& row = rows_[static_cast<std::size_t>(i)];
        if (close_transaction_file(p_) == Shown::failure) {
            // The old vehicle stays active. The file layer has let its handle go with the
            // failed close, so its file is opened again under the name it still has.
            p_.transaction_handle = file_open(p_.names[transaction_file], "a");
            return PickStep::end;
        }
        p_.active_vehicle = row.record;
        name_transaction_files(p_, row.number);
        p_.transaction_handle = file_open(p_.names[transaction_file], "a");
        if (p_.transaction_handle == 0) {
            p_.console.error_prompt(messages[msg_open]);
            return PickStep::end;
        }
        chosen_ = i;
        return PickStep::end;
    }

  private:
    struct Row {
        VehicleRecord record;
        std::uint32_t number;
    };

    // Reads on from where the last page stopped until 14 live vehicles are held or the file
    // ends (or reaches record 99). A page that finds nothing keeps the rows shown before.
    int fill() {
        std::array<Row, list_rows> page{};
        int count = 0;
        Match match;
        while (count < list_rows) {
            const Result step = cursor_->next(match, page[static_cast<std::size_t>(count)].record);
            if (step.failed()) return pick_failed;
            // The two digits of a transaction file name stand for records 1 to 99 only: the
            // records of a foreign or damaged vehicle file past them are never offered, so
            // none opens the file of the vehicle whose number its place would wrap to.
            if (step.not_found() || match.number > max_vehicles) {
                cursor_.reset();
                break;
            }
            page[static_cast<std::size_t>(count++)].number = match.number;
        }
        if (count > 0) {
            rows_ = page;
            chosen_ = -1;
        }
        return count;
    }

    Program& p_;
    PositionalStore store_;
    std::unique_ptr<Cursor> cursor_;
    std::array<Row, list_rows> rows_{};
    int chosen_ = -1;
};

void draw_selection_screen(Program& program) {
    Console& c = program.console;
    for (int r = bar_row; r < screen_rows; ++r) {
        c.move(r, 0);
        c.clear_to_eol();
    }
    draw_bar(c, selection_bar);
    c.write_at(selection_title_row, selection_title_column, selection_title, attr_normal);
}

}  // namespace

void selection_screen(Program& program) {
    Console& c = program.console;
    StateRecord& s = program.state;
    draw_selection_screen(program);
    s.selection = select_entry;
    for (;;) {
        s.bar_key = static_cast<std::uint8_t>(run_bar(c, selection_bar, s.selection));
        if (s.selection == return_entry) return;
        VehiclePages pages(program);
        const PickEnd end = run_pick_list(c, list_layout, pages);
        unhighlight_entry(c, selection_bar, s.selection);
        s.selection = return_entry;
        if (end == PickEnd::failed) {
            bar_error(c, selection_bar, s.selection, messages[msg_access]);
            continue;
        }
        highlight_entry(c, selection_bar, s.selection);
    }
}

}  // namespace md::automobile
