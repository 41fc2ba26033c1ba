// The equaliser edited with the real pointer in the editor's VST3 window, heard through the
// framework's VST3 hosting: the plug-in's beginEdit, performEdit and endEdit reach the hosted
// instance's listeners as gesture begin, value change and gesture end.

#include "EqualiserPointerActions.h"
#include "Vst3Hosting.h"
#include "X11HostWindow.h"
#include "X11Pointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
    // The editor in a window of the host's, as a host shows it, and the host listening to the
    // instance's parameters.
    class Vst3HostedEditor : public EqualiserPointerActions::HostedEditor,
                             private juce::AudioProcessorListener
    {
    public:
        explicit Vst3HostedEditor (juce::AudioPluginInstance& instanceToShow)
            : instance (instanceToShow)
        {
            instance.addListener (this);
            editor.reset (instance.createEditorIfNeeded());

            if (editor != nullptr)
            {
                editor->setTopLeftPosition (40, 40);
                editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
                editor->setVisible (true);
            }
        }

        ~Vst3HostedEditor() override
        {
            closeEditor();
            instance.removeListener (this);
        }

        bool isOpen() const { return editor != nullptr && editor->getPeer() != nullptr; }

        unsigned long hostWindow() const override
        {
            return isOpen() ? (unsigned long) (uintptr_t) editor->getPeer()->getNativeHandle() : 0;
        }

        void runEventLoop (int milliseconds) override
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        }

        void closeEditor() override
        {
            // The plug-in's view goes while the host's window is still on the screen, as hosts
            // close an editor: the view is removed from its frame, then the frame goes. (Hiding
            // the window first leaves the plug-in's OpenGL displays drawing into windows that are
            // no longer mapped, which Mesa's software renderer takes seconds over.)
            editor.reset();
        }

        ParameterEditLog& edits() override { return log; }

    private:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            log.add (ParameterEdit::Kind::change, index);
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            log.add (ParameterEdit::Kind::begin, index);
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            log.add (ParameterEdit::Kind::end, index);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioPluginInstance& instance;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        ParameterEditLog log;
    };
} // namespace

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
