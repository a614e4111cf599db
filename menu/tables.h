// The menu program's screens as data: attributes, the two windows, the entry table, the
// logo, and the texts of the defaults and notice screens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "menu/window.h"
#include "storage/message.h"
#include "ui/tables.h"

namespace md::menu {

// The three attributes of the menu program, chosen once at start from the terminal.
struct Attributes {
    std::uint8_t normal;     // border, logo, titles, entries
    std::uint8_t highlight;  // the highlighted entry, "Version 3.2", the notice title
    std::uint8_t message;    // messages and prompts on row 24
};
// 112 is 7 * 16 + 0, the normal 7 with foreground and background exchanged. Messages look like
// normal text here.
inline constexpr Attributes monochrome_attributes{7, 112, 7};
// Bright white on blue, red on light grey, light cyan on black.
inline constexpr Attributes colour_attributes{31, 116, 11};
// An attribute byte is background * 16 + foreground: 1 * 16 + 15 = 31, 7 * 16 + 4 = 116 and 0 * 16
// + 11 = 11.
static_assert(colour_attributes.normal == (1 << 4 | 15));
static_assert(colour_attributes.highlight == (7 << 4 | 4));
static_assert(colour_attributes.message == (0 << 4 | 11));

constexpr Attributes attributes_for(bool colours) {
    return colours ? colour_attributes : monochrome_attributes;
}

// The frame round the whole menu screen (row 24 is outside it) and the menu title box.
inline constexpr Window screen_window_layout{
    .left = 0, .top = 0, .right = 79, .bottom = 23, .border = 1};
// The border leaves one inner row, 9, and inner columns 15 to 66. The menu title is written there
// through the screen window; this window only supplies the box.
inline constexpr Window title_window_layout{
    .left = 14, .top = 8, .right = 67, .bottom = 10, .border = 1};

// run_main_menu switches on these without a default case, so a new action without its own case
// would merely show the menu again.
enum class Action { start_program, set_defaults, exit };

// Rows and columns count from 0 at the top left of the screen. Entries with another action than
// start_program leave program and failure empty, since the menu loop does not pass them to
// start_program.
struct Entry {
    std::string_view text;
    int row;
    int column;
    char key;
    Action action;
    std::string_view program;  // the program file beside mdmenu, for start_program
    std::string_view failure;  // shown when the program cannot be started
};

// The position in this array is the index that MenuState::highlighted, entry_places and entry_keys
// share. Keep the size equal to the number of rows: a missing row would become a zero-filled
// entry, whose action is start_program with an empty program name.
inline constexpr std::array<Entry, 8> entries{{
    {"1 - HOUSEHOLD INVENTORY", 13, 30, '1', Action::start_program, "mdinv",
     "Inventory program not available"},
    {"2 - AUTOMOBILE MAINTENANCE", 14, 30, '2', Action::start_program, "mdauto",
     "Automobile maintenance program not available"},
    {"3 - MEAL SCHEDULE/SHOPPING LIST", 15, 30, '3', Action::start_program, "mdmeal",
     "Meal schedule/shopping list program not available"},
    {"4 - MIXED DRINKS", 16, 30, '4', Action::start_program, "mddrink",
     "Mixed drink program not available"},
    {"5 - NAME & ADDRESS", 17, 30, '5', Action::start_program, "mdaddr",
     "Name & Address program not available"},
    {"6 - HOBBIES RECORD KEEPING", 18, 30, '6', Action::start_program, "mdhobby",
     "Hobbies record keeping program not available"},
    {"7 - SET SYSTEM DEFAULTS", 19, 30, '7', Action::set_defaults, {}, {}},
    {"8 - EXIT MERIDALE", 20, 30, '8', Action::exit, {}, {}},
}};

// The entries' places and selection keys, for the menu loop.
inline constexpr auto entry_places = [] {
    // Derived from entries at compile time, so that a moved or reworded entry needs changing in
    // one place only.
    std::array<md::MenuEntry, entries.size()> out{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        out[i] = {entries[i].text, entries[i].row, entries[i].column};
    return out;
}();
inline constexpr auto entry_keys = [] {
    // Pairs each key with its entry's index, not its number on the screen: '3' gives index 2.
    std::array<md::HotLetter, entries.size()> out{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        out[i] = {entries[i].key, static_cast<int>(i)};
    return out;
}();

inline constexpr std::string_view trademark = "TM";
// Row 5 is also the logo's bottom row; column 70 is to the right of the logo, which ends at column
// 66.
inline constexpr int trademark_row = 5, trademark_col = 70;
inline constexpr std::string_view version = "Version 3.2";
// Row 22 is the last row inside the frame; the 11 characters take columns 65 to 75, short of the
// border at 79.
inline constexpr int version_row = 22, version_col = 65;
inline constexpr std::string_view menu_title = "M A I N    S E L E C T I O N    M E N U";
// The 39 characters take columns 22 to 60 of the title box's single inner row.
inline constexpr int menu_title_row = 9, menu_title_col = 22;

// The logo: MERIDALE in block letters of character 176, drawn where the picture has '#'.
inline constexpr std::uint8_t logo_char = 176;
inline constexpr int logo_top = 1, logo_left = 15;
// Each line is 52 characters, so from logo_left the picture spans columns 15 to 66. A line's index
// plus logo_top is its screen row.
inline constexpr std::array<std::string_view, 5> logo_picture{
    "#   #  #####  ####   ###  ####    ###   #      #####",
    "## ##  #      #   #   #   #   #  #   #  #      #    ",
    "# # #  ####   ####    #   #   #  #####  #      #### ",
    "#   #  #      #  #    #   #   #  #   #  #      #    ",
    "#   #  #####  #   #  ###  ####   #   #  #####  #####",
};

struct LogoCell {
    int row;
    int col;
};

// Counted separately because the size of the cell array has to be a constant before the array can
// be filled.
constexpr std::size_t logo_cell_count() {
    std::size_t n = 0;
    for (auto line : logo_picture)
        for (char c : line)
            n += c == '#';
    return n;
}

// The (row, column) cells of the logo, in reading order.
inline constexpr auto logo_cells = [] {
    // The test for '#' must stay the same as in logo_cell_count, so that n ends exactly at the
    // array's size. For example, the second '#' of the top line, at index 4, becomes row 1, column
    // 19.
    std::array<LogoCell, logo_cell_count()> cells{};
    std::size_t n = 0;
    for (std::size_t r = 0; r < logo_picture.size(); ++r)
        for (std::size_t c = 0; c < logo_picture[r].size(); ++c)
            if (logo_picture[r][c] == '#')
                cells[n++] = {logo_top + static_cast<int>(r), logo_left + static_cast<int>(c)};
    return cells;
}();
// Holds the logo to rows 1 to 5 and columns 15 to 66, the same columns as the inside of the title
// box. A cell left unfilled would be (0, 0) and fail here too.
static_assert([] {
    for (auto cell : logo_cells)
        if (cell.row < 1 || cell.row > 5 || cell.col <= 14 || cell.col >= 67) return false;
    return true;
}());

// Set system defaults.
inline constexpr std::array<std::string_view, 3> defaults_title{
    "           M E R I D A L E           ",
    "             S Y S T E M             ",
    "       S E T   D E F A U L T S       ",
};
// Equal lengths keep the three lines one even block, columns 22 to 58 from defaults_title_col; the
// padding blanks are part of the text.
static_assert(defaults_title[0].size() == 37 && defaults_title[1].size() == 37 &&
              defaults_title[2].size() == 37);
inline constexpr int defaults_title_row = 2, defaults_title_col = 22;
inline constexpr std::string_view drive_prompt = "Enter drive designation for data files: ";
inline constexpr int drive_prompt_row = 8, drive_prompt_col = 5;
// The column straight after the prompt and its trailing blank: 5 + 40 = 45.
inline constexpr int drive_col = drive_prompt_col + static_cast<int>(drive_prompt.size());
static_assert(drive_col == 45);
inline constexpr std::string_view confirm_prompt =
    "Drive designation for data files is ' ' (Y or N)? ";
inline constexpr int confirm_row = 9, confirm_col = 5;
// The blank between the quotes is at index 37 of the prompt, so the drive letter's column is 5 +
// 37 = 42.
inline constexpr int confirm_drive_col = confirm_col + 37;
inline constexpr int confirm_answer_col = confirm_col + static_cast<int>(confirm_prompt.size());
// Ties the literal 37 to the wording: index 37 must be the blank and index 36 the opening quote,
// so a reworded prompt stops the build instead of misplacing the letter.
static_assert(confirm_prompt[confirm_drive_col - confirm_col] == ' ' &&
              confirm_prompt[confirm_drive_col - confirm_col - 1] == '\'');
static_assert(confirm_answer_col == 55);
// Counted from confirm_col, 54 columns reach column 58: the prompt's 50 and four more, with the
// answer's column 55 among them.
inline constexpr int confirm_blank_width = 54;

inline constexpr std::string_view msg_open_settings =
    "Unable to open system file; Press <return>: ";
inline constexpr std::string_view msg_write_settings =
    "Unable to write system file; Press <return>: ";
inline constexpr std::string_view msg_close_settings =
    "Unable to close system file; Press <return>: ";
// The new settings are written here first and renamed over the settings file.
inline constexpr std::string_view settings_temp_name = "sys00.new";

// The notice screen.
struct NoticeLine {
    std::string_view text;
    int row;
    int column;
    enum Look { normal, highlight, plain } look;
};
inline constexpr std::string_view notice_request =
    "note with your ideas, praise or bug report is welcome at";
inline constexpr std::array<std::string_view, 3> notice_address{
    "MERIDALE Makers",
    "see the README file",
    "in the source folder",
};
// From column 10 the 56 characters end at column 65. A changed text needs its number changed here
// as well.
static_assert(notice_request.size() == 56);
static_assert(notice_address[0].size() == 15 && notice_address[1].size() == 19 &&
              notice_address[2].size() == 20);
inline constexpr std::string_view notice_maker =
    "MERIDALE household records - free to copy and share";

// One sentence runs over rows 10 to 12: the row before notice_request ends in "a" and the row
// after it begins with "the following address:", so a new request text has to fit between them.
inline constexpr std::array<NoticeLine, 15> notice_lines{{
    {"M E R I D A L E", 2, 30, NoticeLine::highlight},
    {"I hope you find these programs of value to your home.", 4, 10, NoticeLine::normal},
    {"If you have any suggestions for enhancements or any ", 5, 10, NoticeLine::normal},
    {"comments or problems, please send them to the author", 6, 10, NoticeLine::normal},
    {"at the address given below.", 7, 10, NoticeLine::normal},
    {"You are encouraged to copy these programs for other ", 9, 10, NoticeLine::normal},
    {"microcomputer users.  If you find these programs useful, a", 10, 10, NoticeLine::normal},
    {notice_request, 11, 10, NoticeLine::plain},
    {"the following address:", 12, 10, NoticeLine::normal},
    {notice_address[0], 14, 30, NoticeLine::plain},
    {notice_address[1], 15, 30, NoticeLine::plain},
    {notice_address[2], 16, 30, NoticeLine::plain},
    {"These programs are sold AS IS with no express or implied ", 18, 10, NoticeLine::normal},
    {"warranties.", 19, 10, NoticeLine::normal},
    {notice_maker, 22, 20, NoticeLine::normal},
}};
inline constexpr std::string_view notice_continue = "Press any key to continue";
// Row 24 is outside the menu frame, so drawing the menu would not cover this prompt.
inline constexpr int notice_continue_row = 24, notice_continue_col = 25;

}  // namespace md::menu
