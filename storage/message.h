// The error messages of a record program, by their place in the program's message table.
// Every layer that can fail names its failure by one of these; the program's table gives
// the text.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace md {

// The error messages of a record program, in their fixed order: the first four (open, close,
// write, access) in every program, the memory messages where a program has them, then any the
// program adds (the automobile program's eighth).
enum Message : int {
    msg_open = 0,
    msg_close = 1,
    msg_write = 2,
    msg_access = 3,
    msg_allocate = 4,
    msg_deallocate = 5,
    msg_memory_full = 6,
};
// A program's message table: a constexpr array of its texts, of any length.
using MessageTable = std::span<const std::string_view>;

// Texts of the message table are blank-filled to one width.
constexpr bool all_of_length(std::span<const std::string_view> texts, std::size_t length) {
    for (auto t : texts)
        if (t.size() != length) return false;
    return true;
}

}  // namespace md
