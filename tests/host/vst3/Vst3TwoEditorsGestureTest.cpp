// Two instances' editors in a VST3 host, through the framework's VST3 hosting, which hands every
// view it attaches one run loop, shared as hosts share theirs.

#include "EqualiserPointerActions.h"
#include "TwoEditorChecks.h"
#include "Vst3HostedEditor.h"
#include "Vst3Hosting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST (Vst3TwoEditorsGestureTest, WhatTheHostDoesToOneEditorLeavesTheOtherDrawingAndTakingInput)
{
    ASSERT_TRUE (Vst3Hosting::get().isLoaded()) << Vst3Hosting::get().loadError();

    std::string whyNot;
    const auto pointer = EqualiserPointerActions::openDisplayAndPointer (whyNot);

    if (pointer == nullptr)
        GTEST_SKIP() << whyNot;

    TwoEditorChecks::run ({ []() -> TwoEditorChecks::Instance
                            {
                                juce::String error;
                                std::shared_ptr<juce::AudioPluginInstance> instance = Vst3Hosting::get().createInstance (44100.0, 512, error);
                                EXPECT_NE (instance, nullptr) << error;

                                if (instance == nullptr)
                                    return {};

                                return { instance, [raw = instance.get()]
                                         { return std::make_unique<Vst3HostedEditor> (*raw); } };
                            } },
                          *pointer);
}
