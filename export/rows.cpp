/*
 * Writes fixed-width records as CSV, led by a kind's column table. The constructor works out a
 * worst-case size for one record; rows() grows the string by that much, lets put_rows write
 * through a bare pointer that checks no space, and cuts the string back to the end returned. Names
 * and values are produced separately, so header and put_rows must choose the same layout and put
 * out the same number of fields, and value_bound must cover whatever put_value writes.
 */
#include "export/rows.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "export/text.h"
#include "storage/bytes.h"

namespace md::exporting {

namespace {

// The flag first is shared between calls, so the comma goes before each name but the row's very
// first, whichever call adds it. A date column gets two names because put_value writes two fields
// for it.
void append_names(std::string& out, std::span<const Column> columns, std::string_view prefix,
                  bool& first) {
    for (const Column& c : columns) {
        if (!first) out.push_back(',');
        first = false;
        out.append(prefix);
        out.append(c.name);
        if (c.kind == ColumnKind::date) {
            out.push_back(',');
            out.append(prefix);
            out.append(c.name);
            out.append("_iso");
        }
    }
}

// A block holding nothing but blanks and NUL bytes counts as unused; a single other byte makes it
// used.
bool block_used(ConstRecordBytes block, std::size_t stride) {
    for (std::size_t i = 0; i < stride; ++i)
        if (block[i] != ' ' && block[i] != 0) return true;
    return false;
}

}  // namespace

std::size_t value_bound(const Column& column) {
    switch (column.kind) {
        case ColumnKind::text:
            return csv_text_bound(column.width);
        case ColumnKind::int32:
            // The longest value, -2147483648, takes 11 characters.
            return 12;
        case ColumnKind::amount:
            return amount_bound;
        case ColumnKind::date:
            // The text, a comma and the ten characters of YYYY-MM-DD: a width of 8 gives 26 + 1 +
            // 10 = 37.
            return csv_text_bound(column.width) + 1 + 10;
        case ColumnKind::date_parts:
            return 10;
    }
    return 0;
}

// Offsets count from the start of the bytes passed in, so a group's column is read from its block
// and not from the whole record.
char* put_value(char* p, const Column& column, ConstRecordBytes record) {
    const auto text = [&](std::size_t offset, std::size_t width) {
        return std::string_view(reinterpret_cast<const char*>(record.data() + offset), width);
    };
    switch (column.kind) {
        case ColumnKind::text:
            return put_csv_text(p, text(column.offset, column.width));
        case ColumnKind::int32:
            return std::to_chars(p, p + 12, get_i32(record, column.offset)).ptr;
        case ColumnKind::amount:
            return put_amount(p, get_f32(record, column.offset));
        // The ISO field stays empty when the stored text is no date, but its comma is written all
        // the same, so later fields keep their places.
        case ColumnKind::date: {
            const std::string_view stored = text(column.offset, column.width);
            p = put_csv_text(p, stored);
            *p++ = ',';
            return put_iso_date(p, stored);
        }
        // Month, day and year lie side by side as two digits each: 070386 gives 1986-07-03.
        case ColumnKind::date_parts:
            return put_iso_date(p, text(column.offset, 2), text(column.offset + 2, 2),
                                text(column.offset + 4, 2));
    }
    return p;
}

RowWriter::RowWriter(const RecordKind& kind, RowOptions options) : kind_(kind), options_(options) {
    // Every column once, every block of the group, and for each block a row of its own with
    // the first column, a line number, the parent, the deleted column and the line end.
    const auto columns_bound = [](std::span<const Column> columns) {
        std::size_t n = 0;
        for (const Column& c : columns)
            n += value_bound(c) + 1;
        return n;
    };
    const std::size_t per_row = 3 + 4 + 2;  // parent and comma, ",no"/",yes", CRLF
    // The full row and the rows per block are added together although one record takes just one of
    // the two layouts. The 8 makes room for the line number, and the first column is counted again
    // for each block because each such row repeats it.
    bound_ = columns_bound(kind.columns) + per_row +
             kind.group.count * (columns_bound(kind.group.columns) + per_row + 8 +
                                 (kind.columns.empty() ? 0 : value_bound(kind.columns.front())));
}

void RowWriter::header(std::string& out) const {
    bool first = true;
    if (kind_.parent != nullptr) {
        out.append(kind_.parent_column);
        first = false;
    }
    const ColumnGroup& group = kind_.group;
    if (options_.lines && group.count != 0) {
        // Taking the first column needs a kind that has at least one, as does front() in put_rows.
        append_names(out, kind_.columns.first(1), {}, first);
        out.push_back(',');
        out.append(group.name);
        append_names(out, group.columns, {}, first);
    } else {
        append_names(out, kind_.columns, {}, first);
        for (std::size_t k = 1; k <= group.count; ++k) {
            // Blocks are numbered from 1: a group "item" with a column "qty" gives item1_qty,
            // item2_qty and so on.
            const std::string prefix = std::string(group.name) + std::to_string(k) + "_";
            append_names(out, group.columns, prefix, first);
        }
    }
    if (options_.deleted_column) out.append(",deleted");
    out.append("\r\n");
}

char* RowWriter::put_values(char* p, std::span<const Column> columns,
                            ConstRecordBytes bytes) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i != 0) *p++ = ',';
        p = put_value(p, columns[i], bytes);
    }
    return p;
}

char* RowWriter::end_row(char* p, bool deleted) const {
    if (options_.deleted_column) {
        const std::string_view mark = deleted ? ",yes" : ",no";
        std::memcpy(p, mark.data(), mark.size());
        p += mark.size();
    }
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

char* RowWriter::put_rows(char* p, ConstRecordBytes record, bool deleted,
                          std::string_view parent) const {
    const ColumnGroup& group = kind_.group;
    const auto start_row = [&] {
        if (kind_.parent != nullptr) {
            // At most two bytes of the parent are copied, which with the comma are the three
            // counted in bound_.
            std::memcpy(p, parent.data(), std::min<std::size_t>(parent.size(), 2));
            p += std::min<std::size_t>(parent.size(), 2);
            *p++ = ',';
        }
    };
    if (options_.lines && group.count != 0) {
        for (std::size_t k = 1; k <= group.count; ++k) {
            // With an offset of 100 and a stride of 20, block 3 starts at byte 140.
            const ConstRecordBytes block =
                record.subspan(group.offset + group.stride * (k - 1), group.stride);
            if (!block_used(block, group.stride)) continue;
            start_row();
            p = put_value(p, kind_.columns.front(), record);
            *p++ = ',';
            p = std::to_chars(p, p + 8, k).ptr;
            *p++ = ',';
            p = put_values(p, group.columns, block);
            p = end_row(p, deleted);
        }
        return p;
    }
    start_row();
    p = put_values(p, kind_.columns, record);
    // Here unused blocks are written too, since the header names the columns of each block.
    for (std::size_t k = 1; k <= group.count; ++k) {
        *p++ = ',';
        p = put_values(p, group.columns,
                       record.subspan(group.offset + group.stride * (k - 1), group.stride));
    }
    return end_row(p, deleted);
}

void RowWriter::rows(std::string& out, ConstRecordBytes record, bool deleted,
                     std::string_view parent) const {
    const std::size_t start = out.size();
    out.resize(start + bound_);
    // The pointer is taken after the resize, which may have moved the string's storage.
    char* end = put_rows(out.data() + start, record, deleted, parent);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace md::exporting
