// The editor in a VST2 host that hides its window rather than closing the editor, at the paces
// at which real hosts call the plug-in's idle.

#include "HiddenEditorChecks.h"
#include "HostExpectations.h"
#include "Vst2HostedEditor.h"
#include "Vst2TestFixture.h"
#include "X11HostWindow.h"

// The plug-in's messages, its timers among them, run only inside the idle calls: 20 ms is about
// what the framework's own host does, 66 ms the slowest that hosts were seen to be.
class Vst2HiddenEditorTest : public Vst2PluginTest,
                             public ::testing::WithParamInterface<int>
{
};

TEST_P (Vst2HiddenEditorTest, TheDisplaysDrawOnlyWhileTheHostsWindowCanBeSeen)
{
    if (! X11HostWindow::prepareDisplay())
        GTEST_SKIP() << "no X display to open the editor on";

    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (plugin->effect().flags & effFlagsHasEditor, 0);

    const auto idleIntervalMs = GetParam();

    HiddenEditorChecks::run ({ [&] (int milliseconds) { Vst2HostedEditor::runEventLoopWithoutEditor (*plugin, milliseconds); },
                               [&] { return std::make_unique<Vst2HostedEditor> (*plugin, idleIntervalMs); },
                               [&] (int index, float value) { plugin->setParameter (index, value); },
                               HostExpectations::numParameters });
}

INSTANTIATE_TEST_SUITE_P (IdleEvery,
                          Vst2HiddenEditorTest,
                          ::testing::Values (20, 40, 66),
                          [] (const auto& idle) { return std::to_string (idle.param) + "ms"; });
