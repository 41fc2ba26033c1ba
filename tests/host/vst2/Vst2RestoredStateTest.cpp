// A session's state, restored into the VST2 through its chunk, survives the plug-in's editor
// being made, shown, hidden and closed in the orders real hosts use.
//
// The framework's VST2 client makes its editor on the thread that calls it, taking that thread
// for its message thread while an editor exists; what it posts waits for the host's next idle
// call. So here the editor is never made off the message thread: the thread that shows the fault
// is the one that restores the state (see the orders that restore at once after making).

#include "HostExpectations.h"
#include "RestoredStateChecks.h"
#include "Vst2HostedEditor.h"
#include "Vst2TestFixture.h"
#include "X11HostWindow.h"

#include <chrono>
#include <thread>

namespace
{
    class Vst2Instance : public RestoredStateChecks::HostedInstance
    {
    public:
        explicit Vst2Instance (std::unique_ptr<Vst2Plugin> pluginToHold)
            : plugin (std::move (pluginToHold))
        {
        }

        ~Vst2Instance() override { closeEditor(); }

        std::vector<float> parameterValues() override
        {
            std::vector<float> values;

            for (int i = 0; i < HostExpectations::numParameters; ++i)
                values.push_back (plugin->getParameter (i));

            return values;
        }

        void setParameter (int index, float normalisedValue) override { plugin->setParameter (index, normalisedValue); }

        std::vector<char> state() override { return plugin->getChunk(); }

        void restoreState (const std::vector<char>& state) override
        {
            // The framework's client reports every restored parameter back to the host.
            const ParameterEditLog::HostsOwnCall restoring (plugin->edits);
            plugin->setChunk (state.data(), state.size());
        }

        void awaitRestoreOnAnotherThread (const std::function<bool()>& finished) override
        {
            // The host's idle calls wait for its loader thread.
            while (! finished())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        void probeForEditor() override {}

        void makeEditor() override
        {
            // A host asks for the editor's size before it opens a window for it; the
            // framework's client makes its editor there.
            ERect* rect = nullptr;
            plugin->dispatch (effEditGetRect, 0, 0, &rect);
        }

        void showEditor() override { editor = std::make_unique<Vst2HostedEditor> (*plugin); }

        void closeEditor() override { editor.reset(); }

        unsigned long hostWindow() override { return editor != nullptr ? editor->hostWindow() : 0; }

        void runEventLoop (int milliseconds) override
        {
            if (editor != nullptr)
                editor->runEventLoop (milliseconds);
            else
                Vst2HostedEditor::runEventLoopWithoutEditor (*plugin, milliseconds);
        }

        ParameterEditLog& edits() override { return plugin->edits; }

    private:
        std::unique_ptr<Vst2Plugin> plugin;
        std::unique_ptr<Vst2HostedEditor> editor;
    };
} // namespace

class Vst2RestoredStateTest : public Vst2PluginTest
{
};

TEST_F (Vst2RestoredStateTest, TheEditorChangesNoParameterInAnyOrderOfRestores)
{
    if (! X11HostWindow::prepareDisplay())
        GTEST_SKIP() << "no X display to open the editor on";

    RestoredStateChecks::run ({ []() -> std::unique_ptr<RestoredStateChecks::HostedInstance>
                                {
                                    auto plugin = createPlugin();
                                    return plugin != nullptr ? std::make_unique<Vst2Instance> (std::move (plugin)) : nullptr;
                                },
                                false });
}
