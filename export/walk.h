// Walking a kind's records in the order a user sees them, read-only: the sorted index's
// order, file order, or name order (see storage/columns.h). Damage is read around, never
// through: a file is read over its whole records only, an index entry whose record does not
// carry the entry's key is skipped, and each such place is reported as a warning. Records
// that no index entry reaches are listed where the program's next start will index them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/read_only.h"
#include "storage/columns.h"

namespace md::exporting {

// Called for each record; returns false to stop the walk (the output failed).
using RecordVisitor = std::function<bool(ConstRecordBytes record, bool deleted)>;
using WarningSink = std::function<void(std::string_view warning)>;

struct WalkFailure {
    enum class Kind { missing, unreadable, stopped } kind;
    std::string message;  // one line, naming the file
};

struct WalkOptions {
    bool include_deleted = false;
};

// Walks the records of record_file (and, for a sorted-index kind, index_file), both names
// with their drive letter. Nothing on success.
std::optional<WalkFailure> walk_records(const RecordKind& kind, const std::string& record_file,
                                        const std::string& index_file, WalkOptions options,
                                        const RecordVisitor& visit, const WarningSink& warn);

// A record of a sorted-index kind, named by its index entry (or found by no entry) but not
// yet read, so that reading it and checking it against the entry can be done elsewhere (on
// another thread: nothing here is shared but the file, which is only read).
struct Candidate {
    std::uint64_t position;
    std::uint64_t entry;  // the entry's number in the index from 1; 0 for a record no entry
                          // reaches (which is read as live and needs no check)
    bool deleted;
    std::array<std::uint8_t, max_entry_size> key;  // the entry's key
};

// The files a candidate is read from and the words its warnings use.
struct CandidateSource {
    const IndexLayout* layout;
    std::shared_ptr<const ReadOnlyFile> record_file;  // open as long as a copy of this lives
    std::string record_description;                   // "b:inv00.dat (/path)"
    std::string index_description;
};

// Reads a candidate's record through reader. The record, or nullptr: with warning set when
// the entry points outside the record file or at a record that does not carry its key (the
// record is skipped), with failure set when the read failed.
const std::uint8_t* fetch_candidate(const CandidateSource& source, RecordReader& reader,
                                    const Candidate& candidate, std::string& warning,
                                    std::string& failure);

// The walk of a sorted-index kind, giving candidates in place of records: first the source
// they are read from (once, before any candidate; a copy keeps the record file open), then
// each candidate. A visitor returns false to stop.
using SourceVisitor = std::function<void(const CandidateSource& source)>;
using CandidateVisitor = std::function<bool(const Candidate& candidate)>;
std::optional<WalkFailure> walk_candidates(const RecordKind& kind, const std::string& record_file,
                                           const std::string& index_file, WalkOptions options,
                                           const SourceVisitor& source,
                                           const CandidateVisitor& visit, const WarningSink& warn);

}  // namespace md::exporting
