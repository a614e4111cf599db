// The keys met so far in an import's file, each with the line it was first on, for the test
// that no two rows share a key. The keys' bytes lie one after another in one buffer and an
// open-addressing table finds them, so adding a key allocates nothing of its own: the memory
// is about the key's bytes and 24 more per key, where a map of strings takes some 80.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace md::importing {

class KeyLines {
  public:
    // The line the key was first met on; 0 when it is new, and it is then kept with line
    // (from 1).
    std::size_t add(std::string_view key, std::size_t line);
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::size_t line;
        std::size_t end;  // of its bytes in bytes_; they start at the end of the entry before
    };
    std::string_view key_of(std::size_t entry) const;
    static std::uint64_t hash(std::string_view key);
    void grow();

    std::vector<char> bytes_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> table_;  // entry + 1, or 0 for an empty place
};

}  // namespace md::importing
