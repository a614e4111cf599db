/*
 * Visits the records of a file in file order, in name order or in the order of a sorted index;
 * walk_records chooses by the kind. The index walk has two steps: walk_index_candidates lists
 * positions and keys without handing over records, and fetch_candidate reads and checks the record
 * behind one of them. walk_index_order joins the steps, while walk_candidates leaves the second to
 * its caller. A finished walk returns nothing and an aborted one a WalkFailure; part records and
 * bad index entries are reported through the warning sink and the walk goes on.
 */
#include "export/walk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "export/read_only.h"
#include "storage/btree_store.h"
#include "storage/bytes.h"

namespace md::exporting {

namespace {

// An upper limit for one read of the index; EntryStream rounds it down to whole entries.
constexpr std::size_t index_chunk_bytes = 256 * 1024;

std::string describe(const ReadOnlyFile& file) {
    if (file.path().empty()) return file.name();
    return file.name() + " (" + file.path().string() + ")";
}

// A missing file is kept apart from one that cannot be opened, because the index walk can go on
// without its index but not with one it cannot read.
std::optional<WalkFailure> open_file(ReadOnlyFile& file, const std::string& name) {
    switch (file.open(name)) {
        case ReadOnlyFile::Opened::ok:
            return std::nullopt;
        case ReadOnlyFile::Opened::missing:
            return WalkFailure{WalkFailure::Kind::missing, describe(file) + ": no such file"};
        case ReadOnlyFile::Opened::failed:
            break;
    }
    return WalkFailure{WalkFailure::Kind::unreadable,
                       describe(file) + ": cannot be opened: " + file.error()};
}

WalkFailure read_failure(const ReadOnlyFile& file, const std::string& why) {
    return {WalkFailure::Kind::unreadable, describe(file) + ": read failed: " + why};
}

// The visitor asked for the end by returning false, so there is no message to give.
WalkFailure stopped() {
    return {WalkFailure::Kind::stopped, {}};
}

// Called before the first record is visited. The loops run over whole records, so the leftover
// bytes are never handed to a visitor.
void warn_part_record(const RecordReader& reader, const ReadOnlyFile& file,
                      const WarningSink& warn) {
    if (reader.part_bytes() != 0)
        warn(describe(file) + ": ends in " + std::to_string(reader.part_bytes()) +
             " bytes of a part record, which are left out");
}

// ---------------------------------------------------------------------------------------
// File order

std::optional<WalkFailure> walk_file_order(const RecordKind& kind, const std::string& name,
                                           WalkOptions options, const RecordVisitor& visit,
                                           const WarningSink& warn) {
    ReadOnlyFile file;
    if (auto failure = open_file(file, name)) return failure;
    RecordReader reader(file, kind.record_size);
    warn_part_record(reader, file, warn);
    for (std::uint64_t r = 0; r < reader.whole_records(); ++r) {
        const std::uint8_t* record = reader.at(r * kind.record_size);
        // The position lies within the whole records counted at the start, so a null here is
        // treated as a failed read and ends the walk.
        if (record == nullptr) return read_failure(file, reader.error());
        const ConstRecordBytes bytes{record, kind.record_size};
        // A kind in file order must have its positional description set, since it is used here
        // without a test.
        const bool live = kind.positional->is_live(bytes);
        if (!live && !options.include_deleted) continue;
        // The visitor's second argument says whether the record is deleted, the opposite of live.
        if (!visit(bytes, !live)) return stopped();
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Name order: the whole file in memory (the B-tree's record numbers are 16-bit, so an
// address book holds at most 65535 records), sorted as the name index orders it.

std::optional<WalkFailure> walk_name_order(const RecordKind& kind, const std::string& name,
                                           WalkOptions options, const RecordVisitor& visit,
                                           const WarningSink& warn) {
    ReadOnlyFile file;
    if (auto failure = open_file(file, name)) return failure;
    RecordReader reader(file, kind.record_size);
    warn_part_record(reader, file, warn);
    const std::uint64_t count = reader.whole_records();
    std::vector<std::uint8_t> records(static_cast<std::size_t>(count) * kind.record_size);
    // A file without a whole record skips the read and goes on to an empty walk.
    if (!records.empty()) {
        const std::int64_t got = file.read_at(0, records.data(), records.size());
        // A short read ends the walk, since the rest of the buffer would still hold zeros and be
        // taken for records.
        if (got != static_cast<std::int64_t>(records.size()))
            return read_failure(file,
                                got < 0 ? std::strerror(errno) : "the file is shorter than it was");
    }
    // Record numbers are sorted instead of the records themselves, so a swap moves four bytes
    // whatever the record size.
    std::vector<std::uint32_t> order;
    for (std::uint32_t r = 0; r < count; ++r) {
        // The first byte doubles as the deletion mark and as the start of the sort key, so deleted
        // records, when included, stand together in the listing.
        const bool live = records[r * kind.record_size] != btree_deleted_mark;
        if (live || options.include_deleted) order.push_back(r);
    }
    const std::size_t size = kind.record_size;
    const std::size_t key = kind.name_length;
    // Names are compared as raw bytes from the start of the record. Ties go to the higher record
    // number, so records 4 and 9 with one name come out as 9, 4. No two elements compare equal, so
    // it does not matter that std::sort is not stable.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = std::memcmp(&records[a * size], &records[b * size], key);
        return c != 0 ? c < 0 : a > b;  // equal names: the newest first
    });
    for (std::uint32_t r : order) {
        const ConstRecordBytes bytes{&records[r * size], size};
        if (!visit(bytes, bytes[0] == btree_deleted_mark)) return stopped();
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Sorted index order

// A record that no index entry reaches, with the key it carries.
struct Unreached {
    // A byte offset in the record file, not a record number.
    std::uint64_t position;
    std::vector<std::uint8_t> key;
};

// Streams the index file's whole entries a chunk at a time.
class EntryStream {
  public:
    // The chunk holds whole entries so that none is split between two reads: with 24-byte entries
    // it is 10922 of them, 262128 bytes.
    EntryStream(const ReadOnlyFile& file, const IndexLayout& layout)
        : file_(file),
          layout_(layout),
          chunk_(index_chunk_bytes / layout.entry_size * layout.entry_size) {}

    // The division drops a part entry at the end of the file.
    std::uint64_t entries() const { return file_.size() / layout_.entry_size; }
    // The next entry, or nullptr at the end; failed() tells a failed read from the end.
    const std::uint8_t* next() {
        // Both counters start at 0, so the first call reads as well.
        if (next_ == fill_) {
            // At this point taken_ counts the entries of all earlier chunks, so it also gives the
            // place in the file where the next read starts.
            const std::uint64_t left = (entries() - taken_) * layout_.entry_size;
            if (left == 0) return nullptr;
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), left));
            const std::int64_t got =
                file_.read_at(taken_ * layout_.entry_size, chunk_.data(), want);
            // Less than one entry is a failure because the size promised more. A read that is
            // short but brings at least one entry is accepted: fill_ counts its whole entries, and
            // the next read starts again after them.
            if (got < static_cast<std::int64_t>(layout_.entry_size)) {
                error_ = got < 0 ? std::strerror(errno) : "the file is shorter than it was";
                failed_ = true;
                return nullptr;
            }
            fill_ = static_cast<std::size_t>(got) / layout_.entry_size;
            next_ = 0;
        }
        ++taken_;
        return chunk_.data() + layout_.entry_size * next_++;
    }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

  private:
    const ReadOnlyFile& file_;
    const IndexLayout& layout_;
    std::vector<std::uint8_t> chunk_;
    std::size_t fill_ = 0;
    std::size_t next_ = 0;
    std::uint64_t taken_ = 0;
    bool failed_ = false;
    std::string error_;
};

// The stored value is an unsigned 32-bit number, so the wider signed result is never negative and
// can be cast to unsigned later.
std::int64_t entry_position(const IndexLayout& layout, const std::uint8_t* entry) {
    return static_cast<std::int64_t>(
        get_u32(std::span<const std::uint8_t>(entry, layout.entry_size), layout.position_offset));
}

// The records no entry reaches, when the record file holds more whole records than the
// index holds entries (the test the program's own recovery makes), in key order, a later
// record winning a key that two of them carry.
std::optional<WalkFailure> find_unreached(const IndexLayout& layout, ReadOnlyFile& index_file,
                                          bool have_index, ReadOnlyFile& record_file,
                                          RecordReader& records, std::vector<Unreached>& found) {
    const std::uint64_t count = records.whole_records();
    const std::uint64_t entries = have_index ? index_file.size() / layout.entry_size : 0;
    // With as many entries as records the index is not read at all, and nothing counts as
    // unreached. Ten records and eight entries go on to the full check.
    if (count <= entries) return std::nullopt;
    // One bit for each record, set when some entry points to it. Deleted entries count too, so a
    // record known to the index as deleted is not taken for a lost one.
    std::vector<bool> reached(static_cast<std::size_t>(count), false);
    if (have_index) {
        EntryStream stream(index_file, layout);
        while (const std::uint8_t* entry = stream.next()) {
            // With records of 64 bytes, position 128 marks record 2; 130 falls between records and
            // marks none, and neither does a position past the last whole record.
            const std::int64_t position = entry_position(layout, entry);
            if (position % static_cast<std::int64_t>(layout.record_size) == 0 &&
                static_cast<std::uint64_t>(position) / layout.record_size < count)
                reached[static_cast<std::size_t>(position) / layout.record_size] = true;
        }
        // next() returns null both at the end and on a failure. Going on after a failure would
        // take records for unreached whose entries were just not read.
        if (stream.failed()) return read_failure(index_file, stream.error());
    }
    for (std::uint64_t r = 0; r < count; ++r) {
        if (reached[static_cast<std::size_t>(r)]) continue;
        const std::uint8_t* record = records.at(r * layout.record_size);
        if (record == nullptr) return read_failure(record_file, records.error());
        // The key is copied out of the record, so the list can be sorted without reading the file
        // again.
        const std::uint8_t* key = record + layout.record_key_offset;
        found.push_back({r * layout.record_size, {key, key + layout.key_size}});
    }
    // Latest first, then a stable sort by key: the first of each key is the one that wins.
    std::reverse(found.begin(), found.end());
    std::stable_sort(found.begin(), found.end(), [&](const Unreached& a, const Unreached& b) {
        return layout.compare(a.key.data(), b.key.data()) < 0;
    });
    // If records 5 and 9 carry the same key, 9 stands first after the sort and 5 is dropped here.
    found.erase(std::unique(found.begin(), found.end(),
                            [&](const Unreached& a, const Unreached& b) {
                                return layout.compare(a.key.data(), b.key.data()) == 0;
                            }),
                found.end());
    return std::nullopt;
}

// Merges two lists in key order: the entries of the index and the records that none of them
// reaches. source is called once, after both files are open and the unreached records are known,
// and before the first visit; if something fails earlier it is not called at all. The kind must
// have an index layout, and the merge relies on the entries being sorted as layout.compare orders
// them.
std::optional<WalkFailure> walk_index_candidates(const RecordKind& kind, const std::string& name,
                                                 const std::string& index_name, WalkOptions options,
                                                 const SourceVisitor& source,
                                                 const CandidateVisitor& visit,
                                                 const WarningSink& warn) {
    const IndexLayout& layout = *kind.index;
    // Shared, because the source handed to the caller holds the file too and can go on reading
    // from it after this function has returned.
    const auto shared_file = std::make_shared<ReadOnlyFile>();
    ReadOnlyFile& file = *shared_file;
    if (auto failure = open_file(file, name)) return failure;
    RecordReader records(file, kind.record_size);
    warn_part_record(records, file, warn);

    ReadOnlyFile index;
    bool have_index = true;
    if (auto failure = open_file(index, index_name)) {
        // Just a missing index is forgiven. Then each whole record counts as unreached and the
        // walk lists them by key, with one record for each key.
        if (failure->kind != WalkFailure::Kind::missing) return failure;
        // The program builds a lost index again from the records at its next start.
        have_index = false;
        // With no records there is nothing to list, so the missing index is not worth a warning.
        if (records.whole_records() != 0)
            warn(describe(index) + ": no such file; the records are listed in key order");
    }
    if (have_index && index.size() % layout.entry_size != 0)
        warn(describe(index) + ": ends in " + std::to_string(index.size() % layout.entry_size) +
             " bytes of a part entry, which are left out");

    std::vector<Unreached> unreached;
    if (auto failure = find_unreached(layout, index, have_index, file, records, unreached))
        return failure;
    source(CandidateSource{&layout, shared_file, describe(file), describe(index)});

    std::size_t next_unreached = 0;
    std::size_t listed_unreached = 0;
    // The same object is filled again for each visit.
    Candidate candidate{};
    auto emit_unreached = [&](const Unreached& u) {
        ++listed_unreached;
        candidate.position = u.position;
        // Entry 0 stands for no entry, as real ones are numbered from 1. fetch_candidate leaves
        // out its key check for it.
        candidate.entry = 0;
        candidate.deleted = false;
        std::copy(u.key.begin(), u.key.end(), candidate.key.begin());
        return visit(candidate);
    };

    if (have_index) {
        EntryStream stream(index, layout);
        std::uint64_t entry_number = 0;
        while (const std::uint8_t* entry = stream.next()) {
            // Counted before anything is skipped, so the number in a warning is the entry's place
            // in the index file even when deleted entries are left out.
            ++entry_number;
            const bool live = entry[layout.flag_offset] == flag_live;
            // Records nothing reaches come before the first entry with a greater key; one
            // whose key has a live entry is left out, as the program leaves it out.
            while (next_unreached < unreached.size()) {
                const int c = layout.compare(unreached[next_unreached].key.data(), entry);
                if (c > 0) break;
                if ((c < 0 || !live) && !emit_unreached(unreached[next_unreached]))
                    return stopped();
                ++next_unreached;
            }
            // This test has to follow the merge above: a deleted entry that is not shown still
            // settles which unreached records come before it.
            if (!live && !options.include_deleted) continue;
            candidate.position = static_cast<std::uint64_t>(entry_position(layout, entry));
            candidate.entry = entry_number;
            candidate.deleted = !live;
            std::copy_n(entry, layout.key_size, candidate.key.begin());
            if (!visit(candidate)) return stopped();
        }
        // Without this test a failed read would look like the end of the index, and the walk would
        // pass for a complete one.
        if (stream.failed()) return read_failure(index, stream.error());
    }
    // What is left has keys greater than the last entry's, or is the whole list when there is no
    // index.
    for (; next_unreached < unreached.size(); ++next_unreached)
        if (!emit_unreached(unreached[next_unreached])) return stopped();
    // Without an index the warning given at the start already covers these records.
    if (have_index && listed_unreached != 0)
        warn(describe(file) + ": " + std::to_string(listed_unreached) +
             " records that no index entry reaches are listed in key order, where the program "
             "will index them again at its next start");
    return std::nullopt;
}

// The sorted index's order with each record read and checked here, in turn.
std::optional<WalkFailure> walk_index_order(const RecordKind& kind, const std::string& name,
                                            const std::string& index_name, WalkOptions options,
                                            const RecordVisitor& visit, const WarningSink& warn) {
    // Filled by the source callback, which runs ahead of the first candidate, so the candidate
    // callback can use both without a test.
    std::optional<CandidateSource> from;
    std::optional<RecordReader> reader;
    // Kept aside because the callback can just return false, which the walk reports as stopped.
    std::optional<WalkFailure> read_failed;
    std::string warning;
    std::string failure;
    auto result = walk_index_candidates(
        kind, name, index_name, options,
        [&](const CandidateSource& source) {
            // The source is stored before the reader is built on its file. It is also declared
            // first and so destroyed last, which keeps the file there for as long as the reader.
            from = source;
            reader.emplace(*from->record_file, kind.record_size);
        },
        [&](const Candidate& candidate) {
            const std::uint8_t* record =
                fetch_candidate(*from, *reader, candidate, warning, failure);
            // Text in failure means the file could not be read, and the walk ends. A null record
            // without it is one bad entry: it is warned about and the walk goes on.
            if (!failure.empty()) {
                read_failed = WalkFailure{WalkFailure::Kind::unreadable, failure};
                return false;
            }
            if (record == nullptr) {
                warn(warning);
                return true;
            }
            return visit({record, kind.record_size}, candidate.deleted);
        },
        warn);
    // This comes first, as result would hide the read error behind a plain stop.
    if (read_failed) return read_failed;
    return result;
}

}  // namespace

// There are three outcomes: the record; null with warning set, for an entry to skip; null with
// failure set, for a read that failed. Neither string is cleared here, so failure must be empty on
// entry for a caller that tests it, as walk_index_order does.
const std::uint8_t* fetch_candidate(const CandidateSource& source, RecordReader& reader,
                                    const Candidate& candidate, std::string& warning,
                                    std::string& failure) {
    const IndexLayout& layout = *source.layout;
    const std::uint8_t* record = nullptr;
    // A position that is no multiple of the record size is not read: with 64-byte records, 130
    // would give the end of one record and the start of the next.
    if (candidate.position % layout.record_size == 0) record = reader.at(candidate.position);
    // The reader gives null for a failed read too, so that has to be ruled out before the entry is
    // blamed.
    if (record == nullptr && reader.failed()) {
        failure = source.record_description + ": read failed: " + reader.error();
        return nullptr;
    }
    if (record == nullptr) {
        warning = source.index_description + ": entry " + std::to_string(candidate.entry) +
                  " points outside the record file; skipped";
        return nullptr;
    }
    // The key in the entry must equal the one in the record byte for byte; otherwise the entry
    // would list a record under a key it does not carry. For entry 0 the key was taken from the
    // record itself, so there is nothing to compare.
    if (candidate.entry != 0 && std::memcmp(record + layout.record_key_offset, candidate.key.data(),
                                            layout.key_size) != 0) {
        warning = source.index_description + ": entry " + std::to_string(candidate.entry) +
                  " does not match the record it points to; skipped";
        return nullptr;
    }
    return record;
}

// For callers that read the records themselves: they keep the source they are given, make a
// RecordReader on its file and pass each candidate to fetch_candidate.
std::optional<WalkFailure> walk_candidates(const RecordKind& kind, const std::string& record_file,
                                           const std::string& index_file, WalkOptions options,
                                           const SourceVisitor& source,
                                           const CandidateVisitor& visit, const WarningSink& warn) {
    return walk_index_candidates(kind, record_file, index_file, options, source, visit, warn);
}

// index_file is used just for the sorted index order; the other two ignore it. The kind must carry
// what its order needs: an index layout for the first case, the positional description for file
// order, the name length for name order.
std::optional<WalkFailure> walk_records(const RecordKind& kind, const std::string& record_file,
                                        const std::string& index_file, WalkOptions options,
                                        const RecordVisitor& visit, const WarningSink& warn) {
    switch (kind.order) {
        case RecordOrder::sorted_index:
            return walk_index_order(kind, record_file, index_file, options, visit, warn);
        case RecordOrder::file:
            return walk_file_order(kind, record_file, options, visit, warn);
        case RecordOrder::name:
            return walk_name_order(kind, record_file, options, visit, warn);
    }
    return std::nullopt;
}

}  // namespace md::exporting
