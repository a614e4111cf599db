// A small sorted-index layout for the framework's tests: 9-byte numeric entries over 16-byte
// records whose key is their first four bytes, with builders of both in their exact bytes.
#pragma once

#include <cstdint>
#include <string>

#include "storage/record_index.h"

namespace md::test {

inline constexpr IndexLayout small_layout{9, 4, 4, 5, 16, 0, compare_int32_keys};

// A record with the key in its first four bytes, filled with fill (by default a letter that
// follows the key, so records of different keys differ throughout).
inline std::string small_record(std::int32_t key, char fill = 0) {
    std::string r(16, fill != 0 ? fill : static_cast<char>('a' + key % 26));
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(i)] =
            static_cast<char>(static_cast<std::uint32_t>(key) >> (8 * i));
    return r;
}

inline std::string small_entry(std::int32_t key, std::uint8_t flag, std::int32_t position) {
    IndexEntry e;
    const std::string k = small_record(key).substr(0, 4);
    e.set(small_layout, reinterpret_cast<const std::uint8_t*>(k.data()), flag, position);
    return {reinterpret_cast<const char*>(e.bytes.data()), small_layout.entry_size};
}

}  // namespace md::test
