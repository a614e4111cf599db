// The recipe form plugged into the framework's screens: the update flow's view of it, and
// the review screen's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "flows/review_screen.h"
#include "flows/update_flow.h"
#include "recipe/form.h"
#include "storage/indexed_store.h"
#include "storage/message.h"
#include "storage/state.h"
#include "ui/bar.h"
#include "ui/console.h"

namespace md::recipe {

// The name typed in the form's name field as the 35 key bytes, or nullopt when it is blank.
std::optional<std::string> name_key(const FormBuffer& buffer);

// The update flow's view of the form: ADD from the name, CHANGE from the field after it, the
// found recipe shown with show_recipe, the window paged on the DELETE sub-bar. draw_title
// draws the program's title box.
UpdateForm update_form(RecipeForm& form, std::function<void()> draw_title);

// The review screen's view of the form: the empty recipe screen under the bar, the name
// field's prompt, each recipe shown with show_recipe and looked at until Enter (next) or Esc
// (the review ends), PgUp and PgDn paging the window meanwhile. draw_title draws the
// program's title box.
class RecipeReview final : public RecordScreenOps {
  public:
    RecipeReview(RecipeForm& form, IndexedStore& store, std::function<void(Console&)> draw_title)
        : form_(form), store_(store), draw_title_(std::move(draw_title)) {}

    void draw_title(Console& console) override { draw_title_(console); }
    void draw_form(Console& console, const Bar& bar) override;
    Result measure() override { return store_.index().measure_index(); }
    RecordStore& store() override { return store_; }
    RecordBytes record() override { return form_.record(); }
    ViewForm view_form() override;
    void show_record(Console& console) override;
    bool look(Console& console) override;

  private:
    RecipeForm& form_;
    IndexedStore& store_;
    std::function<void(Console&)> draw_title_;
};

}  // namespace md::recipe
