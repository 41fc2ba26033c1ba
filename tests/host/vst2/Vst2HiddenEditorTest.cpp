// The editor in a VST2 host that hides its window rather than closing the editor.

#include "HiddenEditorChecks.h"
#include "HostExpectations.h"
#include "Vst2HostedEditor.h"
#include "Vst2TestFixture.h"
#include "X11HostWindow.h"

class Vst2HiddenEditorTest : public Vst2PluginTest
{
};

TEST_F (Vst2HiddenEditorTest, TheDisplaysDrawOnlyWhileTheHostsWindowCanBeSeen)
{
    if (! X11HostWindow::prepareDisplay())
        GTEST_SKIP() << "no X display to open the editor on";

    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (plugin->effect().flags & effFlagsHasEditor, 0);

    HiddenEditorChecks::run ({ [&] (int milliseconds) { Vst2HostedEditor::runEventLoopWithoutEditor (*plugin, milliseconds); },
                               [&] { return std::make_unique<Vst2HostedEditor> (*plugin); },
                               [&] (int index, float value) { plugin->setParameter (index, value); },
                               HostExpectations::numParameters });
}
