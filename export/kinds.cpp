/*
 * Holds the table of record kinds an export can name; its order is the order in which the help
 * lists them, and find_kind compares names exactly, case included.
 */
#include "export/kinds.h"

#include "address/columns.h"
#include "automobile/columns.h"
#include "drink/columns.h"
#include "hobby/columns.h"
#include "inventory/columns.h"
#include "meal/columns.h"

namespace md::exporting {

namespace {

// clang-format off
constexpr const RecordKind* kinds[] = {
    &inventory::record_kind,
    &automobile::vehicle_kind,
    &automobile::transaction_kind,
    &address::record_kind,
    &meal::record_kind,
    &drink::record_kind,
    &hobby::hobby_kind,
    &hobby::entry_kind,
};
// clang-format on

}  // namespace

std::span<const RecordKind* const> export_kinds() {
    return kinds;
}

const RecordKind* find_kind(std::string_view name) {
    for (const RecordKind* kind : kinds)
        if (kind->name == name) return kind;
    // No match; run_export turns this into a usage error.
    return nullptr;
}

}  // namespace md::exporting
