/*
 * Each key is hashed to a starting place in a table whose places hold entry numbers plus one, and
 * a search steps on from there until it meets the key or an empty place. add searches and inserts
 * in one pass, while find only searches. Entries are never removed, so their numbers stay good
 * when grow rebuilds the table.
 */
#include "import/key_lines.h"

#include <stdexcept>

namespace md::importing {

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
    // No keys are compared here, since add lets none in twice.
    for (std::size_t e = 0; e < lines_.size(); ++e) {
        std::size_t at = hash(key_of(e)) & mask;
        while (table_[at] != 0)
            at = (at + 1) & mask;
        table_[at] = static_cast<std::uint32_t>(e + 1);
    }
}

std::size_t KeyLines::find(std::string_view key) const {
    // Before the first add the table is empty and its mask would be meaningless.
    if (lines_.empty() || key.size() != width_) return 0;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = hash(key) & mask; const std::uint32_t e = table_[at];
         at = (at + 1) & mask)
        if (key_of(e - 1) == key) return lines_[e - 1];
    return 0;
}

std::size_t KeyLines::add(std::string_view key, std::size_t line) {
    if (lines_.empty()) width_ = key.size();
    if (key.size() != width_) throw std::logic_error("keys of one kind have one width");
    // At most half full, so that a search ends soon at an empty place.
    if ((lines_.size() + 1) * 2 > table_.size()) grow();
    if (lines_.size() >= 0xFFFFFFFEu) throw std::length_error("too many keys");
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash(key) & mask;
    while (const std::uint32_t e = table_[at]) {
        if (key_of(e - 1) == key) return lines_[e - 1];
        at = (at + 1) & mask;
    }
    // The 513th key makes 1024 places 2048; growing had to come before at was worked out.
    bytes_.insert(bytes_.end(), key.begin(), key.end());
    lines_.push_back(line);
    table_[at] = static_cast<std::uint32_t>(lines_.size());
    return 0;
}

}  // namespace md::importing
