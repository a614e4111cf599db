// What the export tests share: a drive b with files written in the programs' exact byte
// layouts through their record modules, and mdexport run in-process with its output and
// errors caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "address/record.h"
#include "automobile/record.h"
#include "export/command.h"
#include "inventory/record.h"
#include "tests/support/drive_snapshot.h"
#include "tests/support/scripted.h"

namespace md::exporting::test {

using md::test::TempDrives;

// An inventory item as mdinv stores it.
struct Item {
    std::int32_t number;
    std::string_view description = "";
    std::string_view purchase_date = "";
    float cost = 0.0f;
    float value = 0.0f;
    std::string_view comments = "";
};

inline std::string bytes_of(std::span<const std::uint8_t> r) {
    return {reinterpret_cast<const char*>(r.data()), r.size()};
}

inline std::string item(const Item& i) {
    inventory::Record r;
    inventory::reset_record(r);
    inventory::set_item_number(r, i.number);
    inventory::set_text(r, inventory::description, i.description);
    inventory::set_text(r, inventory::purchase_date, i.purchase_date);
    inventory::set_purchase_cost(r, i.cost);
    inventory::set_market_value(r, i.value);
    inventory::set_text(r, inventory::comments, i.comments);
    return bytes_of(r);
}

// The index entry of item number at record position (a byte offset).
inline std::string item_entry(std::int32_t number, std::uint8_t flag, std::int32_t position) {
    std::uint8_t key[4];
    put_i32(key, 0, number);
    IndexEntry e;
    e.set(inventory::index_layout, key, flag, position);
    return {reinterpret_cast<const char*>(e.bytes.data()), inventory::index_layout.entry_size};
}

inline std::string vehicle(std::string_view number, std::string_view year, std::string_view make,
                           std::string_view model) {
    automobile::VehicleRecord r;
    automobile::reset_vehicle(r);
    put_text(r, automobile::vehicle_number_field, number);
    put_text(r, automobile::vehicle_year, year);
    put_text(r, automobile::vehicle_make, make);
    put_text(r, automobile::vehicle_model, model);
    return bytes_of(r);
}

struct Transaction {
    std::int32_t number;
    std::string_view date, type, mileage, quantity, amount, line1, line2;
};

inline std::string transaction(const Transaction& t) {
    automobile::TransactionRecord r;
    automobile::reset_transaction(r);
    put_i32(r, automobile::transaction_number_offset, t.number);
    put_text(r, automobile::transaction_date, t.date);
    put_text(r, automobile::transaction_type, t.type);
    put_text(r, automobile::transaction_mileage, t.mileage);
    put_text(r, automobile::transaction_quantity, t.quantity);
    put_text(r, automobile::transaction_amount, t.amount);
    put_text(r, automobile::transaction_description1, t.line1);
    put_text(r, automobile::transaction_description2, t.line2);
    return bytes_of(r);
}

// An address record: its fields in the order of the form (missing ones blank).
inline std::string address(std::initializer_list<std::string_view> fields, bool deleted = false) {
    address::Record r;
    address::reset_record(r);
    std::size_t i = 0;
    for (std::string_view f : fields)
        put_text(r, address::record_fields[i++], f);
    if (deleted) r[0] = 1;  // the B-tree store's mark
    return bytes_of(r);
}

template <typename... Parts>
std::string concat(const Parts&... parts) {
    return (std::string() + ... + parts);
}

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string read_all(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    return text;
}

// A drive b in a temporary place; every export run through it must leave the drive exactly
// as it was.
class ExportFixture : public ::testing::Test {
  protected:
    std::filesystem::path drive_b() const { return drives.drive('b'); }
    void put(std::string_view name, std::string_view bytes) {
        TempDrives::write(drive_b() / std::string(name), bytes);
    }

    Result run(std::initializer_list<std::string_view> args) {
        const auto before = md::test::snapshot(drives.root() / "drives");
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        std::vector<std::string_view> list(args);
        Result r;
        r.status = run_export(list, out, err);
        r.out = read_all(out);
        r.err = read_all(err);
        std::fclose(out);
        std::fclose(err);
        EXPECT_TRUE(md::test::snapshot(drives.root() / "drives") == before)
            << "the export changed the drives";
        return r;
    }

    TempDrives drives;
};

}  // namespace md::exporting::test
