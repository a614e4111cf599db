#include "import/key_lines.h"

#include <stdexcept>

namespace md::importing {

std::string_view KeyLines::key_of(std::size_t entry) const {
    const std::size_t begin = entry == 0 ? 0 : entries_[entry - 1].end;
    return {bytes_.data() + begin, entries_[entry].end - begin};
}

std::uint64_t KeyLines::hash(std::string_view key) {
    // FNV-1a, then mixed so that keys alike in their last bytes (numbers) spread over the
    // table's low bits.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : key)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

void KeyLines::grow() {
    const std::size_t size = table_.empty() ? 1024 : table_.size() * 2;
    table_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        std::size_t at = hash(key_of(e)) & mask;
        while (table_[at] != 0)
            at = (at + 1) & mask;
        table_[at] = static_cast<std::uint32_t>(e + 1);
    }
}

std::size_t KeyLines::add(std::string_view key, std::size_t line) {
    // At most half full, so that a search ends soon at an empty place.
    if ((entries_.size() + 1) * 2 > table_.size()) grow();
    if (entries_.size() >= 0xFFFFFFFEu) throw std::length_error("too many keys");
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash(key) & mask;
    while (const std::uint32_t e = table_[at]) {
        if (key_of(e - 1) == key) return entries_[e - 1].line;
        at = (at + 1) & mask;
    }
    bytes_.insert(bytes_.end(), key.begin(), key.end());
    entries_.push_back({line, bytes_.size()});
    table_[at] = static_cast<std::uint32_t>(entries_.size());
    return 0;
}

}  // namespace md::importing
