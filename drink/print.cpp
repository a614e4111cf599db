// PRINT MIXED DRINK LIST: the print bar with the drink index (every live drink name, two to
// a line) and the drink list (every drink selected, with all its ingredient lines, two
// drinks to a page).
#include "recipe/print.h"
#include "drink/print.h"

#include "drink/reports.h"
#include "drink/state.h"
#include "drink/tables.h"
#include "flows/print_screen.h"

namespace md::drink {

namespace {

constexpr TitleScreen print_title_screen = sub_title(recipe::print_title);

constexpr BarEntry print_bar_entries[] = {
    {"IPRINT", "Press <return> to print drink index", 30},
    {"DPRINT", "Press <return> to print mixed drinks", 37},
    {"RETURN", "Press <return> to exit this menu", 44},
};
constexpr auto print_hot_letters = hot_letter_pairs("IiDdRr");
constexpr Bar print_bar{print_bar_entries, print_hot_letters, recipe::bar_row, 0, 2, BarKind::main};
enum PrintEntry { iprint_entry = 0, dprint_entry, return_entry };

constexpr std::string_view index_in_progress = "Drink Index List in progress";
constexpr int name_column = 10;

// The drink list for the list report: each drink's name shown on its row while it prints;
// its drink line takes nothing but the record.
class ListedDrinks final : public recipe::ListedRecipes {
  public:
    explicit ListedDrinks(const DrinkList& drinks) : drinks_(drinks) {}

    int size() const override { return static_cast<int>(drinks_.size()); }
    std::int32_t position(int i) const override { return drinks_[static_cast<std::size_t>(i)]; }
    void show(Console& c, int, int row, ConstRecordBytes record) override {
        c.write_at(row, name_column, get_text(record, {0, recipe::name_size}));
    }
    void prepare(int, RecordBytes, std::vector<std::string>&) override {}

  private:
    const DrinkList& drinks_;
};

}  // namespace

Result print_drink_list(Console& console, StateRecord& state, LineSink& sink,
                        const DrinkList& drinks, RecordBytes record) {
    ListedDrinks listed(drinks);
    return recipe::print_recipe_list(console, state, sink, drink_list_report, layout, listed,
                                     record);
}

Result print_drink_index(StateRecord& state, LineSink& sink, const Date& today) {
    return recipe::print_name_index(state, index_layout, sink, drink_index_report, today);
}

namespace {

struct PrintMenu {
    Program& p;
    Console& c = p.console;
    StateRecord& s = p.state;

    // The message on row 24 with RETURN highlighted; the bar then comes back as it was.
    void fail(Message message, std::string_view note = {}) {
        bar_failure_keeping_choice(c, print_bar, s.selection, return_entry,
                                   messages[static_cast<std::size_t>(message)], note);
    }

    Shown on_printer(const std::function<Result(LineSink&)>& write) {
        return print_on_printer(p.printer, write,
                                [this](Message m, std::string_view note) { fail(m, note); });
    }

    void print_index() {
        c.move(24, 0);
        c.clear_to_eol();
        c.write(index_in_progress, attr_reverse);
        c.present();  // the notice shows while the index is printed
        on_printer([this](LineSink& sink) { return print_drink_index(s, sink, c.today()); });
    }

    void print_list() {
        on_printer(
            [this](LineSink& sink) { return print_drink_list(c, s, sink, p.drinks, p.record); });
    }

    void run() {
        draw_title_screen(c, print_title_screen);
        draw_bar(c, print_bar);
        s.selection = iprint_entry;
        for (;;) {
            run_bar(c, print_bar, s.selection);
            switch (s.selection) {
                case iprint_entry:
                    print_index();
                    break;
                case dprint_entry:
                    if (p.drinks.size() == 0) {
                        // Nothing selected: RETURN is shown for a key, then the main menu.
                        unhighlight_entry(c, print_bar, s.selection);
                        s.selection = return_entry;
                        highlight_entry(c, print_bar, s.selection);
                        c.read_key();
                        return;
                    }
                    print_list();
                    break;
                default:
                    return;
            }
        }
    }
};

}  // namespace

void print_screen(Program& program) {
    PrintMenu{program}.run();
}

}  // namespace md::drink
