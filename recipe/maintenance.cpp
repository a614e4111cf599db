/*
 * Connects the recipe form and the program's texts to the shared update, review and compress
 * flows. Each function fills a table for its flow, builds a record index and an indexed store over
 * the program's state and files, and then hands control to the flow, which calls back through the
 * form functions or hooks given to it. The store stands on the index and the index on the state,
 * so they are built in that order and live until the flow returns.
 */
#include "recipe/maintenance.h"

#include "flows/compress.h"
#include "flows/review_screen.h"
#include "flows/update_flow.h"
#include "recipe/screens.h"
#include "storage/indexed_store.h"

namespace md::recipe {

namespace {

// CHANGE writes and asks for the next name; DELETE deletes and asks for the next, CANCEL goes
// back to the update bar.
constexpr SubAction change_actions[] = {SubAction::confirm, SubAction::edit, SubAction::leave};
constexpr SubAction delete_actions[] = {SubAction::confirm, SubAction::leave};

}  // namespace

void update_recipes(const RecipeFiles& f, const MaintenanceTexts& texts) {
    // The texts passed in are const, so the two titles are filled into a local copy.
    UpdateTexts update = texts.update;
    update.program_title = texts.program_title;
    update.screen_title = update_title;
    const UpdateTables tables{
        .update_bar = texts.update_bar,
        .add_bar = add_bar,
        .change_bar = change_bar,
        .delete_bar = delete_bar,
        .change_actions = change_actions,
        .delete_actions = delete_actions,
        .texts = update,
        .messages = texts.messages,
    };
    const TitleScreen title = sub_title(texts.program_title, update_title);
    Console& console = f.console;
    // The callback holds the console by reference and the title by value; form is used only while
    // this function runs, so the console outlasts it.
    const UpdateForm form =
        update_form(f.form, [&console, title] { draw_title_screen(console, title); });
    // Taking the record size from the form's own layout keeps the index and the form agreed on the
    // length of a record.
    const IndexLayout layout = name_index_layout(f.form.layout().record_size);
    RecordIndex index(layout, f.state);
    IndexedStore store(index, f.files, new_entry_capacity);
    run_update_flow(f.console, f.state, store, tables, form);
}

void review_recipes(const RecipeFiles& f, const MaintenanceTexts& texts) {
    // One recipe asked for after another; ALL brings the bar back; Esc under a recipe, or a
    // record that cannot be read, ends the screen.
    const RecordScreen tables{
        .bar = review_bar,
        .prompt = {.prompt = texts.review_prompt,
                   .not_found = texts.review_not_found,
                   .clear_message = false,
                   .check_key = false},
        .rules = {},
        .messages = texts.messages,
        .continue_text = review_continue,
    };
    const TitleScreen title = sub_title(texts.program_title, review_title);
    const IndexLayout layout = name_index_layout(f.form.layout().record_size);
    RecordIndex index(layout, f.state);
    IndexedStore store(index, f.files, new_entry_capacity);
    // The review works on the same form and store as the flow, so both are declared before it and
    // outlive it.
    RecipeReview review(f.form, store, [title](Console& c) { draw_title_screen(c, title); });
    run_review_screen(f.console, f.state, tables, review);
}

void compress_recipes(const RecipeFiles& f, const MaintenanceTexts& texts) {
    const CompressTables tables{
        .program_title = texts.program_title,
        .screen_title = compress_title,
        .bar = compress_bar,
        .messages = texts.messages,
        .notes = {},
        .drive_prompt = texts.drive_prompt,
        .prompt_row = compress_prompt_row,
        .prompt_column = compress_prompt_column,
        .cancel_with_x = false,
        .target_record_file = texts.target_record_file,
        .target_index_file = texts.target_index_file,
        .renumber = false,
        .files_exist = texts.files_exist,
        .files_exist_letter_column = texts.files_exist_letter_column,
        .files_exist_cursor_column = files_exist_cursor_column,
        .in_progress = compress_in_progress,
        .completed = compress_completed,
        .completed_attr = attr_normal,
        .replace_disk = compress_replace_disk,
    };
    const TitleScreen title = sub_title(texts.program_title, compress_title);
    const IndexLayout layout = name_index_layout(f.form.layout().record_size);
    RecordIndex index(layout, f.state);
    IndexedStore store(index, f.files, new_entry_capacity);
    // The hooks are called from inside run_compress. close_files refers to the local tables, so
    // the hooks must not be kept beyond this function.
    CompressHooks hooks;
    hooks.draw_title = [title](Console& c) { draw_title_screen(c, title); };
    // The old record file, then the old index; both are given up either way.
    hooks.close_files = [&f, &tables] {
        return close_data_files_after_compress(f.console, tables, f.state);
    };
    run_compress(f.console, f.state, store, tables, hooks);
}

}  // namespace md::recipe
