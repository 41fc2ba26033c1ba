/*
 * Wraps the framework's VST3 hosting in a single object that is created on first use. The
 * constructor scans the built bundle, keeping either the descriptions it found or an error, and
 * `createInstance` builds instances from the first description. The static helpers drive an
 * instance as a host would: they prepare it and wait for the latency to arrive through the message
 * loop, play signals through it block by block under an audio-thread guard, and read the program
 * lists and the processor class ID straight from the plug-in's interfaces and module.
 */
#include "Vst3Hosting.h"

#include "AudioThreadGuard.h"
#include "SanitizerSupport.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <cstring>
#include <dlfcn.h>

namespace
{
    // The object `get` hands out; `shutdown` resets it, and a later `get` would scan again.
    std::unique_ptr<Vst3Hosting> instance;

    // Faults are reported a few times at most: one is enough to fail, thousands bury the output.
    std::atomic<int> audioThreadFaults { 0 };

    // The build passes the module file inside the bundle; hosts are given the bundle folder.
    juce::File bundleOf (const juce::File& moduleFile)
    {
        // The module sits at `<bundle>/Contents/<arch>/<name>.so`, so three parent steps reach the
        // bundle folder; `readAudioProcessorClassID` walks the same path downwards.
        return moduleFile.getParentDirectory().getParentDirectory().getParentDirectory();
    }
} // namespace

Vst3Hosting& Vst3Hosting::get()
{
    if (instance == nullptr)
        instance.reset (new Vst3Hosting());

    return *instance;
}

void Vst3Hosting::shutdown()
{
    instance.reset();
}

Vst3Hosting::Vst3Hosting()
    : bundleFolder (bundleOf (juce::File (KARVELO_VST3_MODULE)))
{
    // The framework's hosting loads and unloads the module itself; a load of our own that is
    // never undone keeps it mapped under the sanitizers (see SanitizerSupport).
    if (SanitizerSupport::keepLoaded != 0)
        dlopen (KARVELO_VST3_MODULE, RTLD_NOW | RTLD_LOCAL | SanitizerSupport::keepLoaded);

    formatManager.addFormat (new juce::VST3PluginFormat());
    // Only one format was added, so index 0 is the VST3 format.
    auto* format = formatManager.getFormat (0);

    if (! bundleFolder.isDirectory())
    {
        // The scan is skipped, so `descriptions` stays empty and `isLoaded` is false.
        error = "no VST3 bundle at " + bundleFolder.getFullPathName();
        return;
    }

    format->findAllTypesForFile (descriptions, bundleFolder.getFullPathName());

    if (descriptions.isEmpty())
        error = "the VST3 format found no plug-in in " + bundleFolder.getFullPathName();
}

std::unique_ptr<juce::AudioPluginInstance> Vst3Hosting::createInstance (double sampleRate, int blockSize, juce::String& errorMessage)
{
    if (descriptions.isEmpty())
    {
        errorMessage = error;
        return nullptr;
    }

    // The first description is used; the scan test expects there to be exactly one.
    return formatManager.createPluginInstance (*descriptions.getFirst(), sampleRate, blockSize, errorMessage);
}

int Vst3Hosting::prepareAndAwaitLatency (juce::AudioPluginInstance& plugin,
                                         double sampleRate,
                                         int blockSize,
                                         int expectedLatency,
                                         int timeoutMs)
{
    plugin.prepareToPlay (sampleRate, blockSize);

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The message loop runs in 5 ms slices, so the restart notice can be delivered; the loop stops
    // as soon as the values match or the deadline passes.
    while (plugin.getLatencySamples() != expectedLatency && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // Whatever the host holds is returned, even after a timeout, so callers can compare it
    // themselves.
    return plugin.getLatencySamples();
}

void Vst3Hosting::processBlock (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    AudioThreadGuard guard;
    plugin.processBlock (buffer, midi);

    // Only what happened under the client's callback lock is processBlock's: the framework's
    // hosting side grows its buffers on the first calls, and the client (in this framework
    // version) copies a channel map and hands parameter changes out under locks of its own.
    if ((guard.allocationsUnderLastLock() != 0 || guard.lockAcquisitionsUnderLastLock() != 0) && audioThreadFaults++ < 3)
        ADD_FAILURE() << "processBlock through the VST3 client made " << guard.describe();
}

std::vector<std::vector<float>> Vst3Hosting::process (juce::AudioPluginInstance& plugin,
                                                      const std::vector<std::vector<float>>& input,
                                                      int blockSize)
{
    // At least two channels for the stereo outputs: a single input gives a buffer whose second
    // channel stays silent.
    const auto numChannels = (int) std::max<size_t> (input.size(), 2);
    // The length is taken from the first channel, so every input channel must be at least that
    // long.
    const auto length = input.empty() ? 0 : input.front().size();

    std::vector<std::vector<float>> output ((size_t) numChannels, std::vector<float> (length, 0.0f));
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < length; start += (size_t) blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, length - start);
        // Resized in place for a short last block; `clear` zeroes any channel that has no input.
        buffer.setSize (numChannels, n, false, false, true);
        buffer.clear();

        for (size_t ch = 0; ch < input.size(); ++ch)
            buffer.copyFrom ((int) ch, 0, input[ch].data() + start, n);

        processBlock (plugin, buffer, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            std::memcpy (output[(size_t) ch].data() + start, buffer.getReadPointer (ch), sizeof (float) * (size_t) n);
    }

    return output;
}

std::vector<Vst3Hosting::ProgramList> Vst3Hosting::readProgramLists (juce::AudioPluginInstance& plugin)
{
    // The framework's hosting keeps program names only for plug-ins with a program-change
    // parameter, which a single program does not have; hosts ask the component itself.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentOf visitor;
    plugin.getExtensions (visitor);

    std::vector<ProgramList> lists;
    Steinberg::Vst::IUnitInfo* units = nullptr;

    // An empty list is returned when there is no VST3 component or it offers no `IUnitInfo`.
    if (visitor.component == nullptr
        || visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
        || units == nullptr)
        return lists;

    for (Steinberg::int32 i = 0; i < units->getProgramListCount(); ++i)
    {
        Steinberg::Vst::ProgramListInfo info {};

        // A list whose info cannot be read is skipped rather than ending the whole read.
        if (units->getProgramListInfo (i, info) != Steinberg::kResultOk)
            continue;

        ProgramList list;

        for (Steinberg::int32 k = 0; k < info.programCount; ++k)
        {
            Steinberg::Vst::String128 name {};
            // The result is not checked; the buffer was zeroed, so a failed read gives an empty
            // name.
            units->getProgramName (info.id, k, name);
            list.programNames.push_back (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) name)));
        }

        lists.push_back (std::move (list));
    }

    // Gives back the reference that `queryInterface` added.
    units->release();
    return lists;
}

std::optional<std::array<uint8_t, 16>> Vst3Hosting::readAudioProcessorClassID (const juce::File& bundle)
{
    // This looks only in the `x86_64-linux` folder, for a module named after the bundle.
    const auto module = bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    auto* handle = dlopen (module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        return std::nullopt;

    std::optional<std::array<uint8_t, 16>> result;

    using GetFactory = Steinberg::IPluginFactory* (*) ();
    auto* symbol = dlsym (handle, "GetPluginFactory");
    GetFactory getFactory = nullptr;
    // Copies the `void*` into the function-pointer type rather than casting it directly.
    std::memcpy (&getFactory, &symbol, sizeof (getFactory));

    if (auto* factory = getFactory != nullptr ? getFactory() : nullptr)
    {
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};

            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk
                && std::strcmp (info.category, "Audio Module Class") == 0)
            {
                std::array<uint8_t, 16> id {};
                std::memcpy (id.data(), info.cid, id.size());
                result = id;
                break;
            }
        }

        factory->release();
    }

    // Unloaded only after the factory has been released, since the factory's code lives in the
    // module.
    dlclose (handle);
    return result;
}
