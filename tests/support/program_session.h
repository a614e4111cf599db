// A whole program on the scripted console with its data files on drive b. Keys are collected,
// then the program runs on them and must end by itself exactly when they are used up; the
// screen as each key was read can then be looked at. Also the record builders the recipe
// programs' tests share: blank-filled text and the 40-byte name index entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/memory.h"
#include "tests/support/scripted.h"

namespace md::test {

inline std::string padded(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

// A 40-byte name index entry: the 35-byte name, the flag, the position little-endian.
inline std::string name_entry(std::string_view name, bool live, std::uint32_t position) {
    std::string e = padded(name, 35);
    e.push_back(static_cast<char>(live ? 32 : 255));
    for (int i = 0; i < 4; ++i)
        e.push_back(static_cast<char>(position >> (8 * i)));
    return e;
}

// Program is the program's state (constructed on a console) and run_program its shell.
template <class Program, void (*run_program)(Program&)>
struct ProgramSession {
    TempDrives drives;
    ScriptedConsole sc;
    std::vector<int> keys;

    ~ProgramSession() {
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
        try {
            run_program(program);
        } catch (const ScriptEnded&) {
            ADD_FAILURE() << "the key script ran out\n" << render(sc.screen());
        }
        EXPECT_EQ(sc.device.keys_left(), 0u) << render(sc.screen());
    }
    const Screen& at(std::size_t n) const { return sc.device.snapshots().at(n); }
    int beeps() const { return sc.device.beeps(); }

    std::filesystem::path path(std::string_view name) const { return drives.drive('b') / name; }
    std::string file(std::string_view name) const { return TempDrives::read(path(name)); }
    void put(std::string_view name, const std::string& content) const {
        TempDrives::write(path(name), content);
    }
};

}  // namespace md::test
