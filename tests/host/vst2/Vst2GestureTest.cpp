// The equaliser edited with the real pointer in the editor's VST2 window: the plug-in's
// audioMasterBeginEdit, audioMasterAutomate and audioMasterEndEdit as the host's callback hears
// them.

#include "EqualiserPointerActions.h"
#include "Vst2HostedEditor.h"
#include "Vst2TestFixture.h"
#include "X11HostWindow.h"
#include "X11Pointer.h"

#include <memory>
#include <string>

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
