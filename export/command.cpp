/*
 * Parses the command line, checks that the options fit the chosen kind, and writes that kind's
 * records as CSV rows or vCard cards. run_export fills Arguments, then Run::export_to walks the
 * record files: rows pass through RowBatches into Output, cards go into Output directly, and
 * Output writes blocks to the stream. With -o, export_to_file supplies a temporary file and
 * renames it only after a complete run. Run keeps a reference to its Arguments, which must outlive
 * it, and its drive_ must be set before a file is named.
 */
#include "export/command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "export/batches.h"
#include "export/kinds.h"
#include "export/read_only.h"
#include "export/rows.h"
#include "export/vcard.h"
#include "export/walk.h"
#include "platform/command_line.h"
#include "platform/drives.h"
#include "storage/bytes.h"

namespace md::exporting {

namespace {

namespace fs = std::filesystem;

// Its data() goes to %s, which works because the view covers a whole string literal with its
// ending NUL.
constexpr std::string_view program = "mdexport";
// Output is handed on in blocks of this size, so memory stays flat however many records.
constexpr std::size_t output_block = 256 * 1024;

std::string kind_names() {
    std::string names;
    for (const RecordKind* kind : export_kinds()) {
        if (!names.empty()) names += ", ";
        names += kind->name;
    }
    return names;
}

std::string usage_line() {
    return "usage: mdexport KIND [--all] [--lines] [--vcard] [--vehicle NN] [--hobby NN] "
           "[--drive X] [-o FILE], KIND one of " +
           kind_names();
}

void print_help(std::FILE* out) {
    // This is a printf format with one %s for the kinds, so a percent sign added to the text has
    // to be doubled.
    std::fprintf(out,
                 "Usage: mdexport KIND [OPTION]...\n"
                 "Writes the records of one kind from the MERIDALE data drive as CSV (RFC 4180,\n"
                 "UTF-8, CRLF line ends) on standard output, in the order the programs show "
                 "them.\n"
                 "The data drive is only read, never changed.\n"
                 "\n"
                 "KIND is one of: %s\n"
                 "\n"
                 "  --all          also the deleted records, with a last column \"deleted\"\n"
                 "  --lines        kinds with numbered lines: one row per used line\n"
                 "  --vcard        addresses: vCard 4.0 cards instead of CSV\n"
                 "  --vehicle NN   transactions of vehicle NN only (default: every vehicle)\n"
                 "  --hobby NN     entries of hobby NN only (default: every hobby)\n"
                 "  --drive X      read drive X instead of the data drive of sys00.sys\n"
                 "  -o FILE        write FILE (whole, or not at all) instead of standard output\n"
                 "  --help, --version\n"
                 "\n"
                 "Dates are written as stored and as YYYY-MM-DD beside them; two-digit years\n"
                 "30-99 are 1930-1999 and 00-29 are 2000-2029.\n"
                 "Exit status: 0 done, 1 a file missing or unreadable or the output failed,\n"
                 "2 a usage error.\n",
                 kind_names().c_str());
}

struct Arguments {
    const RecordKind* kind = nullptr;
    bool all = false;
    bool lines = false;
    bool vcard = false;
    std::optional<std::uint32_t> parent_number;
    std::optional<char> drive;
    std::optional<std::string> output;
};

// The kind's record file for one parent: the "00" of its name replaced by the number.
std::string child_file(std::string_view pattern, std::uint32_t number) {
    std::string name(pattern);
    // Only the first "00" is replaced: "b:abc00.dat" with 12 gives "b:abc12.dat". A name without
    // it comes back unchanged.
    if (auto at = name.find("00"); at != std::string::npos) name.replace(at, 2, two_digits(number));
    return name;
}

// Collects the output in blocks and hands each on to a stream; the batches of rows, which
// are blocks already, go out as they are.
class Output {
  public:
    explicit Output(std::FILE* stream) : stream_(stream), block_(output_block) {}
    void append(std::string_view text) {
        // Held bytes leave before a text that does not fit, which keeps the order. With 262,000 of
        // the 262,144 bytes used, a text of 200 would need 262,200, so the block is written and
        // the text starts at 0.
        if (used_ + text.size() > block_.size()) flush_block();
        // A text as large as a block (a batch of rows) goes out as it is, not copied.
        if (text.size() >= output_block) {
            flush_block();
            write(text.data(), text.size());
            return;
        }
        std::memcpy(block_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    // False once a write failed.
    bool ok() const { return ok_; }
    bool finish() {
        flush_block();
        // fwrite may only have filled the stream's own buffer, so a full disk can first show at
        // fflush.
        return ok_ && std::fflush(stream_) == 0;
    }

  private:
    void write(const char* data, std::size_t size) {
        // After the first failure later writes are dropped, so the output does not continue past a
        // gap.
        if (ok_ && size != 0) ok_ = std::fwrite(data, 1, size, stream_) == size;
    }
    void flush_block() {
        write(block_.data(), used_);
        used_ = 0;
    }
    std::FILE* stream_;
    std::vector<char> block_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

class Run {
  public:
    Run(const Arguments& args, std::FILE* err) : args_(args), err_(err) {}

    int export_to(std::FILE* stream);

  private:
    void warn(std::string_view text) {
        std::fprintf(err_, "%s: warning: %.*s\n", program.data(), static_cast<int>(text.size()),
                     text.data());
    }
    int fail(std::string_view text) {
        std::fprintf(err_, "%s: %.*s\n", program.data(), static_cast<int>(text.size()),
                     text.data());
        return 1;
    }
    // Walks one record file; the failure's exit status, or nothing. A sorted-index kind's
    // records are read by the batches that format them, when batches are given.
    std::optional<int> walk(const RecordKind& kind, const std::string& record_file,
                            bool missing_is_none, const RecordVisitor& visit,
                            RowBatches* batches = nullptr);
    std::string name_on_drive(std::string_view name) const { return on_drive(name, drive_); }

    const Arguments& args_;
    std::FILE* err_;
    char drive_ = 'b';
    bool output_failed_ = false;
    unsigned threads_ = RowBatches::default_threads();
};

std::optional<int> Run::walk(const RecordKind& kind, const std::string& record_file,
                             bool missing_is_none, const RecordVisitor& visit,
                             RowBatches* batches) {
    const std::string index_file = kind.index_file.empty() ? "" : name_on_drive(kind.index_file);
    const auto warning = [this](std::string_view text) { warn(text); };
    // visit goes unused on the first path: there the candidates go to the batches, which fetch the
    // records themselves. vCard output, parent lists and child files pass no batches and so take
    // the second path.
    const auto failure =
        batches != nullptr && kind.order == RecordOrder::sorted_index
            ? walk_candidates(
                  kind, record_file, index_file, WalkOptions{args_.all},
                  [&](const CandidateSource& source) { batches->read_from(source, warning); },
                  [&](const Candidate& candidate) { return batches->add_candidate(candidate); },
                  warning)
            : walk_records(kind, record_file, index_file, WalkOptions{args_.all}, visit, warning);
    if (!failure) return std::nullopt;
    if (failure->kind == WalkFailure::Kind::missing && missing_is_none) return std::nullopt;
    // A callback returned false. add_candidate does so after a failed read as well as a failed
    // sink, so the batches' own message is looked at first.
    if (failure->kind == WalkFailure::Kind::stopped) {
        // A batch that could not read its records, or the output that failed.
        if (batches != nullptr && !batches->failure().empty()) return fail(batches->failure());
        output_failed_ = true;
        return fail("the output cannot be written");
    }
    return fail(failure->message);
}

int Run::export_to(std::FILE* stream) {
    drive_ = args_.drive ? *args_.drive : data_drive();
    const RecordKind& kind = *args_.kind;
    std::optional<VcardWriter> vcard;
    if (args_.vcard) vcard = VcardWriter::for_kind(kind);
    const RowWriter rows(kind, RowOptions{args_.all, args_.lines});
    Output output(stream);
    std::string text;
    if (!vcard) {
        rows.header(text);
        output.append(text);
    }

    // visit reads this by reference while the loop over parents changes it, so add copies it into
    // the batch beside each record.
    std::string parent;
    // Declared after rows and output so that it is destroyed before them: formatting uses the one
    // and the sink the other. Leaving early with a status drops the rows it still holds.
    RowBatches batches(
        rows, kind.record_size,
        [&](std::string_view block) {
            output.append(block);
            return output.ok();
        },
        threads_);
    const RecordVisitor visit = [&](ConstRecordBytes record, bool deleted) {
        if (!vcard) return batches.add(record, deleted, parent);
        text.clear();
        vcard->card(text, record);
        output.append(text);
        return output.ok();
    };

    if (kind.parent == nullptr) {
        if (auto status = walk(kind, name_on_drive(kind.record_file), false, visit,
                               vcard ? nullptr : &batches))
            return *status;
    } else {
        // The parent records in file order, each numbered by its position, then each one's
        // own record file; a parent without a file has no records yet.
        std::vector<std::uint32_t> numbers;
        if (args_.parent_number) {
            // The parent file is not read in this case. A number without a record file fails
            // below, as must_exist is then true.
            numbers.push_back(*args_.parent_number);
        } else {
            std::uint32_t position = 0;
            const RecordKind& parent_kind = *kind.parent;
            const auto each_parent = [&](ConstRecordBytes record, bool) {
                // Deleted parents count too, since a child file's number is its parent's position.
                // With the second of three deleted, the numbers are 1 and 3, or 1, 2 and 3 with
                // --all.
                ++position;
                if (args_.all || parent_kind.positional->is_live(record))
                    numbers.push_back(position);
                return true;
            };
            // The copy asks for deleted parents as well; without them the positions after a
            // deleted one would be too low. It is a named variable because parents keeps a
            // reference to it.
            Arguments every = args_;
            every.all = true;
            Run parents(every, err_);
            parents.drive_ = drive_;
            if (auto status = parents.walk(parent_kind, name_on_drive(parent_kind.record_file),
                                           false, each_parent))
                return *status;
        }
        for (std::uint32_t n : numbers) {
            parent = two_digits(n);
            const bool must_exist = args_.parent_number.has_value();
            if (auto status =
                    walk(kind, name_on_drive(child_file(kind.record_file, n)), !must_exist, visit))
                return *status;
        }
    }
    // The batches come first, as finishing them still appends rows to output; only then can output
    // be flushed. A failed read in the last batches shows up here, after walk has already
    // succeeded. For cards no batch was filled and this returns true.
    const bool rows_written = batches.finish();
    if (!batches.failure().empty()) return fail(batches.failure());
    if (!rows_written || !output.finish() || output_failed_)
        return fail("the output cannot be written");
    return 0;
}

// The -o file is written beside its final name and renamed over it when complete. A name
// that stands for a device or a pipe (/dev/null, /dev/stdout) is written directly, and a
// symbolic link is followed, so that neither is replaced by a file of its own.
int export_to_file(Run& run, const std::string& given, std::FILE* err) {
    std::error_code ec;
    const auto kind = fs::status(given, ec);
    // fs::status follows links, so a link to a device is caught too. A directory also comes here
    // and fails in fopen.
    if (!ec && fs::exists(kind) && !fs::is_regular_file(kind)) {
        std::FILE* stream = std::fopen(given.c_str(), "wb");
        if (stream == nullptr) {
            std::fprintf(err, "%s: %s cannot be opened\n", program.data(), given.c_str());
            return 1;
        }
        int result = run.export_to(stream);
        // fclose writes what is left in the buffer and can fail by itself. No second message is
        // given when export_to has already reported one.
        if (std::fclose(stream) != 0 && result == 0) {
            std::fprintf(err, "%s: the output cannot be written\n", program.data());
            result = 1;
        }
        return result;
    }
    // Resolving the link puts the temporary file beside the real file, and the rename then
    // replaces that file and not the link.
    const std::string target =
        fs::is_symlink(given, ec) ? fs::weakly_canonical(given, ec).string() : given;
    const fs::path path(target);
    // "out.csv" has no parent path, so "." stands in. The directory has to be the target's own, as
    // rename cannot cross file systems.
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // For dir/out.csv this is dir/.out.csv.XXXXXX. mkstemp overwrites the X's in place, so temp
    // names the created file from there on.
    std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        std::fprintf(err, "%s: %s cannot be created\n", program.data(), target.c_str());
        return 1;
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    // A failed fdopen does not take over the descriptor, so it is closed here; after success
    // fclose does that.
    if (stream == nullptr) {
        ::close(fd);
        ::unlink(temp.c_str());
        std::fprintf(err, "%s: %s cannot be created\n", program.data(), target.c_str());
        return 1;
    }
    int status = run.export_to(stream);
    if (std::fclose(stream) != 0 && status == 0) {
        std::fprintf(err, "%s: the output cannot be written\n", program.data());
        status = 1;
    }
    // The rename waits until fclose has succeeded, so the target goes from the old file to the
    // complete new one in one step.
    if (status == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(err, "%s: %s cannot be written\n", program.data(), target.c_str());
        status = 1;
    }
    if (status != 0) ::unlink(temp.c_str());
    return status;
}

// True when the file would land in the directory of the drive that is read.
bool inside_drive(const std::string& target, char drive) {
    const auto dir = drive_directory(drive);
    if (!dir) return false;
    std::error_code ec;
    const fs::path parent = fs::absolute(fs::path(target), ec).parent_path();
    if (ec) return false;
    // Compares the directories themselves, not their spelling, so a relative path or a link to the
    // drive's directory still matches. An error, such as a parent that does not exist, counts as
    // outside.
    return fs::equivalent(parent, *dir, ec) && !ec;
}

}  // namespace

int run_export(std::span<const std::string_view> args, std::FILE* out, std::FILE* err) {
    const auto usage = [&](const std::string& problem) {
        std::fprintf(err, "%s: %s; %s\n", program.data(), problem.c_str(), usage_line().c_str());
        return 2;
    };
    if (const auto status = help_or_version(args, program, print_help, out)) return *status;

    Arguments a;
    // Kept as words until the loop ends, because the option may come before KIND, and both its fit
    // and its highest number depend on the kind.
    std::string_view parent_option;
    std::string_view parent_value;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            // Moves the loop's index past the value, so it is not parsed as an option: "-o --all"
            // writes to a file named --all.
            return args[++i];
        };
        if (arg == "--all") {
            a.all = true;
        } else if (arg == "--lines") {
            a.lines = true;
        } else if (arg == "--vcard") {
            a.vcard = true;
        } else if (arg == "--vehicle" || arg == "--hobby") {
            auto v = value();
            if (!v) return usage(std::string(arg) + " needs a number");
            parent_option = arg;
            parent_value = *v;
        } else if (arg == "--drive") {
            auto v = value();
            if (!v || v->size() != 1 || !drive_directory((*v)[0]))
                return usage("--drive needs one drive letter");
            // The cast matters: tolower is undefined for negative char values other than EOF.
            a.drive = static_cast<char>(std::tolower(static_cast<unsigned char>((*v)[0])));
        } else if (arg == "-o") {
            auto v = value();
            if (!v || v->empty()) return usage("-o needs a file name");
            a.output = std::string(*v);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage("unknown option '" + std::string(arg) + "'");
        } else if (a.kind == nullptr) {
            a.kind = find_kind(arg);
            if (a.kind == nullptr) return usage("unknown record kind '" + std::string(arg) + "'");
        } else {
            return usage("one record kind at a time");
        }
    }
    if (a.kind == nullptr) return usage("no record kind given");
    const RecordKind& kind = *a.kind;
    if (!parent_option.empty()) {
        // An option that belongs to another kind's parent is refused, and so is either one for a
        // kind without a parent.
        if (kind.parent == nullptr || parent_option != kind.parent_option)
            return usage(std::string(parent_option) + " does not apply to " +
                         std::string(kind.name));
        a.parent_number = option_number(parent_value, kind.parent->positional->max_number);
        if (!a.parent_number)
            return usage(std::string(parent_option) + " needs a number from 1 to " +
                         std::to_string(kind.parent->positional->max_number));
    }
    if (a.lines && kind.group.count == 0)
        return usage("--lines does not apply to " + std::string(kind.name));
    // export_to takes a missing writer to mean CSV, so a kind without cards has to be refused
    // here.
    if (a.vcard && !VcardWriter::for_kind(kind))
        return usage("--vcard does not apply to " + std::string(kind.name));
    if (a.vcard && (a.all || a.lines)) return usage("--vcard writes live records only");

    Run run(a, err);
    if (!a.output) return run.export_to(out);
    // Tested before export_to_file creates anything. --drive decides which directory counts, just
    // as it does for reading.
    if (inside_drive(*a.output, a.drive ? *a.drive : data_drive())) {
        std::fprintf(err, "%s: %s is on the data drive, which an export never writes\n",
                     program.data(), a.output->c_str());
        return 1;
    }
    return export_to_file(run, *a.output, err);
}

}  // namespace md::exporting
