// mdmeal on the scripted console with its data files on drive b, and recipe files in their
// exact bytes. Keys are collected, then the whole program runs on them and must end by
// itself exactly when they are used up.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "meal/state.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "tests/support/scripted.h"

namespace md::meal::test {

using md::test::TempDrives;

inline std::string padded(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

// One ingredient line: quantity, measure, prepare, ingredient, preparation.
using Line = std::array<std::string_view, 5>;

// A recipe record: name, class, entree, serves and lines 1.., then 14 zero bytes.
inline std::string recipe(std::string_view name, std::string_view cls = "",
                          std::string_view entree = "", std::string_view serves = "",
                          const std::vector<Line>& lines = {}) {
    std::string r = padded(name, 35) + padded(cls, 10) + padded(entree, 10) + padded(serves, 3);
    for (std::size_t k = 0; k < 24; ++k) {
        if (k < lines.size()) {
            const Line& l = lines[k];
            r += padded(l[0], 6) + padded(l[1], 7) + padded(l[2], 8) + padded(l[3], 15) +
                 padded(l[4], 36);
        } else {
            r += std::string(72, ' ');
        }
    }
    return r + std::string(14, '\0');
}

// A 40-byte index entry: the name, the flag, the position little-endian.
inline std::string entry(std::string_view name, bool live, std::uint32_t position) {
    std::string e = padded(name, 35);
    e.push_back(static_cast<char>(live ? 32 : 255));
    for (int i = 0; i < 4; ++i)
        e.push_back(static_cast<char>(position >> (8 * i)));
    return e;
}

struct Session {
    TempDrives drives;
    md::test::ScriptedConsole sc;
    std::vector<int> keys;

    ~Session() {
        set_memory_fault_hook(nullptr);
        set_file_fault_hook(nullptr);
    }

    void key(int k) { keys.push_back(k); }
    void keys_of(std::initializer_list<int> ks) {
        for (int k : ks)
            keys.push_back(k);
    }
    void type(std::string_view text) {
        for (char c : text)
            keys.push_back(static_cast<unsigned char>(c));
    }
    // Position of the next key: the screen snapshot taken when it is read.
    std::size_t mark() const { return keys.size(); }

    void run() {
        for (int k : keys)
            sc.device.add({k});
        Program program(sc.console);
        meal::run(program);
        EXPECT_EQ(sc.device.keys_left(), 0u) << md::test::render(sc.screen());
    }
    const Screen& at(std::size_t n) const { return sc.device.snapshots().at(n); }

    std::filesystem::path path(std::string_view name) const { return drives.drive('b') / name; }
    std::string file(std::string_view name) const { return TempDrives::read(path(name)); }
    void put(std::string_view name, const std::string& content) const {
        TempDrives::write(path(name), content);
    }
};

}  // namespace md::meal::test
