/*
 * Answers whether a block may be allocated by asking one replaceable hook, which starts empty.
 */
#include "platform/memory.h"

namespace md {

namespace {
MemoryFaultHook& hook() {
    static MemoryFaultHook h;
    return h;
}
}  // namespace

bool memory_available(std::size_t bytes) {
    return !(hook() && hook()(bytes));
}

void set_memory_fault_hook(MemoryFaultHook h) {
    hook() = std::move(h);
}

}  // namespace md
