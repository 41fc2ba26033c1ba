#pragma once

#include <atomic>

// A value that two threads both change: the audio thread raises the meters and peaks, the
// display's drawing thread lowers them. A plain load and store on either side could overwrite
// what the other side wrote in between; a compare-exchange loop only stores a value made from
// the one it replaces, so neither side's change is lost.

// Raises `value` to `candidate` when that is larger (never lowers it; a NaN candidate changes
// nothing).
template <typename Number>
void raiseAtomic (std::atomic<Number>& value, typename std::atomic<Number>::value_type candidate) noexcept
{
    auto current = value.load (std::memory_order_relaxed);

    while (candidate > current
           && ! value.compare_exchange_weak (current, candidate, std::memory_order_relaxed))
    {
    }
}

// Replaces `value` with newValueFrom (value) and returns the value it replaced. The function may
// run more than once, each time on the value then current, so it must have no side effects.
template <typename Number, typename Function>
Number updateAtomic (std::atomic<Number>& value, Function&& newValueFrom) noexcept
{
    auto current = value.load (std::memory_order_relaxed);

    while (! value.compare_exchange_weak (current, newValueFrom (current), std::memory_order_relaxed))
    {
    }

    return current;
}
