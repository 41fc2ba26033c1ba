// One thread processes while others change every parameter, the equaliser points included, as
// fast as they can, and a third copies the display spectrum and lowers the meters as the editor
// does. Built with ThreadSanitizer in CI, where any data race fails the run; here the copies must
// complete and the processor's output stay in range.

#include "EngineTestSupport.h"
#include "GuardedProcessing.h"
#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <array>
#include <thread>

using namespace EngineTest;

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr auto runTime = std::chrono::milliseconds (700);

    // Copies the display spectrum until told to stop; counts the copies that completed.
    struct DisplayReader
    {
        explicit DisplayReader (const StereoEngine& engineToRead) : engine (engineToRead) {}

        void run (const std::atomic<bool>& stop)
        {
            std::array<float, StereoEngine::displaySize> copy {};

            while (! stop.load())
            {
                if (engine.copyLatestDisplaySpectrum (copy.data()))
                {
                    ++completed;

                    for (float value : copy)
                        if (! (value >= 0.0f))
                            ++badValues;
                }

                std::this_thread::yield();
            }
        }

        const StereoEngine& engine;
        int completed = 0;
        int badValues = 0;
    };
} // namespace

namespace
{
    // Holds its points as the processor holds its parameters: single atomic values that another
    // thread may change at any time. The engine reads them through rebuildEQ on the audio thread.
    struct AtomicPointsOwner : StereoEngine::Owner
    {
        void rebuildEQ() override
        {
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

TEST (EngineStress, ProcessorUnderAutomationAndEditorChanges)
{
    KarveloAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto& engine = *processor.engine;
    const auto all = processor.getParameters();

    std::atomic<bool> stop { false };
    std::atomic<int> outOfRange { 0 };

    // The audio thread: automation of a few parameters (the curve rebuilds here, too), then the block.
    std::thread audio ([&]
    {
        std::mt19937 random (17);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto input = noise (48000, 4, 0.7f);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        const double rates[] = { 48000.0, 44100.0, 96000.0 };

        for (int block = 0; ! stop.load(); ++block)
        {
            if (block % 400 == 399)
                processor.prepareToPlay (rates[(block / 400) % 3], 256);

            for (int k = 0; k < 3; ++k)
                all[(int) (unit (random) * (float) all.size()) % all.size()]->setValueNotifyingHost (unit (random));

            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, (c == 0 ? input.left : input.right).data() + (block * 256) % (48000 - 256), 256);

            GuardedProcessing::processBlock (processor, buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (! (std::abs (buffer.getSample (c, i)) <= 1.0f))
                        outOfRange.fetch_add (1);
        }
    });

    // The message thread's editor: every parameter, points and their count included.
    std::thread editor ([&]
    {
        std::mt19937 random (23);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        while (! stop.load())
        {
            for (auto* parameter : all)
                parameter->setValueNotifyingHost (unit (random));
        }
    });

    // The drawing thread: display spectrum, meters read and lowered.
    DisplayReader reader (engine);
    std::thread display ([&]
    {
        std::thread copier ([&] { reader.run (stop); });

        while (! stop.load())
        {
            processor.handOff.takeFrame();
            std::this_thread::yield();
        }

        copier.join();
    });

    std::this_thread::sleep_for (runTime);
    stop = true;
    audio.join();
    editor.join();
    display.join();

    EXPECT_EQ (outOfRange.load(), 0);
    EXPECT_GT (reader.completed, 0);
    EXPECT_EQ (reader.badValues, 0);
}
