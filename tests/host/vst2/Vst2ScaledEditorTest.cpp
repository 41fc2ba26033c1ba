// The editor in a VST2 host on a high-density screen: the host passes the scale through the
// framework's vendor-specific scale opcode, and idles the plug-in every 20 ms.

#include "EqualiserPointerActions.h"
#include "ScaledEditorChecks.h"
#include "StressSupport.h"
#include "Vst2HostedEditor.h"
#include "Vst2TestFixture.h"

#include <memory>
#include <string>
#include <vector>

class Vst2ScaledEditorTest : public Vst2PluginTest
{
};

TEST_F (Vst2ScaledEditorTest, TheDisplaysFillTheirPlacesAtEveryScaleTheHostSets)
{
    std::string whyNot;
    const auto pointer = EqualiserPointerActions::openDisplayAndPointer (whyNot);

    if (pointer == nullptr)
        GTEST_SKIP() << whyNot;

    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (plugin->effect().flags & effFlagsHasEditor, 0);

    plugin->resume (44100.0, 512);

    std::vector<float> inputs[2] { std::vector<float> (512), std::vector<float> (512) };
    std::vector<float> outputs[2] { std::vector<float> (512), std::vector<float> (512) };
    StressSupport::NoiseSource left (1, 0.5f), right (2, 0.5f);

    const auto processBlock = [&]
    {
        left.fill (inputs[0].data(), inputs[0].size());
        right.fill (inputs[1].data(), inputs[1].size());
        float* in[] { inputs[0].data(), inputs[1].data() };
        float* out[] { outputs[0].data(), outputs[1].data() };
        plugin->processReplacing (in, out, 512);
    };

    // The plug-in keeps the last scale it was told for the next editor: a host that scales its
    // editors tells it each time.
    const auto openEditor = [&] (float scale) { return std::make_unique<Vst2HostedEditor> (*plugin, 20, scale); };

    ScaledEditorChecks::run ({ openEditor, processBlock }, *pointer);
}
