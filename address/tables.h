// The name and address program's tables: main menu, messages, file names, bars, texts and
// title screens of every screen. The form and the record are in record.h.
#pragma once

#include <array>
#include <string_view>

#include "flows/print_screen.h"
#include "flows/report.h"
#include "flows/review_screen.h"
#include "flows/shell.h"
#include "flows/update_flow.h"
#include "storage/message.h"
#include "ui/bar.h"
#include "ui/tables.h"
#include "ui/title_box.h"

namespace md::address {

inline constexpr std::string_view version = "Version 2.0";
// Also printed in the address list heading, so a new length shifts the paper line as well as the
// title boxes.
inline constexpr std::string_view program_title = "N A M E   A N D   A D D R E S S";
static_assert(program_title.size() == 31);

// The main menu's box is the common one with its two title lines placed for this title.
inline constexpr TitleScreen main_title = {
    2, 5, 14, 67, {{{suite_title, 3, 23}, {program_title, 4, 26}, {}}}, {version, 0, 65}};

// The position in this array is the entry number that run_entry switches on, so the order must
// match MenuChoice. RETURN has no case there and falls to the default, which does nothing.
inline constexpr MenuEntry main_menu[] = {
    {"UPDATE NAME & ADDRESS INFORMATION", 8, 24},
    {"VIEW NAME & ADDRESS INFORMATION", 9, 24},
    {"PRINT NAME & ADDRESS LIST", 10, 24},
    {"COMPRESS NAME & ADDRESS FILE", 11, 24},
    {"RETURN TO MAIN MENU", 12, 24},
};
enum MenuChoice { menu_update = 0, menu_view, menu_print, menu_compress, menu_return };
// One upper and lower case pair per entry, in menu order: the third pair, "Pp", belongs to entry
// 2, PRINT.
inline constexpr auto main_hot_letters = hot_letter_pairs("UuVvPpCcRr");

inline constexpr ShellTables shell_tables{version, program_title, main_menu, main_hot_letters,
                                          &main_title};

// Indexed by message number, such as msg_open or the failure number a compress returns, so a text
// may be reworded but not moved.
inline constexpr std::string_view message_texts[] = {
    "Unable to open name & addr  file: Press <return> ",
    "Unable to close name & addr file: Press <return> ",
    "Unable to write name & addr file: Press <return> ",
    "Unable to access name & addr file: Press <return>",
    "Unable to allocate memory: Press <return>        ",
    "Unable to deallocate memory: Press <return>      ",
    "Dynamic memory full: Press <return>              ",
};
// Trailing blanks count towards the 49, so a reworded message must be padded again or the build
// stops.
static_assert(all_of_length(message_texts, 49));
inline constexpr MessageTable messages{message_texts};

// Record file, index file and the scratch file of compress, on drive b until the settings say
// otherwise; the last is where compress and the index rebuild write the new index.
inline constexpr std::array<std::string_view, 4> default_file_names = {"b:adr00.dat", "b:adr00.idx",
                                                                       "b:temp.dat", "b:temp.idx"};
// Positions in the program's list of names. store_files picks the record, index, scratch and
// temporary index names by these numbers, so they must follow the order of default_file_names.
enum FileName { record_file = 0, index_file = 1, scratch_file = 2, temp_index = 3 };

inline constexpr int bar_row = 6;

// ---- update screen ----

inline constexpr std::string_view update_title = " I N F O R M A T I O N   U P D A T E ";
static_assert(update_title.size() == 37);
// The update screen's program line stands at (3,26), four columns right of the others; the
// blanks before it put it there from the common column 22, and the border covers its last.
inline constexpr std::string_view update_program_line =
    "         N A M E   &   A D D R E S S          ";
// Starting at column 22, 46 characters end at 22 + 46 - 1 = 67, the column where the border covers
// the last blank.
static_assert(update_program_line.size() == 46);

// Six-character labels at 26, 33, 41 and 49 leave a gap between neighbours: ADD with its blanks
// fills 26 to 31 and CHANGE starts at 33.
inline constexpr BarEntry update_bar_entries[] = {
    {"ADD   ", "Press <return> and enter new data      ", 26},
    {"CHANGE", "Press <return> and enter NAME          ", 33},
    {"DELETE", "Press <return> and enter NAME          ", 41},
    {"RETURN", "Press <return> to exit this menu       ", 49},
};
inline constexpr auto update_hot_letters = hot_letter_pairs("AaCcDdRr");

inline constexpr BarEntry add_bar_entries[] = {
    {"ADD   ", "Press <return>  to add new data", 30},
    {"EDIT  ", "Press <return> to edit new data", 37},
    {"RETURN", "Press <return>  to restore menu", 45},
};
inline constexpr auto add_hot_letters = hot_letter_pairs("AaEeRr");

// The blanks around EDIT centre it in the six columns its neighbours use. The order must match
// change_actions: entry 1 is EDIT and takes SubAction::edit.
inline constexpr BarEntry change_bar_entries[] = {
    {"CHANGE", "Press <return> to change data", 30},
    {" EDIT ", "Press <return> to edit changed data", 37},
    {"BYPASS", "Press <return> to bypass this name", 45},
};
inline constexpr auto change_hot_letters = hot_letter_pairs("CcEeBb");

inline constexpr BarEntry delete_bar_entries[] = {
    {"DELETE", "Press <return> to delete data", 34},
    {"CANCEL", "Press <return> to cancel deletion", 42},
};
// C picks CANCEL here, while on the update and change bars it picks CHANGE.
inline constexpr auto delete_hot_letters = hot_letter_pairs("DdCc");

// The two numbers after the row are the first and last entries that can be chosen, here 0 to 3 for
// four entries.
inline constexpr Bar update_bar{update_bar_entries, update_hot_letters, bar_row, 0, 3,
                                BarKind::main};
inline constexpr Bar add_bar{add_bar_entries, add_hot_letters, bar_row, 0, 2, BarKind::sub};
inline constexpr Bar change_bar{change_bar_entries, change_hot_letters, bar_row, 0, 2,
                                BarKind::sub};
inline constexpr Bar delete_bar{delete_bar_entries, delete_hot_letters, bar_row, 0, 1,
                                BarKind::sub};

// CHANGE writes and goes on; BYPASS goes on and brings the update bar back after the search.
// DELETE and CANCEL both go on with the next match and then bring the update bar back.
inline constexpr SubAction change_actions[] = {SubAction::confirm, SubAction::edit,
                                               SubAction::bypass};
// Paired with delete_bar by position: DELETE is entry 0 and CANCEL entry 1.
inline constexpr SubAction delete_actions[] = {SubAction::confirm_then_bar, SubAction::bypass};

// The not-found texts are 49 characters long, so in a line that starts at column 0 the cursor
// column 48 is their last blank. Changing the wording means working that column out again.
inline constexpr UpdateTexts update_texts{
    .program_title = update_program_line,
    .screen_title = update_title,
    .add_title = "Add new name and address data",
    .add_edit_title = "Edit name and address data",
    .change_title = "Change name and address data",
    .change_edit_title = "Edit name and address data",
    .delete_title = "Delete name and address data",
    .change_prompt = "Enter full or partial name to change",
    .delete_prompt = "Enter full or partial name to delete",
    .empty_key = "Enter name",
    .duplicate_key = "Duplicate name on file",
    .change_not_found = "Full or partial name not found; Press <return>:  ",
    .delete_not_found = "Full or partial name not found; Press <return>:  ",
    .not_found_waits = true,
    .not_found_cursor_column = 48,
    .store_full = "Name & address file full; no more names can be added: Press <return>",
};

// The bars and their action lists are passed side by side, so adding or moving a bar entry means
// changing its action list, its hot letters and the bar's last entry number together.
inline constexpr UpdateTables update_tables{
    .update_bar = update_bar,
    .add_bar = add_bar,
    .change_bar = change_bar,
    .delete_bar = delete_bar,
    .change_actions = change_actions,
    .delete_actions = delete_actions,
    .texts = update_texts,
    .messages = messages,
    .duplicate_failure_reedits = true,
};

// ---- review and print screens ----

inline constexpr std::string_view review_program_line = "   N A M E   A N D   A D D R E S S   ";
// Three blanks on each side of the 31 title characters make 37, so a start at column 22 puts the
// first letter at 25. The view and print screens share this line.
static_assert(review_program_line.size() == 37);
inline constexpr std::string_view view_title = " I N F O R M A T I O N   R E V I E W ";
inline constexpr std::string_view print_title = "  I N F O R M A T I O N   P R I N T   ";
static_assert(view_title.size() == 37);
// The lettering takes 33 columns, with two blanks before it and three after: 38, one more than the
// view title.
static_assert(print_title.size() == 38);

// Blank entries hold the outer places of the update bar, at 26 and 49, so VIEW and RETURN stand in
// its middle two and are numbered 1 and 2.
inline constexpr BarEntry view_bar_entries[] = {
    blank_bar_entry(26),
    {"VIEW", "Press <return> to view", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
// The second argument numbers the first pair, so "Vv" belongs to entry 1 and "Rr" to entry 2, past
// the blank entry 0.
inline constexpr auto view_hot_letters = hot_letter_pairs("VvRr", 1);
inline constexpr Bar view_bar{view_bar_entries, view_hot_letters, bar_row, 1, 2, BarKind::main};

inline constexpr BarEntry print_bar_entries[] = {
    blank_bar_entry(26),
    {"PRINT", "Press <return> to print", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
inline constexpr auto print_hot_letters = hot_letter_pairs("PpRr", 1);
// The range 1 to 2 keeps the selection off the blank entries 0 and 3.
inline constexpr Bar print_bar{print_bar_entries, print_hot_letters, bar_row, 1, 2, BarKind::main};

// Entries of the two-choice bars (review, print and compress).
inline constexpr int act_entry = 1;
// bar_failure selects this number on whatever bar it is given, so a bar passed to walk_names must
// have RETURN at entry 2. On update_bar, where RETURN is 3, the number would mean DELETE.
inline constexpr int return_entry = 2;

inline constexpr std::string_view view_prompt = "Enter partial or full name to review or ALL";
inline constexpr std::string_view print_prompt = "Enter partial or full name to print or ALL";
inline constexpr std::string_view continue_text = "Press <return> to continue";
// 20 characters with the trailing blank, which is where print_step parks the cursor, at column 19.
inline constexpr std::string_view printing_text = "Printing in process ";

// A name's records one after another and the prompt again; ALL and then the bar. Esc or a
// failure ends the screen during a name's records, and brings the bar back with RETURN
// during ALL.
inline constexpr WalkRules name_walk_rules{
    .after_key = AfterWalk::ask_again,
    .after_all = AfterWalk::bar,
    .key_stopped = AfterWalk::leave,
    .all_stopped = AfterWalk::bar_on_return,
    .failure_selects_return = true,
};

inline constexpr RecordScreen view_tables{
    .bar = view_bar,
    .act_entry = act_entry,
    .return_entry = return_entry,
    .prompt = {.prompt = view_prompt,
               .not_found = {},
               .clear_message = false,
               .check_key = false,
               .blank_key_again = false,
               .unreadable_key_not_found = false},
    .rules = name_walk_rules,
    .messages = messages,
    .continue_text = continue_text,
};

// Each record is shown as it is printed, "Printing in process " below it; the printer is
// opened by the first record of a run (the access message when it cannot be) and closed
// when the run is over. Esc typed while printing stops the run after the record.
inline constexpr PrintScreen print_tables{
    .screen = {.bar = print_bar,
               .act_entry = act_entry,
               .return_entry = return_entry,
               .prompt = {.prompt = print_prompt,
                          .not_found = {},
                          .clear_message = false,
                          .check_key = false,
                          .blank_key_again = false,
                          .unreadable_key_not_found = false},
               .rules = name_walk_rules,
               .messages = messages,
               .continue_text = {}},
    .opening = PrinterOpening::at_first_record,
    .open_failure = msg_access,
    .progress_text = printing_text,
    .progress_column = 19,
    .esc_stops = true,
    .show_each = true,
    .once_a_visit = false,
};

// The printed address list: a six-line page heading and a six-line block per record, nine
// blocks to a 66-line page.
inline constexpr PagePolicy address_list_policy{9, 0};

// ---- compress screen ----

inline constexpr std::string_view compress_title = "      F I L E   C O M P R E S S      ";
static_assert(compress_title.size() == 37);
// The 31-character program title at column 25 sits three columns inside each end of the
// 37-character line at 22: 25 to 55 within 22 to 58.
inline constexpr TitleScreen compress_title_screen = {
    1, 5, 13, 67, {{{suite_title, 2, 22}, {program_title, 3, 25}, {compress_title, 4, 22}}}};

// COMPRS is cut to six letters to end at column 38. The full word would run from 33 to 40 and
// touch RETURN at 41.
inline constexpr BarEntry compress_bar_entries[] = {
    blank_bar_entry(26),
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
inline constexpr auto compress_hot_letters = hot_letter_pairs("CcRr", 1);
inline constexpr Bar compress_bar{compress_bar_entries, compress_hot_letters, bar_row, 1, 2,
                                  BarKind::main};

// Fills columns 5 to 76 of row 10. compress_screen clears the row from column 5 before the
// completion text, which covers only 10 to 70 and would leave both ends of this one showing.
inline constexpr PlacedText compress_in_progress{
    "C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T", 10, 5};
inline constexpr PlacedText compress_completed{
    "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y", 10, 10};

}  // namespace md::address
