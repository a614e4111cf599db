// Byte helpers for records kept as plain byte arrays: little-endian integers, IEEE
// single-precision amounts and blank-filled text fields, plus the ALL test that every review
// and print prompt shares.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace md {

inline std::uint16_t get_u16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
inline void put_u16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}
inline void put_u32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline std::int32_t get_i32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int32_t>(get_u32(bytes, offset));
}
inline void put_i32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
    put_u32(bytes, offset, static_cast<std::uint32_t>(value));
}
inline float get_f32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::bit_cast<float>(get_u32(bytes, offset));
}
inline void put_f32(std::span<std::uint8_t> bytes, std::size_t offset, float value) {
    put_u32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

// A text field of a record: width bytes at offset, blank-filled, never terminated.
struct TextField {
    std::size_t offset;
    std::size_t width;
};

inline std::string_view get_text(std::span<const std::uint8_t> bytes, TextField field) {
    return {reinterpret_cast<const char*>(bytes.data() + field.offset), field.width};
}
// Copies text into the field, cut to its width and blank-filled.
// (In whole blocks: a copy from char to byte one at a time is what a compiler leaves it as.)
inline void put_text(std::span<std::uint8_t> bytes, TextField field, std::string_view text) {
    const std::size_t n = std::min(text.size(), field.width);
    if (n != 0) std::memcpy(bytes.data() + field.offset, text.data(), n);
    std::memset(bytes.data() + field.offset + n, ' ', field.width - n);
}

// A typed answer stands for ALL when its first three characters are A, L and L in either
// case, whatever follows.
constexpr bool means_all(std::string_view typed) {
    auto is = [](char c, char upper) { return c == upper || c == upper + ('a' - 'A'); };
    return typed.size() >= 3 && is(typed[0], 'A') && is(typed[1], 'L') && is(typed[2], 'L');
}

// A record number in two digits with a leading zero (vehicles, hobbies), as it stands in
// the record and in the names of the files that belong to it.
inline std::string two_digits(std::uint32_t number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u", number % 100);
    return buffer;
}

// The number typed in a key field: its leading digits as a decimal number (an optional sign
// first, blanks before it skipped); nullopt when the field is all blanks. Zero, negative or
// non-numeric text gives a number that names no record; a number too large for 32 bits stops
// at the largest.
inline std::optional<std::uint32_t> typed_number(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(text[i] - '0'),
                                    std::numeric_limits<std::uint32_t>::max());
    if (negative) return 0u;
    return static_cast<std::uint32_t>(n);
}

}  // namespace md
