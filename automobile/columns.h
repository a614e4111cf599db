// The vehicle and transaction records as rows of named columns, in the order of their forms,
// for export. Transactions are kept in one file per vehicle.
#pragma once

#include "automobile/record.h"
#include "automobile/tables.h"
#include "storage/columns.h"

namespace md::automobile {

// Offsets and widths come from the field constants of the record, so a changed layout reaches the
// export without an edit here. The number is text too, because it is stored as two characters.
inline constexpr Column vehicle_columns[] = {
    {"number", vehicle_number_field.offset, vehicle_number_field.width, ColumnKind::text},
    {"year", vehicle_year.offset, vehicle_year.width, ColumnKind::text},
    {"make", vehicle_make.offset, vehicle_make.width, ColumnKind::text},
    {"model", vehicle_model.offset, vehicle_model.width, ColumnKind::text},
};

// The size and the layout must describe the same 36-byte record, since one tells how far apart
// records lie and the other how a deleted one is known.
inline constexpr RecordKind vehicle_kind{
    .name = "vehicles",
    .record_size = vehicle_size,
    .columns = vehicle_columns,
    .order = RecordOrder::file,
    .record_file = default_file_names[0],
    .positional = &vehicle_layout,
};

// Only the number is binary, four bytes at the start of the record. Mileage, quantity and amount
// are kept as the characters typed, so they are text here.
inline constexpr Column transaction_columns[] = {
    {"number", transaction_number_offset, 4, ColumnKind::int32},
    {"date", transaction_date.offset, transaction_date.width, ColumnKind::date},
    {"type", transaction_type.offset, transaction_type.width, ColumnKind::text},
    {"mileage", transaction_mileage.offset, transaction_mileage.width, ColumnKind::text},
    {"quantity", transaction_quantity.offset, transaction_quantity.width, ColumnKind::text},
    {"amount", transaction_amount.offset, transaction_amount.width, ColumnKind::text},
    {"description1", transaction_description1.offset, transaction_description1.width,
     ColumnKind::text},
    {"description2", transaction_description2.offset, transaction_description2.width,
     ColumnKind::text},
};

// A transaction holds no vehicle number of its own, so the parent entries tie it to the vehicle
// kind.
inline constexpr RecordKind transaction_kind{
    .name = "transactions",
    .record_size = transaction_size,
    .columns = transaction_columns,
    .order = RecordOrder::file,
    .record_file = default_file_names[1],
    .positional = &transaction_layout,
    .parent = &vehicle_kind,
    .parent_option = "--vehicle",
    .parent_column = "vehicle",
};

}  // namespace md::automobile
