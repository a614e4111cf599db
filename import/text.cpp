#include "import/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "term/terminal.h"

namespace md::importing {

namespace {

// Unicode characters above ASCII with their code page 437 byte, sorted for lookup; built
// once from the terminal's table, so both directions agree.
struct Cp437Table {
    std::vector<std::pair<char32_t, std::uint8_t>> upper;

    Cp437Table() {
        for (int b = 1; b < 256; ++b) {
            const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(b));
            if (c >= 0x80) upper.emplace_back(c, static_cast<std::uint8_t>(b));
        }
        std::sort(upper.begin(), upper.end());
    }

    // The byte of a character, or -1.
    int byte_of(char32_t c) const {
        if (c < 0x80) {
            // ASCII stands for itself, apart from the control characters, which the screen
            // shows as graphics and which no text field holds.
            return c >= 0x20 ? static_cast<int>(c) : -1;
        }
        auto it = std::lower_bound(upper.begin(), upper.end(), std::pair{c, std::uint8_t{0}});
        return it != upper.end() && it->first == c ? it->second : -1;
    }
};

const Cp437Table& table() {
    static const Cp437Table t;
    return t;
}

}  // namespace

std::string to_cp437(std::string_view utf8, std::string& out) {
    const Cp437Table& t = table();
    std::size_t i = 0;
    // Plain ASCII, most text, goes across as it stands.
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) >= 0x20 &&
           static_cast<unsigned char>(utf8[i]) < 0x7F)
        ++i;
    out.append(utf8.data(), i);
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 >= 0x20 && b0 < 0x7F) {
            out.push_back(static_cast<char>(b0));
            ++i;
            continue;
        }
        char32_t c = 0;
        std::size_t n = 0;
        if (b0 < 0x80) {
            c = b0, n = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            c = b0 & 0x1F, n = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            c = b0 & 0x0F, n = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            c = b0 & 0x07, n = 4;
        } else {
            return "bytes that are not UTF-8";
        }
        if (i + n > utf8.size()) return "bytes that are not UTF-8";
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) return "bytes that are not UTF-8";
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms and surrogates are no UTF-8 either.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[n] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            return "bytes that are not UTF-8";
        const int byte = t.byte_of(c);
        if (byte < 0) {
            char text[48];
            std::snprintf(text, sizeof text, "U+%04X has no code page 437 form",
                          static_cast<unsigned>(c));
            return text;
        }
        out.push_back(static_cast<char>(byte));
        i += n;
    }
    return {};
}

std::string_view trim_end(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace md::importing
