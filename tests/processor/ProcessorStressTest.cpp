// One thread processes with host automation while another changes every parameter as the editor
// does, and a third copies the display spectrum and lowers the meters as the editor's drawing
// does. Built with ThreadSanitizer in CI, where any data race fails the run; here the copies
// must complete and the output stay in range.

#include "../engine/EngineTestSupport.h"
#include "GuardedProcessing.h"
#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace EngineTest;

namespace
{
    constexpr auto runTime = std::chrono::milliseconds (700);
} // namespace

TEST (ProcessorStress, AutomationEditorChangesAndDrawingTogether)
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
