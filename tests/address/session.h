// mdaddr on the scripted console with its data files on drive b: keys are collected, then
// the whole program runs on them and must end by itself exactly when they are used up.
// Helpers build records and read the record file and the index (through the B-tree package).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "address/record.h"
#include "address/state.h"
#include "btree/btree.h"
#include "tests/support/scripted.h"

namespace md::address::test {

using md::test::TempDrives;

inline constexpr int enter = key::enter;
inline constexpr int esc = key::esc;

// A record with the name and any fields given as (form field, text).
std::string person(std::string_view name,
                   std::initializer_list<std::pair<FormField, std::string_view>> fields = {});
std::string deleted(std::string record);
std::string name30(std::string_view name);

struct Entry {
    std::string key;
    int number;
    bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Entry& e);
inline Entry entry(std::string_view name, int number) {
    return {name30(name), number};
}

// Every entry of an index file in key order (walked with a package of its own).
std::vector<Entry> walk_index(const std::string& name);
// An index file of the names with the numbers 1, 2, 3, ..., made with the package; returns
// the record file that goes with it.
std::string indexed_people(const std::string& index_file, const std::vector<std::string>& names);

struct Session {
    TempDrives drives;
    md::test::ScriptedConsole sc;
    std::vector<int> keys;
    std::filesystem::path records_path = drives.drive('b') / "adr00.dat";
    std::filesystem::path index_path = drives.drive('b') / "adr00.idx";

    ~Session();

    void key(int k) { keys.push_back(k); }
    void type(std::string_view text) {
        for (char c : text)
            keys.push_back(static_cast<unsigned char>(c));
    }
    std::size_t mark() const { return keys.size(); }
    // The screen when the key at mark was read.
    const Screen& at(std::size_t mark) const { return sc.device.snapshots().at(mark); }
    const Screen& last() const { return sc.device.snapshots().back(); }

    // Writes the record file (and no index: the first open builds it from the records).
    void records(const std::string& bytes) { TempDrives::write(records_path, bytes); }
    std::string records() const { return TempDrives::read(records_path); }
    std::vector<Entry> index() const { return walk_index("b:adr00.idx"); }

    // Runs mdaddr on the keys; the program must end with the last key.
    void run();
};

}  // namespace md::address::test
