/*
 * Asks for a key until it is left empty or a search gives an answer, then walks the records that
 * the search yields. ask_for_matches leaves the cursor in the ViewSearch with the first match
 * already fetched, and walk_matches carries on from there, so both calls need the same search and
 * record buffer, in that order.
 */
#include "flows/view_loop.h"

#include <string>

#include "storage/bytes.h"

namespace md {

ViewSearch ask_for_matches(Console& c, RecordStore& store, const ViewForm& f, const ViewPrompt& p,
                           RecordBytes record) {
    ViewSearch search;
    const auto k = static_cast<std::size_t>(f.key_field);
    const Field& key_field = f.form.fields[k];
    if (f.blank_form)
        f.blank_form();
    else
        blank_form(c, f.form, *f.buffer);
    if (f.reset_record) f.reset_record();
    c.prompt_line(p.prompt);
    for (;;) {
        c.move(key_field.row, key_field.input_column);
        edit_field(c, key_field, f.buffer->slot(k));
        if (f.buffer->used(k) == 0) return search;
        if (p.clear_message) {
            c.move(24, 50);
            c.clear_to_eol();
        }
        std::optional<Query> query;
        search.all = means_all(f.buffer->text(k, 3));
        if (search.all) {
            query = Query{.kind = Query::Kind::all};
        } else {
            if (p.check_key && !check_field(c, key_field, f.buffer->slot(k))) continue;
            query = f.form_query();
            // The answer is still none here, so the caller sees the same result as for an empty
            // key.
            if (!query) return search;
        }
        search.cursor = store.find(*query);
        const Result first = search.cursor->next(search.match, record);
        if (first.found()) {
            search.answer = ViewAnswer::found;
            return search;
        }
        // With unreadable_key_not_found set, a failed read for a typed key drops through to the
        // not-found handling below; for ALL it stays a failure.
        if (first.failed() && (search.all || !p.unreadable_key_not_found)) {
            search.answer = ViewAnswer::failed;
            search.failure = first.message();
            return search;
        }
        // ALL over an empty store shows nothing, like a walk that has ended.
        if (search.all || p.not_found.empty()) {
            search.answer = ViewAnswer::nothing;
            return search;
        }
        c.short_message(p.not_found);
        c.beep();
        if (p.blank_key_again) {
            f.buffer->set_text(k, {});
            c.write_at(key_field.row, key_field.input_column,
                       std::string(static_cast<std::size_t>(key_field.length), ' '));
        }
    }
}

WalkEnd walk_matches(ViewSearch& search, RecordBytes record,
                     const std::function<bool(const Match&)>& step) {
    // With any other answer the cursor may be null, so no step runs and the walk counts as ended.
    if (search.answer != ViewAnswer::found) return WalkEnd::end;
    for (;;) {
        // The step runs before the next read because the first record is already in the buffer;
        // reading first would skip it.
        if (!step(search.match)) return WalkEnd::stopped;
        const Result next = search.cursor->next(search.match, record);
        if (next.failed()) {
            search.failure = next.message();
            return WalkEnd::failed;
        }
        if (next.not_found()) return WalkEnd::end;
    }
}

}  // namespace md
