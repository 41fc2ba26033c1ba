// Two instances' editors in a VST2 host, which gives each open editor its idle calls.

#include "EqualiserPointerActions.h"
#include "TwoEditorChecks.h"
#include "Vst2HostedEditor.h"
#include "Vst2TestFixture.h"

#include <memory>
#include <string>

class Vst2TwoEditorsGestureTest : public Vst2PluginTest
{
};

TEST_F (Vst2TwoEditorsGestureTest, WhatTheHostDoesToOneEditorLeavesTheOtherDrawingAndTakingInput)
{
    std::string whyNot;
    const auto pointer = EqualiserPointerActions::openDisplayAndPointer (whyNot);

    if (pointer == nullptr)
        GTEST_SKIP() << whyNot;

    TwoEditorChecks::run ({ []() -> TwoEditorChecks::Instance
                            {
                                std::shared_ptr<Vst2Plugin> plugin = createPlugin();

                                if (plugin == nullptr)
                                    return {};

                                return { plugin, [raw = plugin.get()]
                                         { return std::make_unique<Vst2HostedEditor> (*raw); } };
                            } },
                          *pointer);
}
