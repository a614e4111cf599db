#include "common/compress.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/drives.h"
#include "common/files.h"
#include "common/title_box.h"

namespace md {

namespace {

// Bytes moved per read or write while the index is streamed and the copies are written.
constexpr std::size_t stream_bytes = 64 * 1024;

constexpr int compress_entry = 1;
constexpr int return_entry = 2;

// The target name for a drive: the placeholder first character becomes the letter, and
// the blanks that pad some programs' names are dropped.
std::string target_name(std::string_view pattern, char drive) {
    std::string name(pattern);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (!name.empty()) name[0] = drive;
    return name;
}

// The copies are written under these names and renamed to the real ones only when they are
// complete, so the real names on the target drive never hold a partial copy, whatever
// stops the run.
std::string partial_name(const std::string& name) {
    return name + ".part";
}

bool file_exists(const std::string& name) {
    Handle h = file_open(name, "r");
    if (h != 0) {
        static_cast<void>(file_close(h));  // only looked at; nothing was written
        return true;
    }
    // A file that cannot be opened (read-only, say), or anything else of that name, counts
    // as well: the finished copy takes the name by a rename, which would replace it.
    auto resolved = resolve_name(name);
    if (!resolved || resolved->kind != ResolvedName::Kind::file) return false;
    std::error_code ec;
    auto type = std::filesystem::symlink_status(resolved->path, ec).type();
    return type != std::filesystem::file_type::not_found &&
           type != std::filesystem::file_type::none;
}

// Reads index entries a chunk at a time. A failed read ends the entries like the end of file;
// the caller tells the two apart by the number of entries taken.
class EntryReader {
  public:
    EntryReader(Handle handle, std::size_t entry_size)
        : handle_(handle),
          entry_size_(entry_size),
          chunk_(stream_bytes / entry_size * entry_size) {}

    bool next(IndexEntry& entry) {
        if (next_ == items_) {
            items_ = file_read(chunk_.data(), entry_size_, chunk_.size() / entry_size_, handle_);
            next_ = 0;
            if (items_ == 0) return false;
        }
        entry.bytes.fill(0);
        std::memcpy(entry.bytes.data(), chunk_.data() + next_ * entry_size_, entry_size_);
        ++next_;
        ++taken_;
        return true;
    }
    // Entries given out so far.
    std::size_t taken() const { return taken_; }

  private:
    Handle handle_;
    std::size_t entry_size_;
    std::vector<std::uint8_t> chunk_;
    std::size_t items_ = 0;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
};

// Reads records of the old record file. A record that follows the one read before it is
// taken from a window read ahead of it, so records stored in key order are read a window at a
// time; a record elsewhere costs one seek and one read of itself alone, as scattered records
// gain nothing from a window.
class RecordReader {
  public:
    RecordReader(Handle handle, std::size_t record_size)
        : handle_(handle),
          size_(static_cast<std::int64_t>(record_size)),
          window_(stream_bytes / record_size * record_size) {}

    // 1 when the record was read, else the failed operation's result (-1 or 0).
    std::int32_t read(std::int32_t position, std::uint8_t* record) {
        if (position < 0) return -1;
        const std::int64_t at = position;
        if (at >= window_start_ && at + size_ <= window_start_ + window_length_) {
            std::memcpy(record, window_.data() + (at - window_start_),
                        static_cast<std::size_t>(size_));
            return 1;
        }
        const bool follows = at == window_start_ + window_length_ && at == file_position_;
        if (at != file_position_) {
            file_position_ = -1;
            if (file_seek(handle_, position, 0) == -1) return -1;
        }
        const std::size_t want = follows ? window_.size() / static_cast<std::size_t>(size_) : 1;
        const std::size_t got =
            file_read(window_.data(), static_cast<std::size_t>(size_), want, handle_);
        window_start_ = at;
        window_length_ = static_cast<std::int64_t>(got) * size_;
        // A short read ends at the end of the file, where the position is not known exactly.
        file_position_ = got == want ? at + window_length_ : -1;
        if (got == 0) return 0;
        std::memcpy(record, window_.data(), static_cast<std::size_t>(size_));
        return 1;
    }

  private:
    Handle handle_;
    std::int64_t size_;
    std::vector<std::uint8_t> window_;
    std::int64_t window_start_ = 0;
    std::int64_t window_length_ = 0;
    std::int64_t file_position_ = -1;  // -1 while not known
};

// One target file, written through a fixed buffer.
class TargetFile {
  public:
    explicit TargetFile(std::string name) : name_(std::move(name)) {}

    bool create() {
        handle_ = file_open(name_, "w");
        return handle_ != 0;
    }
    bool created() const { return handle_ != 0 || closed_; }

    bool put(const std::uint8_t* bytes, std::size_t size) {
        if (buffer_.size() + size > stream_bytes && !send()) return false;
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        return true;
    }
    // Writes what is held and forces it to the disk.
    bool flush() { return send() && file_flush(handle_) == 0; }
    bool close() {
        if (handle_ == 0) return true;
        int result = file_close(handle_);
        handle_ = 0;
        closed_ = true;
        return result == 0;
    }
    // Removes the file this run wrote; a file that cannot be removed is only a leftover
    // under the partial name, which a later run replaces.
    void discard() {
        close();
        if (closed_) static_cast<void>(file_delete(name_));
    }
    const std::string& name() const { return name_; }

  private:
    bool send() {
        if (buffer_.empty()) return true;
        bool ok = file_write(buffer_.data(), 1, buffer_.size(), handle_) == buffer_.size();
        buffer_.clear();
        return ok;
    }

    std::string name_;
    Handle handle_ = 0;
    bool closed_ = false;
    std::vector<std::uint8_t> buffer_;
};

void draw_screen(Console& console, const CompressTables& t, StateRecord& state) {
    draw_sub_title_box(console, t.program_title, t.screen_title);
    draw_bar(console, t.bar);
    state.selection = compress_entry;
}

// A failure met during the copy: shown against RETURN, and the copy ends.
void copy_error(Console& console, const CompressTables& t, StateRecord& state, Message message) {
    unhighlight_entry(console, t.bar, state.selection);
    state.selection = return_entry;
    bar_error(console, t.bar, state.selection, t.messages[message]);
}

// Closes one of the program's data files; its handle is given up either way, since the file
// layer has released it, and the next menu choice opens the file again.
bool close_data_file(Console& console, const CompressTables& t, StateRecord& state,
                     Handle& handle) {
    state.status = file_close(handle);
    handle = 0;
    if (state.status == -1) {
        bar_error(console, t.bar, state.selection, t.messages[msg_close]);
        return false;
    }
    return true;
}

// Steps from the "in progress" line to the end: the copy, the closing of all four files and
// the completion notice.
void copy_files(Console& console, StateRecord& state, const CompressTables& t, char drive) {
    const IndexLayout& layout = t.layout;
    const std::string record_name = target_name(t.target_record_file, drive);
    const std::string index_name = target_name(t.target_index_file, drive);
    TargetFile records(partial_name(record_name));
    TargetFile index(partial_name(index_name));

    console.write_at(10, 5, t.in_progress, attr_reverse);
    console.beep();

    // The old index's length tells a failed read from its end during the copy.
    const std::int32_t index_length = file_seek(state.index_handle, 0, 2);
    state.status = index_length == -1 ? -1 : file_seek(state.index_handle, 0, 0);
    if (state.status == -1) {
        // Nothing has been touched yet; the data files stay open.
        copy_error(console, t, state, msg_access);
        return;
    }

    bool failed = false;
    EntryReader entries(state.index_handle, layout.entry_size);
    RecordReader old_records(state.record_handle, layout.record_size);
    std::vector<std::uint8_t> record(layout.record_size);
    IndexEntry entry;
    std::int32_t position = 0;
    for (;;) {
        if (!entries.next(entry)) {
            if (entries.taken() < static_cast<std::size_t>(index_length) / layout.entry_size) {
                // A failed read, not the end: the copy would lack the rest of the records.
                copy_error(console, t, state, msg_access);
                failed = true;
            } else if (records.created() && (!records.flush() || !index.flush())) {
                copy_error(console, t, state, msg_write);
                failed = true;
            }
            state.selection = return_entry;
            break;
        }
        if (!records.created()) {
            if (!records.create() || !index.create()) {
                copy_error(console, t, state, msg_open);
                failed = true;
                break;
            }
        }
        if (!entry.live(layout)) continue;

        state.status = old_records.read(entry.position(layout), record.data());
        if (state.status != 1) {
            copy_error(console, t, state, msg_access);
            failed = true;
            break;
        }

        IndexEntry copied;
        copied.set(layout, entry.key(), entry.flag(layout), position);
        if (!records.put(record.data(), record.size()) ||
            !index.put(copied.bytes.data(), layout.entry_size)) {
            copy_error(console, t, state, msg_write);
            failed = true;
            break;
        }
        position += static_cast<std::int32_t>(layout.record_size);
    }

    // Closing: the keyword goes back to normal, then the old files and the copies.
    unhighlight_entry(console, t.bar, compress_entry);
    bool closed = close_data_file(console, t, state, state.record_handle);
    closed = close_data_file(console, t, state, state.index_handle) && closed;
    for (TargetFile* target : {&records, &index}) {
        if (target->created() && !target->close()) {
            bar_error(console, t.bar, state.selection, t.messages[msg_close]);
            closed = false;
        }
    }

    bool complete = records.created() && closed && !failed;
    if (complete) {
        // The complete copies take their real names, the record file first.
        if (file_rename(records.name(), record_name) != 0) {
            complete = false;
        } else if (file_rename(index.name(), index_name) != 0) {
            static_cast<void>(file_delete(record_name));
            complete = false;
        }
        if (!complete) bar_error(console, t.bar, state.selection, t.messages[msg_access]);
    }
    if (!complete) {
        // What this run wrote is removed, so that a new attempt on the drive is not refused.
        records.discard();
        index.discard();
        return;
    }

    console.move(10, 5);
    console.clear_to_eol();
    console.write_at(10, 10, t.completed, t.completed_attr);
    console.write_at(12, 10, t.replace_disk, attr_blink);
    state.selection = return_entry;
    highlight_entry(console, t.bar, state.selection);
    console.read_key();
}

}  // namespace

void run_compress(Console& console, StateRecord& state, const CompressTables& t) {
    for (;;) {
        draw_screen(console, t, state);
        state.bar_key = static_cast<std::uint8_t>(run_bar(console, t.bar, state.selection));
        if (state.selection != compress_entry) return;

        console.move(24, 0);
        console.clear_to_eol();
        console.write_at(t.prompt_row, t.prompt_column, t.drive_prompt, attr_normal);
        const int key = console.read_key();
        const char drive = static_cast<char>(key);
        console.put(static_cast<std::uint8_t>(key));

        if (file_exists(target_name(t.target_record_file, drive)) ||
            file_exists(target_name(t.target_index_file, drive))) {
            console.write_at(24, 0, t.files_exist, attr_reverse);
            console.move(24, t.files_exist_letter_column);
            console.put(static_cast<std::uint8_t>(key));
            console.move(24, t.files_exist_cursor_column);
            console.beep();
            console.read_key();
            continue;
        }

        copy_files(console, state, t, drive);
        return;
    }
}

}  // namespace md
