#include "import/command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "flows/shell.h"
#include "import/csv.h"
#include "import/key_lines.h"
#include "import/kinds.h"
#include "import/sorted_keys.h"
#include "import/target.h"
#include "import/text.h"
#include "import/vcard.h"
#include "platform/command_line.h"
#include "platform/drives.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/ordered_batches.h"
#include "platform/settings.h"
#include "storage/bytes.h"
#include "storage/positional_store.h"

namespace md::importing {

namespace {

constexpr std::string_view program = "mdimport";

ImportHooks& hooks() {
    static ImportHooks h;
    return h;
}

std::string kind_names() {
    std::string names;
    for (const ImportKind* k : import_kinds()) {
        if (!names.empty()) names += ", ";
        names += k->kind->name;
    }
    return names;
}

std::string synopsis() {
    return "mdimport KIND FILE [--dry-run] [--vehicle NN | --hobby NN] [--drive X], KIND one of " +
           kind_names();
}

std::string usage_line() {
    return "usage: " + synopsis();
}

void print_help(std::FILE* out) {
    std::fprintf(out, "Usage: %s\n\n", synopsis().c_str());
    std::fputs(
        "Reads the rows of a CSV file (or, for addresses, a vCard 3.0 or 4.0 file) into the\n"
        "records of the MERIDALE data drive, each checked as the program's form checks what is\n"
        "typed into it. The columns are matched by the names mdexport writes, in any order and\n"
        "any case; a column that is missing is blank. When any row cannot be stored, every such\n"
        "row is listed as FILE:LINE: column: reason and nothing is written.\n\n"
        "  --dry-run      check every row, store nothing\n"
        "  --vehicle NN   transactions for vehicle NN (default: the vehicle column of each row)\n"
        "  --hobby NN     entries for hobby NN (default: the hobby column of each row)\n"
        "  --drive X      write drive X instead of the data drive of sys00.sys\n\n"
        "Exit status: 0 stored (or checked), 1 rows refused or a file could not be read,\n"
        "2 usage error, 74 a file failed while storing (the rows stored by then are kept).\n",
        out);
}

struct Arguments {
    const ImportKind* kind = nullptr;
    std::string file;
    bool dry_run = false;
    std::optional<char> drive;
    std::optional<std::uint32_t> parent;
};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool regular_file(std::FILE* file) {
    struct stat st {};
    return ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode);
}

// A pipe (or anything else that cannot go back to its start) copied whole into a temporary
// file, which can: the file's first bytes are looked at to tell vCard from CSV, and the rows are
// read twice when the checked records cannot be kept aside. The input itself when it is a
// regular file; null when the copy could not be made whole.
std::FILE* readable_again(std::FILE* in, std::FILE* (*make_temporary)()) {
    if (regular_file(in)) return in;
    std::FILE* copy = make_temporary();
    if (copy == nullptr) return nullptr;
    std::vector<char> block(256 * 1024);
    bool ok = true;
    for (std::size_t n; ok && (n = std::fread(block.data(), 1, block.size(), in)) > 0;)
        ok = std::fwrite(block.data(), 1, n, copy) == n;
    ok = ok && std::ferror(in) == 0 && std::fflush(copy) == 0 && std::fseek(copy, 0, SEEK_SET) == 0;
    if (!ok) {
        std::fclose(copy);
        return nullptr;
    }
    return copy;
}

std::string_view trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// Is the text "yes" in any case, blanks around it aside?
bool is_yes(std::string_view text) {
    text = trim(text);
    return text.size() == 3 && std::tolower(static_cast<unsigned char>(text[0])) == 'y' &&
           std::tolower(static_cast<unsigned char>(text[1])) == 'e' &&
           std::tolower(static_cast<unsigned char>(text[2])) == 's';
}

// ---------------------------------------------------------------------------------------
// The values a row can carry: each column of the kind's table, the ISO form of each date
// column, the parent's number and the deleted column that an export writes.

struct InputColumn {
    enum class Role { value, iso, parent, deleted };
    std::string name;
    Role role;
    std::size_t column = 0;  // in the kind's table
};

std::vector<InputColumn> input_columns(const RecordKind& kind) {
    std::vector<InputColumn> in;
    if (kind.parent != nullptr)
        in.push_back({std::string(kind.parent_column), InputColumn::Role::parent});
    for (std::size_t k = 0; k < kind.columns.size(); ++k) {
        const Column& c = kind.columns[k];
        in.push_back({std::string(c.name), InputColumn::Role::value, k});
        if (c.kind == ColumnKind::date)
            in.push_back({std::string(c.name) + "_iso", InputColumn::Role::iso, k});
    }
    // A repeated group's columns are numbered by block ("line1_quantity") and come after the
    // table's columns in the numbering of columns.
    const ColumnGroup& group = kind.group;
    for (std::size_t b = 1; b <= group.count; ++b)
        for (std::size_t g = 0; g < group.columns.size(); ++g)
            in.push_back({std::string(group.name) + std::to_string(b) + "_" +
                              std::string(group.columns[g].name),
                          InputColumn::Role::value,
                          kind.columns.size() + (b - 1) * group.columns.size() + g});
    in.push_back({"deleted", InputColumn::Role::deleted});
    return in;
}

// A row's values are views of its source's buffers, valid until the source's next row.
struct Row {
    std::size_t line = 0;
    // The values as the source has them (UTF-8), and the input column of each (-1 for none);
    // a row shorter than its source's columns leaves the last ones blank.
    std::vector<std::string_view> fields;
    const std::vector<int>* map = nullptr;
    const std::vector<char>* present = nullptr;  // the source has the column
    std::vector<Problem> problems;               // found while reading the row
    std::vector<std::string_view> values;        // by input column, once mapped
    bool has(std::size_t column) const { return (*present)[column] != 0; }
    void map_values(std::size_t columns) {
        values.assign(columns, std::string_view());
        for (std::size_t i = 0; i < fields.size() && i < map->size(); ++i)
            if ((*map)[i] >= 0) values[static_cast<std::size_t>((*map)[i])] = fields[i];
    }
};

class RowSource {
  public:
    virtual ~RowSource() = default;
    enum class Next { row, end, error };
    virtual Next next(Row& row) = 0;
    virtual std::string error() const = 0;
    virtual std::size_t error_line() const = 0;
};

// A CSV file: its header, read first, then the pieces of records after it, for the threads
// that fill the forms to read.
class CsvInput {
  public:
    CsvInput(std::FILE* file, const std::vector<InputColumn>& columns, std::size_t piece_bytes)
        : pieces_(file, piece_bytes), columns_(columns) {}

    // Reads the header: problems (a column named twice, no column of the kind) and the
    // names of columns that are not the kind's.
    bool header(std::vector<Problem>& problems, std::vector<std::string>& unknown) {
        std::string_view piece;
        std::size_t line = 1;
        if (!pieces_.next(piece, line, 1)) {
            problems.push_back(
                {"header", pieces_.failed() ? "the file could not be read" : "the file is empty"});
            return false;
        }
        std::vector<char> text(piece.begin(), piece.end());
        CsvReader reader(std::span<char>(text), line, true);
        std::vector<std::string_view> names;
        const CsvReader::Next n = reader.next(names);
        if (n == CsvReader::Next::error) {
            problems.push_back({"header", reader.error()});
            return false;
        }
        if (n == CsvReader::Next::end) {
            problems.push_back(
                {"header", pieces_.failed() ? "the file could not be read" : "the file is empty"});
            return false;
        }
        header_line_ = reader.line();
        std::vector<bool> seen(columns_.size());
        bool any = false;
        for (const std::string_view raw : names) {
            const std::string name = lower(trim(raw));
            int found = -1;
            for (std::size_t i = 0; i < columns_.size(); ++i)
                if (columns_[i].name == name) found = static_cast<int>(i);
            map_.push_back(found);
            if (found < 0) {
                unknown.emplace_back(trim(raw));
                continue;
            }
            if (seen[static_cast<std::size_t>(found)]) {
                problems.push_back({name, "the column is named twice"});
                continue;
            }
            seen[static_cast<std::size_t>(found)] = true;
            any = true;
        }
        present_.assign(seen.begin(), seen.end());
        if (!any) problems.push_back({"header", "no column of this kind of record"});
        return problems.empty();
    }
    std::size_t header_line() const { return header_line_; }
    const std::vector<int>& map() const { return map_; }
    const std::vector<char>& present() const { return present_; }
    CsvPieces& pieces() { return pieces_; }

  private:
    CsvPieces pieces_;
    const std::vector<InputColumn>& columns_;
    std::vector<int> map_;  // input column of each field of the header, -1 when unknown
    std::vector<char> present_;
    std::size_t header_line_ = 1;
};

class CardRows : public RowSource {
  public:
    CardRows(std::FILE* file, const std::vector<InputColumn>& columns)
        : reader_(file), columns_(columns), present_(columns.size(), 1) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            in_order_.push_back(static_cast<int>(i));
    }

    Next next(Row& row) override {
        card_ = Card();
        const VcardReader::Next n = reader_.next(card_);
        if (n == VcardReader::Next::end) return Next::end;
        if (n == VcardReader::Next::error) return Next::error;
        row.line = card_.line;
        row.fields.assign(columns_.size(), std::string_view());
        row.map = &in_order_;
        // A card says only what it has: every column is there (present_), blank where the
        // card has no value, so that a card never takes a date from a column it does not fill.
        row.present = &present_;
        row.problems = std::move(card_.problems);
        for (const auto& [name, value] : card_.values)
            for (std::size_t i = 0; i < columns_.size(); ++i)
                if (columns_[i].name == name && columns_[i].role == InputColumn::Role::value)
                    row.fields[i] = value;
        return Next::row;
    }
    std::string error() const override { return reader_.error(); }
    std::size_t error_line() const override { return reader_.line(); }

  private:
    VcardReader reader_;
    const std::vector<InputColumn>& columns_;
    Card card_;  // the values of the row last given
    const std::vector<char> present_;
    std::vector<int> in_order_;  // a card's values are by input column
};

// ---------------------------------------------------------------------------------------
// A row through the program's form: each value into its field, as long as the field is, and
// through the field's check; then the program's own test before it stores a form.

// The checks of some fields write beside the form; here the screen is never shown.
class SilentDevice : public Device {
  public:
    void present(const Screen&) override {}
    int read_key() override { return key::esc; }
    void tone(int, int) override {}
    Date today() override { return {}; }
};

// An ISO date's two-digit year (the record holds two digits of it), month and day.
bool parse_iso(std::string_view text, std::string_view& year, std::string_view& month,
               std::string_view& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    year = text.substr(2, 2);
    month = text.substr(5, 2);
    day = text.substr(8, 2);
    return true;
}

class FormFiller {
  public:
    FormFiller(const ImportKind& kind, const std::vector<InputColumn>& columns)
        : kind_(kind),
          columns_(columns),
          console_(device_),
          buffer_(kind.fields.size(), kind.slot_width) {
        const RecordKind& rk = *kind.kind;
        for (std::size_t k = 0; k < rk.columns.size(); ++k) {
            if (rk.columns[k].kind == ColumnKind::date_parts) continue;
            field_columns_.push_back(k);
        }
        const std::size_t all = rk.columns.size() + rk.group.count * rk.group.columns.size();
        for (std::size_t k = rk.columns.size(); k < all; ++k)
            field_columns_.push_back(k);
        value_of_.assign(all, -1);
        iso_of_.assign(all, -1);
        name_of_.assign(all, std::string_view());
        for (const InputColumn& c : columns)
            if (c.role == InputColumn::Role::value) name_of_[c.column] = c.name;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].role == InputColumn::Role::value)
                value_of_[columns[i].column] = static_cast<int>(i);
            if (columns[i].role == InputColumn::Role::iso)
                iso_of_[columns[i].column] = static_cast<int>(i);
        }
        names_.resize(kind_.fields.size());
        // The date of parts that holds each column, looked for once here rather than for
        // each row.
        parts_of_.assign(all, -1);
        for (std::size_t k = 0; k < rk.columns.size(); ++k)
            for (std::size_t p = 0; p < rk.columns.size(); ++p) {
                const Column& parts = rk.columns[p];
                if (parts.kind == ColumnKind::date_parts && rk.columns[k].offset >= parts.offset &&
                    rk.columns[k].offset < parts.offset + parts.width) {
                    parts_of_[k] = static_cast<int>(p);
                    break;
                }
            }
    }

    // Fills and checks the form; the record (and its key, for kinds with one) when it passes.
    void fill(const Row& row, std::vector<Problem>& problems, RecordBytes record,
              std::optional<std::string>& key) {
        buffer_.blank();
        for (std::size_t f = 0; f < field_columns_.size() && f < kind_.fields.size(); ++f) {
            if (static_cast<int>(f) == kind_.assigned_field) continue;
            const std::size_t k = field_columns_[f];
            names_[f] = name_of_[k];
            const std::string_view utf8 = value(row, k, names_[f], problems);
            text_.clear();
            if (std::string reason = to_cp437(utf8, text_); !reason.empty()) {
                problems.push_back({std::string(names_[f]), reason});
                continue;
            }
            const std::string_view stored = trim_end(text_);
            const Field& field = kind_.fields[f];
            if (stored.size() > static_cast<std::size_t>(field.length)) {
                problems.push_back({std::string(names_[f]),
                                    "longer than its " + std::to_string(field.length) +
                                        " characters (" + std::to_string(stored.size()) + ")"});
                continue;
            }
            buffer_.set_text(f, stored);
            buffer_.set_used(f, used_length(stored));
        }
        if (!problems.empty()) return;
        // The checks in the order of the form, each as leaving its field runs it. A field left
        // empty is not checked: a form is left before the fields that are not needed.
        for (std::size_t f = 0; f < field_columns_.size() && f < kind_.fields.size(); ++f) {
            if (static_cast<int>(f) == kind_.assigned_field || buffer_.used(f) == 0) continue;
            const Field& field = kind_.fields[f];
            FieldSlot slot = buffer_.slot(f);
            std::string_view message;
            if (field.check != nullptr) message = field.check(slot);
            if (message.empty() && field.context_check != nullptr) {
                CheckContext context{console_, field, slot, &buffer_};
                message = field.context_check(context);
            }
            if (!message.empty())
                problems.push_back({std::string(names_[f]), std::string(trim_end(message))});
        }
        if (!problems.empty()) return;
        if (kind_.complete != nullptr)
            if (auto problem = kind_.complete(console_, buffer_)) {
                problems.push_back(*problem);
                return;
            }
        if (kind_.key != nullptr) {
            key = kind_.key(buffer_);
            if (!key) {
                problems.push_back({std::string(names_[static_cast<std::size_t>(kind_.key_field)]),
                                    std::string(trim_end(kind_.empty_key))});
                return;
            }
        }
        kind_.to_record(buffer_, record);
    }

  private:
    // The value of column k: its own column, else its ISO form (a date column), else its
    // part of an ISO date of parts (the address dates) when none of the parts is given. A
    // value made from an ISO date is held in date_ until the next call.
    std::string_view value(const Row& row, std::size_t k, std::string_view& name,
                           std::vector<Problem>& problems) {
        const RecordKind& rk = *kind_.kind;
        const int own = value_of_[k];
        if (own >= 0 && row.has(static_cast<std::size_t>(own)))
            return row.values[static_cast<std::size_t>(own)];
        if (k >= rk.columns.size()) return {};  // a column of the group
        const Column& column = rk.columns[k];
        const int iso = iso_of_[k];
        if (iso >= 0 && row.has(static_cast<std::size_t>(iso))) {
            name = columns_[static_cast<std::size_t>(iso)].name;
            const std::string_view text = trim(row.values[static_cast<std::size_t>(iso)]);
            if (text.empty()) return {};
            std::string_view y, m, d;
            if (!parse_iso(text, y, m, d)) {
                problems.push_back({std::string(name), "not a date YYYY-MM-DD"});
                return {};
            }
            date_.assign(m).append("/").append(d).append("/").append(y);
            return date_;
        }
        if (parts_of_[k] >= 0) {
            const auto p = static_cast<std::size_t>(parts_of_[k]);
            const Column& parts = rk.columns[p];
            const int whole = value_of_[p];
            if (whole < 0 || !row.has(static_cast<std::size_t>(whole))) return {};
            // Only when the file gives none of the three parts.
            for (std::size_t q = 0; q < rk.columns.size(); ++q) {
                const Column& other = rk.columns[q];
                if (q != p && other.offset >= parts.offset &&
                    other.offset < parts.offset + parts.width && value_of_[q] >= 0 &&
                    row.has(static_cast<std::size_t>(value_of_[q])))
                    return {};
            }
            const std::string_view text = trim(row.values[static_cast<std::size_t>(whole)]);
            if (text.empty()) return {};
            name = parts.name;
            const std::size_t part = (column.offset - parts.offset) / 2;  // month, day, year
            std::string_view y, m, d;
            if (!parse_iso(text, y, m, d)) {
                // Said once, at the month, for the three parts the date would fill.
                if (part == 0) problems.push_back({std::string(name), "not a date YYYY-MM-DD"});
                return {};
            }
            return part == 0 ? m : part == 1 ? d : y;
        }
        return {};
    }

    const ImportKind& kind_;
    const std::vector<InputColumn>& columns_;
    SilentDevice device_;
    Console console_;
    FormBuffer buffer_;
    std::vector<std::size_t> field_columns_;  // the table's column of each form field
    std::vector<int> value_of_;               // input column of each table column, or -1
    std::vector<int> iso_of_;
    std::vector<int> parts_of_;              // the date of parts holding each table column, or -1
    std::vector<std::string_view> name_of_;  // each column's name in a file
    std::vector<std::string_view> names_;    // the name each field's value came under
    std::string text_;                       // a value as code page 437
    std::string date_;                       // a date made from its ISO form
};

// The pieces of a large CSV file cut on a thread of their own, a few ahead of the caller, so
// that reading the file and finding where its records end goes on while the rows are taken.
class PieceReader {
  public:
    PieceReader(CsvPieces& pieces, std::size_t max_records)
        : pieces_(pieces), max_records_(max_records), thread_([this] { work(); }) {}
    ~PieceReader() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // The next piece into text, whose bytes before are taken back to be used again, and the
    // line it starts on; false at the end of the file, or when it could not be read (then
    // the pieces say so).
    bool next(std::vector<char>& text, std::size_t& line) {
        std::unique_lock lock(mutex_);
        if (text.capacity() != 0) free_.push_back(std::move(text));
        changed_.wait(lock, [&] { return done_ || !queue_.empty(); });
        if (queue_.empty()) return false;
        text = std::move(queue_.front().text);
        line = queue_.front().line;
        queue_.pop_front();
        // The thread waits for the pieces to run low, not for each one taken: waking a thread
        // costs more than cutting a piece.
        if (queue_.size() == low_pieces) changed_.notify_all();
        return true;
    }

  private:
    struct Piece {
        std::vector<char> text;
        std::size_t line;
    };

    void work() {
        for (;;) {
            std::string_view piece;
            std::size_t line = 0;
            const bool got = pieces_.next(piece, line, max_records_);
            std::unique_lock lock(mutex_);
            if (!got) {
                done_ = true;
                changed_.notify_all();
                return;
            }
            std::vector<char> text;
            if (!free_.empty()) {
                text = std::move(free_.back());
                free_.pop_back();
            }
            text.assign(piece.begin(), piece.end());
            queue_.push_back({std::move(text), line});
            changed_.notify_all();
            if (queue_.size() >= most_pieces)
                changed_.wait(lock, [&] { return stopping_ || queue_.size() <= low_pieces; });
            if (stopping_) return;
        }
    }

    static constexpr std::size_t most_pieces = 6;  // cut ahead of the caller
    static constexpr std::size_t low_pieces = 2;   // when the cutting goes on again
    CsvPieces& pieces_;                            // the thread's alone until done_
    std::size_t max_records_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> queue_;
    std::vector<std::vector<char>> free_;
    bool done_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// ---------------------------------------------------------------------------------------
// Rows filled into their forms a batch at a time on a few threads, each thread with a form
// of its own, and handed back in the order of the file: what needs the rows in order (the
// keys met before, the numbers, the parents' files, the printing and the storing) stays with
// the caller. At most a fixed number of batches is in flight and their buffers are used
// again, so memory stays the same however many rows the file has. With no threads each batch
// is filled on the caller's.

struct RowBatch {
    // The rows as read: their fields' bytes one after another, each field as a span of them,
    // each row's first span (and one after the last row), its line, and the problems found
    // while reading it, to which the form adds its own.
    std::vector<char> text;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::size_t> firsts;
    std::vector<std::size_t> lines;
    std::vector<std::vector<Problem>> problems;
    const std::vector<int>* map = nullptr;       // the source's, the same for every row
    const std::vector<char>* present = nullptr;  // likewise
    // Or a piece of a CSV file, its rows read by the thread that fills their forms: text is
    // the piece, starting on first_line; a piece that cannot be read to its end keeps its
    // rows before the fault and says why (error, on error_line).
    bool piece = false;
    std::size_t first_line = 0;
    std::string error;
    std::size_t error_line = 0;
    std::size_t count = 0;
    // What the form made of each row: its record, its key, and whether an export marked it
    // deleted (then nothing else is made of it).
    std::vector<std::uint8_t> records;
    std::vector<std::optional<std::string>> keys;
    std::vector<char> deleted;
    bool done = false;

    std::string_view field(std::size_t span) const {
        const auto [at, size] = spans[span];
        return {text.data() + at, size};
    }
    // The row's value of an input column.
    std::string_view value(std::size_t row, std::size_t column) const {
        for (std::size_t s = firsts[row]; s < firsts[row + 1]; ++s)
            if (s - firsts[row] < map->size() &&
                (*map)[s - firsts[row]] == static_cast<int>(column))
                return field(s);
        return {};
    }
    // The row's fields as its values by input column.
    void values(std::size_t row, Row& into) const {
        into.fields.clear();
        for (std::size_t s = firsts[row]; s < firsts[row + 1]; ++s)
            into.fields.push_back(field(s));
        into.map = map;
        into.present = present;
        into.map_values(present->size());
    }
};

class RowBatches {
  public:
    static constexpr std::size_t batch_rows = 512;

    RowBatches(const ImportKind& kind, const std::vector<InputColumn>& columns,
               std::optional<std::size_t> deleted_column, unsigned threads)
        : kind_(kind),
          columns_(columns),
          deleted_column_(deleted_column),
          batches_(
              threads, static_cast<std::size_t>(threads) + 2,
              [this] { return std::make_unique<FormFiller>(kind_, columns_); },
              [this](FormFiller& filler, RowBatch& batch) { fill(batch, filler); }) {}

    // The threads worth using: a few, none on a machine of one core. Filling a row's form
    // costs about four times what the caller spends on it afterwards, so up to six keep up.
    static unsigned default_threads() { return threads_worth_using(6); }

    // A piece of a CSV file, whose rows the threads read. Each piece is a batch of its own;
    // the threads start with the second, so that a small file is read on the caller's.
    // text is given the batch's bytes before, to be used again.
    void add_piece(std::vector<char>& text, std::size_t line, const std::vector<int>& map,
                   const std::vector<char>& present) {
        if (current_ != nullptr) submit(false);
        current_ = fresh_batch();
        RowBatch& b = *current_;
        b.piece = true;
        b.text.swap(text);
        b.first_line = line;
        b.map = &map;
        b.present = &present;
    }

    // Copies the row into the batch being collected, which is sent to be filled once full.
    void add(Row& row) {
        if (current_ == nullptr) current_ = fresh_batch();
        RowBatch& b = *current_;
        b.map = row.map;
        b.present = row.present;
        for (const std::string_view v : row.fields) {
            b.spans.emplace_back(b.text.size(), v.size());
            b.text.insert(b.text.end(), v.begin(), v.end());
        }
        b.firsts.push_back(b.spans.size());
        b.lines.push_back(row.line);
        if (b.problems.size() <= b.count) b.problems.emplace_back();
        b.problems[b.count].swap(row.problems);
        row.problems.clear();
        if (++b.count == batch_rows) submit(false);
    }

    // The oldest batch filled, when more are in flight than may be (or, finishing, while any
    // is): the caller takes its rows and gives it back. Null when there is none to take.
    RowBatch* ready(bool finishing) {
        if (finishing) submit(true);
        return batches_.take(finishing);
    }
    void give_back(RowBatch* batch) { batches_.give_back(batch); }

  private:
    RowBatch* fresh_batch() {
        bool made = false;
        RowBatch* batch = batches_.fresh(made);
        if (made) room(*batch, batch_rows);
        batch->text.clear();
        batch->spans.clear();
        batch->firsts.assign(1, 0);
        batch->piece = false;
        batch->error.clear();
        batch->lines.clear();
        batch->count = 0;
        return batch;
    }

    // Room in the batch for the form's results of rows rows.
    void room(RowBatch& b, std::size_t rows) const {
        b.records.resize(rows * kind_.kind->record_size);
        b.keys.resize(rows);
        b.deleted.resize(rows);
    }

    void submit(bool finishing) {
        RowBatch* batch = current_;
        current_ = nullptr;
        if (batch != nullptr) batches_.send(batch, finishing);
    }

    void fill(RowBatch& b, FormFiller& filler) const {
        if (b.piece) read_piece(b);
        const std::size_t size = kind_.kind->record_size;
        Row row;
        for (std::size_t i = 0; i < b.count; ++i) {
            b.values(i, row);
            b.keys[i].reset();
            b.deleted[i] = deleted_column_ && row.has(*deleted_column_) &&
                           is_yes(row.values[*deleted_column_]);
            if (b.deleted[i]) continue;  // an export's deleted record is not brought back
            row.line = b.lines[i];
            const RecordBytes record(b.records.data() + i * size, size);
            std::fill(record.begin(), record.end(), 0);
            filler.fill(row, b.problems[i], record, b.keys[i]);
        }
    }

    // The rows of a piece, as spans of its text, with the problem of a row longer than the
    // header.
    void read_piece(RowBatch& b) const {
        CsvReader reader(std::span<char>(b.text), b.first_line);
        std::vector<std::string_view> fields;
        for (;;) {
            const CsvReader::Next n = reader.next(fields);
            if (n == CsvReader::Next::end) break;
            if (n == CsvReader::Next::error) {
                b.error = reader.error();
                b.error_line = reader.line();
                break;
            }
            const std::size_t i = b.count++;
            if (b.count > b.deleted.size()) room(b, b.count);
            for (const std::string_view f : fields)
                b.spans.emplace_back(static_cast<std::size_t>(f.data() - b.text.data()), f.size());
            b.firsts.push_back(b.spans.size());
            b.lines.push_back(reader.line());
            if (b.problems.size() <= i) b.problems.emplace_back();
            b.problems[i].clear();
            if (fields.size() > b.map->size())
                b.problems[i].push_back({"row", std::to_string(fields.size()) +
                                                    " fields where the header has " +
                                                    std::to_string(b.map->size())});
        }
    }

    const ImportKind& kind_;
    const std::vector<InputColumn>& columns_;
    std::optional<std::size_t> deleted_column_;
    RowBatch* current_ = nullptr;
    OrderedBatches<RowBatch, FormFiller> batches_;
};

// The runs of checked records kept aside, written to their file on a thread of their own so
// that checking goes on meanwhile. At most two runs wait to be written; their buffers are
// handed back to be filled again.
class AsideWriter {
  public:
    // heads: each run is written after its parent's number and its count of records.
    AsideWriter(std::FILE* file, bool heads)
        : file_(file), heads_(heads), thread_([this] { work(); }) {}
    ~AsideWriter() { static_cast<void>(finish()); }
    AsideWriter(const AsideWriter&) = delete;
    AsideWriter& operator=(const AsideWriter&) = delete;

    // Hands the run of records of parent over to be written; gives back an empty buffer.
    std::vector<std::uint8_t> hand(std::uint32_t parent, std::uint32_t count,
                                   std::vector<std::uint8_t> records) {
        std::unique_lock lock(mutex_);
        queue_.push_back({parent, count, std::move(records)});
        changed_.notify_all();
        changed_.wait(lock, [&] { return queue_.size() <= 2; });
        std::vector<std::uint8_t> empty;
        if (!free_.empty()) {
            empty = std::move(free_.back());
            free_.pop_back();
        }
        empty.clear();
        return empty;
    }
    // Waits until every run handed over is written: false when a write failed.
    bool finish() {
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
        return !failed_;
    }

  private:
    struct Run {
        std::uint32_t parent;
        std::uint32_t count;
        std::vector<std::uint8_t> records;
    };

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Run run = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            const std::uint32_t head[2] = {run.parent, run.count};
            // After a failed write nothing more is written: the rows are read again instead.
            const bool ok = !failed_ &&
                            (!heads_ || std::fwrite(head, sizeof head, 1, file_) == 1) &&
                            std::fwrite(run.records.data(), run.records.size(), 1, file_) == 1;
            lock.lock();
            if (!ok) failed_ = true;
            free_.push_back(std::move(run.records));
            changed_.notify_all();
        }
    }

    std::FILE* file_;
    bool heads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Run> queue_;
    std::vector<std::vector<std::uint8_t>> free_;
    bool stopping_ = false;
    bool failed_ = false;  // set by the writing thread alone, read by others once it ended
    std::thread thread_;
};

// ---------------------------------------------------------------------------------------
// The run: every row checked, then every row stored.

class Import {
  public:
    Import(const Arguments& a, std::FILE* out, std::FILE* err)
        : a_(a),
          kind_(*a.kind),
          out_(out),
          err_(err),
          columns_(input_columns(*a.kind->kind)),
          threads_(hooks().threads >= 0 ? static_cast<unsigned>(hooks().threads)
                                        : RowBatches::default_threads()),
          make_spill_(hooks().spill_file != nullptr ? hooks().spill_file : std::tmpfile),
          piece_bytes_(hooks().piece_bytes != 0 ? hooks().piece_bytes : 32 * 1024) {
        std::vector<std::string> names(kind_.file_names.begin(), kind_.file_names.end());
        patch(names);
        names_ = names;
        if (kind_.kind->parent != nullptr) {
            std::vector<std::string> parent{std::string(kind_.kind->parent->record_file)};
            patch(parent);
            parent_file_ = parent[0];
        }
        // The first file of the program's set: the parent's file for a kind kept per parent.
        lock_file_ = kind_.kind->parent != nullptr ? parent_file_ : names_[0];
        if (kind_.key != nullptr)
            key_column_ = std::string(kind_.kind->columns[field_column(kind_.key_field)].name);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].role == InputColumn::Role::parent) parent_column_ = i;
            if (columns_[i].role == InputColumn::Role::deleted) deleted_column_ = i;
        }
    }

    int run() {
        std::FILE* input = std::fopen(a_.file.c_str(), "rb");
        if (input == nullptr) {
            std::fprintf(err_, "%s: %s: cannot be opened\n", program.data(), a_.file.c_str());
            return 1;
        }
        std::FILE* file = readable_again(input, make_spill_);
        if (file != input) std::fclose(input);
        if (file == nullptr) {
            std::fprintf(err_, "%s: %s: cannot be read (copying it to a temporary file failed)\n",
                         program.data(), a_.file.c_str());
            return 1;
        }
        // The program's set of files is locked from before the check to the end, as a record
        // program locks it, so that no program writes them between the check and the storing.
        // A lock that cannot be had at all (a drive that cannot be written) leaves the opening
        // to report what it finds, as in the programs.
        FileSetLock lock;
        if (lock.take(lock_file_) == FileSetLock::Take::in_use) {
            std::fclose(file);
            std::fprintf(err_, "%s: the %s files are in use by another program; nothing stored\n",
                         program.data(), std::string(kind_.kind->name).c_str());
            return 1;
        }
        const int status = run_locked(file);
        // While the files are still locked, before another import may write its own.
        give_up_kept_records();
        return status;
    }

    ~Import() { give_up_kept_records(); }

  private:
    // The run with the files locked; file is closed.
    int run_locked(std::FILE* file) {
        // Into a sorted index's files that hold nothing, the checked records are written
        // straight into a file of their own beside the record file while the rows are checked;
        // once all pass, it takes the record file's place with one rename. (A test's file for
        // the records kept aside takes precedence.)
        placing_ = !a_.dry_run && hooks().spill_file == nullptr &&
                   kind_.kind->order == RecordOrder::sorted_index &&
                   kind_.kind->parent == nullptr && holds_nothing(names_[0]) &&
                   holds_nothing(names_[1]);
        placed_name_ = names_[0] + ".import";
        // Pass one: every row checked, nothing written. When a row is refused, or keys came
        // twice, every row is checked again and each row's problems are told.
        std::size_t refused = 0;
        int checked = pass(file, Pass::check, refused);
        if (checked == check_again) {
            check_again_from_the_start();
            std::rewind(file);
            checked = pass(file, Pass::report, refused);
        }
        if (checked != 0) {
            std::fclose(file);
            return checked;
        }
        if (refused != 0) {
            std::fclose(file);
            std::fprintf(err_, "%s: %s: %zu %s refused; nothing stored\n", program.data(),
                         a_.file.c_str(), refused, refused == 1 ? "row" : "rows");
            close_all();
            return 1;
        }
        // The merges of the new entries take the orders that the check worked out.
        if (sorted_ && kind_.kind->parent == nullptr)
            if (auto p = parents_.find(0); p != parents_.end() && p->second.target)
                p->second.target->merge_in_order(sorted_->take_orders());
        sorted_.reset();
        if (a_.dry_run) {
            std::fclose(file);
            close_all();
            std::fprintf(out_, "%s: %zu %s would be stored (--dry-run: nothing stored)\n",
                         a_.file.c_str(), accepted_, accepted_ == 1 ? "row" : "rows");
            return 0;
        }
        // Pass two: the checked records stored, or when they could not be kept aside, the
        // same rows again.
        write_run();
        if (writer_ && !writer_->finish()) {
            std::fclose(spill_);
            spill_ = nullptr;
        }
        writer_.reset();
        if (placing_ && spill_ != nullptr)
            if (const int placed = place(); placed != not_placed) {
                std::fclose(file);
                return placed;
            }
        if (spill_ != nullptr) {
            std::fclose(file);
            return replay();
        }
        std::rewind(file);
        const int stored = pass(file, Pass::store, refused);
        std::fclose(file);
        return stored;
    }

    // How a pass goes over the file.
    enum class Pass {
        // Checking in the hope that every row passes: the keys are compared all at once at
        // the end, and the first row refused ends the pass with check_again.
        check,
        // Checking again: each row's problems are told, its key compared as it comes.
        report,
        // Storing rows checked before (when they could not be kept aside).
        store,
    };
    static constexpr int check_again = -1;
    static constexpr int not_placed = -2;

    // The placed records take the record file's place, and are indexed; not_placed when the
    // rename could not be done (or the placed file is not whole), the record file untouched:
    // the rows are then read again and stored as they are.
    int place() {
        const auto whole = static_cast<long>(accepted_ * record_size());
        const bool written = std::fflush(spill_) == 0 && std::fseek(spill_, 0, SEEK_END) == 0 &&
                             std::ftell(spill_) == whole;
        const bool closed = std::fclose(spill_) == 0;
        spill_ = nullptr;
        const auto p = parents_.find(0);
        if (!written || !closed || p == parents_.end() || !p->second.target ||
            placed_keys_.size() != accepted_ * kind_.kind->index->key_size)
            return not_placed;
        std::size_t stored = 0;
        const Result r = p->second.target->place_records(placed_name_, placed_keys_, stored);
        if (stored == 0) return not_placed;
        placing_ = false;  // the placed file is the record file now
        if (r.failed()) return stop(stored, message_of(r));
        if (Result f = finish_all(); f.failed()) return stop(stored, message_of(f), true);
        std::fprintf(out_, "%s: %zu %s stored\n", a_.file.c_str(), stored,
                     stored == 1 ? "row" : "rows");
        return 0;
    }

    // The file the placed records are written to, or null when it cannot be made.
    std::FILE* open_placed() const {
        const auto resolved = resolve_name(placed_name_);
        return resolved ? std::fopen(resolved->path.c_str(), "wb") : nullptr;
    }

    // What the check that ended with check_again left is given up.
    void check_again_from_the_start() {
        sorted_.reset();
        keys_looked_up_ = 0;
        on_file_at_end_ = nullptr;
        accepted_ = 0;
        for (auto& [number, p] : parents_)
            p.rows = 0;
        // A row is refused, so nothing is stored: nothing need be kept aside.
        give_up_kept_records();
        spill_failed_ = true;
        run_.clear();
    }

    // The records kept aside are given up: their writing thread ended, their file closed, and
    // a file of placed records that did not take the record file's place removed.
    void give_up_kept_records() {
        writer_.reset();
        if (spill_ != nullptr) std::fclose(spill_);
        spill_ = nullptr;
        if (placing_) static_cast<void>(file_delete(placed_name_));
        placing_ = false;
        placed_keys_.clear();
    }

    struct Parent {
        std::unique_ptr<Target> target;
        std::uint32_t next = 0;  // the number the next record gets
        std::uint32_t rows = 0;  // rows going to it
    };

    void patch(std::vector<std::string>& names) const {
        if (a_.drive) {
            patch_drive(names, *a_.drive);
        } else if (auto drive = read_data_drive()) {
            patch_drive(names, *drive);
        }
    }

    std::vector<std::string> names_for(std::uint32_t parent) const {
        std::vector<std::string> names = names_;
        if (kind_.kind->parent != nullptr)
            for (std::string& n : names)
                if (auto at = n.find("00", 2); at != std::string::npos)
                    n.replace(at, 2, two_digits(parent));
        return names;
    }

    // Is the parent record there and live?
    bool parent_on_file(std::uint32_t number) {
        if (auto it = parents_on_file_.find(number); it != parents_on_file_.end())
            return it->second;
        bool live = false;
        if (file_exists(parent_file_)) {
            const Handle h = file_open(parent_file_, "r");
            if (h != 0) {
                PositionalStore store(*kind_.kind->parent->positional, h);
                auto cursor = store.find(Query{.kind = Query::Kind::number, .number = number});
                std::vector<std::uint8_t> record(kind_.kind->parent->record_size);
                Match match;
                live = cursor->next(match, record).found();
                static_cast<void>(file_close(h));
            }
        }
        parents_on_file_[number] = live;
        return live;
    }

    void print(std::size_t line, const Problem& p) const {
        std::fprintf(err_, "%s:%zu: %s: %s\n", a_.file.c_str(), line, p.column.c_str(),
                     p.reason.c_str());
    }

    // One pass over the file. Checking, each row's problems are printed and refused counts
    // the rows that have any; storing, each row goes to its target. The exit status when the
    // pass must end the run (check_again from a check), else 0.
    int pass(std::FILE* file, Pass mode, std::size_t& refused) {
        const bool storing = mode == Pass::store;
        std::unique_ptr<RowSource> source;  // a vCard file's
        std::optional<CsvInput> csv;        // or a CSV file's
        const bool vcard = is_vcard(file);
        if (vcard) {
            if (kind_.kind->order != RecordOrder::name) {
                std::fprintf(err_, "%s: %s: a vCard file holds addresses, not %s\n", program.data(),
                             a_.file.c_str(), std::string(kind_.kind->name).c_str());
                return 1;
            }
            source = std::make_unique<CardRows>(file, columns_);
        } else {
            csv.emplace(file, columns_, piece_bytes_);
            std::vector<Problem> problems;
            std::vector<std::string> unknown;
            const bool ok = csv->header(problems, unknown);
            if (mode == Pass::check) {
                for (const std::string& name : unknown)
                    std::fprintf(err_,
                                 "%s:%zu: warning: column \"%s\" is not a column of %s; ignored\n",
                                 a_.file.c_str(), csv->header_line(), name.c_str(),
                                 std::string(kind_.kind->name).c_str());
                for (const Problem& p : problems)
                    print(csv->header_line(), p);
            }
            if (!ok) {
                std::fprintf(err_, "%s: %s: nothing stored\n", program.data(), a_.file.c_str());
                return 1;
            }
        }

        KeyLines keys;  // the keys met in the file, with their lines
        std::size_t stored = 0;
        std::size_t deleted_rows = 0;
        // Each row after its form, in the order of the file; an exit status when the pass
        // must end there.
        const auto take = [&](RowBatch& b) -> std::optional<int> {
            const std::size_t size = kind_.kind->record_size;
            for (std::size_t i = 0; i < b.count; ++i) {
                if (b.deleted[i]) {
                    ++deleted_rows;
                    continue;
                }
                const std::size_t line = b.lines[i];
                std::vector<Problem>& problems = b.problems[i];
                const std::optional<std::string>& key = b.keys[i];
                const ConstRecordBytes record(b.records.data() + i * size, size);

                // The parent: --vehicle, else the row's own column.
                std::uint32_t parent = 0;
                if (kind_.kind->parent != nullptr && problems.empty()) {
                    const std::string given(
                        trim(parent_column_ ? b.value(i, *parent_column_) : ""));
                    const std::uint32_t max = kind_.kind->parent->positional->max_number;
                    const std::string option(kind_.kind->parent_option.substr(2));
                    if (a_.parent) {
                        parent = *a_.parent;
                        if (!given.empty() && option_number(given, max) != parent)
                            problems.push_back({std::string(kind_.kind->parent_column),
                                                "not " + option + " " + two_digits(parent) +
                                                    " of " +
                                                    std::string(kind_.kind->parent_option)});
                    } else if (auto n2 = option_number(given, max)) {
                        parent = *n2;
                    } else {
                        problems.push_back(
                            {std::string(kind_.kind->parent_column),
                             given.empty() ? "empty, and no " +
                                                 std::string(kind_.kind->parent_option) + " given"
                                           : "\"" + given + "\" is no " + option + " number"});
                    }
                    if (problems.empty() && !parent_on_file(parent))
                        problems.push_back(
                            {std::string(kind_.kind->parent_column),
                             "no " + option + " " + two_digits(parent) + " on file"});
                }

                Target* target = nullptr;
                if (problems.empty()) {
                    Parent& p = parents_[parent];
                    if (!p.target) {
                        p.target = make_target(kind_, names_for(parent));
                        if (Result r = p.target->open(false); r.failed())
                            return file_failure(r, "opened");
                        if (Result r = p.target->next_number(p.next); r.failed())
                            return file_failure(r, "read");
                    }
                    target = p.target.get();
                    if (!storing) {
                        if (key) {
                            const std::size_t first =
                                mode == Pass::report ? keys.add(*key, line) : 0;
                            const std::string& column = key_column_;
                            if (first != 0) {
                                problems.push_back(
                                    {column, "the same as on line " + std::to_string(first)});
                            } else if (!keys_on_file_at_end(*target, *key, mode)) {
                                const Result used = target->key_in_use(*key);
                                if (used.failed()) return file_failure(used, "read");
                                if (used.found())
                                    problems.push_back(
                                        {column, std::string(trim_end(kind_.duplicate_key))});
                            }
                        }
                        const std::uint32_t max = target->max_number();
                        if (problems.empty() && max != 0 && p.next + p.rows > max)
                            problems.push_back({std::string(kind_.kind->columns[0].name),
                                                message_line(kind_.full)});
                        if (problems.empty()) ++p.rows;
                    }
                }
                if (!problems.empty()) {
                    if (mode == Pass::check) return check_again;
                    if (storing) return stop(stored, "a row no longer passes its checks");
                    for (const Problem& p : problems)
                        print(line, p);
                    ++refused;
                    continue;
                }
                if (!storing) {
                    ++accepted_;
                    if (mode == Pass::check && key) sort_key(*key);
                    keep_aside(parent, record);
                    continue;
                }
                if (const int status = put(*target, record, stored)) return status;
            }
            return std::nullopt;
        };

        // A file that cannot be read to its end: the rows before the fault are taken first.
        const auto unreadable = [&](std::size_t line, const std::string& why) {
            // Rows before it may share a key: they are told first.
            if (mode == Pass::check) return check_again;
            std::fprintf(err_, "%s:%zu: %s\n", a_.file.c_str(), line, why.c_str());
            if (storing) return stop(stored, "the file could not be read again");
            std::fprintf(err_, "%s: %s: nothing stored\n", program.data(), a_.file.c_str());
            return 1;
        };
        RowBatches batches(kind_, columns_, deleted_column_, threads_);
        // A file larger than one read is cut on a thread of its own when there are threads (a
        // pipe was copied into a file before).
        std::optional<PieceReader> reader;
        if (csv && threads_ != 0 && !csv->pieces().all_read())
            reader.emplace(csv->pieces(), RowBatches::batch_rows);
        Row row;
        std::vector<char> text;
        for (;;) {
            RowSource::Next n = RowSource::Next::row;
            if (csv) {
                std::size_t line = 0;
                bool got = false;
                if (reader) {
                    got = reader->next(text, line);
                } else {
                    std::string_view piece;
                    got = csv->pieces().next(piece, line, RowBatches::batch_rows);
                    if (got) text.assign(piece.begin(), piece.end());
                }
                if (got)
                    batches.add_piece(text, line, csv->map(), csv->present());
                else
                    n = csv->pieces().failed() ? RowSource::Next::error : RowSource::Next::end;
            } else {
                n = source->next(row);
                if (n == RowSource::Next::row) batches.add(row);
            }
            const bool finishing = n != RowSource::Next::row;
            while (RowBatch* b = batches.ready(finishing)) {
                const std::optional<int> status = take(*b);
                if (!status && !b->error.empty()) {
                    const std::size_t line = b->error_line;
                    const std::string why = b->error;
                    batches.give_back(b);
                    return unreadable(line, why);
                }
                batches.give_back(b);
                if (status) return *status;
            }
            if (n == RowSource::Next::end) break;
            if (n == RowSource::Next::error)
                return csv ? unreadable(csv->pieces().line(), "the file could not be read")
                           : unreadable(source->error_line(), source->error());
        }
        if (storing)
            if (Result r = flush(stored); r.failed()) return stop(stored, message_of(r));
        if (mode == Pass::check && sorted_ && !sorted_->all_different()) return check_again;
        if (mode == Pass::check && on_file_at_end_ != nullptr) {
            const Result r = on_file_at_end_->find_keys_on_file(
                [this](std::string_view key) { return sorted_->holds(key); });
            if (r.failed()) return file_failure(r, "read");
            if (r.found()) return check_again;
        }
        if (!storing) {
            if (deleted_rows != 0)
                std::fprintf(err_, "%s: warning: %zu %s marked deleted not imported\n",
                             a_.file.c_str(), deleted_rows, deleted_rows == 1 ? "row" : "rows");
            return 0;
        }
        if (Result r = finish_all(); r.failed()) return stop(stored, message_of(r), true);
        std::fprintf(out_, "%s: %zu %s stored\n", a_.file.c_str(), stored,
                     stored == 1 ? "row" : "rows");
        return 0;
    }

    // In a check, are the keys of the target's rows looked for on file all at once at the end,
    // from this key on? Looked for row by row, each costs a search of a few probes of the
    // index; at the end, each live entry of the index is read once and looked for among the
    // rows' keys, which is the cheaper once the rows outnumber the entries by a quarter. (A
    // row refused then is told when every row is checked again.)
    bool keys_on_file_at_end(Target& target, const std::string& key, Pass mode) {
        if (mode != Pass::check) return false;
        if (on_file_at_end_ == &target) return true;
        if (on_file_at_end_ != nullptr || kind_.kind->index == nullptr ||
            key.size() != kind_.kind->index->key_size)
            return false;
        const std::optional<std::size_t> entries = target.keys_on_file();
        if (!entries || ++keys_looked_up_ * 4 <= *entries) return false;
        on_file_at_end_ = &target;
        return true;
    }

    // The key of a row that passed, to be compared with the others at the end; for a sorted
    // index, sorted in runs for its merges, in the index's key order.
    void sort_key(const std::string& key) {
        if (!sorted_) {
            const IndexLayout* index = kind_.kind->index;
            sorted_.emplace(
                key.size(), Target::new_entries_per_merge,
                index != nullptr && index->key_size == key.size() ? index->compare : nullptr,
                threads_ != 0);
        }
        sorted_->add(key);
    }

    // Keeps a checked record with its parent's number in a temporary file beside the import
    // (never on the data drive), so that storing needs no second reading of the rows. The
    // records go in runs of one parent, about a megabyte at most, so that storing reads a run
    // at a time. Without such a file the rows are read and checked again instead.
    void keep_aside(std::uint32_t parent, ConstRecordBytes record) {
        if (a_.dry_run || spill_failed_) return;
        if (spill_ == nullptr) {
            if (placing_ && (spill_ = open_placed()) == nullptr) placing_ = false;
            if (!placing_ && (spill_ = make_spill_()) == nullptr) {
                spill_failed_ = true;
                return;
            }
            // The runs are written whole, so the stream needs no buffer of its own. Placed
            // records are the records alone, as the record file holds them.
            std::setvbuf(spill_, nullptr, _IONBF, 0);
            writer_.emplace(spill_, !placing_);
        }
        if (!run_.empty() && (parent != run_parent_ || run_.size() >= run_bytes())) write_run();
        if (placing_) {
            // Its key as it holds it, to index it by once it is placed.
            const IndexLayout& index = *kind_.kind->index;
            const auto key = record.subspan(index.record_key_offset, index.key_size);
            placed_keys_.insert(placed_keys_.end(), key.begin(), key.end());
        }
        run_parent_ = parent;
        run_.insert(run_.end(), record.begin(), record.end());
    }

    // The run collected so far to the file: its parent, its count of records, the records.
    void write_run() {
        if (!writer_ || run_.empty()) return;
        const auto count = static_cast<std::uint32_t>(run_.size() / record_size());
        run_ = writer_->hand(run_parent_, count, std::move(run_));
    }

    // The records kept aside, each run to its store a batch at a time, as the rows would go
    // when read again.
    int replay() {
        std::size_t stored = 0;
        if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0)
            return stop(stored, "the checked rows could not be read back");
        for (std::size_t left = accepted_; left != 0;) {
            std::uint32_t head[2] = {};
            if (std::fread(head, sizeof head, 1, spill_) != 1 || head[1] == 0 || head[1] > left ||
                head[1] * record_size() > run_bytes())
                return stop(stored, "the checked rows could not be read back");
            const auto p = parents_.find(head[0]);
            run_.resize(head[1] * record_size());
            if (p == parents_.end() || !p->second.target ||
                std::fread(run_.data(), record_size(), head[1], spill_) != head[1])
                return stop(stored, "the checked rows could not be read back");
            Target& target = *p->second.target;
            if (!target.opened())
                if (Result r = target.open(true); r.failed()) return stop(stored, message_of(r));
            // The whole run in one go: a sorted index's record file takes it in one write.
            std::size_t n = 0;
            const Result r = target.store_many(run_, record_size(), n);
            stored += n;
            if (r.failed()) return stop(stored, message_of(r));
            left -= head[1];
        }
        if (Result r = finish_all(); r.failed()) return stop(stored, message_of(r), true);
        std::fprintf(out_, "%s: %zu %s stored\n", a_.file.c_str(), stored,
                     stored == 1 ? "row" : "rows");
        return 0;
    }

    // One checked record towards its store: into the batch, which goes to the store when it
    // is full or the next record goes elsewhere. An exit status when storing must stop.
    int put(Target& target, ConstRecordBytes record, std::size_t& stored) {
        if (!target.opened())
            if (Result r = target.open(true); r.failed()) {
                if (Result f = flush(stored); f.failed()) return stop(stored, message_of(f));
                return stop(stored, message_of(r));
            }
        if (&target != batch_target_ || batch_.size() >= batch_bytes())
            if (Result r = flush(stored); r.failed()) return stop(stored, message_of(r));
        batch_target_ = &target;
        batch_.insert(batch_.end(), record.begin(), record.end());
        return 0;
    }

    // Stores the batch of records collected; stored grows by those stored.
    Result flush(std::size_t& stored) {
        if (batch_.empty()) return {};
        std::size_t n = 0;
        const Result r = batch_target_->store_many(batch_, kind_.kind->record_size, n);
        stored += n;
        batch_.clear();
        return r;
    }

    // The form field's column in the kind's table.
    std::size_t field_column(int field) const {
        std::size_t f = 0;
        const auto& columns = kind_.kind->columns;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (columns[k].kind == ColumnKind::date_parts) continue;
            if (f++ == static_cast<std::size_t>(field)) return k;
        }
        return 0;
    }

    std::string message_of(Result r) const {
        const auto m = static_cast<std::size_t>(r.message());
        return m < kind_.messages.size() ? message_line(kind_.messages[m]) : "a file failed";
    }

    bool is_vcard(std::FILE* file) {
        char head[64] = {};
        const std::size_t n = std::fread(head, 1, sizeof head - 1, file);
        std::rewind(file);
        std::string text = lower(std::string_view(head, n));
        if (text.rfind("\xef\xbb\xbf", 0) == 0) text.erase(0, 3);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.erase(0, 1);
        return text.rfind("begin:vcard", 0) == 0;
    }

    int file_failure(Result r, const char* what) {
        std::fprintf(err_, "%s: the %s files could not be %s: %s; nothing stored\n", program.data(),
                     std::string(kind_.kind->name).c_str(), what, message_of(r).c_str());
        close_all();
        return 1;
    }

    Result finish_all() {
        Result outcome;
        for (auto& [number, p] : parents_)
            if (p.target)
                if (Result r = p.target->finish(); r.failed() && outcome.succeeded()) outcome = r;
        return outcome;
    }
    void close_all() { static_cast<void>(finish_all()); }

    // A failure while storing: what is stored stays, and the programs find it.
    int stop(std::size_t stored, const std::string& why, bool finishing = false) {
        if (!finishing) static_cast<void>(finish_all());
        std::fprintf(err_,
                     "%s: %s: %s after %zu %s stored; the rows stored are kept and the program "
                     "finds them when it next opens its files\n",
                     program.data(), a_.file.c_str(), why.c_str(), stored,
                     stored == 1 ? "row" : "rows");
        return status_stored_in_part;
    }

    const Arguments& a_;
    const ImportKind& kind_;
    std::FILE* out_;
    std::FILE* err_;
    std::vector<InputColumn> columns_;
    std::vector<std::string> names_;
    std::string parent_file_;
    std::string lock_file_;
    std::optional<std::size_t> parent_column_;
    std::string key_column_;
    std::optional<std::size_t> deleted_column_;
    std::map<std::uint32_t, Parent> parents_;
    std::map<std::uint32_t, bool> parents_on_file_;
    std::size_t accepted_ = 0;
    std::optional<SortedKeys> sorted_;  // the keys of the rows that passed, in a check
    std::size_t keys_looked_up_ = 0;    // on file, row by row, in a check
    Target* on_file_at_end_ = nullptr;  // whose keys are looked for on file at the end
    // Records waiting to be stored, all for batch_target_, 256 to a write.
    std::size_t record_size() const { return kind_.kind->record_size; }
    std::size_t batch_bytes() const { return 256 * record_size(); }
    // The records kept aside are written and read back about a megabyte at a time.
    std::size_t run_bytes() const {
        return std::max<std::size_t>(1, (1 << 20) / batch_bytes()) * batch_bytes();
    }
    std::vector<std::uint8_t> batch_;
    std::vector<std::uint8_t> run_;  // records of one parent waiting for the file kept aside
    std::uint32_t run_parent_ = 0;
    Target* batch_target_ = nullptr;
    std::FILE* spill_ = nullptr;         // the checked records, kept aside
    std::optional<AsideWriter> writer_;  // that writes them there
    bool spill_failed_ = false;
    bool placing_ = false;                   // the records kept aside are placed, in placed_name_
    std::string placed_name_;                // beside the record file
    std::vector<std::uint8_t> placed_keys_;  // the placed records' keys, in turn
    unsigned threads_;                       // that fill the rows' forms
    std::FILE* (*make_spill_)();
    std::size_t piece_bytes_;  // of a CSV file, about, for a thread to read
};

}  // namespace

void set_import_hooks(const ImportHooks& h) {
    hooks() = h;
}

int run_import(std::span<const std::string_view> args, std::FILE* out, std::FILE* err) {
    const auto usage = [&](const std::string& problem) {
        std::fprintf(err, "%s: %s; %s\n", program.data(), problem.c_str(), usage_line().c_str());
        return 2;
    };
    if (const auto status = help_or_version(args, program, print_help, out)) return *status;
    Arguments a;
    std::string_view parent_option;
    std::optional<std::string_view> parent_value;
    bool have_file = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--dry-run") {
            a.dry_run = true;
        } else if (arg == "--vehicle" || arg == "--hobby") {
            parent_option = arg;
            parent_value = value();
            if (!parent_value) return usage(std::string(arg) + " needs a number");
        } else if (arg == "--drive") {
            auto v = value();
            if (!v || v->size() != 1 || !drive_directory((*v)[0]))
                return usage("--drive needs one drive letter");
            a.drive = static_cast<char>(std::tolower(static_cast<unsigned char>((*v)[0])));
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option '" + std::string(arg) + "'");
        } else if (a.kind == nullptr) {
            a.kind = find_import_kind(arg);
            if (a.kind == nullptr) return usage("unknown record kind '" + std::string(arg) + "'");
        } else if (!have_file) {
            a.file = std::string(arg);
            have_file = true;
        } else {
            return usage("one file at a time");
        }
    }
    if (a.kind == nullptr) return usage("no record kind given");
    if (!have_file) return usage("no file given");
    if (parent_value) {
        const RecordKind& kind = *a.kind->kind;
        if (kind.parent == nullptr || kind.parent_option != parent_option)
            return usage(std::string(parent_option) + " does not apply to " +
                         std::string(kind.name));
        a.parent = option_number(*parent_value, kind.parent->positional->max_number);
        if (!a.parent)
            return usage(std::string(parent_option) + " needs a number from 1 to " +
                         std::to_string(kind.parent->positional->max_number));
    }
    Import run(a, out, err);
    return run.run();
}

}  // namespace md::importing
