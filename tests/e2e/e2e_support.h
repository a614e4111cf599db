// What the end-to-end tests share: where the binaries are, how long to wait, a temporary
// place with a drives directory and a current directory, and inventory files in their exact
// byte layout.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/support/pty.h"

namespace md::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline const fs::path bin_dir = MERIDALE_BIN_DIR;
inline constexpr auto patience = 10s;

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A fresh directory with drives/ and cwd/ in it, removed with everything in it afterwards.
struct TempRoot {
    explicit TempRoot(std::string_view prefix) {
        std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = tmpl;
        fs::create_directories(root / "drives");
        fs::create_directories(root / "cwd");
    }
    ~TempRoot() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    fs::path printer() const { return root / "printer.txt"; }
    // A program started in cwd/, with its drives and its printer file here and the bell off.
    PtyOptions options_for(const fs::path& program) const {
        PtyOptions o;
        o.program = program;
        o.cwd = root / "cwd";
        o.env["MERIDALE_DRIVES"] = (root / "drives").string();
        o.env["MERIDALE_PRINTER"] = printer().string();
        o.env["MERIDALE_BELL"] = "off";
        return o;
    }

    fs::path root;
};

inline void le32(std::string& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

inline std::string padded(std::string_view text, std::size_t width) {
    return std::string(text) + std::string(width - text.size(), ' ');
}

// A 300-byte inventory record with an item number, a description and, optionally, a
// comment; everything else blank and both amounts 0.0.
inline std::string inventory_record(std::int32_t number, std::string_view description,
                                    std::string_view comment = "") {
    std::string r;
    le32(r, number);
    r += padded(description, 50);
    r += std::string(224 - r.size(), ' ');  // model id .. purchased from
    r += std::string(8, ' ');               // purchase date
    r += std::string(8, '\0');              // purchase cost and market value
    r += std::string(16, ' ');              // valuation and warranty dates
    r += padded(comment, 40);
    r += "    ";
    return r;
}

// A 9-byte inventory index entry.
inline std::string inventory_entry(std::int32_t number, bool live, std::int32_t position) {
    std::string e;
    le32(e, number);
    e.push_back(static_cast<char>(live ? 32 : 255));
    le32(e, position);
    return e;
}

}  // namespace md::test
