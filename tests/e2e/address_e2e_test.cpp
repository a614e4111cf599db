// mdaddr on a real pseudo-terminal: its main menu as drawn, an ADD and a partial-name
// CHANGE typed as real keys with the files checked byte for byte, the address list printed
// to a printer file, and the compress in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/pty.h"

namespace md::test {
namespace {

const fs::path mdaddr = bin_dir / "mdaddr";

struct Place : TempRoot {
    Place() : TempRoot("meridale-adr-e2e") {}
    PtyOptions options() const { return options_for(mdaddr); }
    fs::path data(const char* name) const { return root / "drives" / "b" / name; }
    void write(const char* name, const std::string& bytes) const {
        // The directory is made here because the program has not run yet when a test puts its
        // files in place.
        fs::create_directories(root / "drives" / "b");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the program can open the file.
        std::ofstream(data(name), std::ios::binary) << bytes;
    }
};

// Builds a 200-byte record: name at 0, address at 30 left blank, city at 60, then 120 blanks. The
// texts must fit their fields, or everything behind them would shift.
std::string person(std::string_view name, std::string_view city = "") {
    std::string r = padded(name, 30) + padded("", 30) + padded(city, 20);
    return r + std::string(200 - r.size(), ' ');
}

// Waiting for quiet after the text lets the rest of the screen arrive, so the checks that follow
// do not read a half-drawn one. A failed ASSERT leaves only this helper, and the calling test goes
// on.
void wait_screen(PtyProgram& p, int row, int col, std::string_view text) {
    ASSERT_TRUE(p.wait_for_text(row, col, text, patience)) << p.render();
    ASSERT_TRUE(p.wait_quiet());
}

TEST(AddressEndToEnd, MainMenuAddAndChangeByPartialName) {
    Place place;
    PtyProgram p(place.options());
    wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
    EXPECT_EQ(p.text(0, 65, 11), "Version 2.0");
    EXPECT_EQ(p.text(3, 23, 37), "           M E R I D A L E           ");
    EXPECT_EQ(p.text(4, 26, 31), "N A M E   A N D   A D D R E S S");
    EXPECT_EQ(p.text(2, 14, 1), "╔");
    EXPECT_EQ(p.text(8, 24, 33), "UPDATE NAME & ADDRESS INFORMATION");
    EXPECT_TRUE(p.cell(8, 24).reverse);
    // Showing the main menu alone does not create the data file.
    EXPECT_FALSE(fs::exists(place.data("adr00.dat")));

    p.send("u");
    wait_screen(p, 4, 22, " I N F O R M A T I O N   U P D A T E ");
    EXPECT_EQ(p.text(15, 32, 21), "BIRTH DATE [MM/DD/YY]");
    p.send("a");
    wait_screen(p, 24, 0, "Add new name and address data");
    p.send("JOHN SMITH\r12 ELM ST\r");
    p.send("\x1b");
    wait_screen(p, 24, 0, "Press <return>  to add new data");
    p.send("a");
    wait_screen(p, 24, 0, "Add new name and address data");
    p.send("ADAMS, SMITH\x1b");
    wait_screen(p, 24, 0, "Press <return>  to add new data");
    p.send("a");
    wait_screen(p, 24, 0, "Add new name and address data");
    // The third form is left empty, and RETURN on the bar then drops it: the file at the end holds
    // just two records.
    p.send("\x1b");
    wait_screen(p, 24, 0, "Press <return>  to add new data");
    p.send("r");
    wait_screen(p, 24, 0, "Press <return> and enter new data");

    p.send("c");
    wait_screen(p, 24, 0, "Enter full or partial name to change");
    // SMITH matches anywhere in the name, not just at its start. The matches come in index order,
    // so ADAMS, SMITH is offered before JOHN SMITH although it was added later.
    p.send("SMITH\r");
    wait_screen(p, 9, 12, "ADAMS, SMITH");
    // The text lands in the address field, as the check of the file shows: a change starts behind
    // the name.
    p.send("9 OAK RD\x1b");
    wait_screen(p, 24, 0, "Press <return> to change data");
    p.send("c");
    wait_screen(p, 9, 12, "JOHN SMITH");
    EXPECT_EQ(p.text(11, 12, 9), "12 ELM ST");
    p.send("\x1b");
    wait_screen(p, 24, 0, "Press <return> to change data");
    p.send("b");  // BYPASS: the update bar with CHANGE
    wait_screen(p, 24, 0, "Press <return> and enter NAME");
    EXPECT_TRUE(p.cell(6, 33).reverse);
    p.send("r");
    wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
    p.send("r");
    auto status = p.wait_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);

    std::string john = person("JOHN SMITH");
    john.replace(30, 9, "12 ELM ST");
    std::string adams = person("ADAMS, SMITH");
    adams.replace(30, 8, "9 OAK RD");
    // The records stay in the order they were added; only the index is sorted by name.
    EXPECT_EQ(slurp(place.data("adr00.dat")), john + adams);
    // The index: a header, then the root leaf with ADAMS, SMITH (record 2) before JOHN SMITH.
    const std::string idx = slurp(place.data("adr00.idx"));
    ASSERT_EQ(idx.size(), 1024u);
    // The length 6 is given because the text contains NUL bytes, at which a plain literal would
    // end.
    EXPECT_EQ(idx.substr(0, 6), std::string("\x01\x00\x1e\x00\x01\x00", 6));
    // Two 16-bit words, low byte first: record numbers 2 and 1, in the order of the names. The
    // names begin 30 bytes into the page and lie 31 bytes apart.
    EXPECT_EQ(idx.substr(512, 4), std::string("\x02\x00\x01\x00", 4));
    EXPECT_EQ(idx.substr(512 + 30, 30), padded("ADAMS, SMITH", 30));
    EXPECT_EQ(idx.substr(512 + 30 + 31, 30), padded("JOHN SMITH", 30));
    EXPECT_EQ(idx[1023], 'Y');
}

TEST(AddressEndToEnd, PrintAllAndCompressInPlace) {
    Place place;
    std::string gone = person("GONE");
    // The first byte \x01 marks the record as deleted, so GONE must be missing from both the
    // printed list and the compressed file.
    gone[0] = '\x01';
    place.write("adr00.dat", person("ZED", "RENO") + gone + person("AMY", "ROME"));
    PtyProgram p(place.options());
    wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
    p.send("p");
    wait_screen(p, 4, 22, "  I N F O R M A T I O N   P R I N T   ");
    p.send("p");
    wait_screen(p, 24, 0, "Enter partial or full name to print or ALL");
    p.send("ALL\r");
    wait_screen(p, 24, 0, "Press <return> to print");
    p.send("r");
    wait_screen(p, 12, 24, "RETURN TO MAIN MENU");

    const std::string paper = slurp(place.root / "printer.txt");
    std::vector<std::string> lines;
    // Cuts the printout at each CR LF and steps over the pair; text after the last pair is not
    // counted as a line.
    for (std::size_t start = 0, end; (end = paper.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(paper.substr(start, end - start));
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[6], "     NAME " + padded("AMY", 30));
    EXPECT_EQ(lines[8].substr(0, 14), "     CITY ROME");
    EXPECT_EQ(lines[12], "     NAME " + padded("ZED", 30));

    p.send("c");
    wait_screen(p, 4, 22, "      F I L E   C O M P R E S S      ");
    p.send("c");
    wait_screen(p, 10, 10, "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y");
    p.send("\r");
    wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
    p.send("r");
    ASSERT_TRUE(p.wait_exit(patience).has_value());
    // Compressing keeps the order of the records in the file, ZED before AMY, and closes the gap
    // left by GONE.
    EXPECT_EQ(slurp(place.data("adr00.dat")), person("ZED", "RENO") + person("AMY", "ROME"));
    EXPECT_FALSE(fs::exists(place.data("temp.dat")));
}

// A hang-up after an ADD that split the full root leaf: the index is closed on the way
// out, so its header names the new root and every entry is found at the next start.
TEST(AddressEndToEnd, HangUpAfterARootSplitKeepsTheIndexWhole) {
    Place place;
    std::string records;
    // The names N10 to N23 all have two digits, so their text order is also their number order.
    for (int i = 0; i < 14; ++i)
        records += person("N" + std::to_string(10 + i));
    place.write("adr00.dat", records);
    {
        PtyProgram p(place.options());  // the first choice builds the index: one full leaf
        wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
        p.send("u");
        wait_screen(p, 4, 22, " I N F O R M A T I O N   U P D A T E ");
        p.send("r");
        wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
        p.send("r");
        ASSERT_TRUE(p.wait_exit(patience).has_value());
    }
    // A header and one leaf of 512 bytes each: the split has not happened yet, so it must come
    // from the ADD below.
    ASSERT_EQ(slurp(place.data("adr00.idx")).size(), 1024u);

    PtyProgram p(place.options());
    wait_screen(p, 12, 24, "RETURN TO MAIN MENU");
    p.send("u");
    wait_screen(p, 4, 22, " I N F O R M A T I O N   U P D A T E ");
    p.send("a");
    wait_screen(p, 24, 0, "Add new name and address data");
    p.send("N99\x1b");
    wait_screen(p, 24, 0, "Press <return>  to add new data");
    // The next blank form appears only when N99 has been stored, so waiting for it makes sure that
    // the split is done before the hang-up.
    p.send("a");
    wait_screen(p, 24, 0, "Add new name and address data");
    p.hang_up();
    ASSERT_TRUE(p.wait_exit(patience).has_value());

    const std::string idx = slurp(place.data("adr00.idx"));
    ASSERT_EQ(idx.size(), 4u * 512);  // the old leaf, its right half and a new root
    // The first and third words are 3, where an index with a single leaf has 1 in both. A header
    // left from before the split would still show the old values.
    EXPECT_EQ(idx.substr(0, 6), std::string("\x03\x00\x1e\x00\x03\x00", 6));
    // The last byte of a page tells its kind: 'N' for the new root here, 'Y' for the leaf in the
    // first test.
    EXPECT_EQ(idx[3 * 512 + 511], 'N');
}

}  // namespace
}  // namespace md::test
