// Replaces the global operator new with one that counts its calls, for a benchmark that reports heap
// allocations per operation. Include it in exactly one source of a benchmark executable: the
// replacement is a definition and holds for the whole program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace Bench
{
inline std::atomic<long> g_Allocations{0};
}

void* operator new(std::size_t size)
{
    Bench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// The replaced operator new takes its memory from malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop
