#pragma once

#include <atomic>

// What the processor leaves for the editor's displays, each value a single number that crosses
// threads without a lock.
//
// The output levels pass from the audio thread to the main display, and both sides change them:
// every block raises them (publishBlock) and every drawn frame takes them and lowers them again
// (takeFrame), so each frame shows the largest levels since the one before, the peaks falling
// off gradually. While no display draws, nothing lowers them.
struct DisplayHandOff
{
    // The levels as one frame of the main display shows them.
    struct Levels
    {
        float peakLeft = 0.0f, peakRight = 0.0f, clipLevel = 0.0f, punchMeter = 0.0f, sizzleMeter = 0.0f;
    };

    // The audio thread, at the end of every block: raises each peak to the block's largest
    // output magnitude (the output is clamped, so at most 1), sets the clip level to 1 while a
    // peak is at full scale, and raises the meters to the engine's band levels.
    void publishBlock (float blockPeakLeft, float blockPeakRight, float punchLevel, float sizzleLevel) noexcept;

    // The main display, once per drawn frame: the levels gathered since its previous frame. It
    // then lowers them: the peaks by the factor 0.93, the clip level by 0.1 down to 0 (so a clip
    // shows for ten frames), the meters to 0. A raise in between is kept, not overwritten.
    Levels takeFrame() noexcept;

    // A new stream starts without the old one's peaks; the clip level and meters stay.
    void clearPeaks() noexcept;

    std::atomic<float> peakLeft { 0.0f }, peakRight { 0.0f };
    std::atomic<float> clipLevel { 0.0f };
    std::atomic<float> punchMeter { 0.0f }, sizzleMeter { 0.0f };

    // Written by the parameter handler on whichever thread changes the parameter: the raw 0..1
    // value of parStereoWidth and the working value 0..2 of parShape.
    std::atomic<float> widthValue { 0.0f };
    std::atomic<float> shapeValue { 0.0f };
};
