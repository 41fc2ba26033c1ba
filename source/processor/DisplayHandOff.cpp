#include "DisplayHandOff.h"

#include "AtomicHandOff.h"

#include <algorithm>

void DisplayHandOff::publishBlock (float blockPeakLeft, float blockPeakRight, float punchLevel, float sizzleLevel) noexcept
{
    raiseAtomic (peakLeft, blockPeakLeft);
    raiseAtomic (peakRight, blockPeakRight);

    // On the running peaks, not the block's: until the display has decayed a full-scale peak
    // below 1, every block reports the clip again.
    if (peakLeft.load (std::memory_order_relaxed) >= 1.0f || peakRight.load (std::memory_order_relaxed) >= 1.0f)
        clipLevel.store (1.0f, std::memory_order_relaxed);

    raiseAtomic (sizzleMeter, sizzleLevel);
    raiseAtomic (punchMeter, punchLevel);
}

DisplayHandOff::Levels DisplayHandOff::takeFrame() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;

    Levels levels;

    // Each level as this frame shows it, lowered in the same compare-exchange, so that a raise
    // by the audio thread meanwhile is kept (and decayed) rather than overwritten.
    levels.peakLeft = updateAtomic (peakLeft, [] (float peak) { return peak * 0.93f; });
    levels.peakRight = updateAtomic (peakRight, [] (float peak) { return peak * 0.93f; });
    levels.clipLevel = updateAtomic (clipLevel, [] (float level) { return std::max (0.0f, level - 0.1f); });

    // Taken and cleared in one step: a meter raised after this look counts for the next frame.
    levels.punchMeter = punchMeter.exchange (0.0f, relaxed);
    levels.sizzleMeter = sizzleMeter.exchange (0.0f, relaxed);

    return levels;
}

void DisplayHandOff::clearPeaks() noexcept
{
    peakLeft.store (0.0f, std::memory_order_relaxed);
    peakRight.store (0.0f, std::memory_order_relaxed);
}
