#include "bench/support/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

}  // namespace

namespace md::bench {

std::size_t heap_held() {
    return held.load();
}

std::size_t start_heap_peak() {
    const std::size_t now = held.load();
    peak.store(now);
    return now;
}

std::size_t heap_peak() {
    return peak.load();
}

}  // namespace md::bench

// Each block carries its size in a word before it. The pair allocates with malloc and frees with
// free; GCC cannot see that they match, nor that the size word belongs to the block.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Warray-bounds"

void* operator new(std::size_t size) {
    void* p = std::malloc(size + sizeof(std::max_align_t));
    if (p == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    const std::size_t now = held.fetch_add(size) + size;
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return static_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    char* base = static_cast<char*>(p) - sizeof(std::max_align_t);
    held.fetch_sub(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
