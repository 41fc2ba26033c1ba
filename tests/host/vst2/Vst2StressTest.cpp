#include "HostExpectations.h"
#include "StressSupport.h"
#include "Vst2TestFixture.h"
#include "X11HostWindow.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using StressSupport::NoiseSource;
using StressSupport::OutputWatch;

namespace
{
    // One stereo block of host buffers, refilled with noise and checked after each call.
    class StereoBlock
    {
    public:
        StereoBlock (int size, uint32_t seed)
            : blockSize (size),
              left (seed, 0.5f),
              right (seed + 1, 0.5f),
              inputs (2, std::vector<float> ((size_t) size)),
              outputs (2, std::vector<float> ((size_t) size))
        {
        }

        void process (Vst2Plugin& plugin, OutputWatch& watch)
        {
            left.fill (inputs[0].data(), (size_t) blockSize);
            right.fill (inputs[1].data(), (size_t) blockSize);
            float* in[] = { inputs[0].data(), inputs[1].data() };
            float* out[] = { outputs[0].data(), outputs[1].data() };
            plugin.processReplacing (in, out, blockSize);
            watch.check (outputs[0].data(), (size_t) blockSize);
            watch.check (outputs[1].data(), (size_t) blockSize);
        }

    private:
        int blockSize;
        NoiseSource left, right;
        std::vector<std::vector<float>> inputs, outputs;
    };

    // The host's audio thread: 64-sample blocks of noise, each output checked.
    auto processInBlocks (Vst2Plugin& plugin, uint32_t seed, OutputWatch& watch)
    {
        return [&plugin, &watch, block = std::make_shared<StereoBlock> (64, seed)] { block->process (plugin, watch); };
    }

    // Host automation: setParameter from the automation thread, as a host's lane plays back.
    auto automate (Vst2Plugin& plugin)
    {
        return [&plugin] (int index, float value) { plugin.setParameter (index, value); };
    }

    void restoreDefaults (Vst2Plugin& plugin)
    {
        const auto parameters = HostExpectations::parameters();

        for (int i = 0; i < (int) parameters.size(); ++i)
            plugin.setParameter (i, parameters[(size_t) i].defaultNormalised);
    }

    // The same state with another editor height: the text inside the framework's wrapper, with
    // its uiHeight attribute replaced.
    std::vector<char> withEditorHeight (const std::vector<char>& state, int height)
    {
        if (state.size() < 9)
            return state;

        uint32_t length = 0;
        std::memcpy (&length, state.data() + 4, 4);
        auto text = std::string (state.data() + 8, std::min<size_t> (length, state.size() - 8));
        const auto attribute = text.find ("uiHeight=\"");

        if (attribute == std::string::npos)
            return state;

        const auto valueStart = attribute + 10;
        const auto valueEnd = text.find ('"', valueStart);
        text.replace (valueStart, valueEnd - valueStart, std::to_string (height));
        return StressSupport::wrapXmlText (text, (uint32_t) text.size());
    }

    // After the engine has had time to settle, its output is the input delayed by the latency.
    // Blocks stay within the size the plug-in was prepared for.
    void expectDelayedIdentity (Vst2Plugin& plugin, double sampleRate, int blockSize, uint32_t seed)
    {
        const auto latency = (size_t) plugin.effect().initialDelay;
        const auto settle = (size_t) (StressSupport::settleSeconds * sampleRate);
        const auto length = settle + 2 * latency + 4096;
        const auto left = HostExpectations::noise (length, 0.5f, seed);
        const auto right = HostExpectations::noise (length, 0.5f, seed + 1);
        std::vector<float> outLeft, outRight;
        plugin.processStereo (left, right, outLeft, outRight, blockSize);

        for (const auto* channel : { &left, &right })
        {
            const auto& out = channel == &left ? outLeft : outRight;
            const auto m = HostExpectations::findDelayMismatch (*channel, out, latency, settle + latency);
            EXPECT_EQ (m.count, 0u) << (channel == &left ? "left" : "right") << ": first at " << m.index
                                    << ", expected " << m.expected << ", got " << m.actual;
        }
    }
} // namespace

class Vst2StressTest : public Vst2PluginTest
{
};

TEST_F (Vst2StressTest, InstancesCreatedAndDestroyedInARow)
{
    OutputWatch watch;

    for (int n = 0; n < 12; ++n)
    {
        SCOPED_TRACE ("instance " + std::to_string (n));
        auto plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        StereoBlock block (512, (uint32_t) n);

        for (const auto& c : HostExpectations::latencyCases)
        {
            plugin->resume (c.sampleRate, 512);
            EXPECT_EQ (plugin->effect().initialDelay, c.latency);

            for (int b = 0; b < 40; ++b)
                block.process (*plugin, watch);

            plugin->suspend();
        }
    }

    EXPECT_TRUE (watch.clean()) << watch.describe();
}

TEST_F (Vst2StressTest, SixteenInstancesSideBySide)
{
    std::vector<std::unique_ptr<Vst2Plugin>> plugins;
    std::vector<StereoBlock> blocks;
    OutputWatch watch;

    for (int n = 0; n < 16; ++n)
    {
        plugins.push_back (createPlugin());
        ASSERT_NE (plugins.back(), nullptr);
        blocks.emplace_back (256, (uint32_t) (100 + n));
    }

    for (const auto& c : HostExpectations::latencyCases)
    {
        SCOPED_TRACE (c.sampleRate);

        for (auto& plugin : plugins)
        {
            plugin->resume (c.sampleRate, 256);
            EXPECT_EQ (plugin->effect().initialDelay, c.latency);
        }

        // Round-robin, as a host runs the tracks of a session block by block.
        for (int b = 0; b < 60; ++b)
            for (size_t n = 0; n < plugins.size(); ++n)
                blocks[n].process (*plugins[n], watch);

        for (auto& plugin : plugins)
            plugin->suspend();
    }

    EXPECT_TRUE (watch.clean()) << watch.describe();

    // Destroyed in creation order, not the reverse.
    for (auto& plugin : plugins)
        plugin.reset();
}

TEST_F (Vst2StressTest, ProcessingWhileAutomationAndStateCallsRun)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->resume (44100.0, 64);

    const auto valid = plugin->getChunk();
    const auto damaged = StressSupport::damagedStates (valid, 7);

    std::atomic<bool> stop { false };
    std::atomic<int> stateCycles { 0 };
    OutputWatch watch;
    StressSupport::AudioAndAutomation load (processInBlocks (*plugin, 1, watch), automate (*plugin),
                                            HostExpectations::numParameters, 3, std::chrono::microseconds (50));

    std::thread state ([&]
    {
        for (size_t k = 0; ! stop.load(); ++k)
        {
            const auto current = plugin->getChunk();
            plugin->setChunk (valid.data(), valid.size());
            const auto& bad = damaged[k % damaged.size()];
            plugin->setChunk (bad.empty() ? nullptr : bad.data(), bad.size());

            if (! current.empty())
                plugin->setChunk (current.data(), current.size());

            ++stateCycles;
        }
    });

    // Run until every thread has done a fair amount of work, within a bounded time.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };

    while (elapsed() < std::chrono::seconds (2)
           || ((load.blocksProcessed() < 2000 || stateCycles < 3 * (int) damaged.size()) && elapsed() < std::chrono::seconds (60)))
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    stop = true;
    load.stop();
    state.join();

    EXPECT_GE (load.blocksProcessed(), 2000);
    EXPECT_GE (stateCycles.load(), 3 * (int) damaged.size());
    EXPECT_GT (load.parameterChanges(), 0);
    EXPECT_TRUE (watch.clean()) << watch.describe();

    // Nothing of the storm is left behind once the settings are back at their defaults.
    plugin->setChunk (valid.data(), valid.size());
    restoreDefaults (*plugin);
    expectDelayedIdentity (*plugin, 44100.0, 64, 31);
}

// Kept out of the *Stress* name, like the long run: the thread-sanitizer stage runs the stress
// tests, and under it the editor's drawing is slowed so far that it starves the host's event loop.
class Vst2EditorTest : public Vst2PluginTest
{
};

// The editor as a Linux host shows it: in a window of the host's, opened, resized (the plug-in
// asks for its size when a state with another height arrives) and closed, over and over, while
// the audio thread processes and another thread automates every parameter. The plug-in's OpenGL
// displays draw on their own thread for as long as each editor is open.
TEST_F (Vst2EditorTest, OpenedResizedAndClosedWhileProcessingAndAutomationRun)
{
    // The host's display connection comes first, as in a host that is already running.
    if (! X11HostWindow::prepareDisplay())
        GTEST_SKIP() << "no X display to open the editor on";

    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (plugin->effect().flags & effFlagsHasEditor, 0);
    plugin->resume (44100.0, 64);

    const auto valid = plugin->getChunk();
    const auto damaged = StressSupport::damagedStates (valid, 19);
    const std::vector<std::vector<char>> heights { withEditorHeight (valid, 800), withEditorHeight (valid, 512),
                                                   withEditorHeight (valid, 1100) };

    OutputWatch watch;
    StressSupport::AudioAndAutomation load (processInBlocks (*plugin, 21, watch), automate (*plugin),
                                            HostExpectations::numParameters, 23, std::chrono::microseconds (200));

    // The host's event loop: its own window's events, the plug-in's idle call and any size the
    // plug-in asked for.
    int resizes = 0;
    const auto runEventLoop = [&] (X11HostWindow& window, int milliseconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

        while (std::chrono::steady_clock::now() < until)
        {
            window.handleEvents();
            plugin->dispatch (effEditIdle);

            if (plugin->sizeWindowCalls.load() != resizes)
            {
                resizes = plugin->sizeWindowCalls.load();
                window.resize (plugin->editorWidth.load(), plugin->editorHeight.load());
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    };

    constexpr int cycles = 5;
    int opened = 0;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE ("cycle " + std::to_string (cycle));

        ERect* rect = nullptr;
        plugin->dispatch (effEditGetRect, 0, 0, &rect);
        ASSERT_NE (rect, nullptr);
        const auto width = rect->right - rect->left, height = rect->bottom - rect->top;
        EXPECT_GT (width, 100);
        EXPECT_GT (height, 100);

        auto window = X11HostWindow::open (std::max (width, 10), std::max (height, 10));
        ASSERT_NE (window, nullptr);
        opened += plugin->dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window->windowID())) != 0 ? 1 : 0;
        runEventLoop (*window, 300);

        for (const auto& state : heights)
        {
            plugin->setChunk (state.data(), state.size());
            runEventLoop (*window, 80);
        }

        const auto& bad = damaged[(size_t) cycle % damaged.size()];
        plugin->setChunk (bad.empty() ? nullptr : bad.data(), bad.size());
        runEventLoop (*window, 30);

        plugin->dispatch (effEditClose);
        runEventLoop (*window, 30);
    }

    load.stop();

    EXPECT_EQ (opened, cycles);
    EXPECT_GT (plugin->sizeWindowCalls.load(), 0) << "the editor never asked for another size";
    RecordProperty ("xErrors", X11HostWindow::errorsReported());
    EXPECT_GE (load.blocksProcessed(), 1000);
    EXPECT_GT (load.parameterChanges(), 0);
    EXPECT_TRUE (watch.clean()) << watch.describe();

    plugin->setChunk (valid.data(), valid.size());
    restoreDefaults (*plugin);
    expectDelayedIdentity (*plugin, 44100.0, 64, 43);
}

//==============================================================================
// Kept out of the *Stress* name: the thread-sanitizer stage runs the stress tests, and this
// one is about duration, not threads.
class Vst2LongRunTest : public Vst2PluginTest
{
};

TEST_F (Vst2LongRunTest, TenMinutesOfAutomatedAudioStayBoundedAndRecover)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    plugin->resume (sampleRate, blockSize);

    StereoBlock block (blockSize, 5);
    StressSupport::RandomAutomation random (HostExpectations::numParameters, 9);
    OutputWatch watch;

    const auto totalBlocks = (long long) (StressSupport::longRunSeconds() * sampleRate / blockSize);

    for (long long b = 0; b < totalBlocks; ++b)
    {
        // A couple of parameters move every block, as dense host automation does.
        for (int k = 0; k < 2; ++k)
            plugin->setParameter (random.nextIndex(), random.nextValue());

        block.process (*plugin, watch);
    }

    EXPECT_EQ (watch.samplesChecked(), (size_t) totalBlocks * blockSize * 2);
    EXPECT_TRUE (watch.clean()) << watch.describe();

    restoreDefaults (*plugin);
    expectDelayedIdentity (*plugin, sampleRate, blockSize, 41);
}
