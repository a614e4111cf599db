// Column tables: how a kind of record reads as a row of named values, for export (and an
// import that reads the same table back). Each kind's table lives beside its record module
// and is built from that module's offsets, so a byte layout is written down once.
//
// A kind also says how its records are found and in which order a user sees them: through
// its sorted index, in file order, or sorted by name; and, for a kind kept in one file per
// parent record (transactions per vehicle, entries per hobby), which kind is the parent.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "storage/positional_store.h"
#include "storage/record_index.h"

namespace md {

enum class ColumnKind {
    text,        // blank-filled text, trailing blanks removed, code page 437 read as UTF-8
    int32,       // signed 32-bit little-endian integer
    amount,      // IEEE single-precision amount, written with two decimals
    date,        // "MM/DD/YY" text; followed by a column <name>_iso holding YYYY-MM-DD
    date_parts,  // derived: "MM", "DD", "YY" side by side at offset (6 bytes), as YYYY-MM-DD
};

struct Column {
    std::string_view name;
    std::size_t offset;
    std::size_t width;
    ColumnKind kind;
};

// A block of columns repeated count times at a fixed stride (the ingredient lines of a
// recipe). Its columns' offsets are within one block; block k (from 1) starts at
// offset + stride * (k - 1).
struct ColumnGroup {
    std::string_view name;  // "line": numbered columns line1_<column>, or a column "line"
    std::size_t offset = 0;
    std::size_t stride = 0;
    std::size_t count = 0;
    std::span<const Column> columns{};
};

enum class RecordOrder {
    sorted_index,  // the index file's order (key order), its entry flags saying deleted
    file,          // file order, the positional layout's is_live saying deleted
    name,          // sorted by the first name_length bytes, equal names newest first; a
                   // record is deleted when its first byte is the B-tree store's mark
};

struct RecordKind {
    std::string_view name;  // the command-line word: "inventory", "vehicles", ...
    std::size_t record_size;
    std::span<const Column> columns;
    ColumnGroup group{};
    RecordOrder order = RecordOrder::file;
    // The record file's name with the default drive, "b:inv00.dat"; for a kind with a
    // parent, the "00" stands for the parent's two-digit number.
    std::string_view record_file{};
    std::string_view index_file{};                 // sorted_index
    const IndexLayout* index = nullptr;            // sorted_index
    const PositionalLayout* positional = nullptr;  // file
    std::size_t name_length = 0;                   // name
    const RecordKind* parent = nullptr;            // one record file per record of the parent kind
    std::string_view parent_option{};              // "--vehicle"
    std::string_view parent_column{};              // "vehicle"
};

}  // namespace md
