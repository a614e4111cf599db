// PRINT MEAL SCHEDULE/SHOPPING LIST: the schedule list a page of 14 at a time with its dates
// and numbers served to edit, the meal schedule printed in date order with every recipe
// scaled to its number served, the shopping list after it, and the recipe index.
#include <algorithm>
#include <string>

#include "flows/print_screen.h"
#include "meal/report_tables.h"
#include "meal/scaling.h"
#include "meal/state.h"
#include "meal/tables.h"
#include "platform/files.h"
#include "recipe/print.h"

namespace md::meal {

namespace {

constexpr std::string_view print_title = "  I N F O R M A T I O N   P R I N T";
constexpr TitleScreen print_title_screen = sub_title(print_title);

constexpr PlacedText print_headings[] = {
    {"RECIPE NAME", 7, 10}, {"SCHED. DATE", 7, 46}, {"NO. SERVED", 7, 60}};

constexpr BarEntry print_bar_entries[] = {
    {"DATES ", "Press <return> to set schedule dates", 24},
    {"EDIT  ", "Press <return> to edit dates/No. served", 31},
    {"SPRINT", "Press <return> to print meal schedule", 38},
    {"IPRINT", "Press <return> to print recipe index", 45},
    {"RETURN", "Press <return> to exit this menu", 52},
};
constexpr auto print_hot_letters = hot_letter_pairs("DdEeSsIiRr");
constexpr Bar print_bar{print_bar_entries, print_hot_letters, bar_row, 0, 4, BarKind::main};
// The values are positions in print_bar_entries and are compared with s.selection after run_bar,
// so both lists must keep the same order.
enum PrintEntry { dates_entry = 0, edit_entry, sprint_entry, iprint_entry, return_entry };

constexpr std::string_view dates_prompt = "Optionally change dates & No. served";
constexpr std::string_view edit_prompt = "Edit dates and number served";
constexpr std::string_view index_in_progress = "Recipe Index List in progress";
constexpr std::string_view shopping_question = "Do you wish to produce the Shopping List (Y/N) :";
constexpr std::string_view shopping_in_progress = "Now printing Shopping List";

constexpr int first_row = 9;
constexpr int last_row = 22;
// Rows 9 to 22 inclusive make 14, so this must change together with first_row and last_row.
constexpr int rows_per_page = 14;
constexpr int name_column = 10;
constexpr int date_column = 48;
constexpr int served_column = 63;
// Two fields for an entry: entry i has its date at field 2 * i and its number served at 2 * i + 1.
constexpr std::size_t form_fields = 2 * schedule_capacity;

constexpr TextField name_field{0, 35};
constexpr TextField serves_field{55, 3};

std::string_view text_of(std::span<const std::uint8_t> bytes, TextField f) {
    return get_text(bytes, f);
}
bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A blank number served becomes the recipe's serves, in the entry too.
void fill_served(ScheduleEntry& e, std::span<const std::uint8_t> record) {
    // A number already entered is kept. Once filled, the entry equals the recipe's serves, so
    // prepare leaves that recipe unscaled.
    if (!blank(std::string_view(e.served.data(), e.served.size()))) return;
    const std::string_view serves = text_of(record, serves_field);
    std::copy(serves.begin(), serves.end(), e.served.begin());
}

void show_entry(Console& c, const ScheduleEntry& e, int row, std::span<const std::uint8_t> record) {
    c.write_at(row, name_column, text_of(record, name_field));
    c.write_at(row, date_column, std::string_view(e.date.data(), e.date.size()));
    c.write_at(row, served_column, std::string_view(e.served.data(), e.served.size()));
}

// The meal schedule's recipes for the list report: each shown with its date and number
// served, scaled when its number served differs from its serves, and every printed line
// with an ingredient collected for the shopping list.
class ScheduledRecipes final : public recipe::ListedRecipes {
  public:
    // The schedule and the shopping list are held by reference and both are changed through this
    // object, so they must outlive it.
    ScheduledRecipes(ScheduleList& schedule, ShoppingList& shopping)
        : schedule_(schedule), shopping_(shopping) {}

    int size() const override { return static_cast<int>(schedule_.size()); }
    std::int32_t position(int i) const override { return entry(i).position; }
    void show(Console& c, int i, int row, ConstRecordBytes record) override {
        // Entries on pages that were not shown may still be blank here. A blank number would read
        // as 0 in the scaling and turn the quantities into nothing.
        fill_served(entry(i), record);
        show_entry(c, entry(i), row, record);
    }
    void prepare(int i, RecordBytes record, std::vector<std::string>& values) override {
        const ScheduleEntry& e = entry(i);
        const std::string_view served(e.served.data(), e.served.size());
        // The comparison is of text, not of numbers. With serves 4 and 8 served the ratio is 2 and
        // the record is rewritten in its buffer. When serves is blank or 0, scale_recipe returns
        // false and the quantities stay as stored.
        if (served != text_of(record, serves_field)) scale_recipe(record, served);
        // The order is fixed by the report's recipe line: entry_date_value is 0 and
        // entry_served_value is 1.
        values.emplace_back(e.date.data(), e.date.size());
        values.emplace_back(served);
    }
    void printed_line(int i, int line, ConstRecordBytes, ConstRecordBytes bytes) override {
        const auto field = [&](std::size_t offset, std::size_t width) {
            return std::string_view(reinterpret_cast<const char*>(bytes.data()) + offset, width);
        };
        const std::string_view ingredient = field(21, 15);
        if (blank(ingredient)) return;
        // Quantity and measure are stored as text from the printed line, because the shopping list
        // reads the recipe from the file again later and would find the unscaled ones there.
        // Ingredient and quantity offsets follow line_fields.
        shopping_.add(entry(i).position, line - 1, ingredient, field(0, 6), field(6, 7));
    }

  private:
    // The entry can be changed even from a const method, since schedule_ is a reference;
    // fill_served needs that.
    ScheduleEntry& entry(int i) const { return schedule_[static_cast<std::size_t>(i)]; }

    ScheduleList& schedule_;
    ShoppingList& shopping_;
};

// One visit to the print menu. The members below are initialized from p, so p must stay first.
// Edits go to the program's schedule and outlast the visit, while the form and the page position
// do not.
struct PrintMenu {
    Program& p;
    Console& c = p.console;
    StateRecord& s = p.state;
    ScheduleList& schedule = p.schedule;
    FormBuffer form{form_fields, recipe::slot_width, ExitKeys::shared};
    std::vector<Field> fields = schedule_fields();
    std::size_t page_first = 0;  // the first entry of the page shown
    std::size_t page_count = 0;  // entries on it
    std::size_t next = 0;        // the first entry of the next page

    static std::vector<Field> schedule_fields() {
        std::vector<Field> out;
        for (std::size_t i = 0; i < schedule_capacity; ++i) {
            // Rows repeat from page to page: entry 0 and entry 14 both stand on row 9. The fields
            // therefore cover the whole schedule, and edit_page must keep to those of the page
            // shown.
            const int row = first_row + static_cast<int>(i) % rows_per_page;
            out.push_back(Field{"", row, 0, date_column, 8, validate_schedule_date});
            out.push_back(Field{"", row, 0, served_column, 3, validate_number_served});
        }
        return out;
    }

    // note says beside the message what failed, when the printer could not be opened.
    void fail(Message message, std::string_view note = {}) {
        bar_failure_keeping_choice(c, print_bar, s.selection, return_entry,
                                   messages[static_cast<std::size_t>(message)], note);
    }

    void clear_from(int row) {
        for (int r = row; r < screen_rows; ++r) {
            c.move(r, 0);
            c.clear_to_eol();
        }
    }

    void draw() {
        draw_title_screen(c, print_title_screen);
        for (const PlacedText& h : print_headings)
            c.write_at(h.row, h.column, h.text);
        draw_bar(c, print_bar);
    }

    Result read_record(std::int32_t position, std::span<std::uint8_t> record) {
        // One whole record must arrive; any other count is reported as an access failure.
        if (file_read_at(s.record_handle, position, record.data(), record.size(), 1) != 1)
            return msg_access;
        return {};
    }

    // The next page of the schedule list; after the last page the first comes again.
    Result show_page() {
        // All 14 rows are cleared first, so that a short last page leaves no rows of the page
        // before it.
        for (int r = first_row; r <= last_row; ++r) {
            c.move(r, 0);
            c.clear_to_eol();
        }
        // With 20 entries the pages start at 0 and 14; after the second, next is 20 and wraps to
        // 0. An empty schedule is kept away from here by run.
        if (next >= schedule.size()) next = 0;
        page_first = next;
        page_count = std::min<std::size_t>(rows_per_page, schedule.size() - page_first);
        for (std::size_t i = page_first; i < page_first + page_count; ++i) {
            ScheduleEntry& e = schedule[i];
            if (Result r = read_record(e.position, p.record); r.failed()) return r;
            // Filling comes before the form is set, so the field opens for editing with the
            // recipe's serves instead of blanks.
            fill_served(e, p.record);
            show_entry(c, e, first_row + static_cast<int>(i - page_first), p.record);
            form.set_text(2 * i, std::string_view(e.date.data(), e.date.size()));
            form.set_text(2 * i + 1, std::string_view(e.served.data(), e.served.size()));
        }
        next = page_first + page_count;
        return {};
    }

    // The dates and numbers served of the page, until the edit leaves the page. Esc makes
    // the next page shown the first.
    void edit_page() {
        // Field numbers run over the whole schedule. For a page of 6 entries starting at entry 14,
        // first is 28, end is 40 and last is 39; reaching end leaves the page.
        const int first = static_cast<int>(2 * page_first);
        const int end = first + static_cast<int>(2 * page_count);
        const int last = end - 1;
        for (int f = first; f >= 0 && f < end;) {
            const Field& field = fields[static_cast<std::size_t>(f)];
            FieldSlot slot = form.slot(static_cast<std::size_t>(f));
            c.move(field.row, field.input_column);
            edit_field(c, field, slot);
            // The key is saved before the check, which can replace slot.exit_key with
            // exit_rejected.
            const int exit_key = slot.exit_key;
            // Text that fails the check does not reach the schedule. Even fields are dates of 8
            // characters, odd ones numbers served of 3.
            if (check_field(c, field, slot)) {
                ScheduleEntry& e = schedule[static_cast<std::size_t>(f / 2)];
                if (f % 2 == 0)
                    std::copy_n(slot.text.begin(), 8, e.date.begin());
                else
                    std::copy_n(slot.text.begin(), 3, e.served.begin());
            }
            // A rejection outranks the key pressed, so the cursor stays on the refused field, even
            // after Esc. Left also edits the same field again.
            switch (slot.exit_key == exit_rejected ? exit_rejected : exit_key) {
                case exit_rejected:
                case key::left:
                    break;
                case key::esc:
                    next = 0;
                    return;
                case key::home:
                case key::pgup:
                    f = first;
                    break;
                case key::end:
                case key::pgdn:
                    // The first press goes to the page's last field; a press made there leaves the
                    // page.
                    f = f == last ? end : last;
                    break;
                case key::tab:
                    ++f;
                    break;
                case key::shift_tab:
                    // The first field of a page stays where it is: the field before it
                    // belongs to a page that is not on the screen.
                    if (f > first) --f;
                    break;
                case key::up:
                    // Up moves one entry back in the same column. From the number served in the
                    // top row, 29 on a page starting at 28, it stops at the date, 28.
                    f = std::max(first, f - 2);
                    break;
                case key::down:
                    // From the bottom row this reaches end or beyond, which ends the loop and so
                    // leaves the page.
                    f += 2;
                    break;
                default:  // Enter, Right past the end, the field filled up
                    ++f;
                    break;
            }
        }
    }

    // A report on the printer, each failure shown on the print bar.
    Shown on_printer(const std::function<Result(LineSink&)>& write) {
        return print_on_printer(p.printer, write,
                                [this](Message m, std::string_view note) { fail(m, note); });
    }

    void print_index() {
        c.move(24, 0);
        c.clear_to_eol();
        c.write(index_in_progress, attr_reverse);
        // The message is put on the screen now, before the printing starts.
        c.present();
        on_printer([this](LineSink& sink) {
            return recipe::print_name_index(s, index_layout, sink, recipe_index_report, c.today());
        });
    }

    void offer_shopping_list() {
        clear_from(first_row);
        // Without a collected ingredient there is nothing to ask about.
        if (p.shopping.size() == 0) return;
        for (;;) {
            c.move(12, 17);
            c.clear_to_eol();
            c.write(shopping_question, attr_reverse);
            const int k = c.read_key();
            // Printable keys are echoed beside the question; anything but Y or N, in either case,
            // asks again on a cleared line.
            if (k >= 32 && k <= 126) c.put(static_cast<std::uint8_t>(k));
            if (k == 'N' || k == 'n') return;
            if (k == 'Y' || k == 'y') break;
        }
        on_printer([this](LineSink& sink) {
            p.shopping.sort();
            c.move(12, 17);
            c.clear_to_eol();
            c.write(shopping_in_progress, attr_reverse);
            c.present();
            return print_shopping_list(
                sink, c.today(), p.shopping,
                [this](std::int32_t position, std::span<std::uint8_t> record) {
                    // The list keeps record positions, so the printing reads the recipes back
                    // through this function.
                    return read_record(position, record);
                });
        });
    }

    void print_schedule() {
        // Without this, a second printing would add its ingredients to those of the first.
        p.shopping.clear();
        const Shown shown = on_printer([this](LineSink& sink) {
            // This reorders the schedule itself, not a copy. The form's texts no longer match the
            // entries until show_page sets them again, which is why run goes back to the first
            // page afterwards.
            sort_by_date(schedule.entries());
            ScheduledRecipes listed(schedule, p.shopping);
            return recipe::print_recipe_list(c, s, sink, meal_schedule_report, layout, listed,
                                             p.record);
        });
        // The shopping list follows a meal schedule that reached the printer to its end.
        if (shown == Shown::nothing) offer_shopping_list();
    }

    // With an empty schedule the bar is used once.
    void run_empty() {
        run_bar(c, print_bar, s.selection);
        switch (s.selection) {
            case dates_entry:
            case edit_entry:
            case sprint_entry:
                // These three need scheduled recipes, so the highlight moves to RETURN and one key
                // press leaves the menu.
                unhighlight_entry(c, print_bar, s.selection);
                s.selection = return_entry;
                highlight_entry(c, print_bar, s.selection);
                c.read_key();
                return;
            case iprint_entry:
                print_index();
                return;
            default:
                return;
        }
    }

    void run() {
        draw();
        s.selection = dates_entry;
        if (schedule.size() == 0) {
            run_empty();
            return;
        }
        next = 0;
        for (;;) {
            // Every turn of the loop shows the next page, so leaving an edit, or printing the
            // index, moves the list on by a page. A record that cannot be read ends the menu.
            if (Result r = show_page(); r.failed()) {
                fail(r.message());
                return;
            }
            run_bar(c, print_bar, s.selection);
            switch (s.selection) {
                case dates_entry:
                case edit_entry:
                    c.move(24, 0);
                    c.clear_to_eol();
                    c.write(s.selection == dates_entry ? dates_prompt : edit_prompt, attr_reverse);
                    edit_page();
                    break;
                case sprint_entry:
                    print_schedule();
                    next = 0;
                    break;
                case iprint_entry:
                    print_index();
                    break;
                default:
                    return;
            }
            clear_from(first_row);
        }
    }
};

}  // namespace

void print_screen(Program& program) {
    PrintMenu{program}.run();
}

}  // namespace md::meal
