// The household inventory program: its state for the whole run and its entry point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/state.h"

namespace md::inventory {

struct Program {
    explicit Program(Console& c);

    Console& console;
    StateRecord state;
    std::vector<std::string> names;  // record file, index file, temp index
    std::uint16_t menu_selection = 0;
};

// Runs the main menu until the user leaves the program.
void run(Program& program);

}  // namespace md::inventory
