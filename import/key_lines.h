// The keys met so far in an import's file, each with the line it was first on, for the test
// that no two rows share a key. Every key of a kind has one width; the keys' bytes lie one
// after another in one buffer, their lines in another, and an open-addressing table finds
// them, so adding a key allocates nothing of its own: the memory is the key's bytes and 16 to
// 24 more per key, where a map of strings takes some 80.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace md::importing {

class KeyLines {
  public:
    // The line the key was first met on; 0 when it is new, and it is then kept with line
    // (from 1). Every key is as wide as the first.
    std::size_t add(std::string_view key, std::size_t line);
    // The line the key was first met on; 0 when it was not met.
    std::size_t find(std::string_view key) const;
    std::size_t size() const { return lines_.size(); }

  private:
    std::string_view key_of(std::size_t entry) const {
        return {bytes_.data() + entry * width_, width_};
    }
    static std::uint64_t hash(std::string_view key);
    void grow();

    std::size_t width_ = 0;
    std::vector<char> bytes_;           // width_ bytes a key
    std::vector<std::size_t> lines_;    // a line a key
    std::vector<std::uint32_t> table_;  // key + 1, or 0 for an empty place
};

}  // namespace md::importing
