#include "flows/compress.h"

#include <string>

#include "platform/files.h"
#include "storage/copy_target.h"
#include "ui/title_box.h"

namespace md {

namespace {

constexpr int compress_entry = 1;
constexpr int return_entry = 2;

void draw_screen(Console& console, const CompressTables& t, const CompressHooks& hooks,
                 StateRecord& state) {
    if (hooks.draw_title)
        hooks.draw_title(console);
    else
        draw_sub_title_box(console, t.program_title, t.screen_title);
    draw_bar(console, t.bar);
    state.selection = compress_entry;
}

// From the "in progress" line to the end: the copy, the closing of the program's files and
// the copies, the renames and the completion notice.
void copy_files(Console& console, StateRecord& state, RecordStore& store, const CompressTables& t,
                const CompressHooks& hooks, char drive) {
    console.write_at(t.in_progress.row, t.in_progress.column, t.in_progress.text, attr_reverse);
    console.beep();
    console.present();  // the notice shows while the copy is written

    CopyTarget target{
        target_name(t.target_record_file, drive),
        t.target_index_file.empty() ? std::string{} : target_name(t.target_index_file, drive),
        t.renumber};
    CopyResult copy = store.copy_live(target);
    if (copy.outcome.failed()) {
        bar_failure(console, t.bar, state.selection, return_entry,
                    t.messages[static_cast<std::size_t>(copy.outcome.message())]);
        // Nothing was touched yet; the data files stay open.
        if (!copy.source_positioned) return;
    }
    state.selection = return_entry;

    // Closing: the keyword goes back to normal, then the program's files.
    unhighlight_entry(console, t.bar, compress_entry);
    const bool closed = !hooks.close_files || hooks.close_files() == Shown::nothing;

    bool complete = copy.created && closed && copy.outcome.succeeded();
    if (complete) {
        if (const Result committed = commit_copy(copy); committed.failed()) {
            bar_error(console, t.bar, state.selection,
                      t.messages[static_cast<std::size_t>(committed.message())]);
            complete = false;
        }
    }
    if (!complete) {
        // What this run wrote is removed, so that a new attempt on the drive is not refused.
        discard_copy(copy);
        return;
    }

    console.move(t.completed.row, 5);
    console.clear_to_eol();
    console.write_at(t.completed.row, t.completed.column, t.completed.text, t.completed_attr);
    console.write_at(t.replace_disk.row, t.replace_disk.column, t.replace_disk.text, attr_blink);
    highlight_entry(console, t.bar, state.selection);
    console.read_key();
}

}  // namespace

Shown close_after_compress(Console& console, const CompressTables& t, StateRecord& state,
                           Handle& handle) {
    if (handle == 0) return Shown::nothing;
    state.status = file_close(handle);
    handle = 0;
    if (state.status == -1) {
        bar_error(console, t.bar, state.selection, t.messages[msg_close]);
        return Shown::failure;
    }
    return Shown::nothing;
}

Shown close_data_files_after_compress(Console& console, const CompressTables& t,
                                      StateRecord& state) {
    const Shown records = close_after_compress(console, t, state, state.record_handle);
    const Shown index = close_after_compress(console, t, state, state.index_handle);
    return records == Shown::failure ? records : index;
}

void run_compress(Console& console, StateRecord& state, RecordStore& store, const CompressTables& t,
                  const CompressHooks& hooks) {
    for (;;) {
        draw_screen(console, t, hooks, state);
        state.bar_key = static_cast<std::uint8_t>(run_bar(console, t.bar, state.selection));
        if (state.selection != compress_entry) return;

        console.move(24, 0);
        console.clear_to_eol();
        for (const auto& note : t.notes)
            console.write_at(note.row, note.column, note.text, attr_normal);
        console.write_at(t.prompt_row, t.prompt_column, t.drive_prompt, attr_normal);
        const int key = console.read_key();
        const char drive = static_cast<char>(key);
        console.put(static_cast<std::uint8_t>(key));
        if (t.esc_leaves && key == key::esc) return;
        if (t.cancel_with_x && (key == 'x' || key == 'X' || key == key::esc)) continue;

        // A copy that was stopped between its two renames gets its last name first, so the
        // target holds a whole pair, which the exists test then refuses.
        if (!t.target_index_file.empty())
            store.finish_stopped_copy({target_name(t.target_record_file, drive),
                                       target_name(t.target_index_file, drive), t.renumber});
        if (file_exists(target_name(t.target_record_file, drive)) ||
            (!t.target_index_file.empty() &&
             file_exists(target_name(t.target_index_file, drive)))) {
            console.write_at(24, 0, t.files_exist, attr_reverse);
            console.move(24, t.files_exist_letter_column);
            console.put(static_cast<std::uint8_t>(key));
            console.move(24, t.files_exist_cursor_column);
            console.beep();
            console.read_key();
            continue;
        }

        copy_files(console, state, store, t, hooks, drive);
        return;
    }
}

}  // namespace md
