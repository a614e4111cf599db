// The meal program's state for its whole run: the state record, the data file names, the
// main menu's selection, the one record buffer, the recipe form with its form buffer, the
// meal schedule and the shopping entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flows/report.h"
#include "meal/record.h"
#include "meal/schedule.h"
#include "meal/shopping.h"
#include "recipe/form.h"
#include "storage/record_index.h"
#include "storage/state.h"
#include "ui/console.h"

namespace md::meal {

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
    // The meal schedule of the last SELECT MEAL SCHEDULE, the selection menu's highlighted
    // entry, the shopping entries of the last meal schedule printed, and the printer.
    ScheduleList schedule{console};
    int select_selection = 0;
    ShoppingList shopping;
    PrinterSink printer;
};

IndexFileNames index_files(const Program& program);

// The screens of the main menu's entries.
void update_recipes(Program& program);
void review_screen(Program& program);
void compress_screen(Program& program);
void select_screen(Program& program);
void print_screen(Program& program);

// Runs the main menu until the user leaves the program.
void run(Program& program);

}  // namespace md::meal
