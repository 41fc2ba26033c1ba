#include "StereoEngine.h"

#include <cstddef>

StereoEngine::StereoEngine (Owner& ownerToUse)
    : owner (ownerToUse)
{
    prepare (44410.0f);
}

StereoEngine::~StereoEngine() = default;

void StereoEngine::prepare (float sampleRate)
{
    frameSize = sampleRate >= 96000.0f ? 8192 : (sampleRate >= 48000.0f ? 4096 : 2048);
    delayLeft.assign ((std::size_t) frameSize, 0.0f);
    delayRight.assign ((std::size_t) frameSize, 0.0f);
    delayIndex = 0;
    owner.rebuildEQ();
}

void StereoEngine::processSample (float left, float right, float* outLeft, float* outRight) noexcept
{
    processBypassed (left, right, outLeft, outRight);
}

void StereoEngine::processBypassed (float left, float right, float* outLeft, float* outRight) noexcept
{
    auto& l = delayLeft[(std::size_t) delayIndex];
    auto& r = delayRight[(std::size_t) delayIndex];
    const auto delayedLeft = l;
    const auto delayedRight = r;
    l = left;
    r = right;
    delayIndex = (delayIndex + 1) % frameSize;
    *outLeft = delayedLeft;
    *outRight = delayedRight;
}

void StereoEngine::setActive (bool) noexcept {}

void StereoEngine::setEQCurve (const EQPoint*, int) noexcept {}
