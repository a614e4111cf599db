// UPDATE RECIPE INFORMATION: the update flow on the recipe form with the meal program's bars
// and texts.
#include "flows/update_flow.h"
#include "meal/state.h"
#include "meal/tables.h"
#include "recipe/screens.h"
#include "storage/indexed_store.h"

namespace md::meal {

namespace {

// CHANGE writes and asks for the next name; DELETE deletes and asks for the next, CANCEL goes
// back to the update bar.
constexpr SubAction change_actions[] = {SubAction::confirm, SubAction::edit, SubAction::leave};
constexpr SubAction delete_actions[] = {SubAction::confirm, SubAction::leave};

constexpr TitleScreen update_title_screen = sub_title(update_title);

}  // namespace

void update_recipes(Program& program) {
    const UpdateTables tables{
        .update_bar = update_bar,
        .add_bar = add_bar,
        .change_bar = change_bar,
        .delete_bar = delete_bar,
        .change_actions = change_actions,
        .delete_actions = delete_actions,
        .texts = update_texts,
        .messages = messages,
    };
    const UpdateForm form = recipe::update_form(
        program.form, [&program] { draw_title_screen(program.console, update_title_screen); });
    RecordIndex index(index_layout, program.state);
    IndexedStore store(index, index_files(program), new_entry_capacity);
    run_update_flow(program.console, program.state, store, tables, form);
}

}  // namespace md::meal
