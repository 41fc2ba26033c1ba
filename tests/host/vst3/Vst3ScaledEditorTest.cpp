// The editor in a VST3 host on a high-density screen: the framework's VST3 hosting passes the
// scale that its editor is given to the plug-in's view (IPlugViewContentScaleSupport).

#include "EqualiserPointerActions.h"
#include "ScaledEditorChecks.h"
#include "StressSupport.h"
#include "Vst3HostedEditor.h"
#include "Vst3Hosting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST (Vst3ScaledEditorTest, TheDisplaysFillTheirPlacesAtEveryScaleTheHostSets)
{
    ASSERT_TRUE (Vst3Hosting::get().isLoaded()) << Vst3Hosting::get().loadError();

    std::string whyNot;
    const auto pointer = EqualiserPointerActions::openDisplayAndPointer (whyNot);

    if (pointer == nullptr)
        GTEST_SKIP() << whyNot;

    juce::String error;
    auto instance = Vst3Hosting::get().createInstance (44100.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    ASSERT_EQ (Vst3Hosting::prepareAndAwaitLatency (*instance, 44100.0, 512, 2048), 2048);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    StressSupport::NoiseSource left (1, 0.5f), right (2, 0.5f);

    const auto processBlock = [&]
    {
        left.fill (buffer.getWritePointer (0), (size_t) buffer.getNumSamples());
        right.fill (buffer.getWritePointer (1), (size_t) buffer.getNumSamples());
        Vst3Hosting::processBlock (*instance, buffer, midi);
    };

    // The view made, told the scale, then attached to the host's window.
    const auto openEditor = [&] (float scale)
    {
        auto editor = std::make_unique<Vst3HostedEditor> (*instance, Vst3HostedEditor::Opening::later);
        editor->makeEditor();
        editor->setHostScale (scale);
        editor->showEditor();
        return editor;
    };

    ScaledEditorChecks::run ({ openEditor, processBlock }, *pointer);
}
