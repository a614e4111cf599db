// The hobby and entry records as rows of named columns, in the order of their forms, for
// export: every field as it is stored, and each date's three parts also as one ISO date.
// Entries are kept in one file per hobby.
#pragma once

#include "hobby/record.h"
#include "hobby/tables.h"
#include "storage/columns.h"

namespace md::hobby {

// Offsets and widths come from the field constants, so these columns follow a change of the record
// layout by themselves. The exception is the date column, whose width is written out as 6: it
// starts at the month and covers the same bytes as the three part columns above it.
inline constexpr Column hobby_columns[] = {
    {"number", hobby_number_field.offset, hobby_number_field.width, ColumnKind::text},
    {"name", hobby_name.offset, hobby_name.width, ColumnKind::text},
    {"owner", hobby_owner.offset, hobby_owner.width, ColumnKind::text},
    {"description", hobby_description.offset, hobby_description.width, ColumnKind::text},
    {"start_month", hobby_start_month.offset, hobby_start_month.width, ColumnKind::text},
    {"start_day", hobby_start_day.offset, hobby_start_day.width, ColumnKind::text},
    {"start_year", hobby_start_year.offset, hobby_start_year.width, ColumnKind::text},
    {"start_date_iso", hobby_start_month.offset, 6, ColumnKind::date_parts},
    {"total_value", hobby_total_value.offset, hobby_total_value.width, ColumnKind::text},
};
// The date column reads six bytes from the month's offset, so the year has to begin four bytes in
// and fill the last two. If the layout moves the year, the build stops here instead of the export
// giving a wrong date.
static_assert(hobby_start_year.offset == hobby_start_month.offset + 4);

// The parent members are not named and keep their defaults, as a hobby belongs to no other record.
// This object has to stay above entry_kind, which takes its address.
inline constexpr RecordKind hobby_kind{
    .name = "hobbies",
    .record_size = hobby_size,
    .columns = hobby_columns,
    .order = RecordOrder::file,
    .record_file = default_file_names[hobby_list_file],
    .positional = &hobby_layout,
};

// The number is read as a four-byte integer, unlike the hobby's number, which is text. Each of the
// three dates gives four columns: month, day and year as text, then six bytes from the month's
// offset as one date. A new date needs the same four rows and an offset check like those below.
inline constexpr Column entry_columns[] = {
    {"number", entry_number_offset, 4, ColumnKind::int32},
    {"description", entry_description.offset, entry_description.width, ColumnKind::text},
    {"classification", entry_classification.offset, entry_classification.width, ColumnKind::text},
    {"item_month", entry_item_month.offset, entry_item_month.width, ColumnKind::text},
    {"item_day", entry_item_day.offset, entry_item_day.width, ColumnKind::text},
    {"item_year", entry_item_year.offset, entry_item_year.width, ColumnKind::text},
    {"item_date_iso", entry_item_month.offset, 6, ColumnKind::date_parts},
    {"characteristics", entry_characteristics.offset, entry_characteristics.width,
     ColumnKind::text},
    {"location", entry_location.offset, entry_location.width, ColumnKind::text},
    {"purchase_month", entry_purchase_month.offset, entry_purchase_month.width, ColumnKind::text},
    {"purchase_day", entry_purchase_day.offset, entry_purchase_day.width, ColumnKind::text},
    {"purchase_year", entry_purchase_year.offset, entry_purchase_year.width, ColumnKind::text},
    {"purchase_date_iso", entry_purchase_month.offset, 6, ColumnKind::date_parts},
    {"purchased_from", entry_purchased_from.offset, entry_purchased_from.width, ColumnKind::text},
    {"purchase_cost", entry_purchase_cost.offset, entry_purchase_cost.width, ColumnKind::text},
    {"valuation_month", entry_valuation_month.offset, entry_valuation_month.width,
     ColumnKind::text},
    {"valuation_day", entry_valuation_day.offset, entry_valuation_day.width, ColumnKind::text},
    {"valuation_year", entry_valuation_year.offset, entry_valuation_year.width, ColumnKind::text},
    {"valuation_date_iso", entry_valuation_month.offset, 6, ColumnKind::date_parts},
    {"valuation_amount", entry_valuation_amount.offset, entry_valuation_amount.width,
     ColumnKind::text},
    {"comments", entry_comments.offset, entry_comments.width, ColumnKind::text},
};
// The three parts of each date lie side by side, as a date_parts column reads them.
static_assert(entry_item_year.offset == entry_item_month.offset + 4);
// For example, with the purchase month at offset 100 the year must be at 104, so that the six
// bytes read are 100 to 105.
static_assert(entry_purchase_year.offset == entry_purchase_month.offset + 4);
static_assert(entry_valuation_year.offset == entry_valuation_month.offset + 4);

// Entries name the hobby kind as their parent because one entry file holds the entries of a single
// hobby, so a record alone does not tell which hobby it is from. The initializers must stay in the
// order in which RecordKind declares its members.
inline constexpr RecordKind entry_kind{
    .name = "entries",
    .record_size = entry_size,
    .columns = entry_columns,
    .order = RecordOrder::file,
    .record_file = default_file_names[entry_file],
    .positional = &entry_layout,
    .parent = &hobby_kind,
    .parent_option = "--hobby",
    .parent_column = "hobby",
};

}  // namespace md::hobby
