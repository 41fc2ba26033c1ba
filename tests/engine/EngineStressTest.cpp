// One thread processes while another changes every working value and the equaliser points as
// fast as it can, and a third copies the display spectrum as the editor does. Built with
// ThreadSanitizer in CI, where any data race fails the run; here the copies must complete.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

using namespace EngineTest;

namespace
{
    constexpr auto runTime = std::chrono::milliseconds (700);

    // Holds its points as the processor holds its parameters: single atomic values that another
    // thread may change at any time. The engine reads them through rebuildEQ on the audio thread.
    struct AtomicPointsOwner : StereoEngine::Owner
    {
        void rebuildEQ() override
        {
            if (engine == nullptr) // the engine's first prepare, inside its constructor
                return;

            std::array<EQPoint, 16> sorted;
            const int count = numPoints.load();

            for (int i = 0; i < count; ++i)
                sorted[(size_t) i] = EQPoint { x[(size_t) i].load(), y[(size_t) i].load() };

            std::stable_sort (sorted.begin(), sorted.begin() + count, EQPointComparator());
            engine->setEQCurve (sorted.data(), count);
        }

        StereoEngine* engine = nullptr;
        std::array<std::atomic<float>, 16> x {}, y {};
        std::atomic<int> numPoints { 0 };
    };
} // namespace

TEST (EngineStress, EngineWithWritersOnOtherThreads)
{
    AtomicPointsOwner owner;
    StereoEngine engine (owner);
    owner.engine = &engine;
    engine.eqGain = 12.0f;
    engine.punchAmount = 1.0f;
    engine.sizzleAmount = 1.0f;
    engine.prepare (48000.0f);

    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        const auto input = noise (4096, 3);
        const float rates[] = { 48000.0f, 44100.0f, 96000.0f };
        float l, r;

        for (int block = 0; ! stop.load(); ++block)
        {
            // Hosts prepare only while nothing is processed: here, between blocks on this thread.
            if (block % 300 == 299)
                engine.prepare (rates[(block / 300) % 3]);

            // Extreme settings may drive the shaper past the float range; the processor clamps.
            for (size_t i = 0; i < 256; ++i)
            {
                const size_t at = ((size_t) block * 256 + i) % input.size();
                engine.processSample (input.left[at], input.right[at], &l, &r);
            }

            engine.processBypassed (0.1f, 0.2f, &l, &r);
        }
    });

    std::thread parameters ([&]
    {
        std::mt19937 random (9);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        while (! stop.load())
        {
            engine.outputGain = 4.0f * unit (random);
            engine.stereoWidth = 2.0f * unit (random);
            engine.algorithm = (int) (4.0f * unit (random));
            engine.punchAmount = 11.0f * unit (random) - 1.0f;
            engine.sizzleAmount = 24.0f * unit (random) + 1.0f;
            engine.shapeTarget = 2.0f * unit (random);
            engine.eqGain = 22.0f * unit (random) + 2.0f;
            engine.setActive (unit (random) > 0.3f);

            for (size_t i = 0; i < 16; ++i)
            {
                owner.x[i] = unit (random);
                owner.y[i] = unit (random);
            }

            owner.numPoints = (int) (17.0f * unit (random));
            engine.markEQCurveStale();
        }
    });

    DisplayReader reader (engine);
    std::thread display ([&] { reader.run (stop); });

    std::this_thread::sleep_for (runTime);
    stop = true;
    audio.join();
    parameters.join();
    display.join();

    EXPECT_GT (reader.completed, 0);
    EXPECT_EQ (reader.badValues, 0);
}
