// mddrink on the scripted console with its data files on drive b, and drink files in their
// exact bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "drink/state.h"
#include "tests/support/program_session.h"

namespace md::drink::test {

using md::test::padded;
using md::test::TempDrives;

// One ingredient line: quantity, measure, ingredient, preparation.
using Line = std::array<std::string_view, 4>;

// A drink record: name, type and lines 1.., then 53 blanks.
inline std::string drink(std::string_view name, std::string_view type = "",
                         const std::vector<Line>& lines = {}) {
    std::string r = padded(name, 35) + padded(type, 10);
    for (std::size_t k = 0; k < 24; ++k) {
        if (k < lines.size()) {
            const Line& l = lines[k];
            r += padded(l[0], 6) + padded(l[1], 7) + padded(l[2], 24) + padded(l[3], 36);
        } else {
            r += std::string(73, ' ');
        }
    }
    return r + std::string(53, ' ');
}

inline std::string entry(std::string_view name, bool live, std::uint32_t position) {
    return md::test::name_entry(name, live, position);
}

using Session = md::test::ProgramSession<Program, &drink::run>;

}  // namespace md::drink::test
