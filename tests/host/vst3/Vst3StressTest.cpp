#include "HostExpectations.h"
#include "StressSupport.h"
#include "Vst3Hosting.h"
#include "X11HostWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

using StressSupport::NoiseSource;
using StressSupport::OutputWatch;

namespace
{
    int latencyFor (double sampleRate)
    {
        for (const auto& c : HostExpectations::latencyCases)
            if (c.sampleRate == sampleRate)
                return c.latency;

        return -1;
    }

    // One stereo host buffer, refilled with noise and checked after each call.
    class StereoBlock
    {
    public:
        StereoBlock (int size, uint32_t seed)
            : buffer (2, size), left (seed, 0.5f), right (seed + 1, 0.5f)
        {
        }

        void process (juce::AudioPluginInstance& instance, OutputWatch& watch)
        {
            const auto n = (size_t) buffer.getNumSamples();
            left.fill (buffer.getWritePointer (0), n);
            right.fill (buffer.getWritePointer (1), n);
            Vst3Hosting::processBlock (instance, buffer, midi);
            watch.check (buffer.getReadPointer (0), n);
            watch.check (buffer.getReadPointer (1), n);
        }

    private:
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        NoiseSource left, right;
    };

    // The host's audio thread: 64-sample blocks of noise, each output checked.
    auto processInBlocks (juce::AudioPluginInstance& instance, uint32_t seed, OutputWatch& watch)
    {
        return [&instance, &watch, block = std::make_shared<StereoBlock> (64, seed)] { block->process (instance, watch); };
    }

    // Host automation: a parameter set from the automation thread, as a host's lane plays back.
    auto automate (juce::AudioPluginInstance& instance)
    {
        return [&instance] (int index, float value) { instance.getParameters()[index]->setValue (value); };
    }

    void restoreDefaults (juce::AudioPluginInstance& instance)
    {
        // The framework's bypass parameter included: its default is "not bypassed".
        for (auto* parameter : instance.getParameters())
            parameter->setValue (parameter->getDefaultValue());
    }

    // After the engine has had time to settle, its output is the input delayed by the latency.
    // Blocks stay within the size the plug-in was prepared for.
    void expectDelayedIdentity (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, uint32_t seed)
    {
        const auto latency = (size_t) instance.getLatencySamples();
        const auto settle = (size_t) (StressSupport::settleSeconds * sampleRate);
        const auto length = settle + 2 * latency + 4096;
        const std::vector<std::vector<float>> input { HostExpectations::noise (length, 0.5f, seed),
                                                      HostExpectations::noise (length, 0.5f, seed + 1) };
        const auto output = Vst3Hosting::process (instance, input, blockSize);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto m = HostExpectations::findDelayMismatch (input[ch], output[ch], latency, settle + latency);
            EXPECT_EQ (m.count, 0u) << "channel " << ch << ": first at " << m.index << ", expected "
                                    << m.expected << ", got " << m.actual;
        }
    }

    // The processor's own block inside the component state that the framework's VST3 client
    // writes: a "VstW" header, then a "CcnK" bank record of 160 bytes, then the block.
    std::vector<char> processorBlockOf (const juce::MemoryBlock& componentState)
    {
        const auto* data = static_cast<const char*> (componentState.getData());
        const auto size = componentState.getSize();

        if (size >= 16 && std::memcmp (data, "VstW", 4) == 0)
        {
            const auto bank = (size_t) juce::ByteOrder::bigEndianInt (data + 4) + 8;

            if (bank + 160 <= size && std::memcmp (data + bank, "CcnK", 4) == 0)
            {
                const auto length = std::min ((size_t) juce::ByteOrder::bigEndianInt (data + bank + 156), size - bank - 160);
                return std::vector<char> (data + bank + 160, data + bank + 160 + length);
            }
        }

        return std::vector<char> (data, data + size);
    }

    // Host states whose component part carries each damaged block in place of the real one.
    // The framework's VST3 client hands a component state that is neither a "VstW" nor a
    // "CcnK" block straight to the processor.
    std::vector<juce::MemoryBlock> damagedHostStates (const juce::MemoryBlock& validHostState)
    {
        std::vector<juce::MemoryBlock> states;
        const auto xml = juce::AudioProcessor::getXmlFromBinary (validHostState.getData(), (int) validHostState.getSize());

        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
            return states;

        juce::MemoryBlock component;
        component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());

        for (const auto& block : StressSupport::damagedStates (processorBlockOf (component), 17))
        {
            juce::XmlElement copy (*xml);
            auto* child = copy.getChildByName ("IComponent");
            child->deleteAllChildElements();
            child->addTextElement (juce::MemoryBlock (block.data(), block.size()).toBase64Encoding());

            juce::MemoryBlock state;
            juce::AudioProcessor::copyXmlToBinary (copy, state);
            states.push_back (std::move (state));
        }

        return states;
    }
} // namespace

class Vst3StressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (Vst3Hosting::get().isLoaded()) << Vst3Hosting::get().loadError();
    }

    static std::unique_ptr<juce::AudioPluginInstance> createInstance (int blockSize)
    {
        juce::String error;
        auto instance = Vst3Hosting::get().createInstance (44100.0, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }
};

TEST_F (Vst3StressTest, InstancesCreatedAndDestroyedInARow)
{
    OutputWatch watch;

    for (int n = 0; n < 12; ++n)
    {
        SCOPED_TRACE ("instance " + std::to_string (n));
        auto instance = createInstance (512);
        ASSERT_NE (instance, nullptr);
        StereoBlock block (512, (uint32_t) n);

        for (const auto& c : HostExpectations::latencyCases)
        {
            EXPECT_EQ (Vst3Hosting::prepareAndAwaitLatency (*instance, c.sampleRate, 512, c.latency), c.latency);

            for (int b = 0; b < 40; ++b)
                block.process (*instance, watch);

            instance->releaseResources();
        }
    }

    EXPECT_TRUE (watch.clean()) << watch.describe();
}

TEST_F (Vst3StressTest, SixteenInstancesSideBySide)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<StereoBlock> blocks;
    OutputWatch watch;

    for (int n = 0; n < 16; ++n)
    {
        instances.push_back (createInstance (256));
        ASSERT_NE (instances.back(), nullptr);
        blocks.emplace_back (256, (uint32_t) (100 + n));
    }

    for (const auto& c : HostExpectations::latencyCases)
    {
        SCOPED_TRACE (c.sampleRate);

        for (auto& instance : instances)
            EXPECT_EQ (Vst3Hosting::prepareAndAwaitLatency (*instance, c.sampleRate, 256, c.latency), c.latency);

        // Round-robin, as a host runs the tracks of a session block by block.
        for (int b = 0; b < 60; ++b)
            for (size_t n = 0; n < instances.size(); ++n)
                blocks[n].process (*instances[n], watch);

        for (auto& instance : instances)
            instance->releaseResources();
    }

    EXPECT_TRUE (watch.clean()) << watch.describe();

    // Destroyed in creation order, not the reverse.
    for (auto& instance : instances)
        instance.reset();
}

TEST_F (Vst3StressTest, ProcessingWhileAutomationAndStateCallsRun)
{
    auto instance = createInstance (64);
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (Vst3Hosting::prepareAndAwaitLatency (*instance, 44100.0, 64, latencyFor (44100.0)), 2048);

    juce::MemoryBlock valid;
    instance->getStateInformation (valid);
    const auto damaged = damagedHostStates (valid);
    ASSERT_FALSE (damaged.empty()) << "the host state has no component part";

    int stateCycles = 0;
    OutputWatch watch;
    StressSupport::AudioAndAutomation load (processInBlocks (*instance, 1, watch), automate (*instance),
                                            instance->getParameters().size(), 3, std::chrono::microseconds (50));

    // VST3 wants state calls on the message thread, which is this one; between them the
    // message loop runs, as it does in a host.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };

    for (size_t k = 0; elapsed() < std::chrono::seconds (2)
                       || ((load.blocksProcessed() < 2000 || stateCycles < 3 * (int) damaged.size()) && elapsed() < std::chrono::seconds (60));
         ++k)
    {
        juce::MemoryBlock current;
        instance->getStateInformation (current);
        instance->setStateInformation (valid.getData(), (int) valid.getSize());
        instance->setStateInformation (damaged[k % damaged.size()].getData(), (int) damaged[k % damaged.size()].getSize());
        instance->setStateInformation (current.getData(), (int) current.getSize());
        ++stateCycles;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    load.stop();

    EXPECT_GE (load.blocksProcessed(), 2000);
    EXPECT_GE (stateCycles, 3 * (int) damaged.size());
    EXPECT_GT (load.parameterChanges(), 0);
    EXPECT_TRUE (watch.clean()) << watch.describe();

    // Nothing of the storm is left behind once the settings are back at their defaults.
    instance->setStateInformation (valid.getData(), (int) valid.getSize());
    restoreDefaults (*instance);
    expectDelayedIdentity (*instance, 44100.0, 64, 31);
}

// Kept out of the *Stress* name, like the long run: the thread-sanitizer stage runs the stress
// tests, and under it the editor's drawing is slowed so far that it starves the host's event loop.
class Vst3EditorTest : public Vst3StressTest
{
};

// The editor as a host shows it: opened in a window of its own, resized, given states and closed,
// over and over, while the audio thread processes and another thread automates every parameter.
// The plug-in's OpenGL displays draw on their own thread for as long as each window is open.
TEST_F (Vst3EditorTest, OpenedResizedAndClosedWhileProcessingAndAutomationRun)
{
    // The host's display connection comes first, as in a host that is already running.
    if (! X11HostWindow::prepareDisplay())
        GTEST_SKIP() << "no X display to open the editor on";

    auto instance = createInstance (64);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());
    ASSERT_EQ (Vst3Hosting::prepareAndAwaitLatency (*instance, 44100.0, 64, latencyFor (44100.0)), 2048);

    juce::MemoryBlock valid;
    instance->getStateInformation (valid);
    const auto damaged = damagedHostStates (valid);
    ASSERT_FALSE (damaged.empty()) << "the host state has no component part";

    OutputWatch watch;
    StressSupport::AudioAndAutomation load (processInBlocks (*instance, 11, watch), automate (*instance),
                                            instance->getParameters().size(), 13, std::chrono::microseconds (200));

    const auto runMessageLoop = [] (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    };

    // Sizes a user might drag the window to; the plug-in's view keeps its own aspect ratio.
    const std::pair<int, int> sizes[] = { { 700, 853 }, { 420, 512 }, { 1024, 1248 }, { 600, 600 } };
    constexpr int cycles = 6;
    int opened = 0;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "cycle " << cycle;

        editor->setTopLeftPosition (40 + 10 * cycle, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        runMessageLoop (300);

        // Attached: the window has taken the size that the plug-in's view asked for.
        EXPECT_GT (editor->getWidth(), 100) << "cycle " << cycle;
        opened += editor->getWidth() > 100 ? 1 : 0;

        for (const auto& [width, height] : sizes)
        {
            editor->setSize (width, height);
            runMessageLoop (60);
        }

        // A state arriving while the window is open resizes it from the stored height.
        instance->setStateInformation (damaged[(size_t) cycle % damaged.size()].getData(),
                                       (int) damaged[(size_t) cycle % damaged.size()].getSize());
        runMessageLoop (30);
        instance->setStateInformation (valid.getData(), (int) valid.getSize());
        runMessageLoop (100);

        // Hidden first, as a host hides a window before it destroys it: the plug-in stops drawing
        // within a tick of its timer, and then the framework's embedding component has no deferred
        // resize left to run on a deleted window. A window destroyed under a view that still draws
        // turns the render thread's calls into X errors, and the X library can deadlock reading
        // them on one thread while another holds the display's lock.
        editor->setVisible (false);
        runMessageLoop (200);
        editor->removeFromDesktop();
        runMessageLoop (30);
        editor.reset();
        runMessageLoop (30);
    }

    load.stop();

    EXPECT_EQ (opened, cycles);
    EXPECT_GE (load.blocksProcessed(), 1000);
    EXPECT_GT (load.parameterChanges(), 0);
    EXPECT_TRUE (watch.clean()) << watch.describe();

    instance->setStateInformation (valid.getData(), (int) valid.getSize());
    restoreDefaults (*instance);
    expectDelayedIdentity (*instance, 44100.0, 64, 37);
}

//==============================================================================
// Kept out of the *Stress* name: the thread-sanitizer stage runs the stress tests, and this
// one is about duration, not threads.
class Vst3LongRunTest : public Vst3StressTest
{
};

// The host's own Bypass parameter is automated too: switching it on right after loud widening
// once replayed a frame of that widened signal, unclamped, instead of the untouched input.
TEST_F (Vst3LongRunTest, TenMinutesOfAutomatedAudioStayBoundedAndRecover)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    auto instance = createInstance (blockSize);
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (Vst3Hosting::prepareAndAwaitLatency (*instance, sampleRate, blockSize, latencyFor (sampleRate)), 2048);

    const auto& parameters = instance->getParameters();
    StereoBlock block (blockSize, 5);
    StressSupport::RandomAutomation random (parameters.size(), 9);
    OutputWatch watch;

    const auto totalBlocks = (long long) (StressSupport::longRunSeconds() * sampleRate / blockSize);

    for (long long b = 0; b < totalBlocks; ++b)
    {
        // A couple of parameters move every block, as dense host automation does.
        for (int k = 0; k < 2; ++k)
            parameters[random.nextIndex()]->setValue (random.nextValue());

        block.process (*instance, watch);
    }

    EXPECT_EQ (watch.samplesChecked(), (size_t) totalBlocks * blockSize * 2);
    EXPECT_TRUE (watch.clean()) << watch.describe();

    restoreDefaults (*instance);
    expectDelayedIdentity (*instance, sampleRate, blockSize, 41);
}
