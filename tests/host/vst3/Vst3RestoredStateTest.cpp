// A session's state, restored into the VST3 through the framework's hosting, survives the
// plug-in's editor being made, shown, hidden and closed in the orders real hosts use.
//
// No view of this host is attached to the host's run loop when an order makes its editor (each
// order has an instance of its own, and the views of the last one are gone), so the plug-in's
// client still runs its messages on a background thread of its own: the editor is made on a
// thread that is not the plug-in's message thread, as it is when Ardour asks for a view while it
// loads a session. Once shown, the host's thread becomes the plug-in's message thread.

#include "HostExpectations.h"
#include "RestoredStateChecks.h"
#include "Vst3HostedEditor.h"
#include "Vst3Hosting.h"
#include "X11HostWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
    class Vst3Instance : public RestoredStateChecks::HostedInstance
    {
    public:
        explicit Vst3Instance (std::unique_ptr<juce::AudioPluginInstance> instanceToHold)
            : instance (std::move (instanceToHold))
            , host (*instance, Vst3HostedEditor::Opening::later)
        {
        }

        // The plug-in's own list; the framework's bypass that follows it is the host's to set.
        std::vector<float> parameterValues() override
        {
            const auto& parameters = instance->getParameters();
            std::vector<float> values;

            for (int i = 0; i < HostExpectations::numParameters && i < parameters.size(); ++i)
                values.push_back (parameters[i]->getValue());

            return values;
        }

        void setParameter (int index, float normalisedValue) override
        {
            instance->getParameters()[index]->setValue (normalisedValue);
        }

        std::vector<char> state() override
        {
            // The host's changes reach the plug-in with its next processing call.
            Vst3Hosting::process (*instance, { std::vector<float> (512), std::vector<float> (512) }, 512);

            juce::MemoryBlock block;
            instance->getStateInformation (block);
            const auto* bytes = static_cast<const char*> (block.getData());
            return { bytes, bytes + block.getSize() };
        }

        void restoreState (const std::vector<char>& state) override
        {
            // The host's hosting reads back every parameter once the plug-in has the state.
            const ParameterEditLog::HostsOwnCall restoring (host.edits());
            instance->setStateInformation (state.data(), (int) state.size());
        }

        void awaitRestoreOnAnotherThread (const std::function<bool()>& finished) override
        {
            // The framework's hosting hands a state over under its message-manager lock, which
            // this thread grants from its message loop; the plug-in then asks the host to read
            // every parameter back, which a request from another thread leaves to a later turn of
            // that loop. What this thread hears meanwhile answers the host's own calls. Until the
            // editor is shown, the plug-in's messages run on a thread of its own, so nothing of
            // the editor's is left out here.
            const ParameterEditLog::HostsOwnCall servingTheRestore (host.edits());
            EXPECT_TRUE (host.runEventLoopUntil (finished, 10000)) << "the restore did not finish";

            auto readBack = std::make_shared<std::atomic<bool>> (false);
            juce::MessageManager::callAsync ([readBack] { *readBack = true; });
            EXPECT_TRUE (host.runEventLoopUntil ([readBack] { return readBack->load(); }, 10000));
        }

        void probeForEditor() override
        {
            // With no editor open, the framework's hosting answers by making a view and releasing it.
            EXPECT_TRUE (instance->hasEditor());
        }

        void makeEditor() override { host.makeEditor(); }
        void showEditor() override { host.showEditor(); }
        void closeEditor() override { host.closeEditor(); }
        unsigned long hostWindow() override { return host.hostWindow(); }
        void runEventLoop (int milliseconds) override { host.runEventLoop (milliseconds); }
        ParameterEditLog& edits() override { return host.edits(); }

    private:
        std::unique_ptr<juce::AudioPluginInstance> instance;
        Vst3HostedEditor host;
    };
} // namespace

TEST (Vst3RestoredStateTest, TheEditorChangesNoParameterInAnyOrderOfViewsAndRestores)
{
    ASSERT_TRUE (Vst3Hosting::get().isLoaded()) << Vst3Hosting::get().loadError();

    if (! X11HostWindow::prepareDisplay())
        GTEST_SKIP() << "no X display to open the editor on";

    RestoredStateChecks::run ({ []() -> std::unique_ptr<RestoredStateChecks::HostedInstance>
                                {
                                    juce::String error;
                                    auto instance = Vst3Hosting::get().createInstance (44100.0, 512, error);
                                    EXPECT_NE (instance, nullptr) << error;
                                    return instance != nullptr ? std::make_unique<Vst3Instance> (std::move (instance)) : nullptr;
                                },
                                true });
}
