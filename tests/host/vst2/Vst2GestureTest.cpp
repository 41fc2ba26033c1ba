// The equaliser edited with the real pointer in the editor's VST2 window: the plug-in's
// audioMasterBeginEdit, audioMasterAutomate and audioMasterEndEdit as the host's callback hears
// them.

#include "EqualiserPointerActions.h"
#include "Vst2TestFixture.h"
#include "X11HostWindow.h"
#include "X11Pointer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace
{
    // The editor opened in a window of the host's, as a Linux host shows it, and the host's
    // event loop around it.
    class Vst2HostedEditor : public EqualiserPointerActions::HostedEditor
    {
    public:
        explicit Vst2HostedEditor (Vst2Plugin& pluginToShow)
            : plugin (pluginToShow)
        {
            ERect* rect = nullptr;
            plugin.dispatch (effEditGetRect, 0, 0, &rect);

            if (rect == nullptr)
                return;

            window = X11HostWindow::open (std::max (rect->right - rect->left, 10), std::max (rect->bottom - rect->top, 10));

            if (window != nullptr)
                open = plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window->windowID())) != 0;
        }

        ~Vst2HostedEditor() override
        {
            closeEditor();
            runEventLoop (30);
        }

        bool isOpen() const { return open; }

        unsigned long hostWindow() const override { return window != nullptr ? window->windowID() : 0; }

        // Its own window's events, the plug-in's idle call (which runs the plug-in's pending
        // messages on this thread) and any size the plug-in asked for.
        void runEventLoop (int milliseconds) override
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

            do
            {
                if (window != nullptr)
                    window->handleEvents();

                plugin.dispatch (effEditIdle);

                if (plugin.sizeWindowCalls.load() != resizes && window != nullptr)
                {
                    resizes = plugin.sizeWindowCalls.load();
                    window->resize (plugin.editorWidth.load(), plugin.editorHeight.load());
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            } while (std::chrono::steady_clock::now() < until);
        }

        void closeEditor() override
        {
            if (open)
                plugin.dispatch (effEditClose);

            open = false;
        }

        ParameterEditLog& edits() override { return plugin.edits; }

    private:
        Vst2Plugin& plugin;
        std::unique_ptr<X11HostWindow> window;
        bool open = false;
        int resizes = 0;
    };
} // namespace

class Vst2GestureTest : public Vst2PluginTest
{
};

TEST_F (Vst2GestureTest, EveryChangeOfAPointerActionOnTheEqualiserIsInsideAGestureOfItsOwnParameter)
{
    std::string whyNot;
    const auto pointer = EqualiserPointerActions::openDisplayAndPointer (whyNot);

    if (pointer == nullptr)
        GTEST_SKIP() << whyNot;

    for (const auto& action : EqualiserPointerActions::actions())
    {
        SCOPED_TRACE (action.name);

        auto plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        ASSERT_NE (plugin->effect().flags & effFlagsHasEditor, 0);

        Vst2HostedEditor editor (*plugin);
        ASSERT_TRUE (editor.isOpen());
        EqualiserPointerActions::performAndCheck (action, editor, *pointer);
    }
}
