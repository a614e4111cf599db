/*
 * Runs the menu of ways to pick recipes and adds the record positions picked to the caller's list.
 * Picking by name pages straight through the index file, while the other two ways read the record
 * file from its start and offer each matching record on a bar. The form's record buffer carries
 * the data in those scans: it is filled by the scan, tested by the match, possibly changed by it,
 * and then shown. One selection number in the shared state serves whichever bar is active, so code
 * that returns from one bar to another must set it again. The distinct values are gathered from
 * the index on first need and kept until the menu is left.
 */
#include "recipe/selection.h"

#include <algorithm>
#include <array>

#include "platform/files.h"
#include "storage/record_index.h"
#include "ui/menu_loop.h"
#include "ui/pick_list.h"

namespace md::recipe {

namespace {

// Entry 0 of these bars is blank, so the first entry that can be chosen is number 1.
constexpr int select_entry = 1;
constexpr int return_entry = 2;  // also BYPASS on the offered bars
constexpr int first_list_row = 9;
constexpr int bar_row_first_cleared = 5;
constexpr int leave_on_esc[] = {key::esc};

// Folds only A-Z and leaves every other byte as it is, independent of the locale. Typed terms and
// record words both pass through here, so they stay comparable.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// The ingredient field of a line (1-24), straight from the layout: the searches ask for it
// 24 times a record.
TextField ingredient_field(const RecipeLayout& l, int line) {
    const RecipeField& f = l.line[static_cast<std::size_t>(ingredient_place(l))];
    return {l.lines_offset + static_cast<std::size_t>(line - 1) * l.line_size + f.offset, f.width};
}

// Both end rows are included.
void clear_rows(Console& c, int from, int to) {
    for (int r = from; r <= to; ++r) {
        c.move(r, 0);
        c.clear_to_eol();
    }
}

// The pages of names: live index entries in index order from where the last page stopped,
// up to 14 on a page; a deleted entry is passed over and ends its page.
class NamePages : public PickSource {
  public:
    NamePages(StateRecord& state, const NameListTables& t, SelectedRecipes& list)
        : state_(state), t_(t), list_(list) {}

    int first_page() override { return load(0); }
    // Once a read has hit the end of the index, no further read is tried. If the last page filled
    // up exactly, the end has not been seen yet: the next load then finds nothing, returns 0 and
    // leaves the shown page in place.
    int next_page() override { return at_end_ ? 0 : load(after_); }
    // Back by the names of this page and 14 more entries; before the start of the index the
    // first page comes again.
    int previous_page() override {
        // Counts back from the end of the page shown. With two full pages read, after_ is 28 * 40
        // = 1120; going back (14 + 14) * 40 = 1120 bytes gives offset 0, the first page. Deleted
        // entries are not counted, so where some were passed over the page reached can begin later
        // than the one seen before.
        const std::int64_t back = static_cast<std::int64_t>(count_ + page_rows) * entry_size;
        return load(std::max<std::int64_t>(0, after_ - back));
    }

    void draw_row(Console& console, int i, int row) override {
        const auto& name = names_[static_cast<std::size_t>(i)];
        console.write_at(row, t_.name_column, std::string_view(name.data(), name.size()));
    }
    bool marked(int i) const override {
        return list_.holds(positions_[static_cast<std::size_t>(i)]);
    }
    // A full list leaves the cursor where it is and adds nothing. Otherwise the position read
    // along with the name is added, and the cursor moves on so that Enter can be pressed
    // repeatedly down the page.
    PickStep choose(Console&, int i) override {
        if (list_.full()) return PickStep::stay;
        list_.add(positions_[static_cast<std::size_t>(i)]);
        return PickStep::next_row;
    }

  private:
    static constexpr std::int64_t entry_size = 40;

    // Reads a page from the byte offset. A page that a deleted entry ends before any name
    // would show nothing: the reading goes on, so no live recipe is hidden behind it.
    int load(std::int64_t offset) {
        // The page is built in locals and copied to the members only once it holds a name. A
        // failed or empty read thus leaves the names, positions and offsets matching what is still
        // on the screen.
        std::array<std::array<char, name_size>, page_rows> names{};
        std::array<std::int32_t, page_rows> positions{};
        int count = 0;
        bool at_end = false;
        std::int64_t at = offset;
        while (count == 0 && !at_end) {
            for (;;) {
                std::array<std::uint8_t, entry_size> e{};
                const std::int64_t got = file_read_at(
                    state_.index_handle, static_cast<std::int32_t>(at), e.data(), e.size(), 1);
                // A negative count is a failed read and must be kept apart from 0, which is the
                // end of the index.
                if (got < 0) return pick_failed;
                if (got == 0) {
                    at_end = true;
                    break;
                }
                // The offset moves on before the flag is tested, so a deleted entry is consumed as
                // well. Otherwise the outer loop would read the same deleted entry again without
                // end.
                at += entry_size;
                // An entry is the name, one flag byte, then the record position as a 32-bit
                // number. Leaving the inner loop here ends the page if it has names; with none,
                // the outer loop goes on reading.
                if (e[name_size] != flag_live) break;
                std::copy_n(e.begin(), name_size, names[static_cast<std::size_t>(count)].begin());
                positions[static_cast<std::size_t>(count)] = get_i32(e, name_size + 1);
                if (++count == page_rows) break;
            }
        }
        if (count == 0) return 0;
        names_ = names;
        positions_ = positions;
        count_ = count;
        after_ = at;
        at_end_ = at_end;
        return count;
    }

    StateRecord& state_;
    const NameListTables& t_;
    SelectedRecipes& list_;
    std::array<std::array<char, name_size>, page_rows> names_{};
    std::array<std::int32_t, page_rows> positions_{};
    int count_ = 0;
    std::int64_t after_ = 0;  // the index offset after the page shown
    bool at_end_ = false;
};

// The working state of one visit to the selection menu. Apart from the value lists it holds only
// references, so everything passed in must outlive the run.
struct Selection {
    Console& c;
    StateRecord& s;
    RecipeForm& form;
    const SelectionTables& t;
    SelectedRecipes& list;
    // Filled for all the list fields together at the first SELECT on any value list, then reused
    // by the others during this visit.
    ValueLists lists{};

    const RecipeLayout& layout() const { return *t.layout; }

    // The old entry is unhighlighted before the selection changes, because unhighlighting needs
    // the number of the entry that is lit. The error then appears with RETURN as the selected
    // entry.
    void fail_on_bar(const Bar& bar, Message message) {
        unhighlight_entry(c, bar, s.selection);
        s.selection = return_entry;
        bar_error(c, bar, s.selection, t.messages[static_cast<std::size_t>(message)]);
    }

    // The heading screen of a way: rows 5 onward cleared, the bar and the heading.
    void draw_way(const Bar& bar, const PlacedText& heading) {
        clear_rows(c, bar_row_first_cleared, screen_rows - 1);
        draw_bar(c, bar);
        c.write_at(heading.row, heading.column, heading.text);
    }

    // SELECT opens the pages and any other entry leaves. Each SELECT makes a new page source, so
    // the names start again from the top of the index. After the list closes the selection stands
    // on RETURN, so a plain Enter goes back to the menu.
    void by_name() {
        const NameListTables& n = t.names;
        draw_way(n.bar, n.heading);
        s.selection = select_entry;
        const PickListLayout pick{.first_row = first_list_row,
                                  .rows = page_rows,
                                  .cursor_column = n.name_column,
                                  .mark_column = n.mark_column,
                                  .prompt = n.prompt,
                                  .clear_from_row = first_list_row};
        for (;;) {
            run_bar(c, n.bar, s.selection);
            if (s.selection != select_entry) return;
            NamePages pages(s, n, list);
            if (run_pick_list(c, pick, pages) == PickEnd::failed) {
                fail_on_bar(n.bar, msg_access);
                return;
            }
            unhighlight_entry(c, n.bar, s.selection);
            s.selection = return_entry;
        }
    }

    // Reads the record file from its start, record by record, and offers every record that
    // match takes, until the end, a failed read, or Esc (stopped). failed when the file could
    // not be positioned (its message shown).
    enum class Offered { none, some, stopped, failed };
    Offered offer(const Bar& bar, const std::function<bool(RecordBytes)>& match, bool paging,
                  std::string_view searching) {
        t.draw_review_title(c);
        form.draw_screen();
        draw_bar(c, bar);
        if (!searching.empty()) c.write_at(24, 0, searching, attr_blink);
        c.present();  // the search notice shows while the file is read
        Offered result = Offered::none;
        // The callback returns true to go on to the next record and false to stop the scan. The
        // record is read into the form's own buffer, so what the match accepts, including any
        // change it makes there, is what show_recipe displays.
        const Result scan = scan_records(s, form.record(), [&](std::int32_t at) {
            if (!match(form.record())) return true;
            result = Offered::some;
            form.show_recipe();
            s.selection = select_entry;
            // Keys reach the form's paging only when paging is set. The ingredient search uses
            // this, since the matching line may lie outside the lines in the window.
            const int k = run_bar_or_leave(c, bar, s.selection, leave_on_esc,
                                           [&](int key) { return paging && form.page_key(key); });
            if (k == key::esc) {
                result = Offered::stopped;
                return false;
            }
            // Both SELECT and BYPASS continue with the next record; only SELECT adds this one.
            // Fullness is not tested here because add does nothing on a full list.
            if (s.selection == select_entry) list.add(at);
            unhighlight_entry(c, bar, s.selection);
            if (!searching.empty()) c.write_at(24, 0, searching, attr_blink);
            return true;
        });
        // A failed scan outranks the result so far, even if recipes were already offered or added.
        // Additions made before the failure stay in the list.
        if (scan.failed()) {
            c.error_prompt(t.messages[static_cast<std::size_t>(scan.message())]);
            return Offered::failed;
        }
        return result;
    }

    // The number given picks the table in t.lists and also the values in lists.values. The two
    // agree because the fields are handed to build_value_lists in the order of t.lists.
    void by_list(int which) {
        const ValueListTables& v = t.lists[static_cast<std::size_t>(which)];
        draw_way(v.bar, v.heading);
        s.selection = select_entry;
        for (;;) {
            run_bar(c, v.bar, s.selection);
            if (s.selection != select_entry) return;
            if (!lists.built) {
                std::vector<TextField> fields;
                for (const ValueListTables& list : t.lists)
                    fields.push_back(list.field);
                // On failure built stays false, so the next SELECT on a value list reads the index
                // again instead of using partly filled lists.
                if (build_value_lists(s, layout(), fields, lists).failed()) {
                    fail_on_bar(v.bar, msg_access);
                    return;
                }
            }
            const auto& values = lists.values[static_cast<std::size_t>(which)];
            // With no values the pick list is not opened and the selection just moves to RETURN. A
            // false result goes straight back to the menu, as offer has already shown the error.
            if (!values.empty() && !pick_value(v, values)) return;
            unhighlight_entry(c, v.bar, s.selection);
            s.selection = return_entry;
        }
    }

    // The list of values; Enter offers the records holding the value under the cursor, then
    // the list comes back at the same page. False when an offering failed.
    bool pick_value(const ValueListTables& v, const std::vector<std::string>& values) {
        // Pages over the values in memory, with page counted from 0. With 20 values page 0 has
        // min(14, 20) = 14 rows and page 1 has min(14, 20 - 14) = 6; a further next_page finds 2 *
        // 14 >= 20 and returns 0 without moving.
        struct Values : PickSource {
            Selection& sel;
            const ValueListTables& v;
            const std::vector<std::string>& values;
            int page = 0;
            // Tells an offering that failed from the user simply leaving the list, since both end
            // run_pick_list and its return value is not used.
            bool failed = false;
            Values(Selection& s, const ValueListTables& t, const std::vector<std::string>& vs)
                : sel(s), v(t), values(vs) {}
            int rows_of(int p) const {
                return std::min<int>(page_rows, static_cast<int>(values.size()) - p * page_rows);
            }
            int first_page() override { return rows_of(page = 0); }
            int next_page() override {
                if ((page + 1) * page_rows >= static_cast<int>(values.size())) return 0;
                return rows_of(++page);
            }
            int previous_page() override { return page == 0 ? 0 : rows_of(--page); }
            const std::string& value(int i) const {
                return values[static_cast<std::size_t>(page * page_rows + i)];
            }
            void draw_row(Console& console, int i, int row) override {
                console.write_at(row, v.column, value(i));
            }
            PickStep choose(Console& console, int i) override {
                const std::string chosen = value(i);
                console.write_at(first_list_row + i, v.column, chosen, attr_reverse);
                const TextField f = v.field;
                // Whole-field equality is enough here: the listed values were taken from records
                // with the same get_text and the same field. Case is not folded, so values
                // differing only in case are separate choices.
                const Offered o = sel.offer(
                    v.offered_bar,
                    [&](RecordBytes record) { return get_text(record, f) == chosen; }, false, {});
                if (o == Offered::failed) {
                    failed = true;
                    return PickStep::end;
                }
                // The offering has drawn the recipe form over the list, so the title, bar and
                // heading are drawn again before the page. The answer to the last offer is still
                // in the shared selection, possibly BYPASS; it is put back to SELECT so that
                // by_list later unhighlights the right entry.
                sel.t.draw_title(console);
                sel.draw_way(v.bar, v.heading);
                sel.s.selection = select_entry;
                highlight_entry(console, v.bar, select_entry);
                return PickStep::redraw;
            }
        } source(*this, v, values);
        const PickListLayout pick{.first_row = first_list_row,
                                  .rows = page_rows,
                                  .cursor_column = v.column,
                                  .mark_column = v.column,
                                  .prompt = v.prompt,
                                  .clear_from_row = first_list_row};
        run_pick_list(c, pick, source);
        return !source.failed;
    }

    // The ingredient fields of lines 1-12 edited; true to search, false when abandoned.
    bool enter_terms() {
        const IngredientTables& g = t.ingredients;
        c.move(24, 0);
        c.clear_to_eol();
        c.write(g.enter_prompt, attr_reverse);
        const FormTable table = form.table();
        for (int line = 1;;) {
            const int f = line_field(layout(), line, ingredient_place(layout()));
            const Field& field = table.fields[static_cast<std::size_t>(f)];
            c.move(field.row, field.input_column);
            FieldSlot slot = form.buffer().slot(static_cast<std::size_t>(f));
            edit_field(c, field, slot);
            switch (slot.exit_key) {
                case key::esc:
                    return false;
                case key::end:
                    return true;
                case key::shift_tab:
                case key::up:
                    --line;
                    break;
                case key::home:
                // These keys have no line to go to, so the same field is edited again.
                case key::pgup:
                case key::pgdn:
                case key::left:
                    break;
                default:  // Enter, Tab, Down, Right past the end, the field filled up
                    ++line;
                    break;
            }
            if (line < 1 || line > window_lines) return true;
        }
    }

    void by_ingredients() {
        const IngredientTables& g = t.ingredients;
        for (;;) {
            t.draw_review_title(c);
            // Each round starts from an empty form, so terms from the previous search and the last
            // recipe shown do not remain in the fields.
            form.blank();
            draw_bar(c, g.bar);
            s.selection = select_entry;
            if (run_bar_or_leave(c, g.bar, s.selection, leave_on_esc) == key::esc) return;
            if (s.selection != select_entry) return;
            if (!enter_terms()) continue;
            const std::vector<std::string> terms = search_terms(layout(), form.buffer());
            // Without this, an empty form would offer every recipe, because match_ingredients
            // accepts any record when there are no terms.
            if (terms.empty()) continue;
            const Offered o = offer(
                g.offered_bar,
                [&](RecordBytes record) {
                    // The match folds case itself; a recipe offered is shown with its
                    // ingredients in lower case, as the search saw them.
                    if (!match_ingredients(record, layout(), terms)) return false;
                    lower_ingredients(record, layout());
                    return true;
                },
                true, g.searching);
            if (o == Offered::failed) return;
            // Only a full scan without a match gets this message. After Esc, or after some recipes
            // were offered, the loop returns quietly to an empty form.
            if (o == Offered::none) {
                c.error_prompt(g.none_found);
            }
        }
    }

    // Each way returns here when it is done, and the title and menu are drawn anew because the
    // ways draw over them. The entry chosen indexes ways, so that table must have one element per
    // menu entry, in the same order.
    void run(int& menu_selection) {
        const MenuLoop menu{.entries = t.menu, .hot_letters = t.menu_letters};
        for (;;) {
            t.draw_title(c);
            draw_menu_entries(c, menu, menu_selection);
            const int chosen = choose_menu_entry(c, menu, menu_selection);
            const MenuWay way = t.ways[static_cast<std::size_t>(chosen)];
            switch (way.way) {
                case SelectWay::name:
                    by_name();
                    break;
                case SelectWay::list:
                    by_list(way.list);
                    break;
                case SelectWay::ingredients:
                    by_ingredients();
                    break;
                case SelectWay::leave:
                    return;
            }
        }
    }
};

}  // namespace

// Walks the live index entries and fetches each one's record, so deleted recipes contribute no
// values. Any failure returns at once and leaves out.built as it was, with out.values possibly
// partly filled.
Result build_value_lists(StateRecord& state, const RecipeLayout& layout,
                         std::span<const TextField> fields, ValueLists& out) {
    out.values.assign(fields.size(), {});
    const IndexLayout il = name_index_layout(layout.record_size);
    RecordIndex index(il, state);
    std::vector<std::uint8_t> record(layout.record_size);
    if (Result r = index.start_scan(); r.failed()) return r;
    IndexEntry entry;
    for (;;) {
        const Result next = index.next_live(entry);
        if (next.failed()) return next;
        if (next.not_found()) break;
        if (index.fetch_record(entry, record.data()).failed()) return msg_access;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string_view value = get_text(record, fields[i]);
            auto& values = out.values[i];
            // A full list skips only its own field; the remaining fields of the record are still
            // collected. The cap also keeps the linear search for duplicates below short.
            if (blank(value) || values.size() >= list_capacity) continue;
            if (std::find(values.begin(), values.end(), value) != values.end()) continue;
            values.emplace_back(value);
        }
    }
    for (auto& values : out.values)
        std::sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
            // Comparing as unsigned puts bytes from 0x80 up after the ASCII letters, even where
            // plain char is signed.
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
        });
    // Set last, so that callers can rely on it to mean that every list is complete and sorted.
    out.built = true;
    return {};
}

std::vector<std::string> search_terms(const RecipeLayout& layout, const FormBuffer& buffer) {
    std::vector<std::string> terms;
    for (int line = 1; line <= window_lines; ++line) {
        const int f = line_field(layout, line, ingredient_place(layout));
        const std::size_t width = recipe_field(layout, f).width;
        std::string term(buffer.text(static_cast<std::size_t>(f), width));
        if (blank(term)) break;
        for (char& ch : term)
            ch = lower(ch);
        terms.push_back(std::move(term));
    }
    return terms;
}

// All the terms must be found, but they may be spread over different lines. For the terms salt and
// egg, missing starts as binary 11; a field "Brown Egg" clears the second bit, and a later "Salt"
// clears the first, which gives true.
bool match_ingredients(ConstRecordBytes record, const RecipeLayout& layout,
                       std::span<const std::string> terms) {
    // One pass over the ingredient fields: each word, folded to lower case and blank-filled
    // to the field's width, is compared with every term not found yet. At most 64 terms are
    // followed at once; more are matched 64 at a time.
    if (terms.size() > 64)
        return match_ingredients(record, layout, terms.first(64)) &&
               match_ingredients(record, layout, terms.subspan(64));
    // One bit per term still to be found: 3 terms give (1 << 3) - 1 = 7. A count of 64 is handled
    // apart because shifting a 64-bit value by 64 is undefined in C++.
    std::uint64_t missing = terms.size() == 64 ? ~0ULL : (1ULL << terms.size()) - 1;
    if (missing == 0) return true;
    std::array<char, 64> word{};
    for (int line = 1; line <= line_count; ++line) {
        const std::string_view text = get_text(record, ingredient_field(layout, line));
        // The word buffer holds 64 characters, so a wider field cannot be compared and the record
        // counts as no match.
        if (text.size() > word.size()) return false;
        for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;
             at = text.find_first_not_of(' ', at)) {
            std::size_t end = text.find(' ', at);
            if (end == std::string_view::npos) end = text.size();
            // The buffer is blanked for every word; otherwise the tail of a longer earlier word
            // would remain behind a shorter one and spoil the comparison.
            std::fill_n(word.begin(), text.size(), ' ');
            for (std::size_t i = at; i < end; ++i)
                word[i - at] = lower(text[i]);
            const std::string_view w(word.data(), text.size());
            for (std::size_t t = 0; t < terms.size(); ++t) {
                const std::uint64_t bit = 1ULL << t;
                // The loop does not stop at the first equal term, so a term typed twice has both
                // its bits cleared by one word.
                if ((missing & bit) == 0 || terms[t] != w) continue;
                missing &= ~bit;
                if (missing == 0) return true;
            }
            at = end;
        }
    }
    return false;
}

// The buffer's size is also the step between records, so it must be exactly one record long. Each
// read overwrites the buffer, so the callback must use or copy the record before it returns.
Result scan_records(StateRecord& state, RecordBytes record,
                    const std::function<bool(std::int32_t position)>& each) {
    for (std::int64_t at = 0;; at += static_cast<std::int64_t>(record.size())) {
        // The offset is counted in 64 bits and tested before it is narrowed, so a position beyond
        // the 32-bit range ends in an error instead of wrapping round.
        if (at > INT32_MAX) return msg_access;
        const std::int64_t got = file_read_at(state.record_handle, static_cast<std::int32_t>(at),
                                              record.data(), record.size(), 1);
        if (got < 0) return msg_access;
        if (got == 0) return {};
        if (!each(static_cast<std::int32_t>(at))) return {};
    }
}

// Changes the buffer in place and writes nothing to the file. Bytes outside the ingredient fields
// are left alone.
void lower_ingredients(RecordBytes record, const RecipeLayout& layout) {
    for (int line = 1; line <= line_count; ++line) {
        const TextField f = ingredient_field(layout, line);
        for (std::size_t i = 0; i < f.width; ++i)
            record[f.offset + i] =
                static_cast<std::uint8_t>(lower(static_cast<char>(record[f.offset + i])));
    }
}

// The working state lasts for this call only, so the value lists are built afresh on the next
// visit and take in recipes changed in between.
void run_selection(Console& console, StateRecord& state, RecipeForm& form,
                   const SelectionTables& tables, SelectedRecipes& list, int& menu_selection) {
    Selection{console, state, form, tables, list}.run(menu_selection);
}

}  // namespace md::recipe
