// Fuzz target: the input is an index file. It is opened, walked, searched for the keys it
// holds and for keys made from the input, filled with inserts and walked again. Some inputs
// also make one read or write of the file fail. Besides the sanitizers' checks, a walk or a
// run of find next equal that returns more entries than the file can hold is a fault.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "platform/files.h"

namespace {

const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string base = std::filesystem::exists("/dev/shm")
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/meridale-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) abort();
        ::setenv("MERIDALE_DRIVES", pattern.c_str(), 1);
        std::filesystem::create_directories(std::filesystem::path(pattern) / "b");
        return std::filesystem::path(pattern);
    }();
    return dir;
}

struct Fuzz {
    md::BtreePackage package;
    md::IndexOperation op;
    std::uint16_t number = 0;

    int run(std::uint16_t operation) {
        op.operation = operation;
        op.index_number = number;
        return package.call(op);
    }

    // Entries one walk may return at most: every block a leaf of 126 keys (k = 1).
    static std::size_t entry_bound() {
        std::error_code ec;
        auto bytes = std::filesystem::file_size(scratch() / "b" / "fuzz.idx", ec);
        return (ec ? 0 : bytes / 512 + 1) * 127;
    }

    std::vector<std::string> walk() {
        std::vector<std::string> keys;
        const std::size_t bound = entry_bound();
        op.record_number = 0;
        std::size_t entries = 0;
        while (run(md::btree_operation::next) == 0) {
            if (++entries > bound) __builtin_trap();
            if (keys.size() < 16) keys.emplace_back(op.key_text());
        }
        return keys;
    }

    void find_all(const std::string& key) {
        const std::size_t bound = entry_bound();
        op.set_key(key);
        int error = run(md::btree_operation::find);
        std::size_t found = 0;
        while (error == 0) {
            if (++found > bound) __builtin_trap();
            op.set_key(key);
            error = run(md::btree_operation::find_next_equal);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = scratch() / "b" / "fuzz.idx";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // An input whose last byte has its top bit set fails the n-th read or write.
    if (size >= 2 && (data[size - 1] & 0x80) != 0) {
        auto seen = std::make_shared<int>(0);
        const md::FileOp which = (data[size - 1] & 1) ? md::FileOp::write : md::FileOp::read;
        const int n = data[size - 2] % 64;
        md::set_file_fault_hook(
            [=](md::FileOp op, std::string_view) { return op == which && (*seen)++ == n; });
    }

    Fuzz fuzz;
    fuzz.op.file_name = "b:fuzz.idx";
    if (fuzz.run(md::btree_operation::open) == 0) {
        fuzz.number = fuzz.op.index_number;
        const int k = fuzz.op.key_length;
        std::vector<std::string> keys = fuzz.walk();
        for (std::size_t i = 0; i + 1 < size && keys.size() < 48; i += 37) {
            const std::size_t length = 1 + data[i] % static_cast<std::size_t>(k);
            std::string key;
            for (std::size_t j = 0; j < length; ++j)
                key += static_cast<char>(data[(i + j) % size] | 1);
            keys.push_back(key);
        }
        for (const auto& key : keys)
            fuzz.find_all(key);
        std::uint16_t record = 1;
        for (const auto& key : keys) {
            fuzz.op.set_key(key);
            fuzz.op.record_number = record++;
            if (fuzz.run(md::btree_operation::insert) != 0) break;
        }
        fuzz.walk();
        if (!keys.empty()) fuzz.find_all(keys.front());
        fuzz.run(size % 2 ? md::btree_operation::close : md::btree_operation::close_without_header);
    }
    md::set_file_fault_hook(nullptr);
    md::file_close_all();
    return 0;
}
