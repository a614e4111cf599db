#include "export/rows.h"

#include <charconv>

#include "export/text.h"
#include "storage/bytes.h"

namespace md::exporting {

namespace {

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

bool block_used(ConstRecordBytes block, std::size_t stride) {
    for (std::size_t i = 0; i < stride; ++i)
        if (block[i] != ' ' && block[i] != 0) return true;
    return false;
}

void append_text(std::string& out, std::string_view cp437) {
    const std::string_view trimmed = trim_blanks(cp437);
    bool plain = true;
    for (char c : trimmed) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || c == ',' || c == '"') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out.append(trimmed);
        return;
    }
    std::string utf8;
    append_utf8(utf8, trimmed);
    append_csv_field(out, utf8);
}

}  // namespace

void append_value(std::string& out, const Column& column, ConstRecordBytes record) {
    const auto text = [&](std::size_t offset, std::size_t width) {
        return std::string_view(reinterpret_cast<const char*>(record.data() + offset), width);
    };
    switch (column.kind) {
        case ColumnKind::text:
            append_text(out, text(column.offset, column.width));
            return;
        case ColumnKind::int32: {
            char buffer[16];
            auto r = std::to_chars(buffer, buffer + sizeof buffer, get_i32(record, column.offset));
            out.append(buffer, r.ptr);
            return;
        }
        case ColumnKind::amount:
            append_amount(out, get_f32(record, column.offset));
            return;
        case ColumnKind::date: {
            const std::string_view stored = text(column.offset, column.width);
            append_text(out, stored);
            out.push_back(',');
            if (auto iso = iso_date(stored)) out.append(*iso);
            return;
        }
        case ColumnKind::date_parts:
            if (auto iso = iso_date(text(column.offset, 2), text(column.offset + 2, 2),
                                    text(column.offset + 4, 2)))
                out.append(*iso);
            return;
    }
}

void RowWriter::header(std::string& out) const {
    bool first = true;
    if (kind_.parent != nullptr) {
        out.append(kind_.parent_column);
        first = false;
    }
    const ColumnGroup& group = kind_.group;
    if (options_.lines && group.count != 0) {
        append_names(out, kind_.columns.first(1), {}, first);
        out.push_back(',');
        out.append(group.name);
        append_names(out, group.columns, {}, first);
    } else {
        append_names(out, kind_.columns, {}, first);
        for (std::size_t k = 1; k <= group.count; ++k) {
            const std::string prefix = std::string(group.name) + std::to_string(k) + "_";
            append_names(out, group.columns, prefix, first);
        }
    }
    if (options_.deleted_column) out.append(",deleted");
    out.append("\r\n");
}

void RowWriter::values(std::string& out, std::span<const Column> columns,
                       ConstRecordBytes bytes) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i != 0) out.push_back(',');
        append_value(out, columns[i], bytes);
    }
}

void RowWriter::end_row(std::string& out, bool deleted) const {
    if (options_.deleted_column) out.append(deleted ? ",yes" : ",no");
    out.append("\r\n");
}

void RowWriter::rows(std::string& out, ConstRecordBytes record, bool deleted,
                     std::string_view parent) const {
    const ColumnGroup& group = kind_.group;
    const auto start_row = [&] {
        if (kind_.parent != nullptr) {
            out.append(parent);
            out.push_back(',');
        }
    };
    if (options_.lines && group.count != 0) {
        for (std::size_t k = 1; k <= group.count; ++k) {
            const ConstRecordBytes block =
                record.subspan(group.offset + group.stride * (k - 1), group.stride);
            if (!block_used(block, group.stride)) continue;
            start_row();
            append_value(out, kind_.columns.front(), record);
            out.push_back(',');
            out.append(std::to_string(k));
            out.push_back(',');
            values(out, group.columns, block);
            end_row(out, deleted);
        }
        return;
    }
    start_row();
    values(out, kind_.columns, record);
    for (std::size_t k = 1; k <= group.count; ++k) {
        out.push_back(',');
        values(out, group.columns,
               record.subspan(group.offset + group.stride * (k - 1), group.stride));
    }
    end_row(out, deleted);
}

}  // namespace md::exporting
