// The heap as the benchmarks count it: a benchmark linked with md_bench_heap has operator new
// and delete replaced by a pair that counts the bytes held, from every thread. The threads'
// stacks and what the C library allocates itself are not counted.
#pragma once

#include <cstddef>

namespace md::bench {

// Bytes held through operator new now.
std::size_t heap_held();
// Starts a new peak from what is held now, and returns what is held now.
std::size_t start_heap_peak();
// The most bytes held since the peak was last started.
std::size_t heap_peak();

}  // namespace md::bench
