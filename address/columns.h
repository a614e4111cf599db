// The name and address record as a row of named columns, in the order of the form, for
// export: every field as it is stored, and each date's three parts also as one ISO date.
#pragma once

#include "address/record.h"
#include "address/tables.h"
#include "storage/columns.h"

namespace md::address {

inline constexpr Column columns[] = {
    {"name", record_fields[field_name].offset, record_fields[field_name].width, ColumnKind::text},
    {"address", record_fields[field_address].offset, record_fields[field_address].width,
     ColumnKind::text},
    {"city", record_fields[field_city].offset, record_fields[field_city].width, ColumnKind::text},
    {"state", record_fields[field_state].offset, record_fields[field_state].width,
     ColumnKind::text},
    {"zip", record_fields[field_zip].offset, record_fields[field_zip].width, ColumnKind::text},
    {"area_code", record_fields[field_area_code].offset, record_fields[field_area_code].width,
     ColumnKind::text},
    {"exchange", record_fields[field_exchange].offset, record_fields[field_exchange].width,
     ColumnKind::text},
    {"number", record_fields[field_number].offset, record_fields[field_number].width,
     ColumnKind::text},
    {"birth_month", record_fields[field_birth_month].offset, record_fields[field_birth_month].width,
     ColumnKind::text},
    {"birth_day", record_fields[field_birth_day].offset, record_fields[field_birth_day].width,
     ColumnKind::text},
    {"birth_year", record_fields[field_birth_year].offset, record_fields[field_birth_year].width,
     ColumnKind::text},
    {"birth_date_iso", record_fields[field_birth_month].offset, 6, ColumnKind::date_parts},
    {"anniversary_month", record_fields[field_anniversary_month].offset,
     record_fields[field_anniversary_month].width, ColumnKind::text},
    {"anniversary_day", record_fields[field_anniversary_day].offset,
     record_fields[field_anniversary_day].width, ColumnKind::text},
    {"anniversary_year", record_fields[field_anniversary_year].offset,
     record_fields[field_anniversary_year].width, ColumnKind::text},
    {"anniversary_date_iso", record_fields[field_anniversary_month].offset, 6,
     ColumnKind::date_parts},
    {"comments", record_fields[field_comments].offset, record_fields[field_comments].width,
     ColumnKind::text},
};
// The three parts of each date lie side by side, as a date_parts column reads them.
static_assert(record_fields[field_birth_year].offset ==
              record_fields[field_birth_month].offset + 4);
static_assert(record_fields[field_anniversary_year].offset ==
              record_fields[field_anniversary_month].offset + 4);

inline constexpr RecordKind record_kind{
    .name = "addresses",
    .record_size = record_size,
    .columns = columns,
    .order = RecordOrder::name,
    .record_file = default_file_names[0],
    .name_length = name_length,
};

}  // namespace md::address
