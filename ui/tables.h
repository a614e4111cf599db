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

}  // namespace md
