// The inventory record as a row of named columns, in the order of the form, for export.
#pragma once

#include "inventory/record.h"
#include "inventory/tables.h"
#include "storage/columns.h"

namespace md::inventory {

// The text and date columns take offset and width from the record's own field descriptions, so a
// change of layout there carries over to here. The item number and the two amounts are binary
// values of four bytes, and have an offset constant only.
inline constexpr Column columns[] = {
    {"item_number", item_number_offset, 4, ColumnKind::int32},
    {"description", description.offset, description.width, ColumnKind::text},
    {"model_id", model_id.offset, model_id.width, ColumnKind::text},
    {"serial_number", serial_number.offset, serial_number.width, ColumnKind::text},
    {"insured_by", insured_by.offset, insured_by.width, ColumnKind::text},
    {"current_location", current_location.offset, current_location.width, ColumnKind::text},
    {"purchased_from", purchased_from.offset, purchased_from.width, ColumnKind::text},
    {"purchase_date", purchase_date.offset, purchase_date.width, ColumnKind::date},
    {"purchase_cost", purchase_cost_offset, 4, ColumnKind::amount},
    {"market_value", market_value_offset, 4, ColumnKind::amount},
    {"valuation_date", valuation_date.offset, valuation_date.width, ColumnKind::date},
    {"warranty_date", warranty_date.offset, warranty_date.width, ColumnKind::date},
    {"comments", comments.offset, comments.width, ColumnKind::text},
};

// index points to the same index_layout that the compress and print screens build their
// RecordIndex from. Of the default names, entry 0 is the record file and entry 1 the index, an
// order that this depends on.
inline constexpr RecordKind record_kind{
    .name = "inventory",
    .record_size = record_size,
    .columns = columns,
    .order = RecordOrder::sorted_index,
    .record_file = default_file_names[0],
    .index_file = default_file_names[1],
    .index = &index_layout,
};

}  // namespace md::inventory
