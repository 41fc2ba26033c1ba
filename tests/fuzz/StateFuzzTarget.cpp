// libFuzzer entry for setStateInformation: whatever bytes a host hands over, the processor must
// neither crash nor end up with a parameter outside 0..1 or a working value that is not a number.

#include "processor/KarveloAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        KarveloAudioProcessor processor;
        juce::MemoryBlock defaults;

        Fixture() { processor.getStateInformation (defaults); }
    };

    Fixture& fixture()
    {
        // Built once: a processor per input would spend the time on constructing engines.
        static auto* instance = new Fixture();
        return *instance;
    }

    void check (bool condition)
    {
        if (! condition)
            std::abort();
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    auto& f = fixture();
    auto& processor = f.processor;

    // Each input starts from the same settings, so that a crash reproduces from its input alone.
    processor.setStateInformation (f.defaults.getData(), (int) f.defaults.getSize());
    processor.stateLoaded = false;

    std::vector<float> before;

    for (auto* parameter : processor.getParameters())
        before.push_back (parameter->getValue());

    processor.setStateInformation (data, (int) size);

    const auto& engine = *processor.engine;
    const float working[] = { engine.outputGain.load(), engine.stereoWidth.load(), engine.punchAmount.load(),
                              engine.sizzleAmount.load(), engine.shapeTarget.load(), engine.eqGain.load(),
                              processor.handOff.widthValue.load(), processor.handOff.shapeValue.load() };

    for (auto value : working)
        check (std::isfinite (value));

    const bool earlierLayout = size == 2724 || size == 2728;
    std::size_t index = 0;

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        check (value >= 0.0f && value <= 1.0f);

        // A block that was refused changes nothing.
        if (! earlierLayout && ! processor.stateLoaded.load())
            check (value == before[index]);

        ++index;
    }

    // Whatever was read is written out again as a state that reads back to the same settings.
    juce::MemoryBlock written;
    processor.getStateInformation (written);
    processor.setStateInformation (written.getData(), (int) written.getSize());
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    check (written == again);

    return 0;
}
