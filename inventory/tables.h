// The household inventory's tables: main menu, messages, file names, and the bars, texts and
// rules of every screen, as they appear on the screen. The form and the record are in
// record.h.
#pragma once

#include <array>
#include <string_view>

#include "flows/compress.h"
#include "flows/print_screen.h"
#include "flows/report.h"
#include "flows/review_screen.h"
#include "flows/shell.h"
#include "flows/update_flow.h"
#include "storage/message.h"
#include "ui/bar.h"
#include "ui/tables.h"

namespace md::inventory {

inline constexpr std::string_view version = "Version 2.0";
// As long as the 37-character screen titles, which the other screens check in the same way.
inline constexpr std::string_view program_title = "H O U S E H O L D   I N V E N T O R Y";
static_assert(program_title.size() == 37);

inline constexpr MenuEntry main_menu[] = {
    {"UPDATE INVENTORY INFORMATION", 8, 27}, {"VIEW INVENTORY INFORMATION", 9, 27},
    {"PRINT INVENTORY LIST", 10, 27},        {"COMPRESS INVENTORY INFORMATION", 11, 27},
    {"RETURN TO MAIN MENU", 12, 27},
};
// Values follow the order of main_menu: menu_compress is 3, the fourth text, on row 11. run_entry
// switches on them, so a menu entry cannot move alone.
enum MenuChoice { menu_update = 0, menu_view, menu_print, menu_compress, menu_return };

// One upper and lower case pair per menu entry, in menu order.
inline constexpr auto main_hot_letters = hot_letter_pairs("UuVvPpCcRr");

// Texts are picked by Message value, as in messages[msg_open], so their order matters. Trailing
// blanks bring each to 47 characters, so one written over another covers it fully.
inline constexpr std::string_view message_texts[] = {
    "Unable to open inventory file: Press <return>  ",
    "Unable to close inventory file: Press <return> ",
    "Unable to write inventory file: Press <return> ",
    "Unable to access inventory file: Press <return>",
    "Unable to allocate memory: Press <return>      ",
    "Unable to deallocate memory: Press <return>    ",
    "Dynamic memory full: Press <return>            ",
};
static_assert(all_of_length(message_texts, 47));
inline constexpr MessageTable messages{message_texts};

// Record file, index file and temp index, on drive b until the settings say otherwise.
inline constexpr std::array<std::string_view, 3> default_file_names = {"b:inv00.dat", "b:inv00.idx",
                                                                       "b:inv00.tmp"};
// Positions in default_file_names and in the program's names list, which index_files reads through
// them.
enum FileName { record_file = 0, index_file = 1, temp_index = 2 };

inline constexpr ShellTables shell_tables{version, program_title, main_menu, main_hot_letters};

inline constexpr int bar_row = 6;

// ---- update screen ----

inline constexpr std::string_view update_title = " I N F O R M A T I O N   U P D A T E ";
static_assert(update_title.size() == 37);

inline constexpr BarEntry update_bar_entries[] = {
    {"ADD   ", "Press <return> and enter new data      ", 26},
    {"CHANGE", "Press <return> and enter ITEM NUMBER   ", 33},
    {"DELETE", "Press <return> and enter ITEM NUMBER   ", 41},
    {"RETURN", "Press <return> to exit this menu       ", 49},
};
inline constexpr auto update_hot_letters = hot_letter_pairs("AaCcDdRr");

inline constexpr BarEntry add_bar_entries[] = {
    {"ADD   ", "Press <return>  to add new data", 30},
    {"EDIT  ", "Press <return> to edit new data", 37},
    {"RETURN", "Press <return>  to restore menu", 45},
};
inline constexpr auto add_hot_letters = hot_letter_pairs("AaEeRr");

inline constexpr BarEntry change_bar_entries[] = {
    {"CHANGE", "Press <return> to change data", 30},
    {" EDIT ", "Press <return> to edit changed data", 37},
    {"RETURN", "Press <return> to restore menu", 45},
};
inline constexpr auto change_hot_letters = hot_letter_pairs("CcEeRr");

inline constexpr BarEntry delete_bar_entries[] = {
    {"DELETE", "Press <return> to delete data", 34},
    {"CANCEL", "Press <return> to cancel deletion", 42},
};
inline constexpr auto delete_hot_letters = hot_letter_pairs("DdCc");

inline constexpr Bar update_bar{update_bar_entries, update_hot_letters, bar_row, 0, 3,
                                BarKind::main};
inline constexpr Bar add_bar{add_bar_entries, add_hot_letters, bar_row, 0, 2, BarKind::sub};
inline constexpr Bar change_bar{change_bar_entries, change_hot_letters, bar_row, 0, 2,
                                BarKind::sub};
inline constexpr Bar delete_bar{delete_bar_entries, delete_hot_letters, bar_row, 0, 1,
                                BarKind::sub};

// CHANGE writes and asks for the next item; DELETE deletes and asks for the next, CANCEL
// goes back to the update bar.
inline constexpr SubAction change_actions[] = {SubAction::confirm, SubAction::edit,
                                               SubAction::leave};
inline constexpr SubAction delete_actions[] = {SubAction::confirm, SubAction::leave};

inline constexpr std::string_view item_not_found = "Item number not found-reenter";

inline constexpr UpdateTexts update_texts{
    .program_title = program_title,
    .screen_title = update_title,
    .add_title = "Add new inventory data",
    .add_edit_title = "Edit new inventory data",
    .change_title = "Change inventory data",
    .change_edit_title = "Edit inventory data",
    .delete_title = "Delete inventory data",
    .change_prompt = "Enter item number of record to change",
    .delete_prompt = "Enter item number of record to delete",
    .empty_key = "Enter numeric item number",
    .duplicate_key = "Duplicate item number-reenter",
    .change_not_found = item_not_found,
    .delete_not_found = item_not_found,
};

inline constexpr UpdateTables update_tables{
    .update_bar = update_bar,
    .add_bar = add_bar,
    .change_bar = change_bar,
    .delete_bar = delete_bar,
    .change_actions = change_actions,
    .delete_actions = delete_actions,
    .texts = update_texts,
    .messages = messages,
};

// Entries of the new-entry buffer: the 100th ADD of one update flow ends it.
inline constexpr std::size_t new_entry_capacity = 100;

// ---- review and print screens ----

inline constexpr std::string_view review_title = " I N F O R M A T I O N   R E V I E W ";
inline constexpr std::string_view print_title = "  I N F O R M A T I O N   P R I N T  ";
static_assert(review_title.size() == 37);
static_assert(print_title.size() == 37);

inline constexpr BarEntry review_bar_entries[] = {
    blank_bar_entry(26),
    {"VIEW", "Press <return> to view                 ", 33},
    {"RETURN", "Press <return> to exit this menu       ", 41},
    blank_bar_entry(49),
};
inline constexpr auto review_hot_letters = hot_letter_pairs("VvRr", 1);
inline constexpr Bar review_bar{review_bar_entries, review_hot_letters, bar_row, 1, 2,
                                BarKind::main};

inline constexpr BarEntry print_bar_entries[] = {
    blank_bar_entry(26),
    {"PRINT", "Press <return> to print                ", 33},
    {"RETURN", "Press <return> to exit this menu       ", 41},
    blank_bar_entry(49),
};
inline constexpr auto print_hot_letters = hot_letter_pairs("PpRr", 1);
inline constexpr Bar print_bar{print_bar_entries, print_hot_letters, bar_row, 1, 2, BarKind::main};

// One item asked for after another; ALL brings the bar back; Esc or a failure ends the screen.
inline constexpr RecordScreen review_tables{
    .bar = review_bar,
    .prompt = {.prompt = "Enter item number to review or ALL",
               .not_found = item_not_found,
               .clear_message = false,
               .check_key = true},
    .rules = {},
    .messages = messages,
};

// One item or ALL printed once a visit, the printer open for the whole visit; the form shows
// the item printed last when the run is over.
inline constexpr PrintScreen print_tables{
    .screen = {.bar = print_bar,
               .prompt = {.prompt = "Enter item number to print or ALL",
                          .not_found = item_not_found,
                          .clear_message = true,
                          .check_key = true},
               .rules = {},
               .messages = messages},
    .opening = PrinterOpening::at_screen,
    .open_failure = msg_open,
    .progress_text = {},
    .progress_column = 0,
    .esc_stops = false,
    .show_each = false,
    .once_a_visit = true,
};

// The labels of the printed item block, one per form field; each is followed by the field's
// text as the form shows it.
inline constexpr std::array<std::string_view, form_field_count> print_labels = {
    "     ITEM NUMBER: ", "ITEM DESCRIPTION: ", "        MODEL ID: ", "   SERIAL NUMBER: ",
    "      INSURED BY: ", "CURRENT LOCATION: ", "  PURCHASED FROM: ", "   PURCHASE DATE: ",
    "   PURCHASE COST: ", "    MARKET VALUE: ", "  VALUATION DATE: ", " WARR. EXP. DATE: ",
    "        COMMENTS: ",
};

// Four 14-line item blocks to a 66-line page.
inline constexpr ReportFormat report_format{
    "                   H O U S E H O L D   I N V E N T O R Y ",
    "                      I N F O R M A T I O N   P R I N T ",
    4,
};

// ---- compress screen ----

inline constexpr std::string_view compress_title = "      F I L E   C O M P R E S S      ";
static_assert(compress_title.size() == 37);

inline constexpr BarEntry compress_bar_entries[] = {
    blank_bar_entry(26),
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
inline constexpr auto compress_hot_letters = hot_letter_pairs("CcRr", 1);

inline constexpr std::string_view files_exist =
    "Inventory files exist on drive ' '; Press <return>: ";
// The drive letter goes between the quotes; the cursor waits after the colon.
static_assert(files_exist.substr(31, 3) == "' '");
static_assert(files_exist.size() == 52);

inline constexpr CompressTables compress_tables{
    .program_title = program_title,
    .screen_title = compress_title,
    .bar = Bar{compress_bar_entries, compress_hot_letters, bar_row, 1, 2, BarKind::main},
    .messages = messages,
    .notes = {},
    .drive_prompt = "Enter drive designation for new Inventory File: ",
    .prompt_row = 8,
    .prompt_column = 5,
    .cancel_with_x = false,
    .target_record_file = " :\\inv00.dat",
    .target_index_file = " :\\inv00.idx",
    .renumber = false,
    .files_exist = files_exist,
    .files_exist_letter_column = 32,
    .files_exist_cursor_column = 51,
    .in_progress = {"C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T", 10,
                    5},
    .completed = {"C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y", 10, 10},
    .completed_attr = attr_reverse,
    .replace_disk = {"Replace old data disk with new data disk", 12, 10},
};

}  // namespace md::inventory
