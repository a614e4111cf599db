// The meal program's state for its whole run: the state record, the data file names, the
// main menu's selection, the one record buffer and the recipe form with its form buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meal/record.h"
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
};

IndexFileNames index_files(const Program& program);

// The screens of the main menu's entries.
void update_recipes(Program& program);
void review_screen(Program& program);
void compress_screen(Program& program);

// Runs the main menu until the user leaves the program.
void run(Program& program);

}  // namespace md::meal
