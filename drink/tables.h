// The drink program's screens as data: its title, main menu, update bar, texts, messages and
// file names. The title boxes, sub-bars and the review and compress bars are those of every
// recipe program (recipe/tables.h).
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

namespace md::drink {

// Eight blanks on each side of the 35 characters of text make up the 51 that the assertion
// demands, so a new title has to be padded again.
inline constexpr std::string_view program_title =
    "        M I X E D  D R I N K  R E C I P E S        ";
static_assert(program_title.size() == 51);

inline constexpr TitleScreen main_title = recipe::main_title(program_title);
constexpr TitleScreen sub_title(std::string_view screen_title, int column = 22) {
    return recipe::sub_title(program_title, screen_title, column);
}

// The order of rows must match MenuChoice and the letter pairs, because run_entry in
// drink/program.cpp switches on the entry number. PRINT is row 3, menu_print is 3 and "Pp" is the
// fourth pair.
inline constexpr MenuEntry main_menu[] = {
    {"UPDATE DRINK RECIPES", 7, 27},    {"VIEW DRINK RECIPES", 8, 27},
    {"SELECT MIXED DRINK LIST", 9, 27}, {"PRINT MIXED DRINK LIST", 10, 27},
    {"COMPRESS DRINK FILES", 11, 27},   {"RETURN TO MAIN MENU", 12, 27},
};
enum MenuChoice { menu_update = 0, menu_view, menu_select, menu_print, menu_compress, menu_return };
inline constexpr auto main_hot_letters = hot_letter_pairs("UuVvSsPpCcRr");

// The tables keep the address of main_title, which therefore has to be an object that lasts for
// the whole run, as this namespace constant does.
inline constexpr ShellTables shell_tables{recipe::version, program_title, main_menu,
                                          main_hot_letters, &main_title};

// Messages are looked up by number: the print menu converts a Message value straight to a position
// here. Texts may be reworded, but moving one would show the wrong message for an error.
inline constexpr std::string_view message_texts[] = {
    "Unable to open drink file: Press <return>  ",
    "Unable to close drink file: Press <return> ",
    "Unable to write drink file: Press <return> ",
    "Unable to access drink file: Press <return>",
    "Unable to allocate memory: Press <return>      ",
    "Unable to deallocate memory: Press <return>    ",
    "Dynamic memory full: Press <return>            ",
};
inline constexpr MessageTable messages{message_texts};

// Record file, index file and temp index, on drive b until the settings say otherwise.
inline constexpr std::array<std::string_view, 3> default_file_names = {"b:drk00.dat", "b:drk00.idx",
                                                                       "b:drk00.tmp"};
// These values index Program::names, which starts from default_file_names, so both must keep one
// order. The export description in drink/columns.h takes elements 0 and 1 directly.
enum FileName { record_file = 0, index_file = 1, temp_index = 2 };

// How the notice of drinks indexed again at open names them.
inline constexpr RecordNoun record_noun{"drink", "drinks"};

// The help is padded to 39 characters with four trailing blanks; the assertion below measures it
// in entry 1 of the finished bar.
inline constexpr auto update_bar_entries =
    recipe::make_update_bar_entries("Press <return> and enter DRINK NAME    ");
static_assert(update_bar_entries[1].help.size() == 39);
inline constexpr Bar update_bar = recipe::make_update_bar(update_bar_entries);

// The quotes are characters 27 and 29 and the blank for the letter is 28, the number given again
// as files_exist_letter_column. Rewording the text before the quotes moves all three; the
// assertion notices moved quotes, but not a column left at its old value.
inline constexpr std::string_view files_exist = "Drink files exist on drive ' '; Press <return>: ";
// The drive letter goes between the quotes.
static_assert(files_exist.substr(27, 3) == "' '");

// One set of texts serves the update, review and compress entries of the main menu, each of which
// receives it together with recipe_files. The target names repeat the drk00 names of
// default_file_names with a blank in place of the drive letter, so a renamed data file has to be
// changed in both places.
inline constexpr recipe::MaintenanceTexts maintenance_texts{
    .program_title = program_title,
    .messages = messages,
    .update_bar = update_bar,
    .update =
        {
            .add_title = "Add new drink information",
            .add_edit_title = "Edit new drink information",
            .change_title = "Change drink data",
            .change_edit_title = "Edit recipe data",
            .delete_title = "Delete drink data",
            .change_prompt = "Enter drink name to change",
            .delete_prompt = "Enter drink name to delete",
            .empty_key = "Enter drink name",
            .duplicate_key = "Duplicate drink name-reenter",
            .change_not_found = "Drink not found-reenter",
            .delete_not_found = "Drink name not found-reenter",
        },
    .review_prompt = "Enter drink to review or ALL",
    .review_not_found = "Drink name not found-reenter",
    .drive_prompt = "Enter drive designation for new Drink File: ",
    .target_record_file = " :\\drk00.dat ",
    .target_index_file = " :\\drk00.idx ",
    .files_exist = files_exist,
    .files_exist_letter_column = 28,
};

}  // namespace md::drink
