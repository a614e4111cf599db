// The meal program's screens as data: title boxes, main menu, bars, texts, messages and file
// names. Its title box and command bar stand higher than the other programs' so that the
// recipe form fits below them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "flows/shell.h"
#include "flows/update_flow.h"
#include "recipe/tables.h"
#include "storage/message.h"
#include "ui/bar.h"
#include "ui/tables.h"
#include "ui/title_box.h"

namespace md::meal {

using recipe::version;
inline constexpr std::string_view program_title =
    "M E A L  S C H E D U L E / S H O P P I N G  L I S T";
static_assert(program_title.size() == 51);

using recipe::compress_title;
using recipe::review_title;
using recipe::update_title;

// The main menu's box, and every other screen's with its own title on row 3.
inline constexpr TitleScreen main_title = recipe::main_title(program_title);
constexpr TitleScreen sub_title(std::string_view screen_title) {
    return recipe::sub_title(program_title, screen_title);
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

using recipe::add_bar;
using recipe::bar_row;
using recipe::change_bar;
using recipe::compress_bar;
using recipe::delete_bar;
using recipe::review_bar;

inline constexpr auto update_bar_entries =
    recipe::make_update_bar_entries("Press <return> and enter RECIPE NAME   ");
inline constexpr Bar update_bar = recipe::make_update_bar(update_bar_entries);

inline constexpr UpdateTexts update_texts{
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

inline constexpr std::string_view files_exist = "Recipe files exist on drive ' '; Press <return>: ";
// The drive letter goes between the quotes.
static_assert(files_exist.substr(28, 3) == "' '");

using recipe::new_entry_capacity;

inline constexpr recipe::MaintenanceTexts maintenance_texts{
    .program_title = program_title,
    .messages = messages,
    .update_bar = update_bar,
    .update = update_texts,
    .review_prompt = review_prompt,
    .review_not_found = review_not_found,
    .drive_prompt = "Enter drive designation for new Recipe File: ",
    .target_record_file = " :\\rcp00.dat ",
    .target_index_file = " :\\rcp00.idx ",
    .files_exist = files_exist,
    .files_exist_letter_column = 29,
};

}  // namespace md::meal
