// Kept in a file of its own so that no caller sees these definitions inline.
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
long allocationCount = 0;
}  // namespace

long allocationsSoFar() { return allocationCount; }

void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
