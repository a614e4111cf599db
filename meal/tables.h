// The meal program's screens as data: title boxes, main menu, bars, texts, messages and file
// names. Its title box and command bar stand higher than the other programs' so that the
// recipe form fits below them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "flows/shell.h"
#include "flows/update_flow.h"
#include "storage/message.h"
#include "ui/bar.h"
#include "ui/tables.h"
#include "ui/title_box.h"

namespace md::meal {

inline constexpr std::string_view version = "Version 2.0";
inline constexpr std::string_view program_title =
    "M E A L  S C H E D U L E / S H O P P I N G  L I S T";
static_assert(program_title.size() == 51);

inline constexpr std::string_view update_title = " I N F O R M A T I O N   U P D A T E ";
inline constexpr std::string_view review_title = " I N F O R M A T I O N   R E V I E W ";
inline constexpr std::string_view compress_title = "      F I L E   C O M P R E S S      ";
static_assert(update_title.size() == 37 && review_title.size() == 37 &&
              compress_title.size() == 37);

// The main menu's box: rows 0-3, columns 13-67, version at (0,69).
inline constexpr TitleScreen main_title{
    0, 3, 13, 67, {{{suite_title, 1, 22}, {program_title, 2, 15}, {}}}, {version, 0, 69}};
// Every other screen's box: rows 0-4, its own title on row 3.
constexpr TitleScreen sub_title(std::string_view screen_title) {
    return {0, 4, 13, 67, {{{suite_title, 1, 22}, {program_title, 2, 15}, {screen_title, 3, 22}}}};
}

inline constexpr MenuEntry main_menu[] = {
    {"UPDATE RECIPE INFORMATION", 7, 27},    {"VIEW RECIPE INFORMATION", 8, 27},
    {"SELECT MEAL SCHEDULE", 9, 27},         {"PRINT MEAL SCHEDULE/SHOPPING LIST", 10, 27},
    {"COMPRESS RECIPE INFORMATION", 11, 27}, {"RETURN TO MAIN MENU", 12, 27},
};
enum MenuChoice { menu_update = 0, menu_view, menu_select, menu_print, menu_compress, menu_return };
inline constexpr auto main_hot_letters = hot_letter_pairs("UuVvSsPpCcRr");

inline constexpr ShellTables shell_tables{version, program_title, main_menu, main_hot_letters,
                                          &main_title};

inline constexpr std::string_view message_texts[] = {
    "Unable to open recipe file: Press <return>  ",
    "Unable to close recipe file: Press <return> ",
    "Unable to write recipe file: Press <return> ",
    "Unable to access recipe file: Press <return>",
    "Unable to allocate memory: Press <return>      ",
    "Unable to deallocate memory: Press <return>    ",
    "Dynamic memory full: Press <return>            ",
};
inline constexpr MessageTable messages{message_texts};

// Record file, index file and temp index, on drive b until the settings say otherwise.
inline constexpr std::array<std::string_view, 3> default_file_names = {"b:rcp00.dat", "b:rcp00.idx",
                                                                       "b:rcp00.tmp"};
enum FileName { record_file = 0, index_file = 1, temp_index = 2 };

// How the notice of recipes indexed again at open names them.
inline constexpr RecordNoun record_noun{"recipe", "recipes"};

inline constexpr int bar_row = 5;

inline constexpr BarEntry update_bar_entries[] = {
    {"ADD   ", "Press <return> and enter new data      ", 26},
    {"CHANGE", "Press <return> and enter RECIPE NAME   ", 33},
    {"DELETE", "Press <return> and enter RECIPE NAME   ", 41},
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
inline constexpr BarEntry review_bar_entries[] = {
    blank_bar_entry(26),
    {"VIEW", "Press <return> to view                 ", 33},
    {"RETURN", "Press <return> to exit this menu       ", 41},
    blank_bar_entry(49),
};
inline constexpr auto review_hot_letters = hot_letter_pairs("VvRr", 1);
inline constexpr BarEntry compress_bar_entries[] = {
    blank_bar_entry(26),
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
inline constexpr auto compress_hot_letters = hot_letter_pairs("CcRr", 1);

inline constexpr Bar update_bar{update_bar_entries, update_hot_letters, bar_row, 0, 3,
                                BarKind::main};
inline constexpr Bar add_bar{add_bar_entries, add_hot_letters, bar_row, 0, 2, BarKind::sub};
inline constexpr Bar change_bar{change_bar_entries, change_hot_letters, bar_row, 0, 2,
                                BarKind::sub};
inline constexpr Bar delete_bar{delete_bar_entries, delete_hot_letters, bar_row, 0, 1,
                                BarKind::sub};
inline constexpr Bar review_bar{review_bar_entries, review_hot_letters, bar_row, 1, 2,
                                BarKind::main};
inline constexpr Bar compress_bar{compress_bar_entries, compress_hot_letters, bar_row, 1, 2,
                                  BarKind::main};

inline constexpr UpdateTexts update_texts{
    .program_title = program_title,
    .screen_title = update_title,
    .add_title = "Add new recipe information",
    .add_edit_title = "Edit new recipe information",
    .change_title = "Change recipe data",
    .change_edit_title = "Edit recipe data",
    .delete_title = "Delete recipe data",
    .change_prompt = "Enter recipe name to change",
    .delete_prompt = "Enter recipe name to delete",
    .empty_key = "Enter recipe name",
    .duplicate_key = "Duplicate recipe name-reenter",
    .change_not_found = "Recipe not found-reenter",
    .delete_not_found = "Recipe name not found-reenter",
};

inline constexpr std::string_view review_prompt = "Enter recipe to review or ALL";
inline constexpr std::string_view review_not_found = "Item number not found-reenter";
inline constexpr std::string_view review_continue = "Press <return> to continue";

inline constexpr std::string_view files_exist = "Recipe files exist on drive ' '; Press <return>: ";
// The drive letter goes between the quotes.
static_assert(files_exist.substr(28, 3) == "' '");

// Entries of the new-entry buffer: the 50th ADD of one update flow ends it.
inline constexpr std::size_t new_entry_capacity = 50;

}  // namespace md::meal
