/*
 * Provides the allocation and release functions for the replaced global operators; they report to
 * the real-time check and, while counting is on, add to two totals. The totals and the switch are
 * shared by all threads and all AllocationCount objects, so only one object may live at a time.
 */
#include "tests/reliability/AllocationCount.h"
#include "tests/realtime/RealtimeCheck.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> deallocations{0};

} // namespace

void* countedAllocate(std::size_t size)
{
    RealtimeCheck::noteAllocation();
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    // Asks for one byte when size is zero, since malloc(0) may return null, which would look like
    // failure.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void countedRelease(void* p) noexcept
{
    if (p)
        RealtimeCheck::noteRelease();
    if (p && counting.load(std::memory_order_relaxed))
        deallocations.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

#include "instance/OperatorNewSet.h"

AllocationCount::AllocationCount()
{
    allocations = 0;
    deallocations = 0;
    counting = true;
}

AllocationCount::~AllocationCount()
{
    counting = false;
}

long AllocationCount::allocated() const
{
    return allocations.load();
}

long AllocationCount::released() const
{
    return deallocations.load();
}
