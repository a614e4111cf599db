// mdmeal on the scripted console with its data files on drive b, and recipe files in their
// exact bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "meal/state.h"
#include "tests/support/program_session.h"

namespace md::meal::test {

using md::test::TempDrives;

using md::test::padded;

// One ingredient line: quantity, measure, prepare, ingredient, preparation.
using Line = std::array<std::string_view, 5>;

// A recipe record: name, class, entree, serves and lines 1.., then 14 zero bytes.
inline std::string recipe(std::string_view name, std::string_view cls = "",
                          std::string_view entree = "", std::string_view serves = "",
                          const std::vector<Line>& lines = {}) {
    std::string r = padded(name, 35) + padded(cls, 10) + padded(entree, 10) + padded(serves, 3);
    for (std::size_t k = 0; k < 24; ++k) {
        if (k < lines.size()) {
            const Line& l = lines[k];
            r += padded(l[0], 6) + padded(l[1], 7) + padded(l[2], 8) + padded(l[3], 15) +
                 padded(l[4], 36);
        } else {
            r += std::string(72, ' ');
        }
    }
    return r + std::string(14, '\0');
}

// A 40-byte index entry: the name, the flag, the position little-endian.
inline std::string entry(std::string_view name, bool live, std::uint32_t position) {
    return md::test::name_entry(name, live, position);
}

using Session = md::test::ProgramSession<Program, &meal::run>;

}  // namespace md::meal::test
