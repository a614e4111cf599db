// Walking a kind's records in the order a user sees them, read-only: the sorted index's
// order, file order, or name order (see storage/columns.h). Damage is read around, never
// through: a file is read over its whole records only, an index entry whose record does not
// carry the entry's key is skipped, and each such place is reported as a warning. Records
// that no index entry reaches are listed where the program's next start will index them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace md::exporting
