// Pasting on a real terminal: mdaddr turns bracketed paste on, a long paste into COMMENTS
// fills that field and nothing more (its letters never reach the bar as commands), and the
// mode is off again when the program ends.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

struct Place : TempRoot {
    Place() : TempRoot("meridale-paste-e2e") {}
    PtyOptions options() const { return options_for(bin_dir / "mdaddr"); }
    fs::path data(const char* name) const { return root / "drives" / "b" / name; }
};

void wait_screen(PtyProgram& p, int row, int col, std::string_view text) {
    ASSERT_TRUE(p.wait_for_text(row, col, text, patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
}

TEST(PasteEndToEnd, ALongPasteFillsItsFieldAndRunsNoCommand) {
    Place place;
    PtyProgram p(place.options());
    wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
    EXPECT_NE(p.output().find("\x1b[?2004h"), std::string::npos) << "bracketed paste is on";

    p.send("u");
    wait_screen(p, 4, 22, " I N F O R M A T I O N   U P D A T E ");
    p.send("a");
    wait_screen(p, 24, 0, "Add new name and address data");
    p.send("JOHN SMITH\r");
    p.send(keys::pgdn);  // to COMMENTS, the last field
    wait_screen(p, 24, 0, "Add new name and address data");
    // Sixty characters fit; the rest holds an Enter and letters that are commands on the
    // ADD bar (E: EDIT, A: ADD, R: RETURN) and must be dropped.
    const std::string comment = "Met at the lake in June; likes sailing, chess and long walks.";
    ASSERT_EQ(comment.size(), 61u);
    p.send("\x1b[200~" + comment + "\r\nEAR ERA\x1b[201~");
    wait_screen(p, 24, 0, "Press <return>  to add new data");
    EXPECT_EQ(p.text(17, 12, 60), comment.substr(0, 60));
    EXPECT_EQ(p.text(9, 12, 10), "JOHN SMITH");
    EXPECT_TRUE(p.cell(6, 30).reverse) << "ADD is still the selection\n" << p.render();

    p.send("a");
    wait_screen(p, 24, 0, "Add new name and address data");
    p.send("\x1b");
    wait_screen(p, 24, 0, "Press <return>  to add new data");
    p.send("r");
    wait_screen(p, 24, 0, "Press <return> and enter new data");
    p.send("r");
    wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
    p.send("r");
    const auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value()) << p.render();
    EXPECT_EQ(status->code, 0);
    EXPECT_GT(p.output().rfind("\x1b[?2004l"), p.output().rfind("\x1b[?2004h"))
        << "bracketed paste is off at the end";

    const std::string records = slurp(place.data("adr00.dat"));
    ASSERT_EQ(records.size(), 200u) << "one record, added once";
    EXPECT_EQ(records.substr(0, 10), "JOHN SMITH");
    EXPECT_NE(records.find(comment.substr(0, 60)), std::string::npos);
}

}  // namespace
}  // namespace md::test
