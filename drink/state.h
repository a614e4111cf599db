// The drink program's state for its whole run: the state record, the data file names, the
// main menu's selection, the one record buffer, the recipe form with its form buffer, the
// drink list of the last SELECT MIXED DRINK LIST and the printer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drink/record.h"
#include "flows/report.h"
#include "recipe/form.h"
#include "recipe/maintenance.h"
#include "recipe/selection.h"
#include "storage/record_index.h"
#include "storage/state.h"
#include "ui/console.h"

namespace md::drink {

inline constexpr std::size_t drink_list_capacity = 50;

// The drinks to print, by record position in the order selected; the same drink may be
// there more than once, and selections beyond 50 are dropped without a message.
class DrinkList final : public recipe::SelectedRecipes {
  public:
    void clear() { count_ = 0; }
    void add(std::int32_t position) override {
        if (!full()) positions_[count_++] = position;
    }
    bool full() const override { return count_ == drink_list_capacity; }
    bool holds(std::int32_t position) const override;

    std::size_t size() const { return count_; }
    std::int32_t operator[](std::size_t i) const { return positions_[i]; }

  private:
    std::array<std::int32_t, drink_list_capacity> positions_{};
    std::size_t count_ = 0;
};

struct Program {
    explicit Program(Console& c);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Console& console;
    StateRecord state;
    std::vector<std::string> names;  // record file, index file, temp index
    std::uint16_t menu_selection = 0;
    Record record{};
    recipe::RecipeForm form{console, layout, record};
    DrinkList drinks;
    int select_selection = 0;  // the selection menu's highlighted entry, kept between visits
    PrinterSink printer;
};

IndexFileNames index_files(const Program& program);
recipe::RecipeFiles recipe_files(Program& program);

// The screens of the main menu's entries that are the drink program's own.
void select_screen(Program& program);
void print_screen(Program& program);

// Runs the main menu until the user leaves the program.
void run(Program& program);

}  // namespace md::drink
