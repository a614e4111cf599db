// Memory for the programs' dynamic buffers (the new-entry buffer, the menu's screen save).
// Allocation can fail only through the test hook or when the system is out of memory; the
// hook lets tests show the programs' "Unable to allocate memory" paths.
#pragma once

#include <cstddef>
#include <functional>

namespace md {

// True unless the test hook refuses a block of this size.
bool memory_available(std::size_t bytes);

using MemoryFaultHook = std::function<bool(std::size_t bytes)>;
void set_memory_fault_hook(MemoryFaultHook hook);

}  // namespace md
