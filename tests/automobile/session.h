// mdauto on the scripted console with its files on drive b, and builders for its records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "automobile/record.h"
#include "automobile/state.h"
#include "automobile/tables.h"
#include "platform/files.h"
#include "tests/support/program_session.h"
#include "tests/support/scripted.h"

namespace md::automobile::test {

using md::test::TempDrives;

inline constexpr int enter = key::enter;
inline constexpr int esc = key::esc;

// A text cut or blank-filled to width.
inline std::string fit(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

inline std::string vehicle(std::string_view number, std::string_view year = "",
                           std::string_view make = "", std::string_view model = "") {
    return fit(number, 2) + fit(year, 4) + fit(make, 15) + fit(model, 15);
}

struct Tx {
    std::int32_t number;
    std::string_view date = "";
    std::string_view type = "";
    std::string_view mileage = "";
    std::string_view quantity = "";
    std::string_view amount = "";
    std::string_view line1 = "";
    std::string_view line2 = "";
};

inline std::string transaction(const Tx& t) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] =
            static_cast<char>(static_cast<std::uint32_t>(t.number) >> (8 * i));
    return s + fit(t.date, 8) + fit(t.type, 1) + fit(t.mileage, 7) + fit(t.quantity, 4) +
           fit(t.amount, 8) + fit(t.line1, 30) + fit(t.line2, 30);
}

inline TransactionRecord transaction_record(const Tx& t) {
    const std::string s = transaction(t);
    TransactionRecord r{};
    std::copy(s.begin(), s.end(), r.begin());
    return r;
}

// The whole program on the scripted console (tests/support/program_session.h).
struct Session : md::test::ProgramSession<Program, automobile::run> {
    // From the main menu: SELECT ACTIVE AUTOMOBILE, SELECT, Enter on the row'th vehicle of
    // the first page, then RETURN to the main menu.
    void select_vehicle(int row = 0) {
        key('s');
        key('s');
        for (int i = 0; i < row; ++i)
            key(key::down);
        key(enter);
        key('r');
    }
};

}  // namespace md::automobile::test
