// The equaliser edited with the real pointer in the editor's VST3 window, heard through the
// framework's VST3 hosting: the plug-in's beginEdit, performEdit and endEdit reach the hosted
// instance's listeners as gesture begin, value change and gesture end.

#include "EqualiserPointerActions.h"
#include "Vst3HostedEditor.h"
#include "Vst3Hosting.h"
#include "X11HostWindow.h"
#include "X11Pointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class Vst3GestureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (Vst3Hosting::get().isLoaded()) << Vst3Hosting::get().loadError();
    }
};

TEST_F (Vst3GestureTest, EveryChangeOfAPointerActionOnTheEqualiserIsInsideAGestureOfItsOwnParameter)
{
    std::string whyNot;
    const auto pointer = EqualiserPointerActions::openDisplayAndPointer (whyNot);

    if (pointer == nullptr)
        GTEST_SKIP() << whyNot;

    for (const auto& action : EqualiserPointerActions::actions())
    {
        SCOPED_TRACE (action.name);

        juce::String error;
        auto instance = Vst3Hosting::get().createInstance (44100.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        ASSERT_TRUE (instance->hasEditor());

        Vst3HostedEditor editor (*instance);
        ASSERT_TRUE (editor.isOpen());
        EqualiserPointerActions::performAndCheck (action, editor, *pointer);
    }
}
