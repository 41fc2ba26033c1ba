#pragma once

// Counts heap allocations made by the calling thread while a scope is open. The counting
// operator new lives in AudioThreadGuard.cpp; link that file into a suite to use it.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    int allocations() const noexcept;

private:
    long countAtStart;
};
