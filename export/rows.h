// A kind's records as CSV rows: the header of column names and one row per record (or, for
// a kind with a repeated group and lines set, one row per used block of the group).
#pragma once

#include <cstddef>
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
    RowWriter(const RecordKind& kind, RowOptions options);

    // The header row, CRLF-terminated.
    void header(std::string& out) const;
    // The most bytes the rows of one record can take.
    std::size_t row_bound() const { return bound_; }
    // The record's row (or rows), CRLF-terminated, written at p (room for row_bound bytes);
    // the end is returned. parent is the two-digit number of the parent record for kinds
    // kept per parent, empty otherwise.
    char* put_rows(char* p, ConstRecordBytes record, bool deleted,
                   std::string_view parent = {}) const;
    // The same appended to a string.
    void rows(std::string& out, ConstRecordBytes record, bool deleted,
              std::string_view parent = {}) const;

  private:
    char* put_values(char* p, std::span<const Column> columns, ConstRecordBytes bytes) const;
    char* end_row(char* p, bool deleted) const;

    const RecordKind& kind_;
    RowOptions options_;
    std::size_t bound_ = 0;
};

// One column's value, as CSV writes it (quoted where it must be); a date column writes two
// fields, the text and its ISO date. At p, with room for value_bound(column) bytes.
std::size_t value_bound(const Column& column);
char* put_value(char* p, const Column& column, ConstRecordBytes record);

}  // namespace md::exporting
