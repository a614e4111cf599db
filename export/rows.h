// A kind's records as CSV rows: the header of column names and one row per record (or, for
// a kind with a repeated group and lines set, one row per used block of the group).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/columns.h"

namespace md::exporting {

struct RowOptions {
    bool deleted_column = false;  // a last column "deleted": "yes" or "no"
    bool lines = false;           // one row per used block of the group
};

class RowWriter {
  public:
    RowWriter(const RecordKind& kind, RowOptions options) : kind_(kind), options_(options) {}

    // The header row, CRLF-terminated.
    void header(std::string& out) const;
    // The record's row (or rows), CRLF-terminated. parent is the two-digit number of the
    // parent record for kinds kept per parent, empty otherwise.
    void rows(std::string& out, ConstRecordBytes record, bool deleted,
              std::string_view parent = {}) const;

  private:
    void values(std::string& out, std::span<const Column> columns, ConstRecordBytes bytes) const;
    void end_row(std::string& out, bool deleted) const;

    const RecordKind& kind_;
    RowOptions options_;
};

// One column's value, as CSV writes it (quoted where it must be); a date column writes two
// fields, the text and its ISO date.
void append_value(std::string& out, const Column& column, ConstRecordBytes record);

}  // namespace md::exporting
