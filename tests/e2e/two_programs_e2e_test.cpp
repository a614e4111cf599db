// Two programs on one set of files: the second finds them in use, says so and ends without
// touching them; once the first has gone, even by a kill, the files are free again.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

struct Place : TempRoot {
    // An output stream creates a file but not its directory, so drive b has to exist before the
    // test writes the two inventory files into it.
    Place() : TempRoot("meridale-two-e2e") { fs::create_directories(drive('b')); }
    fs::path drive(char letter) const { return root / "drives" / std::string(1, letter); }
    PtyOptions options() const { return options_for(bin_dir / "mdinv"); }
};

void wait_for_menu(PtyProgram& inv) {
    ASSERT_TRUE(inv.wait_for_text(8, 27, "UPDATE INVENTORY INFORMATION", patience)) << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
}

void open_review(PtyProgram& inv) {
    inv.send("v");
    ASSERT_TRUE(inv.wait_for_text(4, 22, " I N F O R M A T I O N   R E V I E W ", patience))
        << inv.render();
    ASSERT_TRUE(inv.wait_quiet());
}

TEST(TwoProgramsEndToEnd, TheSecondFindsTheFilesInUseAndEndsChangingNothing) {
    Place place;
    // Records are 300 bytes long, so the entry for item 12 gives offset 300, the start of the
    // second record. Both strings are kept for the byte comparison further down.
    const std::string records = inventory_record(5, "Lamp") + inventory_record(12, "Desk");
    const std::string index = inventory_entry(5, true, 0) + inventory_entry(12, true, 300);
    std::ofstream(place.drive('b') / "inv00.dat", std::ios::binary) << records;
    std::ofstream(place.drive('b') / "inv00.idx", std::ios::binary) << index;

    PtyProgram first(place.options());
    wait_for_menu(first);
    // The review screen has to be up before the second program starts: that is the sign that the
    // first one has opened the files and holds them.
    open_review(first);
    {
        PtyProgram second(place.options());
        wait_for_menu(second);
        second.send("v");
        ASSERT_TRUE(second.wait_for_text(24, 0, "Files in use by another program: Press <return>",
                                         patience))
            << second.render();
        EXPECT_TRUE(second.cell(24, 0).reverse);
        // RETURN at the message ends the whole program, not just the review, so the exit status
        // can be awaited without another key.
        second.send("\r");
        const auto status = second.wait_exit(patience);
        ASSERT_TRUE(status.has_value()) << second.render();
        EXPECT_EQ(status->code, 0);
        EXPECT_EQ(second.restore_problems(), "");
    }
    // The first program is still running here, so these bytes show the files as they are while it
    // holds them.
    EXPECT_EQ(slurp(place.drive('b') / "inv00.dat"), records);
    EXPECT_EQ(slurp(place.drive('b') / "inv00.idx"), index);

    // A program killed with its files open leaves no lock behind.
    first.kill(SIGKILL);
    // Waiting for the exit makes sure the process is gone, and its locks with it, before the third
    // program tries the same files.
    ASSERT_TRUE(first.wait_exit(patience).has_value());
    PtyProgram third(place.options());
    wait_for_menu(third);
    open_review(third);
    EXPECT_EQ(third.text(24, 0, 22), "Press <return> to view") << third.render();
    // The first r leaves the review screen and the second leaves the program.
    third.send("rr");
    const auto status = third.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << third.render();
    EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace md::test
