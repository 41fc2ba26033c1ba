// The editor in a VST3 host that hides its window rather than closing the editor, hosted through
// the framework's VST3 hosting.

#include "HiddenEditorChecks.h"
#include "Vst3HostedEditor.h"
#include "Vst3Hosting.h"
#include "X11HostWindow.h"

#include <gtest/gtest.h>

TEST (Vst3HiddenEditorTest, TheDisplaysDrawOnlyWhileTheHostsWindowCanBeSeen)
{
    ASSERT_TRUE (Vst3Hosting::get().isLoaded()) << Vst3Hosting::get().loadError();

    if (! X11HostWindow::prepareDisplay())
        GTEST_SKIP() << "no X display to open the editor on";

    juce::String error;
    auto instance = Vst3Hosting::get().createInstance (44100.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    HiddenEditorChecks::run ({ [] (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); },
                               [&] { return std::make_unique<Vst3HostedEditor> (*instance); },
                               [&] (int index, float value) { instance->getParameters()[index]->setValue (value); },
                               instance->getParameters().size() });
}
