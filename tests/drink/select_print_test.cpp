// SELECT MIXED DRINK LIST and PRINT MIXED DRINK LIST: the selections with the drink texts
// and positions, by name, by type (one list) and by ingredients over 24-character fields,
// and the drink list and drink index pages byte for byte, NUL bytes included (as the report
// hands them to the printer, which drops them).
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <string>
#include <vector>

#include "drink/print.h"
#include "platform/files.h"
#include "tests/drink/session.h"
#include "tests/support/paper_sink.h"

namespace md::drink::test {
namespace {

using namespace std::string_literals;

constexpr int enter = key::enter;
constexpr int esc = key::esc;

// The printer writes to a file of the test's drives.
struct PrinterFile {
    std::filesystem::path path;
    // The variable has to be set before the session runs, because the printer's path is taken from
    // it. setenv copies the string.
    explicit PrinterFile(const TempDrives& drives) : path(drives.root() / "printed.txt") {
        ::setenv("MERIDALE_PRINTER", path.c_str(), 1);
    }
    // Unset again, so that a later test does not print into a folder that has been removed.
    ~PrinterFile() { ::unsetenv("MERIDALE_PRINTER"); }
    // The printed lines without their CR LF (the printer has dropped the NUL bytes).
    std::vector<std::string> lines() const {
        const std::string all = TempDrives::read(path);
        std::vector<std::string> out;
        for (std::size_t at = 0; at < all.size();) {
            // Two CR LF pairs in a row give an empty string, so blank lines count towards the page
            // length. Text after the last CR LF is left out.
            const std::size_t end = all.find("\r\n", at);
            if (end == std::string::npos) break;
            out.push_back(all.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }
};

const std::string martini =
    drink("Martini", "Cocktail",
          {{"2", "oz", "Gin", "Stir with ice"}, {"1/2", "oz", "Dry vermouth", "Strain"}});
// The comma belongs to the word in "juice,", and the ingredient test depends on that: a search for
// "juice" must pass over this drink.
const std::string gimlet =
    drink("Gimlet", "Sour", {{"2", "oz", "Gin", ""}, {"3/4", "oz", "Lime juice, fresh", "Shake"}});
const std::string daiquiri =
    drink("Daiquiri", "Sour", {{"2", "oz", "Light rum", ""}, {"1", "oz", "Lime juice", ""}});

// Martini at 0, Gimlet at 1850, Daiquiri at 3700.
void three_drinks(Session& s) {
    s.put("drk00.dat", martini + gimlet + daiquiri);
    // The entries are in name order and the records are not, so a test can tell whether a list
    // follows the index or the record file.
    s.put("drk00.idx",
          entry("Daiquiri", true, 3700) + entry("Gimlet", true, 1850) + entry("Martini", true, 0));
}

TEST(DrinkSelect, ByNameMarksEachDrinkAndPrintsTheListInTheOrderSelected) {
    Session s;
    PrinterFile paper(s.drives);
    three_drinks(s);
    // The calls up to run() only script the session. Each mark remembers a point in the script,
    // and after the run s.at() gives the screen shown there.
    s.key('s');
    const std::size_t menu = s.mark();
    s.key('d');
    s.key(enter);  // SELECT
    const std::size_t page = s.mark();
    s.key(key::down);
    s.key(enter);  // Gimlet
    const std::size_t marked = s.mark();
    s.key(key::up);
    s.key(key::up);
    s.key(enter);  // Daiquiri
    // Back on the first name, to select it a second time. The printed pages below show that the
    // list keeps both selections.
    s.key(key::up);
    s.key(enter);  // Daiquiri again
    s.key(esc);
    s.key(enter);  // RETURN
    s.key('r');
    s.key('p');
    const std::size_t print_bar = s.mark();
    s.key('d');
    s.key('r');
    s.key('r');
    s.run();

    const Screen& m = s.at(menu);
    EXPECT_EQ(m.text(3, 23, 35), "S E L E C T  M I X E D  D R I N K S");
    EXPECT_EQ(m.text(7, 27, 10), "DRINK NAME");
    EXPECT_EQ(m.text(8, 27, 4), "TYPE");
    EXPECT_EQ(m.text(9, 27, 13), "INGREDIENT(S)");
    EXPECT_EQ(m.text(10, 27, 23), "RETURN TO PREVIOUS MENU");

    const Screen& p = s.at(page);
    EXPECT_EQ(p.text(7, 30, 20), "D R I N K    N A M E");
    EXPECT_EQ(p.text(9, 30, 8), "Daiquiri");
    EXPECT_EQ(p.text(10, 30, 6), "Gimlet");
    EXPECT_EQ(p.text(11, 30, 7), "Martini");
    EXPECT_EQ(p.text(24, 0, 35), "Press <return> to select drink name");
    // The cursor waits on the first name of the page.
    EXPECT_EQ(p.row(), 9);
    EXPECT_EQ(p.col(), 30);
    EXPECT_EQ(s.at(marked).text(10, 20, 8), "SELECTED");
    EXPECT_EQ(s.at(marked).at(10, 20).attr, attr_reverse);
    // Daiquiri is selected after this mark, so its row is still blank here.
    EXPECT_EQ(s.at(marked).text(9, 20, 8), "        ");

    const Screen& b = s.at(print_bar);
    EXPECT_EQ(b.text(3, 22, 35), "  I N F O R M A T I O N   P R I N T");
    EXPECT_EQ(b.line(5).substr(30, 20), "IPRINT DPRINT RETURN");
    // Columns 30 to 35 are the six letters of IPRINT, the choice highlighted when the bar appears.
    EXPECT_EQ(md::test::attribute_runs(b, 5), "0-29:7 30-35:112 36-79:7");

    // Gimlet, Daiquiri, Daiquiri: two pages, the second with one block filled to 66 lines.
    const std::vector<std::string> lines = paper.lines();
    // A page is 66 lines. Five heading lines put the first block at index 5; its 29 lines and a
    // repeated column heading put the second at 35. The second page starts at 66, so its block is
    // at 71. Index 100, where another column heading would stand, is blank because no drink
    // follows.
    ASSERT_EQ(lines.size(), 132u);
    EXPECT_EQ(lines[5].substr(0, 20), std::string(14, ' ') + "Gimlet");
    EXPECT_EQ(lines[35].substr(0, 22), std::string(14, ' ') + "Daiquiri");
    EXPECT_EQ(lines[66].substr(lines[66].size() - 10), "Page: 002 ");
    EXPECT_EQ(lines[71].substr(0, 22), std::string(14, ' ') + "Daiquiri");
    EXPECT_EQ(lines[100], "");
}

TEST(DrinkSelect, ByTypeOffersTheDrinksOfTheTypeChosen) {
    Session s;
    PrinterFile paper(s.drives);
    three_drinks(s);
    s.key('s');
    s.key('t');
    s.key(enter);  // SELECT: the type list
    const std::size_t list = s.mark();
    s.key(key::down);
    s.key(enter);  // Sour
    const std::size_t offered = s.mark();
    // Gimlet is offered before Daiquiri: this selection follows the order of the record file, not
    // that of the names.
    s.key('s');  // Gimlet
    const std::size_t second = s.mark();
    s.key('b');  // Daiquiri bypassed; the end of the file: the list again
    const std::size_t again = s.mark();
    s.key(esc);
    s.key(enter);  // RETURN
    s.key('r');
    s.key('p');
    s.key('d');
    s.key('r');
    s.key('r');
    s.run();

    const Screen& l = s.at(list);
    EXPECT_EQ(l.text(7, 35, 7), "T Y P E");
    EXPECT_EQ(l.text(9, 35, 10), "Cocktail  ");
    EXPECT_EQ(l.text(10, 35, 10), "Sour      ");
    // Two drinks are sours, but the type is listed once, so the third row stays empty.
    EXPECT_EQ(l.text(11, 35, 10), std::string(10, ' '));
    EXPECT_EQ(l.text(24, 0, 31), "Press <return> to select a type");

    const Screen& o = s.at(offered);
    EXPECT_EQ(o.text(3, 22, 37), " I N F O R M A T I O N   R E V I E W ");
    EXPECT_EQ(o.text(8, 3, 6), "Gimlet");
    EXPECT_EQ(o.line(5).substr(33, 14), "SELECT  BYPASS");
    EXPECT_EQ(o.text(24, 0, 39), "Press <return> to select this drink    ");
    EXPECT_EQ(s.at(second).text(8, 3, 8), "Daiquiri");
    EXPECT_EQ(s.at(again).text(9, 35, 8), "Cocktail");

    const std::vector<std::string> lines = paper.lines();
    // Daiquiri was bypassed, so a single drink prints, and its page is still filled to 66 lines.
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[5], std::string(14, ' ') + padded("Gimlet", 35) + " " + padded("Sour", 10));
}

TEST(DrinkSelect, IngredientTermsAreWholeWordsOverTwentyFourCharacters) {
    Session s;
    three_drinks(s);
    s.key('s');
    s.key('i');
    s.key(enter);  // ENTER
    const std::size_t prompt = s.mark();
    // Typed in capitals to show that case does not matter, as the drinks hold "Lime".
    s.type("LIME");
    s.key(key::end);  // locate: Daiquiri's "Lime juice"; Gimlet's "Lime juice, fresh" too
    const std::size_t first = s.mark();
    s.key('b');
    const std::size_t second = s.mark();
    // Bypassing the last match ends the search and returns to the menu, where Enter starts a new
    // one.
    s.key('b');
    s.key(enter);  // ENTER again
    s.type("juice");
    s.key(key::end);  // "juice," is not the word juice: Gimlet is not found
    const std::size_t juice = s.mark();
    s.key('b');
    s.key(enter);
    // Enter takes a second term. Martini has "vermouth" and Gimlet has "fresh", so finding nothing
    // shows that one drink must hold both terms.
    s.type("vermouth");
    s.key(enter);
    s.type("fresh");
    s.key(key::end);  // no drink holds both
    const std::size_t none = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.key('r');
    s.run();

    EXPECT_EQ(s.at(prompt).text(24, 0, 40), "Enter ingredients; Press <end> to locate");
    EXPECT_EQ(s.at(prompt).row(), 11);
    EXPECT_EQ(s.at(prompt).col(), 16);
    EXPECT_EQ(s.at(first).text(8, 3, 6), "Gimlet");
    // This prompt says recipe where the selection by type says drink.
    EXPECT_EQ(s.at(first).text(24, 0, 39), "Press <return> to select this recipe   ");
    EXPECT_EQ(s.at(second).text(8, 3, 8), "Daiquiri");
    EXPECT_EQ(s.at(juice).text(8, 3, 8), "Daiquiri");
    EXPECT_EQ(s.at(none).text(24, 0, 39), "Unable to find a drink; Press <return>:");
}

using RecordingSink = md::test::PaperSink;

// Prints as " 7-03-86": the month is filled with a blank and the day with a zero.
constexpr Date run_date{1986, 7, 3};

std::string date_line(std::string_view page) {
    // The s suffix is needed because of the NUL bytes inside: a plain literal turned into a string
    // would end at the first of them.
    return "DATE: \0 7-03-86\0                \0M E R I D A L E              \0       Page: \0"s +
           std::string(page) + " ";
}
const std::string mixed_drink = "                          M I X E D   D R I N K\0\0"s;
const std::string information_print = "                    I N F O R M A T I O N   P R I N T";
const std::string column_heading = "              RECIPE NAME                         TYPE";

// The 29 lines of a drink block.
std::vector<std::string> block(const std::string& record) {
    // The record has the name in bytes 0 to 34, the type in 35 to 44 and then 24 lines of 73
    // bytes, so the second line starts at 118. The block is the name line, a blank, the heading,
    // 24 lines and two blanks, 29 in all.
    std::vector<std::string> out;
    out.push_back(std::string(14, ' ') + "\0"s + record.substr(0, 35) + " \0"s +
                  record.substr(35, 10));
    out.emplace_back();
    out.push_back("QTY     MEASURE  INGREDIENT                          PREPARATION\0"s);
    for (std::size_t k = 0; k < 24; ++k) {
        // Each line splits into quantity 6, measure 7, ingredient 24 and preparation 36. With the
        // blanks and NULs between them a printed line has 81 bytes, the size checked in the page
        // test.
        const std::string l = record.substr(45 + 73 * k, 73);
        out.push_back(l.substr(0, 6) + "  \0"s + l.substr(6, 7) + "  \0"s + l.substr(13, 24) +
                      " \0"s + l.substr(37, 36));
    }
    out.emplace_back();
    out.emplace_back();
    return out;
}

// The record file on drive b, open as the shell leaves it.
struct DrinkFiles {
    TempDrives drives;
    StateRecord state;
    md::test::ScriptedConsole sc;
    // The files are written before they are opened, so the handles see the test's records.
    DrinkFiles(const std::string& records, const std::string& index) {
        TempDrives::write(drives.drive('b') / "drk00.dat", records);
        TempDrives::write(drives.drive('b') / "drk00.idx", index);
        state.record_handle = file_open("b:drk00.dat", "a");
        state.index_handle = file_open("b:drk00.idx", "a");
    }
    // The handles are closed here, before the drives are destroyed with the other members.
    ~DrinkFiles() {
        file_close(state.record_handle);
        file_close(state.index_handle);
    }
};

TEST(DrinkListPrint, ThreeDrinksMakeTwoPagesByteForByte) {
    DrinkFiles f(martini + gimlet, "");
    DrinkList drinks;
    // Three selections over two records: position 0 is there twice, so Martini prints on both
    // pages.
    for (std::int32_t at : {0, 1850, 0})
        drinks.add(at);
    RecordingSink sink;
    Record record{};
    ASSERT_TRUE(print_drink_list(f.sc.console, f.state, sink, drinks, record).succeeded());

    std::vector<std::string> expected = {date_line("001"), mixed_drink, information_print, "",
                                         column_heading};
    for (const auto& l : block(martini))
        expected.push_back(l);
    expected.push_back(column_heading);
    for (const auto& l : block(gimlet))
        expected.push_back(l);
    // The first page has 5 heading lines, 29 for Martini, a column heading and 29 for Gimlet, 64
    // in all, so two blank lines complete it. A third block would not fit.
    expected.resize(66);
    for (const auto& l : {date_line("002"), mixed_drink, information_print, ""s, column_heading})
        expected.push_back(l);
    for (const auto& l : block(martini))
        expected.push_back(l);
    // The second page has 5 + 29 = 34 lines, and 32 blank ones follow.
    expected.resize(132);
    // Stops the test on a wrong count, since the loop would otherwise read past the end of the
    // shorter list.
    ASSERT_EQ(sink.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sink.lines[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(sink.lines[0].size(), 81u);
    // 14 blanks, a NUL, the 35-character name, a blank and a NUL, and the 10-character type.
    EXPECT_EQ(sink.lines[5].size(), 62u);
    EXPECT_EQ(sink.lines[8].size(), 81u);
    // Each drink's name is shown on its row while it prints.
    EXPECT_EQ(f.sc.screen().text(9, 10, 7), "Martini");
    EXPECT_EQ(f.sc.screen().text(10, 10, 6), "Gimlet");
}

TEST(DrinkListPrint, ADrinkThatCannotBeReadStopsTheListWithItsPageCompleted) {
    DrinkFiles f(martini, "");
    DrinkList drinks;
    drinks.add(0);
    // Position 7400 lies beyond the single 1850-byte record, so the read of the second drink fails
    // after the first has printed.
    drinks.add(1850 * 4);
    RecordingSink sink;
    Record record{};
    const Result r = print_drink_list(f.sc.console, f.state, sink, drinks, record);
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(r.message(), msg_access);
    // The page already begun is filled to its full length even though the list fails.
    EXPECT_EQ(sink.lines.size(), 66u);
}

TEST(DrinkIndexPrint, TwoNamesALineUnderTheDrinkIndexTitle) {
    // The record file is empty, so the names must come from the index alone. The entry for Gimlet
    // marked false must not print; otherwise the name would appear twice.
    DrinkFiles f("", entry("Daiquiri", true, 3700) + entry("Gimlet", false, 1850) +
                         entry("Gimlet", true, 5550) + entry("Martini", true, 0));
    RecordingSink sink;
    ASSERT_TRUE(print_drink_index(f.state, sink, run_date).succeeded());
    std::vector<std::string> expected = {
        date_line("001"),
        mixed_drink,
        information_print,
        "",
        "                          D R I N K   I N D E X\0"s,
        "",
        "   " + padded("Daiquiri", 35) + "   " + padded("Gimlet", 35) + "  ",
        "",
        "   " + padded("Martini", 35) + "   " + std::string(35, ' ') + "  ",
        "",
    };
    // Three names take two lines, with blanks in place of a fourth name, and the rest of the page
    // is empty lines.
    expected.resize(66);
    EXPECT_EQ(sink.lines, expected);
}

TEST(DrinkPrintMenu, IndexInProgressAndAnEmptyListGoesBackToTheMainMenu) {
    Session s;
    PrinterFile paper(s.drives);
    three_drinks(s);
    s.key('p');
    s.key('i');
    const std::size_t after_index = s.mark();
    s.key('d');  // nothing selected: RETURN highlighted, a key, the main menu
    const std::size_t empty = s.mark();
    // The key that the empty list waits for; it need not be a choice on the bar.
    s.key('x');
    const std::size_t menu = s.mark();
    s.key('r');
    s.run();

    // Once the index is printed the print bar is back, IPRINT highlighted.
    EXPECT_EQ(s.at(after_index).text(24, 0, 35), "Press <return> to print drink index");
    EXPECT_EQ(md::test::attribute_runs(s.at(after_index), 5), "0-29:7 30-35:112 36-79:7");
    // Columns 44 to 49 are RETURN, highlighted because there is nothing to print.
    EXPECT_EQ(md::test::attribute_runs(s.at(empty), 5), "0-43:7 44-49:112 50-79:7");
    EXPECT_EQ(s.at(menu).text(7, 27, 20), "UPDATE DRINK RECIPES");
    const std::vector<std::string> lines = paper.lines();
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[4], "                          D R I N K   I N D E X");
    EXPECT_EQ(lines[6], "   " + padded("Daiquiri", 35) + "   " + padded("Gimlet", 35) + "  ");
    // The notice was shown while the index was printed.
    const auto& presents = s.sc.device.presents();
    // The notice has been replaced by the time of the after_index mark, so every screen presented
    // is searched for it.
    EXPECT_TRUE(std::any_of(presents.begin(), presents.end(), [](const md::Screen& shown) {
        return shown.text(24, 0, 28) == "Drink Index List in progress";
    }));
}

}  // namespace
}  // namespace md::drink::test

namespace md::drink::test {
namespace {

TEST(DrinkPrintMenu, APrinterThatCannotBeOpenedShowsTheOpenMessageAndPrintsNothing) {
    Session s;
    three_drinks(s);
    // The folder does not exist, so the file cannot be created there. PrinterFile always names a
    // file that can be opened, which is why the variable is set and unset by hand here.
    const auto nowhere = s.drives.root() / "no-such-folder" / "paper.txt";
    ::setenv("MERIDALE_PRINTER", nowhere.c_str(), 1);
    s.key('p');
    s.key('i');
    const std::size_t failed = s.mark();
    // Answers the message, which waits for Return.
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();
    ::unsetenv("MERIDALE_PRINTER");

    // A printer that cannot be opened is reported with the same open message that names the drink
    // file.
    EXPECT_EQ(s.at(failed).text(24, 0, 43), "Unable to open drink file: Press <return>  ");
    // RETURN is highlighted after the failure, not IPRINT as after an index that printed.
    EXPECT_EQ(md::test::attribute_runs(s.at(failed), 5), "0-43:7 44-49:112 50-79:7");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
}  // namespace md::drink::test
