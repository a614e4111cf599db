// The recipe selections that the meal and drink programs share: a menu of ways to pick
// recipes (by name from the index a page at a time, from a list of the distinct values of a
// field such as the class, entree or type, or by the words of the ingredients), each adding
// the record positions it picks to the program's list of selected recipes. Everything the
// screens show comes from the program's SelectionTables, so the drink program plugs in with
// its own record layout, texts and lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recipe/form.h"
#include "recipe/layout.h"
#include "storage/bytes.h"
#include "storage/message.h"
#include "storage/result.h"
#include "storage/state.h"
#include "storage/store.h"
#include "ui/bar.h"
#include "ui/console.h"
#include "ui/tables.h"

namespace md::recipe {

// What the selections add to: the meal schedule or the drink list.
class SelectedRecipes {
  public:
    virtual ~SelectedRecipes() = default;
    // Appends the recipe at the record position; does nothing when the list is full.
    virtual void add(std::int32_t position) = 0;
    virtual bool full() const = 0;
    virtual bool holds(std::int32_t position) const = 0;
};

// Pages of names from the index: the bar (blank, SELECT, RETURN, blank), the heading, the
// prompt under a page, where the names and the mark of a selected recipe stand.
struct NameListTables {
    Bar bar;
    PlacedText heading;
    std::string_view prompt;
    int name_column;
    int mark_column;
};

// A list of the distinct values of one record field (class, entree, type), and the offering
// of the records that hold the value chosen.
struct ValueListTables {
    TextField field;
    Bar bar;  // blank, SELECT, RETURN, blank
    PlacedText heading;
    std::string_view prompt;
    int column;
    Bar offered_bar;  // blank, SELECT, BYPASS, blank
};

// The search by ingredient words.
struct IngredientTables {
    Bar bar;  // blank, ENTER, RETURN, blank
    std::string_view enter_prompt;
    std::string_view searching;  // blinking, while the record file is read
    std::string_view none_found;
    Bar offered_bar;
};

enum class SelectWay { name, list, ingredients, leave };
// What a selection menu entry does; list names the value list for SelectWay::list.
struct MenuWay {
    SelectWay way;
    int list = 0;
};

inline constexpr std::size_t list_capacity = 49;  // distinct values a value list keeps
inline constexpr int page_rows = 14;

struct SelectionTables {
    const RecipeLayout* layout;
    // The selection menu's title box, and the review screen's (over the recipe form).
    std::function<void(Console&)> draw_title;
    std::function<void(Console&)> draw_review_title;
    std::span<const MenuEntry> menu;
    std::span<const HotLetter> menu_letters;
    std::span<const MenuWay> ways;  // one per menu entry
    NameListTables names;
    std::span<const ValueListTables> lists;
    IngredientTables ingredients;
    MessageTable messages;
};

// The distinct non-blank values of the fields (one list each) over the live recipes of the index,
// in index order, at most 49 per list (later new values are dropped), each list sorted as unsigned
// bytes. The index file is read once and each live entry's record fetched (a record that is not its
// entry's recipe is a failure).
struct ValueLists {
    bool built = false;
    std::vector<std::vector<std::string>> values;
};
Result build_value_lists(StateRecord& state, const RecipeLayout& layout,
                         std::span<const TextField> fields, ValueLists& out);

// The search terms: the ingredient fields of the window's lines from line 1 up to the first
// blank one, lower-cased, as wide as the field.
std::vector<std::string> search_terms(const RecipeLayout& layout, const FormBuffer& buffer);

// True when every term equals a whole word of some ingredient field of the record: each field
// is split at runs of blanks, and a word, blank-filled to the field's width, is compared with
// the term over that width, A-Z folded to lower case. A term holding a blank never matches.
bool match_ingredients(ConstRecordBytes record, const RecipeLayout& layout,
                       std::span<const std::string> terms);

// Reads the record file from its start, record by record into record, and calls each with
// the record's position until it returns false or the file ends; a read that fails ends it as
// the end does. A position that cannot be reached is a failure (msg_access).
Result scan_records(StateRecord& state, RecordBytes record,
                    const std::function<bool(std::int32_t position)>& each);

// Folds A-Z to lower case in every ingredient field of the record.
void lower_ingredients(RecordBytes record, const RecipeLayout& layout);

// The selection menu until RETURN TO PREVIOUS MENU: menu_selection is the highlighted entry,
// kept between visits. The caller has emptied the list for this visit.
void run_selection(Console& console, StateRecord& state, RecipeForm& form,
                   const SelectionTables& tables, SelectedRecipes& list, int& menu_selection);

}  // namespace md::recipe
