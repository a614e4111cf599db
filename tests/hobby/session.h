// mdhobby on the scripted console with its files on drive b and its printer in a file, and
// builders for its records in their exact byte layout.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "hobby/record.h"
#include "hobby/state.h"
#include "hobby/tables.h"
#include "platform/files.h"
#include "tests/support/program_session.h"
#include "tests/support/scripted.h"

namespace md::hobby::test {

using md::test::TempDrives;

inline constexpr int enter = key::enter;
inline constexpr int esc = key::esc;

// A text cut or blank-filled to width.
inline std::string fit(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

struct Hobby {
    std::string_view number;
    std::string_view name = "";
    std::string_view owner = "";
    std::string_view description = "";
    std::string_view start = "      ";  // MMDDYY
    std::string_view value = "";
};

inline std::string hobby(const Hobby& h) {
    return fit(h.number, 2) + fit(h.name, 30) + fit(h.owner, 30) + fit(h.description, 30) +
           fit(h.start, 6) + fit(h.value, 10);
}

struct Entry {
    std::int32_t number;
    std::string_view description = "";
    std::string_view classification = "";
    std::string_view item_date = "";  // MMDDYY
    std::string_view characteristics = "";
    std::string_view location = "";
    std::string_view purchase_date = "";
    std::string_view purchased_from = "";
    std::string_view purchase_cost = "0.00";
    std::string_view valuation_date = "";
    std::string_view valuation_amount = "0.00";
    std::string_view comments = "";
};

inline std::string entry(const Entry& e) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] =
            static_cast<char>(static_cast<std::uint32_t>(e.number) >> (8 * i));
    return s + fit(e.description, 50) + fit(e.classification, 20) + fit(e.item_date, 6) +
           fit(e.characteristics, 30) + fit(e.location, 30) + fit(e.purchase_date, 6) +
           fit(e.purchased_from, 30) + fit(e.purchase_cost, 10) + fit(e.valuation_date, 6) +
           fit(e.valuation_amount, 10) + fit(e.comments, 50) + std::string(48, ' ');
}

// The whole program on the scripted console (tests/support/program_session.h), its printer a file
// of the drive's folder.
struct Session : md::test::ProgramSession<Program, hobby::run> {
    std::filesystem::path printer_file = drives.root() / "printer.txt";

    Session() { ::setenv("MERIDALE_PRINTER", printer_file.c_str(), 1); }
    ~Session() { ::unsetenv("MERIDALE_PRINTER"); }

    std::string printed() const { return TempDrives::read(printer_file); }

    // From the main menu: SELECT ACTIVE HOBBY, SELECT, Enter on the row'th hobby of the first
    // page, then RETURN to the main menu.
    void select_hobby(int row = 0) {
        key('s');
        key('s');
        for (int i = 0; i < row; ++i)
            key(key::down);
        key(enter);
        key('r');
    }
};

}  // namespace md::hobby::test
