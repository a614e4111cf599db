/*
 * Asks for one search criterion for entries, step by step, and turns the first one filled in into
 * a Query. An empty field leads on to the next step, a back key to the one before, and Esc gives
 * no query. The criteria queries carry a function that calls one of the matching functions at the
 * end, which test a stored entry against the typed text.
 */
#include "hobby/criteria.h"

#include <string>

namespace md::hobby {

namespace {

// These keys mean a step back only as the exit key of a field.
bool is_back(int key) {
    return key == key::up || key == key::left || key == key::pgup;
}

// True when the typed text occurs anywhere in the stored field: "oin" is found in "Coins". Empty
// text is refused first, because find would report it at position 0 and every entry would match.
bool holds(ConstRecordBytes entry, TextField field, std::string_view typed) {
    // The typed text is at most as long as its form field, which is the stored field's width.
    if (typed.empty() || typed.size() > field.width) return false;
    return get_text(entry, field).find(typed) != std::string_view::npos;
}

// The caller gives only the program and the prompts; the console and buffer references are then
// set from p, so p must stay declared before them.
struct Criteria {
    Program& p;
    const CriteriaPrompts& prompts;
    Console& c = p.console;
    FormBuffer& buffer = p.entry_buffer;

    void prompt(std::string_view text) { c.prompt_line(text); }

    // Edits one field from its first position; its exit key.
    int edit(int field) {
        const Field& f = entry_fields[static_cast<std::size_t>(field)];
        c.move(f.row, f.input_column);
        edit_field(c, f, buffer.slot(static_cast<std::size_t>(field)));
        return buffer.exit_key(static_cast<std::size_t>(field));
    }

    // Returns a copy cut to the characters in use, so the padding of the field does not become
    // part of the search text.
    std::string typed(int field) const {
        const auto i = static_cast<std::size_t>(field);
        return std::string(buffer.text(i, buffer.used(i)));
    }

    // Each pass of the loop handles one step; a break leaves only the switch, and the loop goes on
    // with whatever step is then set. Exit keys are tested before the field's contents, so Esc or
    // a back key wins even when text has been typed.
    std::optional<Query> run() {
        enum Step { number, classification, item_date, location };
        Step step = number;
        for (;;) {
            switch (step) {
                case number: {
                    // Coming back to this step empties the whole form and the entry record; the
                    // later steps blank nothing themselves.
                    blank_form(c, entry_form, buffer);
                    reset_entry(p.entry);
                    prompt(prompts.number);
                    const int k = edit(efield_number);
                    // There is no step before the number, so a back key leaves just as Esc does.
                    if (k == key::esc || is_back(k)) return std::nullopt;
                    if (buffer.used(efield_number) == 0) {
                        step = classification;
                        break;
                    }
                    if (means_all(buffer.text(efield_number, 3)))
                        return Query{.kind = Query::Kind::all};
                    // Text that does not give a number is searched for as number 0 instead of
                    // being asked for again.
                    return Query{.kind = Query::Kind::number,
                                 .number = typed_number(buffer.text(efield_number, 8)).value_or(0)};
                }
                case classification: {
                    prompt(prompts.classification);
                    const int k = edit(efield_classification);
                    if (k == key::esc) return std::nullopt;
                    if (is_back(k)) {
                        step = number;
                        break;
                    }
                    if (buffer.used(efield_classification) == 0) {
                        step = item_date;
                        break;
                    }
                    // The function owns its copy of the text, since it is called after this
                    // Criteria object is gone and the form buffer may have been edited again.
                    return Query{
                        .kind = Query::Kind::criteria,
                        .accept = [text = typed(efield_classification)](ConstRecordBytes e) {
                            return classification_matches(e, text);
                        }};
                }
                case item_date: {
                    prompt(prompts.item_date);
                    const int k = edit(efield_item_month);
                    if (k == key::esc) return std::nullopt;
                    if (is_back(k)) {
                        step = classification;
                        break;
                    }
                    // The month alone decides whether a date is wanted: when it is empty, day and
                    // year are not asked for.
                    if (buffer.used(efield_item_month) == 0) {
                        step = location;
                        break;
                    }
                    // Day and year in turn; a move back goes to the month again.
                    bool back = false;
                    for (int part : {efield_item_day, efield_item_year}) {
                        const int pk = edit(part);
                        if (pk == key::esc) return std::nullopt;
                        if (is_back(pk)) {
                            back = true;
                            break;
                        }
                    }
                    // The step is still item_date, so the loop shows the date prompt again and
                    // edits the month.
                    if (back) break;
                    return Query{.kind = Query::Kind::criteria,
                                 .accept = [m = std::string(buffer.text(efield_item_month, 2)),
                                            d = std::string(buffer.text(efield_item_day, 2)),
                                            y = std::string(buffer.text(efield_item_year, 2))](
                                               ConstRecordBytes e) {
                                     return item_date_matches(e, m, d, y);
                                 }};
                }
                case location: {
                    prompt(prompts.location);
                    const int k = edit(efield_location);
                    if (k == key::esc) return std::nullopt;
                    if (is_back(k)) {
                        step = item_date;
                        break;
                    }
                    // This is the last step, so leaving it empty as well means that no criterion
                    // was given.
                    if (buffer.used(efield_location) == 0) return std::nullopt;
                    return Query{.kind = Query::Kind::criteria,
                                 .accept = [text = typed(efield_location)](ConstRecordBytes e) {
                                     return location_matches(e, text);
                                 }};
                }
            }
        }
    }
};

}  // namespace

std::optional<Query> ask_entry_criteria(Program& program, const CriteriaPrompts& prompts) {
    return Criteria{program, prompts}.run();
}

bool classification_matches(ConstRecordBytes entry, std::string_view typed) {
    return holds(entry, entry_classification, typed);
}

bool location_matches(ConstRecordBytes entry, std::string_view typed) {
    return holds(entry, entry_location, typed);
}

// All three parts must be equal to the stored ones; a part left blank is compared like the others
// and does not stand for any value.
bool item_date_matches(ConstRecordBytes entry, std::string_view month, std::string_view day,
                       std::string_view year) {
    return get_text(entry, entry_item_month) == month && get_text(entry, entry_item_day) == day &&
           get_text(entry, entry_item_year) == year;
}

}  // namespace md::hobby
