// The small aggregates that programs describe their screens with. Every program keeps its
// menus, bars, boxes and messages as constexpr arrays of these; the framework takes spans.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace md {

// A text at a fixed place on the screen.
struct PlacedText {
    std::string_view text;
    int row;
    int column;
};

// One entry of a program's main menu.
using MenuEntry = PlacedText;

// A letter and the index of the menu or bar entry it selects.
struct HotLetter {
    char letter;
    int index;
};

// Hot letters given as upper/lower-case pairs: pair i selects entry first + i.
template <std::size_t N>
constexpr std::array<HotLetter, N - 1> hot_letter_pairs(const char (&letters)[N], int first = 0) {
    static_assert((N - 1) % 2 == 0, "hot letters come in upper/lower-case pairs");
    std::array<HotLetter, N - 1> out{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        out[i] = HotLetter{letters[i], first + static_cast<int>(i / 2)};
    return out;
}

// The entry a key selects, or -1.
constexpr int hot_letter_index(std::span<const HotLetter> letters, int key) {
    for (const auto& h : letters)
        if (static_cast<unsigned char>(h.letter) == key) return h.index;
    return -1;
}

// A double-line box: rules on the top and bottom rows from left + 1 to right - 1, sides on the
// rows between, corners at the four ends, and the texts written inside it as plain text.
struct TitleBox {
    int top;
    int bottom;
    int left;
    int right;
    std::span<const PlacedText> lines;
};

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
