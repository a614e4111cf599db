// SELECT MIXED DRINK LIST: the recipe selections over the drink record, by name, by type and
// by ingredients, adding to the drink list, which each visit empties.
#include "recipe/selection.h"
#include "drink/state.h"
#include "drink/tables.h"

namespace md::drink {

namespace {

constexpr std::string_view select_title = "S E L E C T  M I X E D  D R I N K S";
constexpr TitleScreen select_title_screen = sub_title(select_title, 23);
constexpr TitleScreen review_title_screen = sub_title(recipe::review_title);

// Keep these rows, the letter pairs and select_ways in one order. TYPE is row 1, "Tt" is the
// second pair and the second way is the list way.
constexpr MenuEntry select_menu[] = {
    {"DRINK NAME", 7, 27},
    {"TYPE", 8, 27},
    {"INGREDIENT(S)", 9, 27},
    {"RETURN TO PREVIOUS MENU", 10, 27},
};
constexpr auto select_hot_letters = hot_letter_pairs("DdTtIiRr");
// The 0 beside the list way picks the first element of value_lists, the types. A further list
// needs its own element there and its own way and row here.
constexpr recipe::MenuWay select_ways[] = {
    {recipe::SelectWay::name},
    {recipe::SelectWay::list, 0},
    {recipe::SelectWay::ingredients},
    {recipe::SelectWay::leave},
};

using recipe::bar_row;

// The trailing blanks bring this help to 39 characters, as long as the help of ENTER, so that when
// one is written over the other no letters of the longer text stay behind.
constexpr BarEntry return_entry{"RETURN", "Press <return> to exit this menu       ", 41};
// Entries 0 and 3 are blank fillers around the two real ones. The bar's limits 1 and 2, set where
// name_bar is built, keep the choice on SELECT and RETURN.
constexpr BarEntry name_bar_entries[] = {blank_bar_entry(26),
                                         {"SELECT", "Press <return> to select drink names  ", 33},
                                         return_entry,
                                         blank_bar_entry(49)};
constexpr BarEntry type_bar_entries[] = {blank_bar_entry(26),
                                         {"SELECT", "Press <return> to select type          ", 33},
                                         return_entry,
                                         blank_bar_entry(49)};
// SELECT and BYPASS stand at columns 33 and 41, where type_bar has SELECT and RETURN, so the
// offered bar fits over the bar it replaces.
constexpr BarEntry type_offered_entries[] = {
    blank_bar_entry(26),
    {"SELECT", "Press <return> to select this drink    ", 33},
    {"BYPASS", "Press <return> to bypass this drink    ", 41},
    blank_bar_entry(49)};
// The blank after ENTER makes it six characters, as wide as the SELECT that shares column 33 in
// the offered bar.
constexpr BarEntry ingredient_bar_entries[] = {
    blank_bar_entry(26),
    {"ENTER ", "Press <return> to enter ingredient(s)  ", 33},
    return_entry,
    blank_bar_entry(49)};
constexpr BarEntry ingredient_offered_entries[] = {
    blank_bar_entry(26),
    {"SELECT", "Press <return> to select this recipe   ", 33},
    {"BYPASS", "Press <return> to bypass this recipe   ", 41},
    blank_bar_entry(49)};
// The 1 starts the numbering after the blank filler: S stands for entry 1 and R for entry 2.
// Without it the letters would be one entry off.
constexpr auto select_letters = hot_letter_pairs("SsRr", 1);
constexpr auto enter_letters = hot_letter_pairs("EeRr", 1);
constexpr auto offered_letters = hot_letter_pairs("SsBb", 1);

constexpr Bar name_bar{name_bar_entries, select_letters, bar_row, 1, 2, BarKind::main};
constexpr Bar type_bar{type_bar_entries, select_letters, bar_row, 1, 2, BarKind::main};
constexpr Bar type_offered_bar{type_offered_entries, offered_letters, bar_row, 1, 2, BarKind::main};
constexpr Bar ingredient_bar{ingredient_bar_entries, enter_letters, bar_row, 1, 2, BarKind::main};
constexpr Bar ingredient_offered_bar{
    ingredient_offered_entries, offered_letters, bar_row, 1, 2, BarKind::main};

// One list: the types.
constexpr recipe::ValueListTables value_lists[] = {
    {.field = type_field,
     .bar = type_bar,
     .heading = {"T Y P E", 7, 35},
     .prompt = "Press <return> to select a type",
     .column = 35,
     .offered_bar = type_offered_bar},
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
                  .heading = {"D R I N K    N A M E", 7, 30},
                  .prompt = "Press <return> to select drink name",
                  .name_column = 30,
                  .mark_column = 20},
        .lists = value_lists,
        .ingredients = {.bar = ingredient_bar,
                        .enter_prompt = "Enter ingredients; Press <end> to locate",
                        .searching = "Searching for recipes              ",
                        .none_found = "Unable to find a drink; Press <return>:",
                        .offered_bar = ingredient_offered_bar},
        .messages = messages,
    };
    // Emptying comes before the menu runs, so a visit that selects nothing also discards the
    // earlier list. DPRINT then finds size 0, highlights RETURN, waits for a key and goes back to
    // the main menu.
    program.drinks.clear();
    // The shared selection code gets the list through its SelectedRecipes base. The list's add
    // does not look for duplicates and ignores a position once 50 are held; holds and full are
    // there to ask first.
    recipe::run_selection(program.console, program.state, program.form, tables, program.drinks,
                          program.select_selection);
}

}  // namespace md::drink
