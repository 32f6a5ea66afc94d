// Kept apart from the tests so that the compiler never sees a replaced
// operator delete inlined next to a call of operator new.

#include "tests/packet/FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations still granted before every later one fails; negative: no limit.
thread_local long g_allocationsLeft = -1;

}  // namespace

MemoryLimit::MemoryLimit(long allocations)
{
    g_allocationsLeft = allocations;
}

MemoryLimit::~MemoryLimit()
{
    Lift();
}

void MemoryLimit::Lift()
{
    g_allocationsLeft = -1;
}

void* operator new(std::size_t size)
{
    if (g_allocationsLeft == 0)
        throw std::bad_alloc();
    if (g_allocationsLeft > 0)
        --g_allocationsLeft;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
