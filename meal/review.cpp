// VIEW RECIPE INFORMATION: a recipe by name, or every recipe, on the recipe form.
#include "meal/state.h"
#include "meal/tables.h"
#include "recipe/screens.h"
#include "storage/indexed_store.h"

namespace md::meal {

namespace {

constexpr TitleScreen review_title_screen = sub_title(review_title);

}  // namespace

void review_screen(Program& program) {
    const recipe::ReviewTables tables{
        .draw_title = [](Console& c) { draw_title_screen(c, review_title_screen); },
        .bar = review_bar,
        .prompt = review_prompt,
        .not_found = review_not_found,
        .continue_text = review_continue,
        .messages = messages,
    };
    RecordIndex index(index_layout, program.state);
    IndexedStore store(index, index_files(program), new_entry_capacity);
    recipe::review_recipes(program.console, program.state, store, program.form, tables);
}

}  // namespace md::meal
