// VIEW RECIPE INFORMATION: a recipe by name, or every recipe, on the recipe form.
#include "flows/review_screen.h"
#include "meal/state.h"
#include "meal/tables.h"
#include "recipe/screens.h"
#include "storage/indexed_store.h"

namespace md::meal {

namespace {

constexpr TitleScreen review_title_screen = sub_title(review_title);

// One recipe asked for after another; ALL brings the bar back; Esc under a recipe, or a
// record that cannot be read, ends the screen.
constexpr RecordScreen review_tables{
    .bar = review_bar,
    .prompt = {.prompt = review_prompt,
               .not_found = review_not_found,
               .clear_message = false,
               .check_key = false},
    .rules = {},
    .messages = messages,
    .continue_text = review_continue,
};

}  // namespace

void review_screen(Program& program) {
    RecordIndex index(index_layout, program.state);
    IndexedStore store(index, index_files(program), new_entry_capacity);
    recipe::RecipeReview review(program.form, store,
                                [](Console& c) { draw_title_screen(c, review_title_screen); });
    run_review_screen(program.console, program.state, review_tables, review);
}

}  // namespace md::meal
