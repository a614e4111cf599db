// The drink record as a row of named columns for export: the name and type, then the 24
// ingredient lines as a repeated group (numbered columns, or one row per used line).
#pragma once

#include "drink/record.h"
#include "drink/tables.h"
#include "storage/columns.h"

namespace md::drink {

inline constexpr Column columns[] = {
    {"name", header_fields[0].offset, header_fields[0].width, ColumnKind::text},
    {"type", header_fields[1].offset, header_fields[1].width, ColumnKind::text},
};
inline constexpr Column line_columns[] = {
    {"quantity", line_fields[0].offset, line_fields[0].width, ColumnKind::text},
    {"measure", line_fields[1].offset, line_fields[1].width, ColumnKind::text},
    {"ingredient", line_fields[2].offset, line_fields[2].width, ColumnKind::text},
    {"preparation", line_fields[3].offset, line_fields[3].width, ColumnKind::text},
};
static_assert(std::size(columns) == std::size(header_fields));
static_assert(std::size(line_columns) == std::size(line_fields));

inline constexpr RecordKind record_kind{
    .name = "drinks",
    .record_size = record_size,
    .columns = columns,
    .group = {"line", layout.lines_offset, layout.line_size,
              static_cast<std::size_t>(recipe::line_count), line_columns},
    .order = RecordOrder::sorted_index,
    .record_file = default_file_names[0],
    .index_file = default_file_names[1],
    .index = &index_layout,
};

}  // namespace md::drink
