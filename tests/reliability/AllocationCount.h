// Counts the allocations and releases of global operator new and delete
// made while it lives. Linking AllocationCount.cpp into a test program
// replaces those operators, so it cannot run under the sanitizers, which
// replace them themselves.
#pragma once

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long allocated() const;
    long released() const;
};
