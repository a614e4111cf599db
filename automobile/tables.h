// The automobile maintenance program's tables: main menu, title boxes, bars, forms, messages,
// prompts and file names. Every text of its screens is here, as it appears on the screen.
#pragma once

#include <array>
#include <string_view>

#include "automobile/record.h"
#include "flows/review_screen.h"
#include "flows/shell.h"
#include "storage/message.h"
#include "ui/bar.h"
#include "ui/tables.h"
#include "ui/title_box.h"

namespace md::automobile {

inline constexpr std::string_view version = "Version 2.0";
inline constexpr std::string_view program_title = "A U T O M O B I L E     M A I N T E N A N C E";
// The column in the title boxes relies on this length: 45 characters from column 19 end at column
// 63, leaving four free columns on each side within a box from 14 to 68.
static_assert(program_title.size() == 45);

// Main menu.
inline constexpr MenuEntry main_menu[] = {
    {"SELECT ACTIVE AUTOMOBILE", 8, 27},
    {"UPDATE TRANSACTION INFORMATION", 9, 27},
    {"VIEW TRANSACTION INFORMATION", 10, 27},
    {"PRINT EXPENSE REPORT", 11, 27},
    {"COMPRESS TRANSACTION INFORMATION", 12, 27},
    {"AUTOMOBILE INFORMATION SET-UP", 13, 27},
    {"RETURN TO MAIN MENU", 14, 27},
};
// The values are positions in main_menu, so the two lists must keep the same order.
enum MenuChoice {
    menu_select = 0,
    menu_update,
    menu_view,
    menu_report,
    menu_compress,
    menu_setup,
    menu_return
};
// One upper and lower case pair per menu entry, in menu order: P is the fourth pair and so picks
// entry 3, menu_report. A new entry needs its pair at the same position.
inline constexpr auto main_hot_letters = hot_letter_pairs("SsUuVvPpCcAaRr");

// Title screens. The main menu's and the set-up screen's box is one column wider than the
// common one; the transaction screens' box stands one row higher, with the vehicle on row 5.
inline constexpr TitleScreen main_title{
    2, 5, 14, 68, {{{suite_title, 3, 22}, {program_title, 4, 19}, {}}}, {version, 0, 65}};

inline constexpr std::string_view setup_title = "S E T - U P   I N F O R M A T I O N";
// The box starts at row 1, one row above the main menu's, to make room for a third title line: the
// texts stand on rows 2, 3 and 4, with the bottom edge on row 5.
inline constexpr TitleScreen setup_title_screen{
    1, 5, 14, 68, {{{suite_title, 2, 22}, {program_title, 3, 19}, {setup_title, 4, 24}}}};

inline constexpr std::string_view update_title = "T R A N S A C T I O N     U P D A T E";
inline constexpr std::string_view review_title = "T R A N S A C T I O N     R E V I E W";
inline constexpr std::string_view report_title = "E X P E N S E     R E P O R T     P R I N T";
// Six blanks on each side bring the text to 37 characters, the width of the update and review
// titles.
inline constexpr std::string_view compress_title = "      F I L E   C O M P R E S S      ";

// The box ends on row 4, because row 5 holds the vehicle line and row 6 the bar.
inline constexpr TitleScreen update_title_screen{
    0, 4, 14, 68, {{{suite_title, 1, 22}, {program_title, 2, 19}, {update_title, 3, 23}}}};
inline constexpr TitleScreen review_title_screen{
    0, 4, 14, 68, {{{suite_title, 1, 22}, {program_title, 2, 19}, {review_title, 3, 23}}}};
inline constexpr TitleScreen report_title_screen{
    0, 4, 14, 68, {{{suite_title, 1, 22}, {program_title, 2, 19}, {report_title, 3, 20}}}};
inline constexpr TitleScreen compress_title_screen{
    0, 4, 14, 67, {{{suite_title, 1, 22}, {program_title, 2, 19}, {compress_title, 3, 22}}}};

// The active vehicle on row 5 of the transaction screens.
inline constexpr int vehicle_line_row = 5;
// The vehicle form gives the year 4 characters and make and model 15 each, so they take columns 26
// to 29, 31 to 45 and 47 to 61, with one blank column between. The selection list uses the same
// three columns.
inline constexpr int vehicle_year_column = 26;
inline constexpr int vehicle_make_column = 31;
inline constexpr int vehicle_model_column = 47;

inline constexpr ShellTables shell_tables{version, program_title, main_menu, main_hot_letters,
                                          &main_title};

// Messages, in the order the framework numbers them, and the program's eighth.
inline constexpr std::string_view message_texts[] = {
    "Unable to open auto maint file: Press <return>  ",
    "Unable to close auto maint file: Press <return> ",
    "Unable to write auto maint file: Press <return> ",
    "Unable to access auto maint file: Press <return>",
    "Unable to allocate memory: Press <return>       ",
    "Unable to deallocate memory: Press <return>     ",
    "Dynamic memory full: Press <return>             ",
    "Select active automobile: Press <return>        ",
};
// With equal lengths, a message drawn over another at the same place covers it completely, so a
// new text must be padded to 48 characters.
static_assert(all_of_length(message_texts, 48));
inline constexpr MessageTable messages{message_texts};
// Seven is the position of the last text in message_texts. A text inserted before it would make
// this number name the wrong message.
inline constexpr Message msg_select_vehicle = static_cast<Message>(7);

// Numbers that would no longer fit their digits (a third digit would also break the
// transaction file's name).
inline constexpr std::string_view vehicle_file_full =
    "Vehicle file is full (99 vehicles): Press <return>";
// This text has 61 characters and the vehicle one 50, so neither could pass the 48-character check
// on message_texts; they are separate constants. The limit of 99999 matches the five positions of
// the TRANSACTION NO field.
inline constexpr std::string_view transaction_file_full =
    "Transaction file is full (99999 transactions): Press <return>";

// File names: the vehicle file, then the active vehicle's transaction data, index and temp
// names (the vehicle number goes in place of "00"; only the data file is ever opened).
inline constexpr std::array<std::string_view, 4> default_file_names = {
    "b:veh00.dat", "b:aut00.dat", "b:aut00.idx", "b:aut00.tmp"};
// Positions in the list of names. The three transaction names must stay next to each other,
// because choosing a vehicle renames them as one run of three starting at transaction_file.
enum FileName { vehicle_file = 0, transaction_file, transaction_index, transaction_temp };
// Counted from 0, the digits are characters 5 and 6 in each of the three transaction names, so
// vehicle 12 turns "b:aut00.dat" into "b:aut12.dat". A longer drive or prefix would move them and
// need a new offset.
inline constexpr std::size_t vehicle_digits_offset = 5;  // "b:aut" then the two digits

// Directly below the vehicle line on row 5 and above the forms and the list, which begin on row 9.
inline constexpr int bar_row = 6;

// The add, change and delete sub-bars, shared by the set-up and the transaction update.
inline constexpr BarEntry add_bar_entries[] = {
    {"ADD   ", "Press <return>  to add new data", 30},
    {"EDIT  ", "Press <return> to edit new data", 37},
    {"RETURN", "Press <return>  to restore menu", 45},
};
inline constexpr auto add_hot_letters = hot_letter_pairs("AaEeRr");
// The numbers after the row are the first and last entries that can be selected, here 0 to 2.
inline constexpr Bar add_bar{add_bar_entries, add_hot_letters, bar_row, 0, 2, BarKind::sub};

inline constexpr BarEntry change_bar_entries[] = {
    {"CHANGE", "Press <return> to change data", 30},
    {" EDIT ", "Press <return> to edit changed data", 37},
    {"RETURN", "Press <return> to restore menu", 45},
};
// Letters belong to their own bar: C means CHANGE here but CANCEL on the delete bar.
inline constexpr auto change_hot_letters = hot_letter_pairs("CcEeRr");
inline constexpr Bar change_bar{change_bar_entries, change_hot_letters, bar_row, 0, 2,
                                BarKind::sub};

inline constexpr BarEntry delete_bar_entries[] = {
    {"DELETE", "Press <return> to delete data", 34},
    {"CANCEL", "Press <return> to cancel deletion", 42},
};
inline constexpr auto delete_hot_letters = hot_letter_pairs("DdCc");
// With two entries the last selectable one is 1, not 2 as on the add and change bars.
inline constexpr Bar delete_bar{delete_bar_entries, delete_hot_letters, bar_row, 0, 1,
                                BarKind::sub};

// Selection list.
inline constexpr BarEntry selection_bar_entries[] = {
    blank_bar_entry(26),
    {"SELECT", "Press <return> to select active automobile", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
// The 1 is the entry the first pair stands for: S picks entry 1 and R entry 2, since entry 0 is
// blank. Without it S would land on the blank entry.
inline constexpr auto selection_hot_letters = hot_letter_pairs("SsRr", 1);
// Only entries 1 and 2 can be selected. The blank entries 0 and 3 fill columns 26 and 49, where
// the four-entry main bars have a label.
inline constexpr Bar selection_bar{selection_bar_entries, selection_hot_letters, bar_row, 1, 2,
                                   BarKind::main};
inline constexpr std::string_view selection_title = "V E H I C L E    S E L E C T I O N    L I S T";
inline constexpr int selection_title_row = 8;
// The title has 45 characters, so column 17 centres it on an 80-column screen, with 17 columns to
// the left and 18 to the right.
inline constexpr int selection_title_column = 17;
inline constexpr std::string_view selection_prompt = "Press <return> to select automobile";
inline constexpr std::string_view selected_text = "SELECTED";
// SELECTED takes columns 13 to 20 and so ends before the vehicle number at column 23.
inline constexpr int selected_column = 13;
inline constexpr int list_first_row = 9;
// Fourteen rows from row 9 end on row 22, below the title on row 8.
inline constexpr int list_rows = 14;
inline constexpr int list_number_column = 23;
inline constexpr int list_year_column = 26;
inline constexpr int list_make_column = 31;
inline constexpr int list_model_column = 47;

// Set-up screen.
inline constexpr BarEntry setup_bar_entries[] = {
    {"ADD   ", "Press <return> and enter new data ", 26},
    {"CHANGE", "Press <return> and enter VEHICLE NUMBER ", 33},
    {"DELETE", "Press <return> and enter VEHICLE NUMBER ", 41},
    {"RETURN", "Press <return> to exit this menu ", 49},
};
// In the order of the entries: A, C, D and R pick 0, 1, 2 and 3.
inline constexpr auto setup_hot_letters = hot_letter_pairs("AaCcDdRr");
inline constexpr Bar setup_bar{setup_bar_entries, setup_hot_letters, bar_row, 0, 3, BarKind::main};

inline constexpr std::string_view vehicle_add_title = "Add new automobile data";
inline constexpr std::string_view vehicle_add_edit_title = "Edit new transaction data";
inline constexpr std::string_view vehicle_change_title = "Change automobile data";
inline constexpr std::string_view vehicle_change_edit_title = "Edit transaction data";
inline constexpr std::string_view vehicle_delete_title = "Delete automobile data";
inline constexpr std::string_view vehicle_change_prompt =
    "Enter vehicle number of record to change";
inline constexpr std::string_view vehicle_delete_prompt =
    "Enter vechicle number of record to delete";
// Shown for both change and delete, so the wording has to suit either.
inline constexpr std::string_view vehicle_not_found = "Vehicle number not found-reenter";

// Transaction update and review.
inline constexpr BarEntry update_bar_entries[] = {
    {"ADD   ", "Press <return> and enter new data ", 26},
    {"CHANGE", "Press <return> and enter TRANSACTION NUMBER ", 33},
    {"DELETE", "Press <return> and enter TRANSACTION NUMBER ", 41},
    {"RETURN", "Press <return> to exit this menu ", 49},
};
// The same letters and order as on the set-up bar, but a table of its own, so that either bar can
// change alone.
inline constexpr auto update_hot_letters = hot_letter_pairs("AaCcDdRr");
inline constexpr Bar update_bar{update_bar_entries, update_hot_letters, bar_row, 0, 3,
                                BarKind::main};

inline constexpr std::string_view transaction_add_title = "Add new transaction data";
inline constexpr std::string_view transaction_add_edit_title = "Edit new transaction data";
inline constexpr std::string_view transaction_change_title = "Change transaction data";
inline constexpr std::string_view transaction_change_edit_title = "Edit transaction data";
inline constexpr std::string_view transaction_delete_title = "Delete transaction data";
inline constexpr std::string_view transaction_change_prompt =
    "Enter TRANSACTION NUMBER of record to change";
inline constexpr std::string_view transaction_delete_prompt =
    "Enter transaction number of record to delete";
inline constexpr std::string_view transaction_not_found = "Transaction number not found-reenter";

// Both help texts are padded to one length, so the shorter leaves no tail of the longer when drawn
// over it.
inline constexpr BarEntry view_bar_entries[] = {
    blank_bar_entry(26),
    {"VIEW", "Press <return> to view                 ", 33},
    {"RETURN", "Press <return> to exit this menu       ", 41},
    blank_bar_entry(49),
};
// Counts from entry 1, past the blank one: V picks 1 and R picks 2. review_tables repeats these
// positions as act_entry and return_entry, so they must change together.
inline constexpr auto view_hot_letters = hot_letter_pairs("VvRr", 1);
inline constexpr Bar view_bar{view_bar_entries, view_hot_letters, bar_row, 1, 2, BarKind::main};
inline constexpr std::string_view review_prompt = "Enter transaction number to review or ALL";
// Used by the transaction review and also by the pager of the expense report.
inline constexpr std::string_view continue_prompt = "Press <return> to continue";

// A number (the field blanked again after one that names no live transaction) or ALL, and
// the prompt again; Esc or a failure brings the view bar back with VIEW highlighted.
inline constexpr RecordScreen review_tables{
    .bar = view_bar,
    .act_entry = 1,
    .return_entry = 2,
    .prompt = {.prompt = review_prompt,
               .not_found = transaction_not_found,
               .clear_message = false,
               .check_key = false,
               .blank_key_again = true,
               .unreadable_key_not_found = true},
    .rules = {.after_key = AfterWalk::ask_again,
              .after_all = AfterWalk::ask_again,
              .key_stopped = AfterWalk::bar,
              .all_stopped = AfterWalk::bar,
              .failure_selects_return = false},
    .messages = messages,
    .continue_text = continue_prompt,
};

// Expense report screen.
inline constexpr BarEntry report_bar_entries[] = {
    {"DATES", "Press <return> to set reporting period ", 26},
    {"SCREEN", "Press <return> to preview report       ", 33},
    {"PRINT", "Press <return> to print report         ", 41},
    {"RETURN", "Press <return> to exit this menu       ", 49},
};
// S stands for SCREEN and P for PRINT; the pairs follow the order of ReportChoice, starting at 0.
inline constexpr auto report_hot_letters = hot_letter_pairs("DdSsPpRr");
inline constexpr Bar report_bar{report_bar_entries, report_hot_letters, bar_row, 0, 3,
                                BarKind::main};
// Positions in report_bar_entries. The report screen stores them in the shared selection and
// switches on them, so reordering the bar without this list would run the wrong action.
enum ReportChoice { report_dates = 0, report_screen, report_print, report_return };
inline constexpr std::string_view start_date_help = "Enter starting date for transaction selection";
inline constexpr std::string_view start_date_label = "Enter start date:";
inline constexpr std::string_view end_date_help = "Enter ending date for transaction selection";
// Two leading blanks make this label 17 characters long, like the start label, so both colons fall
// in column 16 and the dates line up.
inline constexpr std::string_view end_date_label = "  Enter end date:";
inline constexpr int start_date_row = 10;
// Both date rows lie inside rows 9 to 21, the area the report pager writes to.
inline constexpr int end_date_row = 12;
// One blank column after the labels, which fill columns 0 to 16.
inline constexpr int date_input_column = 18;
inline constexpr std::string_view report_in_progress = "Expense Report in progress";

// Compress screen.
inline constexpr BarEntry compress_bar_entries[] = {
    blank_bar_entry(26),
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
// C picks entry 1 and R entry 2; entry 0 is blank, as on the selection and view bars.
inline constexpr auto compress_hot_letters = hot_letter_pairs("CcRr", 1);
inline constexpr Bar compress_bar{compress_bar_entries, compress_hot_letters, bar_row, 1, 2,
                                  BarKind::main};
inline constexpr std::string_view compress_warning =
    "No automobile maintenance files should exist on destination path";
inline constexpr std::string_view compress_cancel_hint =
    "To terminate this operation, enter 'x' for the drive designation";
inline constexpr std::string_view compress_drive_prompt =
    "Enter drive designation for new Transaction File: ";
inline constexpr std::string_view compress_file_exists =
    "Transaction file exists on drive ' '; Press <return>: ";
// The place of the blank between the quotes in compress_file_exists, counted from 0: the opening
// quote is character 33, the blank 34. It serves as a screen column only if the text starts at
// column 0, and any rewording before the quotes moves it.
inline constexpr int compress_exists_letter_column = 34;
// The last character of the same text, the blank after the colon at 52. It must be recounted
// whenever the text changes length.
inline constexpr int compress_exists_cursor_column = 53;
inline constexpr std::string_view compress_in_progress =
    "C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T";
inline constexpr std::string_view compress_completed =
    "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y";
inline constexpr std::string_view compress_replace_hint =
    "See documentation for instructions on replacing old data";

// Forms. The vehicle form's fields are stored as typed; the transaction form's checks
// write beside their fields.
inline constexpr Field vehicle_fields[] = {
    {"VEHICLE NUMBER [", 9, 0, 16, 2},
    {"          YEAR [", 10, 0, 16, 4},
    {"          MAKE [", 11, 0, 16, 15},
    {"         MODEL [", 12, 0, 16, 15},
};
// The form buffer is sized by vehicle_field_count and the code picks rows by their field number,
// so a field added on one side only stops the build here.
static_assert(std::size(vehicle_fields) == vehicle_field_count);
inline constexpr FormTable vehicle_form{vehicle_fields};

// Field check messages.
inline constexpr std::string_view type_message = "Enter transaction type";
inline constexpr std::string_view mileage_message = "Enter mileage";
inline constexpr std::string_view quantity_message = "Enter quantity";

// The order is fixed by the field numbers used elsewhere, such as tfield_number for the key.
// Labels are 18 characters wide, so input starts at column 18. Two check positions follow the
// width: DATE and MILEAGE fill the first, while TYPE, QUANTITY and AMOUNT pass nullptr there and
// fill the second.
inline constexpr Field transaction_fields[] = {
    {"  TRANSACTION NO [", 9, 0, 18, 5},
    {"            DATE [", 10, 0, 18, 8, date_check},
    {"            TYPE [", 11, 0, 18, 1, nullptr, type_check},
    {"         MILEAGE [", 12, 0, 18, 7, mileage_check},
    {"        QUANTITY [", 13, 0, 18, 4, nullptr, quantity_check},
    {"          AMOUNT [", 14, 0, 18, 8, nullptr, amount_check},
    {"  DESCRIPTION  1 [", 15, 0, 18, 30},
    {"               2 [", 16, 0, 18, 30},
};
// Keeps the table in step with the count that sizes the transaction form buffer.
static_assert(std::size(transaction_fields) == transaction_field_count);
inline constexpr FormTable transaction_form{transaction_fields};

// The type words beside TYPE (11,22) and QUANTITY (13,25), for types 1, 2 and 3.
inline constexpr TypeWords type_word_table[] = {
    {"GAS  ", "GALLONS"}, {"OIL  ", "QUARTS "}, {"OTHER", "OTHER  "}};
// The texts inside the type legend box.
inline constexpr PlacedText type_legend_texts[] = {
    {"TYPE", 18, 63}, {"1 - GAS", 20, 61}, {"2 - OIL", 21, 61}, {"3 - OTHER", 22, 61}};

// Expense report lines.
inline constexpr std::string_view report_vehicle_title = "EXPENSE REPORT";
inline constexpr std::string_view detail_title = "DETAIL  INFORMATION";
inline constexpr std::string_view summary_title = "SUMMARY INFORMATION";
inline constexpr std::string_view column_heading =
    "  DATE     MILES  QTY      GAS      OIL     OTHER         DESCRIPTION          ";
// Seven labels in the order of the fields of Summary, from total miles to total cost per mile. A
// label moved alone would stand beside another figure.
inline constexpr std::string_view summary_labels[] = {
    "                TOTAL MILES: ", "             GALLONS OF GAS: ",
    "              QUARTS OF OIL: ", "           MILES PER GALLON: ",
    "AVERAGE GAS COST PER GALLON: ", "  AVERAGE GAS COST PER MILE: ",
    "        TOTAL COST PER MILE: ",
};
// The labels are padded on the left to 29 characters, so the colons line up and a figure appended
// to any of them starts at the same column.
static_assert(all_of_length(summary_labels, 29));

}  // namespace md::automobile
