// The screens that the meal and drink programs share, as data: the title boxes (higher on the
// screen than the other programs', so that the recipe form fits below them), the screen
// titles, the sub-bars of the update flow, the review and compress bars and the compress
// texts. A program adds its program title, its main menu, its update bar and its texts.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "flows/update_flow.h"
#include "storage/message.h"
#include "ui/bar.h"
#include "ui/tables.h"
#include "ui/title_box.h"

namespace md::recipe {

inline constexpr std::string_view version = "Version 2.0";

inline constexpr std::string_view update_title = " I N F O R M A T I O N   U P D A T E ";
inline constexpr std::string_view review_title = " I N F O R M A T I O N   R E V I E W ";
inline constexpr std::string_view compress_title = "      F I L E   C O M P R E S S      ";
inline constexpr std::string_view print_title = "  I N F O R M A T I O N   P R I N T";
static_assert(update_title.size() == 37 && review_title.size() == 37 &&
              compress_title.size() == 37);

// The main menu's box: rows 0-3, columns 13-67, the version at (0,69), the program title on
// row 2 from column 15.
constexpr TitleScreen main_title(std::string_view program_title) {
    return {0, 3, 13, 67, {{{suite_title, 1, 22}, {program_title, 2, 15}, {}}}, {version, 0, 69}};
}
// Every other screen's box: rows 0-4, its own title on row 3.
constexpr TitleScreen sub_title(std::string_view program_title, std::string_view screen_title,
                                int title_column = 22) {
    return {0,
            4,
            13,
            67,
            {{{suite_title, 1, 22}, {program_title, 2, 15}, {screen_title, 3, title_column}}}};
}

inline constexpr int bar_row = 5;

// The update bar: a program gives the help texts of CHANGE and DELETE, which name its key.
constexpr std::array<BarEntry, 4> make_update_bar_entries(std::string_view key_help) {
    return {{{"ADD   ", "Press <return> and enter new data      ", 26},
             {"CHANGE", key_help, 33},
             {"DELETE", key_help, 41},
             {"RETURN", "Press <return> to exit this menu       ", 49}}};
}
inline constexpr auto update_hot_letters = hot_letter_pairs("AaCcDdRr");
constexpr Bar make_update_bar(std::span<const BarEntry> entries) {
    return Bar{entries, update_hot_letters, bar_row, 0, 3, BarKind::main};
}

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

inline constexpr Bar add_bar{add_bar_entries, add_hot_letters, bar_row, 0, 2, BarKind::sub};
inline constexpr Bar change_bar{change_bar_entries, change_hot_letters, bar_row, 0, 2,
                                BarKind::sub};
inline constexpr Bar delete_bar{delete_bar_entries, delete_hot_letters, bar_row, 0, 1,
                                BarKind::sub};
inline constexpr Bar review_bar{review_bar_entries, review_hot_letters, bar_row, 1, 2,
                                BarKind::main};
inline constexpr Bar compress_bar{compress_bar_entries, compress_hot_letters, bar_row, 1, 2,
                                  BarKind::main};

inline constexpr std::string_view review_continue = "Press <return> to continue";

// Entries of the new-entry buffer: the 50th ADD of one update flow ends it.
inline constexpr std::size_t new_entry_capacity = 50;

// The compress screen's texts that every recipe program shows.
inline constexpr PlacedText compress_in_progress{
    "C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T", 10, 5};
inline constexpr PlacedText compress_completed{
    "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y", 10, 10};
inline constexpr PlacedText compress_replace_disk{"Replace old data disk with new data disk", 12,
                                                  10};
inline constexpr int compress_prompt_row = 8;
inline constexpr int compress_prompt_column = 5;
inline constexpr int files_exist_cursor_column = 48;

// What the maintenance screens (update, review, compress) of one recipe program say.
struct MaintenanceTexts {
    std::string_view program_title;
    MessageTable messages;
    Bar update_bar;
    UpdateTexts update;
    std::string_view review_prompt;
    std::string_view review_not_found;
    std::string_view drive_prompt;
    // With a placeholder first character for the drive letter; the blanks around the names
    // are not part of the files' names.
    std::string_view target_record_file;
    std::string_view target_index_file;
    std::string_view files_exist;
    int files_exist_letter_column;  // between the quotes of files_exist
};

}  // namespace md::recipe
