// How mdinv ends when SIGTERM comes in the middle of an update flow: the collected index
// entries are merged first; when that merge fails, the program says so on standard error once
// the terminal is back and ends with its own exit status, not with that of a clean stop.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/exit_actions.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

struct Place : TempRoot {
    Place() : TempRoot("meridale-exit-e2e") { fs::create_directories(drive_b()); }
    fs::path drive_b() const { return root / "drives" / "b"; }
    PtyOptions options() const { return options_for(bin_dir / "mdinv"); }
};

// Adds items 7 and 3 and stays in the update flow, with their entries in the buffer.
void add_two_items(PtyProgram& inv) {
    ASSERT_TRUE(inv.wait_for_text(8, 27, "UPDATE INVENTORY INFORMATION", patience)) << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
    inv.send("u");
    ASSERT_TRUE(inv.wait_for_text(4, 22, " I N F O R M A T I O N   U P D A T E ", patience))
        << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
    inv.send("a");
    for (const char* number : {"7", "3"}) {
        ASSERT_TRUE(inv.wait_for_text(24, 0, "Add new inventory data", patience)) << inv.render();
        ASSERT_TRUE(inv.wait_quiet());
        inv.send(number);
        inv.send("\x1b");
        ASSERT_TRUE(inv.wait_for_text(24, 0, "Press <return>  to add new data", patience))
            << inv.render();
        ASSERT_TRUE(inv.wait_quiet());
        inv.send("a");  // the record is written and the next blank form comes
    }
    ASSERT_TRUE(inv.wait_for_text(24, 0, "Add new inventory data", patience)) << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
}

TEST(ExitEndToEnd, SigtermWhoseMergeFailsEndsWithItsOwnStatusAndOneLine) {
    struct Case {
        const char* name;
        bool index_replaceable;
        int status;
        std::string line;  // on standard error, after the terminal is restored
    };
    const Case cases[] = {
        {"merged", true, 128 + SIGTERM, ""},
        {"merge fails", false, exit_status_unsaved,
         "mdinv: Unable to open inventory file at the end of the update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place place;
        PtyProgram inv(place.options());
        add_two_items(inv);
        // A directory where the temp index must be created: the merge cannot even start.
        if (!c.index_replaceable) fs::create_directory(place.drive_b() / "inv00.tmp");
        inv.kill(SIGTERM);
        const auto status = inv.wait_exit(patience);
        ASSERT_TRUE(status.has_value()) << inv.render();
        EXPECT_EQ(status->code, c.status);
        EXPECT_EQ(inv.restore_problems(), "");
        const std::string& out = inv.output();
        const auto restored = out.rfind("\x1b[?1049l");  // the alternate screen left
        ASSERT_NE(restored, std::string::npos);
        const auto said = out.find("mdinv: ");
        if (c.line.empty()) {
            EXPECT_EQ(said, std::string::npos) << out.substr(restored);
        } else {
            ASSERT_NE(said, std::string::npos);
            EXPECT_GT(said, restored);
            const auto end = out.find('\n', said);
            ASSERT_NE(end, std::string::npos);
            EXPECT_TRUE(out.substr(said, end - said).starts_with(c.line))
                << out.substr(said, end - said);
            EXPECT_EQ(out.find("mdinv: ", end), std::string::npos) << "one line only";
        }
        // The records are in the record file either way; the index has them only when the
        // merge succeeded.
        EXPECT_EQ(slurp(place.drive_b() / "inv00.dat").size(), 600u);
        EXPECT_EQ(slurp(place.drive_b() / "inv00.idx"),
                  c.index_replaceable ? inventory_entry(3, true, 300) + inventory_entry(7, true, 0)
                                      : std::string());
    }
}

// Ctrl-Z, Ctrl-\ and Ctrl-C typed without pause while a program ends, after RETURN TO MAIN
// MENU, from before the screen is given back until the process is gone: the program still
// ends as it should, with status 0 and the terminal as it was, every time.
TEST(ExitEndToEnd, SignalKeysTypedWhileAProgramEndsNeverEndItThemselves) {
    struct Program {
        const char* name;
        int row;
        int column;
        const char* first_entry;
    };
    const Program programs[] = {
        {"mdinv", 8, 27, "UPDATE INVENTORY INFORMATION"},
        {"mdaddr", 8, 24, "UPDATE NAME & ADDRESS INFORMATION"},
        {"mdauto", 8, 27, "SELECT ACTIVE AUTOMOBILE"},
    };
    constexpr std::string_view storm[] = {"\x1a", "\x1c", "\x03"};
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Program& program = programs[static_cast<std::size_t>(attempt) % std::size(programs)];
        SCOPED_TRACE(std::string(program.name) + ", attempt " + std::to_string(attempt));
        Place place;
        PtyProgram p(place.options_for(bin_dir / program.name));
        ASSERT_TRUE(p.wait_for_text(program.row, program.column, program.first_entry, patience))
            << p.render();
        ASSERT_TRUE(p.wait_quiet());
        p.send("r");
        std::optional<ExitStatus> status;
        const auto until = std::chrono::steady_clock::now() + patience;
        for (std::size_t i = 0; !status && std::chrono::steady_clock::now() < until; ++i) {
            try {
                p.send(storm[i % std::size(storm)]);
            } catch (const std::runtime_error&) {
                // The program's side of the terminal is closed: it has ended.
            }
            p.read_now();
            status = p.wait_exit(0ms);
        }
        ASSERT_TRUE(status.has_value()) << p.render();
        EXPECT_EQ(status->signal, 0);
        EXPECT_EQ(status->code, 0);
        EXPECT_EQ(p.restore_problems(), "");
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace md::test
