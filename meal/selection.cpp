// SELECT MEAL SCHEDULE: the recipe selections over the meal program's record, by name, by
// class, by entree and by ingredients, adding to the schedule list, which each visit empties.
#include "recipe/selection.h"
#include "meal/state.h"
#include "meal/tables.h"

namespace md::meal {

namespace {

constexpr std::string_view select_title = "S E L E C T  M E A L  S C H E D U L E";
constexpr TitleScreen select_title_screen = sub_title(select_title);
constexpr TitleScreen review_title_screen = sub_title(review_title);

// The order of these entries ties them to the letter pairs and to select_ways below, so an entry
// moved or added here has to be moved or added in both.
constexpr MenuEntry select_menu[] = {
    {"NAME (RECIPE)", 7, 27},  {"CLASSIFICATION", 8, 27},           {"ENTREE", 9, 27},
    {"INGREDIENT(S)", 10, 27}, {"RETURN TO PREVIOUS MENU", 11, 27},
};
constexpr auto select_hot_letters = hot_letter_pairs("NnCcEeIiRr");
// One way for each menu entry, in the same order. The number beside list is an index into
// value_lists: 0 for classification, 1 for entree.
constexpr recipe::MenuWay select_ways[] = {
    {recipe::SelectWay::name},        {recipe::SelectWay::list, 0}, {recipe::SelectWay::list, 1},
    {recipe::SelectWay::ingredients}, {recipe::SelectWay::leave},
};

// Shared by the four bars that start a selection. Its text, like the others here, is padded to 39
// characters, so one written over another leaves no trailing letters.
constexpr BarEntry return_entry{"RETURN", "Press <return> to exit this menu       ", 41};
constexpr BarEntry name_bar_entries[] = {blank_bar_entry(26),
                                         {"SELECT", "Press <return> to select recipe names  ", 33},
                                         return_entry,
                                         blank_bar_entry(49)};
constexpr BarEntry class_bar_entries[] = {blank_bar_entry(26),
                                          {"SELECT", "Press <return> to select classification", 33},
                                          return_entry,
                                          blank_bar_entry(49)};
constexpr BarEntry entree_bar_entries[] = {
    blank_bar_entry(26),
    {"SELECT", "Press <return> to select entree        ", 33},
    return_entry,
    blank_bar_entry(49)};
constexpr BarEntry ingredient_bar_entries[] = {
    blank_bar_entry(26),
    {"ENTER ", "Press <return> to enter ingredient(s)  ", 33},
    return_entry,
    blank_bar_entry(49)};
// For a recipe being offered. BYPASS takes column 41, where the other bars have RETURN, so B
// replaces R in its letter pairs.
constexpr BarEntry offered_bar_entries[] = {
    blank_bar_entry(26),
    {"SELECT", "Press <return> to select this recipe   ", 33},
    {"BYPASS", "Press <return> to bypass this recipe   ", 41},
    blank_bar_entry(49)};
// Entry 0 of each bar is a blank, so the letters count from 1: S goes with SELECT at index 1 and R
// with RETURN at index 2.
constexpr auto select_letters = hot_letter_pairs("SsRr", 1);
constexpr auto enter_letters = hot_letter_pairs("EeRr", 1);
constexpr auto offered_letters = hot_letter_pairs("SsBb", 1);

constexpr Bar name_bar{name_bar_entries, select_letters, bar_row, 1, 2, BarKind::main};
constexpr Bar class_bar{class_bar_entries, select_letters, bar_row, 1, 2, BarKind::main};
constexpr Bar entree_bar{entree_bar_entries, select_letters, bar_row, 1, 2, BarKind::main};
constexpr Bar ingredient_bar{ingredient_bar_entries, enter_letters, bar_row, 1, 2, BarKind::main};
constexpr Bar offered_bar{offered_bar_entries, offered_letters, bar_row, 1, 2, BarKind::main};

// Indexed by the list numbers in select_ways, so the order matters. The two fields lie side by
// side: the first starts at 35 and takes 10, which puts the second at 45.
constexpr recipe::ValueListTables value_lists[] = {
    {.field = {35, 10},
     .bar = class_bar,
     .heading = {"C L A S S I F I C A T I O N", 7, 27},
     .prompt = "Press <return> to select a class",
     .column = 35,
     .offered_bar = offered_bar},
    {.field = {45, 10},
     .bar = entree_bar,
     .heading = {"E N T R E E", 7, 34},
     .prompt = "Press <return> to select an entree",
     .column = 35,
     .offered_bar = offered_bar},
};

}  // namespace

void select_screen(Program& program) {
    const recipe::SelectionTables tables{
        .layout = &layout,
        .draw_title = [](Console& c) { draw_title_screen(c, select_title_screen); },
        .draw_review_title = [](Console& c) { draw_title_screen(c, review_title_screen); },
        .menu = select_menu,
        .menu_letters = select_hot_letters,
        .ways = select_ways,
        .names = {.bar = name_bar,
                  .heading = {"R E C I P E    N A M E", 7, 29},
                  .prompt = "Press <return> to select recipe name",
                  .name_column = 23,
                  .mark_column = 13},
        .lists = value_lists,
        .ingredients = {.bar = ingredient_bar,
                        .enter_prompt = "Enter ingredients; Press <end> to locate",
                        .searching = "Searching for recipes              ",
                        .none_found = "Unable to find a recipe; Press <return>:",
                        .offered_bar = offered_bar},
        .messages = messages,
    };
    // Emptying comes first, so recipes from an earlier visit neither use up any of the 50 places
    // nor make holds() report a recipe as already picked.
    program.schedule.clear();
    // The schedule goes in as the SelectedRecipes it derives from, so picks arrive through add().
    // The highlighted entry is kept in Program and so outlasts this call.
    recipe::run_selection(program.console, program.state, program.form, tables, program.schedule,
                          program.select_selection);
}

}  // namespace md::meal
