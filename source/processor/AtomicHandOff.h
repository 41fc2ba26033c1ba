#pragma once

#include <atomic>

// The meters and peaks are raised by the audio thread and lowered by the display's drawing
// thread. Both sides use compare-exchange, so neither a raise nor a decay is lost to the other.
inline void raiseAtomic (std::atomic<float>& value, float candidate) noexcept
{
    auto current = value.load (std::memory_order_relaxed);

    while (candidate > current
           && ! value.compare_exchange_weak (current, candidate, std::memory_order_relaxed))
    {
    }
}

template <typename Function>
inline float updateAtomic (std::atomic<float>& value, Function&& newValueFrom) noexcept
{
    auto current = value.load (std::memory_order_relaxed);

    while (! value.compare_exchange_weak (current, newValueFrom (current), std::memory_order_relaxed))
    {
    }

    return current;
}
