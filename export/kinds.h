// The record kinds mdexport knows, each described by the column table beside its program's
// record module. A program joins the export by adding its table here.
#pragma once

#include <span>
#include <string_view>

#include "storage/columns.h"

namespace md::exporting {

std::span<const RecordKind* const> export_kinds();
// The kind of a command-line word, or nullptr.
const RecordKind* find_kind(std::string_view name);

}  // namespace md::exporting
