// The inventory's update screen: the update flow with the inventory's bars, texts, form and
// record.
#pragma once

#include <string_view>

#include "flows/update_flow.h"
#include "flows/view_loop.h"
#include "inventory/program.h"
#include "inventory/tables.h"
#include "ui/bar.h"

namespace md::inventory {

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

inline constexpr int bar_row = 6;
inline constexpr Bar update_bar{update_bar_entries, update_hot_letters, bar_row, 0, 3,
                                BarKind::main};
inline constexpr Bar add_bar{add_bar_entries, add_hot_letters, bar_row, 0, 2, BarKind::sub};
inline constexpr Bar change_bar{change_bar_entries, change_hot_letters, bar_row, 0, 2,
                                BarKind::sub};
inline constexpr Bar delete_bar{delete_bar_entries, delete_hot_letters, bar_row, 0, 1,
                                BarKind::sub};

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
    .change_not_found = "Item number not found-reenter",
    .delete_not_found = "Item number not found-reenter",
};

// Entries of the new-entry buffer: the 100th ADD of one update flow ends it.
inline constexpr std::size_t new_entry_capacity = 100;

// The flow's tables, the names of the files the store merges, and the flow's view of the
// program's form and record buffers (which refers to the program and lives no longer).
UpdateTables update_tables();
IndexFileNames index_files(const Program& program);
UpdateForm update_form(Program& program);
// The review and print screens' view of the same form: ITEM NUMBER asks for an item or ALL.
ViewForm view_form(Program& program);

// UPDATE INVENTORY INFORMATION: runs the update flow on the program's record and form.
void update_inventory(Program& program);

}  // namespace md::inventory
