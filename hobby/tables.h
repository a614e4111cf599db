// The hobbies program's tables: main menu, title boxes, bars, forms, messages, prompts and
// file names. Every text of its screens is here, as it appears on the screen.
//
// The help texts of one bar are of different lengths, so every bar of this program clears
// row 24 before it writes the help of its highlighted keyword (the sub-bar variant).
#pragma once

#include <array>
#include <string_view>

#include "flows/shell.h"
#include "hobby/record.h"
#include "storage/message.h"
#include "ui/bar.h"
#include "ui/pick_list.h"
#include "ui/tables.h"
#include "ui/title_box.h"

namespace md::hobby {

// Holds the constant data that drives the screens, built at compile time and shared by the sources
// that include it. Entry arrays and hot letters are combined into bars, field arrays into forms,
// and text lines into title boxes; screen code passes these to the shared flows and drawing
// routines. Enumerators double as array indices, so an entry and its enumerator have to move
// together. Static assertions check field counts, outline brackets and some text positions, while
// the order of entries is left to the maintainer.
inline constexpr std::string_view version = "Version 1.0";
// The title line as the main menu, set-up, update and compress screens show it; the review
// and report screens have one blank less before KEEPING.
inline constexpr std::string_view program_title = "H O B B I E S   R E C O R D    K E E P I N G";
// The two lengths go with the columns in the title boxes below: 44 characters from column 19 and
// 43 characters from column 20 both end in column 62. The report screen starts the shorter line in
// column 19, so there it ends in column 61.
inline constexpr std::string_view short_program_title =
    "H O B B I E S   R E C O R D   K E E P I N G";
static_assert(program_title.size() == 44 && short_program_title.size() == 43);

// Main menu.
inline constexpr MenuEntry main_menu[] = {
    {"SELECT ACTIVE HOBBY", 8, 27},         {"UPDATE HOBBY INFORMATION", 9, 27},
    {"VIEW HOBBY INFORMATION", 10, 27},     {"PRINT HOBBY REPORTS", 11, 27},
    {"COMPRESS HOBBY INFORMATION", 12, 27}, {"HOBBY INFORMATION SET-UP", 13, 27},
    {"RETURN TO MAIN MENU", 14, 27},
};
// The values are positions in main_menu, from 0 for SELECT ACTIVE HOBBY to 6 for RETURN TO MAIN
// MENU. Inserting or moving a menu entry needs the same step here and in main_hot_letters.
enum MenuChoice {
    menu_select = 0,
    menu_update,
    menu_view,
    menu_report,
    menu_compress,
    menu_setup,
    menu_return
};
// One pair per menu entry, capital and small letter, in menu order: Hh is the sixth pair and
// belongs to HOBBY INFORMATION SET-UP, index 5.
inline constexpr auto main_hot_letters = hot_letter_pairs("SsUuVvPpCcHhRr");

// Only two of the three title lines are used here, on rows 3 and 4 between the box rows 2 and 5;
// the third stays empty. The version stands outside the box, on row 0 from column 65.
inline constexpr TitleScreen main_title{
    2, 5, 14, 68, {{{suite_title, 3, 22}, {program_title, 4, 19}, {}}}, {version, 0, 65}};
// Keeps the address of main_title, which stays valid because the table has static storage.
inline constexpr ShellTables shell_tables{version, program_title, main_menu, main_hot_letters,
                                          &main_title};

inline constexpr std::string_view setup_title = "S E T - U P   I N F O R M A T I O N";
inline constexpr TitleScreen setup_title_screen{
    1, 5, 14, 68, {{{suite_title, 2, 22}, {program_title, 3, 19}, {setup_title, 4, 24}}}};

inline constexpr std::string_view update_title = "E N T R I E S    U P D A T E";
inline constexpr std::string_view review_title = "E N T R Y   R E C O R D   R E V I E W";
inline constexpr std::string_view report_title = "R E P O R T     P R I N T";
// The blanks belong to the text: it is placed at column 22, so its first letter lands in column
// 28.
inline constexpr std::string_view compress_title = "      F I L E   C O M P R E S S      ";
// This box and the three after it end on row 4, one row above the end of the set-up box. On the
// review and report screens that leaves row 5 for the active hobby's line, with the bar on row 6.
inline constexpr TitleScreen update_title_screen{
    0, 4, 14, 68, {{{suite_title, 1, 22}, {program_title, 2, 19}, {update_title, 3, 27}}}};
inline constexpr TitleScreen review_title_screen{
    0, 4, 14, 68, {{{suite_title, 1, 22}, {short_program_title, 2, 20}, {review_title, 3, 24}}}};
inline constexpr TitleScreen report_title_screen{
    0, 4, 14, 68, {{{suite_title, 1, 22}, {short_program_title, 2, 19}, {report_title, 3, 27}}}};
inline constexpr TitleScreen compress_title_screen{
    0, 4, 14, 67, {{{suite_title, 1, 22}, {program_title, 2, 19}, {compress_title, 3, 22}}}};

// The active hobby's name and owner on row 5 of the entry screens.
inline constexpr int hobby_line_row = 5;
inline constexpr int hobby_name_column = 15;
// A name of 30 characters, the most the set-up form takes, fills columns 15 to 44 and so ends
// before the owner begins.
inline constexpr int hobby_owner_column = 47;

// Messages, in the order the framework numbers them; the fifth asks for a hobby first.
inline constexpr std::string_view message_texts[] = {
    "Unable to open hobbies file; Press <return>: ",
    "Unable to close hobbies file; Press <return>: ",
    "Unable to write hobbies file; Press <return>: ",
    "Unable to access hobbies file; Press <return>: ",
    "Select active hobby; Press <return>: ",
};
inline constexpr MessageTable messages{message_texts};
// The number is the position of the fifth text in message_texts. A text inserted before it would
// shift the position, and this constant with the framework's numbers would then pick the wrong
// line.
inline constexpr Message msg_select_hobby = static_cast<Message>(4);

// Numbers that would no longer fit: two digits of a hobby (also in the entry file names),
// the 16-bit record numbers of the report index.
inline constexpr std::string_view hobby_list_full =
    "Hobby list is full (99 hobbies); Press <return>: ";
inline constexpr std::string_view entry_file_full =
    "Entry file is full (65535 entries); Press <return>: ";

// File names: the hobby list, then the active hobby's entry data file and report index
// (the hobby number goes in place of "00").
inline constexpr std::array<std::string_view, 3> default_file_names = {"b:lst00.dat", "b:ent00.dat",
                                                                       "b:ent00.idx"};
// Indices into Program::names. Choosing a hobby renames two names starting at entry_file in one
// step, so report_index_file has to stay directly behind it.
enum FileName { hobby_list_file = 0, entry_file, report_index_file };
// One offset serves both names because they differ only in their extension: for hobby 12 they
// become b:ent12.dat and b:ent12.idx.
inline constexpr std::size_t hobby_digits_offset = 5;  // "b:ent" then the two digits

inline constexpr int bar_row = 6;

// An outline opens its first input area with "[" and closes its last one with "]".
template <std::size_t N>
constexpr bool outlines_close(const Field (&fields)[N]) {
    // Takes the fields group by group. A field with a label opens a group, and the fields without
    // a label that follow it are further input areas inside the same outline.
    for (std::size_t i = 0; i < N; ++i) {
        const Field& f = fields[i];
        // An unlabelled field was already counted with the labelled one before it.
        if (f.label.empty()) continue;
        std::size_t last = i;
        // The bound is tested before the next field is read, so a group at the end of the table
        // stops at the last field.
        while (last + 1 < N && fields[last + 1].label.empty())
            ++last;
        const Field& l = fields[last];
        // Screen columns become positions in the label by subtracting the label's column. For
        // HOBBY NUMBER, input column 14 gives 13 for the opening bracket, and 14 plus length 2
        // gives 16 for the closing one, the last of 17 characters.
        const auto open = static_cast<std::size_t>(f.input_column - f.label_column - 1);
        const auto close = static_cast<std::size_t>(l.input_column + l.length - f.label_column);
        // The closing bracket must also be the label's last character. Comparing the size first
        // keeps the read of label[close] within the label. A bad opening position reads outside
        // the label, which is no constant expression and so stops the build as well.
        if (f.label[open] != '[' || close + 1 != f.label.size() || f.label[close] != ']')
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Set-up

inline constexpr BarEntry setup_bar_entries[] = {
    {"ADD   ", "Press <return> and enter new data ", 26},
    {"CHANGE", "Press <return> and enter HOBBY NO. to change", 33},
    {"DELETE", "Press <return> and enter HOBBY NO. to delete", 41},
    {"RETURN", "Press <return> to exit this menu ", 49},
};
// Cc is the second pair and belongs to entry 1, CHANGE. Letters have to differ within one bar
// only, so C can mean CANCEL in the delete bar.
inline constexpr auto setup_hot_letters = hot_letter_pairs("AaCcDdRr");
// The numbers after the row are the first and last entry the highlight can reach, here all four.
// They have to follow when the entry array grows or shrinks.
inline constexpr Bar setup_bar{setup_bar_entries, setup_hot_letters, bar_row, 0, 3, BarKind::sub};

inline constexpr BarEntry add_bar_entries[] = {
    {"ADD   ", "Press <return> to add new data", 30},
    {"EDIT  ", "Press <return> to edit new data", 37},
    {"RETURN", "Press <return> to restore menu", 45},
};
inline constexpr auto add_hot_letters = hot_letter_pairs("AaEeRr");
inline constexpr Bar add_bar{add_bar_entries, add_hot_letters, bar_row, 0, 2, BarKind::sub};

inline constexpr BarEntry setup_change_bar_entries[] = {
    {"CHANGE", "Press <return> to change data", 30},
    {"EDIT", "Press <return> to edit data", 38},
    {"RETURN", "Press <return> to restore menu", 45},
};
inline constexpr auto setup_change_hot_letters = hot_letter_pairs("CcEeRr");
// The entries run parallel to change_actions in the set-up source: CHANGE confirms, EDIT reopens
// the form and RETURN leaves.
inline constexpr Bar setup_change_bar{
    setup_change_bar_entries, setup_change_hot_letters, bar_row, 0, 2, BarKind::sub};

inline constexpr BarEntry setup_delete_bar_entries[] = {
    {"DELETE", "Press <return> to delete data", 29},
    {"CANCEL", "Press <return> to cancel delete", 37},
};
inline constexpr auto setup_delete_hot_letters = hot_letter_pairs("DdCc");
inline constexpr Bar setup_delete_bar{
    setup_delete_bar_entries, setup_delete_hot_letters, bar_row, 0, 1, BarKind::sub};

inline constexpr std::string_view hobby_add_title = "Add new hobby data";
inline constexpr std::string_view add_edit_title = "Edit new entry data";
inline constexpr std::string_view hobby_change_title = "Change hobby data";
inline constexpr std::string_view hobby_change_edit_title = "Edit hobby data";
inline constexpr std::string_view hobby_delete_title = "Delete hobby data";
inline constexpr std::string_view hobby_change_prompt = "Enter hobby number of record to change";
inline constexpr std::string_view hobby_delete_prompt = "Enter hobby number of record to delete";
inline constexpr std::string_view hobby_not_found = "Hobby number not found-reenter";

// Outlines: each label holds its input area and "]"; the start date's outline holds all
// three of its parts.
inline constexpr Field hobby_fields[] = {
    {"HOBBY NUMBER [  ]", 9, 0, 14, 2},
    {"  HOBBY NAME [                              ]", 11, 0, 14, 30},
    {"       OWNER [                    ]", 13, 0, 14, 20},
    {" DESCRIPTION [                              ]", 15, 0, 14, 30},
    {"  START DATE [  /  /  ]", 17, 0, 14, 2, nullptr, month_check},
    {"", 17, 16, 17, 2, nullptr, day_check},
    {"", 17, 19, 20, 2, nullptr, year_check},
    {" TOTAL VALUE [          ]", 19, 0, 14, 10, nullptr, amount_check},
};
// Program sizes its hobby buffer with hobby_field_count and the screens index this table with the
// hfield_ constants. The count is checked here, but two swapped fields would pass.
static_assert(std::size(hobby_fields) == hobby_field_count);
// The start date shows the grouped case: its last part begins in column 20 with length 2, so the
// bracket is due at 22, the last of the label's 23 characters.
static_assert(outlines_close(hobby_fields));
inline constexpr FormTable hobby_form{hobby_fields, LabelStyle::outline};

// ---------------------------------------------------------------------------------------
// Selection

inline constexpr BarEntry selection_bar_entries[] = {
    blank_bar_entry(26),
    {"SELECT", "Press <return> to select active hobby", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
// The 1 is the index of the first entry that gets a letter. Entry 0 is blank, so Ss belongs to
// SELECT at 1 and Rr to RETURN at 2.
inline constexpr auto selection_hot_letters = hot_letter_pairs("SsRr", 1);
// The range 1 to 2 keeps the highlight off the blank entries. Those occupy columns 26 and 49,
// where the four-entry bars have their outer keywords.
inline constexpr Bar selection_bar{selection_bar_entries, selection_hot_letters, bar_row, 1, 2,
                                   BarKind::sub};
inline constexpr PlacedText selection_title{"H O B B Y   S E L E C T I O N    L I S T", 8, 19};
// Fourteen rows from row 9 reach row 22, which leaves row 24 free for the prompt. Clearing also
// starts at row 9, below the title on row 8. The mark fills columns 20 to 27 and so ends before
// the number in column 30.
inline constexpr PickListLayout selection_list{
    .first_row = 9,
    .rows = 14,
    .cursor_column = 30,
    .mark_column = 20,
    .prompt = "Press <return> to select active hobby",
    .mark = "SELECTED",
    .clear_from_row = 9,
};
// The number, a blank and the name.
inline constexpr PickColumn selection_columns[] = {
    {30, hobby_number_field.offset, hobby_number_field.width},
    {33, hobby_name.offset, hobby_name.width},
};

// ---------------------------------------------------------------------------------------
// Entries: update, review, criteria

inline constexpr BarEntry update_bar_entries[] = {
    {"ADD   ", "Press <return> and enter new data ", 26},
    {"CHANGE", "Press <return> and enter criteria for change", 33},
    {"DELETE", "Press <return> and enter criteria for delete", 41},
    {"RETURN", "Press <return> to exit this menu ", 49},
};
inline constexpr auto update_hot_letters = hot_letter_pairs("AaCcDdRr");
inline constexpr Bar update_bar{update_bar_entries, update_hot_letters, bar_row, 0, 3,
                                BarKind::sub};

// EDIT carries a blank on both sides to fill the same six places as its neighbours, so its first
// letter stands in column 34 although the entry starts in 33.
inline constexpr BarEntry change_bar_entries[] = {
    {"CHANGE", "Press <return> to change data", 26},
    {" EDIT ", "Press <return> to edit changed data", 33},
    {"BYPASS", "Press <return> to bypass change", 41},
    {"RETURN", "Press <return> to restore menu", 49},
};
inline constexpr auto change_hot_letters = hot_letter_pairs("CcEeBbRr");
inline constexpr Bar change_bar{change_bar_entries, change_hot_letters, bar_row, 0, 3,
                                BarKind::sub};

inline constexpr BarEntry delete_bar_entries[] = {
    {"DELETE", "Press <return> to delete data", 29},
    {"BYPASS", "Press <return> to bypass delete", 37},
    {"RETURN", "Press <return> to exit this menu", 45},
};
// Unlike the set-up delete bar this one has three entries, as BYPASS and RETURN are separate
// choices here; the range below ends at 2 accordingly.
inline constexpr auto delete_hot_letters = hot_letter_pairs("DdBbRr");
inline constexpr Bar delete_bar{delete_bar_entries, delete_hot_letters, bar_row, 0, 2,
                                BarKind::sub};

inline constexpr BarEntry view_bar_entries[] = {
    blank_bar_entry(26),
    {"VIEW", "Press <return> to view", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
inline constexpr auto view_hot_letters = hot_letter_pairs("VvRr", 1);
// Entries 0 and 3 are blank, so only VIEW and RETURN can be highlighted, and the indices a screen
// sees are 1 and 2.
inline constexpr Bar view_bar{view_bar_entries, view_hot_letters, bar_row, 1, 2, BarKind::sub};

inline constexpr std::string_view entry_add_title = "Add new hobby entries";
inline constexpr std::string_view entry_change_title = "Change entry data";
inline constexpr std::string_view entry_change_edit_title = "Edit entry data";
inline constexpr std::string_view entry_delete_title = "Delete entry data";
inline constexpr std::string_view continue_prompt = "Press <return> to continue";
inline constexpr std::string_view entry_not_found = "Entry number not found; Press <return>: ";
// Position of the blank that ends the 40-character text above, where the cursor waits for the key.
// It has to be counted again when the text changes.
inline constexpr int entry_not_found_cursor = 39;
inline constexpr std::string_view no_records_found = "No records found; Press <return>: ";
// The text above has 34 characters, so its final blank is at 33.
inline constexpr int no_records_cursor = 33;

// The criteria prompts, by the verb of the operation.
struct CriteriaPrompts {
    // Covers two kinds of query, since the answer may be a number or the word ALL.
    std::string_view number;
    std::string_view classification;
    std::string_view item_date;
    std::string_view location;
};
// The texts are matched to the members by position. All four have the same type, so a swapped pair
// would compile and ask the wrong question.
inline constexpr CriteriaPrompts change_prompts{
    "Enter ENTRY NUMBER or 'ALL' of records to change",
    "Enter CLASSIFICATION of record(s) to change",
    "Enter ITEM DATE of record(s) to change",
    "Enter LOCATION of record(s) to change",
};
inline constexpr CriteriaPrompts delete_prompts{
    "Enter ENTRY NUMBER or 'ALL' of records to delete",
    "Enter CLASSIFICATION of record(s) to delete",
    "Enter ITEM DATE of record(s) to delete",
    "Enter LOCATION of record(s) to delete",
};
inline constexpr CriteriaPrompts review_prompts{
    "Enter ENTRY NUMBER or 'ALL' of records to review",
    "Enter CLASSIFICATION of record(s) to review",
    "Enter ITEM DATE of record(s) to review",
    "Enter LOCATION of record(s) to review",
};

// Each date takes three fields: the month carries the outline, while day and year have empty
// labels and fill gaps in it. For ITEM DATE the month is in columns 18 and 19, the day in 21 and
// 22 and the year in 24 and 25, with the slashes of the outline between them. The efield_
// constants index this table, so its order matters.
inline constexpr Field entry_fields[] = {
    {"  HOBBY ENTRY NO [        ]", 9, 0, 18, 8},
    {"     DESCRIPTION [                                                  ]", 10, 0, 18, 50},
    {"  CLASSIFICATION [                    ]", 11, 0, 18, 20},
    {"       ITEM DATE [  /  /  ]", 12, 0, 18, 2, nullptr, month_check},
    {"", 12, 20, 21, 2, nullptr, day_check},
    {"", 12, 23, 24, 2, nullptr, year_check},
    {" CHARACTERISTICS [                              ]", 13, 0, 18, 30},
    {"        LOCATION [                              ]", 14, 0, 18, 30},
    {"   PURCHASE DATE [  /  /  ]", 16, 0, 18, 2, nullptr, month_check},
    {"", 16, 20, 21, 2, nullptr, day_check},
    {"", 16, 23, 24, 2, nullptr, year_check},
    {"  PURCHASED FROM [                              ]", 17, 0, 18, 30},
    {"   PURCHASE COST [          ]", 18, 0, 18, 10, nullptr, amount_check},
    {"  VALUATION DATE [  /  /  ]", 20, 0, 18, 2, nullptr, month_check},
    {"", 20, 20, 21, 2, nullptr, day_check},
    {"", 20, 23, 24, 2, nullptr, year_check},
    {"VALUATION AMOUNT [          ]", 21, 0, 18, 10, nullptr, amount_check},
    {"        COMMENTS [                                                  ]", 23, 0, 18, 50},
};
static_assert(std::size(entry_fields) == entry_field_count);
// For DESCRIPTION the input starts at 18 and is 50 long, so the bracket has to be at 68, the last
// of 69 characters.
static_assert(outlines_close(entry_fields));
inline constexpr FormTable entry_form{entry_fields, LabelStyle::outline};

// ---------------------------------------------------------------------------------------
// Compress

inline constexpr BarEntry compress_bar_entries[] = {
    blank_bar_entry(26),
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
// Counting starts at 1 because entry 0 is blank: Cc belongs to COMPRS and Rr to RETURN.
inline constexpr auto compress_hot_letters = hot_letter_pairs("CcRr", 1);
inline constexpr Bar compress_bar{compress_bar_entries, compress_hot_letters, bar_row, 1, 2,
                                  BarKind::sub};
inline constexpr PlacedText compress_notes[] = {
    {"No entry files should exist on destination path.", 8, 5},
    {"To terminate this operation, Press the Esc key.", 9, 5},
};
inline constexpr std::string_view compress_drive_prompt =
    "Enter drive designation for new transaction file: ";
// The blank between the quotes is the place of the drive letter. The text is constant, so the
// letter cannot be stored in it.
inline constexpr std::string_view compress_file_exists =
    "Entry file exists on drive ' '; Press <return>: ";
inline constexpr int compress_exists_letter_column = 28;
// The final blank of the 48-character text, after the colon at 46.
inline constexpr int compress_exists_cursor_column = 47;
// Ties the letter's column to the text, with the blank at 28 and the opening quote at 27. The
// cursor column is not part of the check and has to be counted by hand.
static_assert(compress_file_exists[compress_exists_letter_column] == ' ' &&
              compress_file_exists[compress_exists_letter_column - 1] == '\'');
inline constexpr std::string_view compress_in_progress =
    "C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T";
inline constexpr std::string_view compress_completed =
    "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y";
inline constexpr std::string_view compress_replace_hint =
    "See documentation for instructions on replacing old data";

// ---------------------------------------------------------------------------------------
// Reports

inline constexpr BarEntry report_bar_entries[] = {
    {"DATES", "Press <return> to set reporting period", 26},
    {"SELECT", "Press <return> to select report", 33},
    {"PRINT", "Press <return> to print report", 41},
    {"RETURN", "Press <return> to exit this menu", 49},
};
inline constexpr auto report_bar_hot_letters = hot_letter_pairs("DdSsPpRr");
inline constexpr Bar report_bar{report_bar_entries, report_bar_hot_letters, bar_row, 0, 3,
                                BarKind::sub};
// Positions in report_bar_entries, which the report screen also stores as its selection. It moves
// the highlight along by assigning them: DATES leads to SELECT, and an index built by SELECT leads
// to PRINT.
enum ReportChoice { report_dates = 0, report_select, report_print, report_return };

// The report screen takes entry 0 for the start date and entry 1 for the end date, and edits each
// on its label's row.
inline constexpr PlacedText period_labels[] = {
    {"ENTER START DATE:   /  /", 10, 0},
    {"  ENTER END DATE:   /  /", 12, 0},
};
// Month, day and year in typing order. The labels have their slashes in columns 20 and 23, so the
// parts fit at 18 and 21, and the year follows the label's last character. Typed as 03, 07, 95, a
// date is stored as 950307.
inline constexpr int period_part_columns[] = {18, 21, 24};
inline constexpr std::string_view start_period_prompt =
    "Enter starting item date (MM/DD/YY) for entry record selection";
inline constexpr std::string_view end_period_prompt =
    "Enter ending item date (MM/DD/YY) for entry record selection";

inline constexpr PlacedText reports_title{"H O B B Y    R E P O R T S", 8, 27};
// The index of the chosen entry is handed on as the report number, both for building the index and
// for printing, so the order here decides which report is produced.
inline constexpr MenuEntry report_menu[] = {
    {"Item Date Report", 10, 30},      {"Classification Report", 11, 30},
    {"Location Report", 12, 30},       {"Purchase Date Report", 13, 30},
    {"Valuation Date Report", 14, 30},
};
// Pairs each letter directly with the index of its entry, in both cases: V and v give 4, the
// Valuation Date Report.
inline constexpr HotLetter report_hot_letters[] = {{'I', 0}, {'i', 0}, {'C', 1}, {'c', 1},
                                                   {'L', 2}, {'l', 2}, {'P', 3}, {'p', 3},
                                                   {'V', 4}, {'v', 4}};
inline constexpr std::string_view select_report_prompt = "Select desired report";
inline constexpr std::string_view print_in_progress = "Report print in progress";

}  // namespace md::hobby
