/*
 * Loads a VST2 binary with dlopen and wraps one effect instance: Vst2Library holds the handle and
 * its VSTPluginMain entry, and Vst2Plugin creates the effect through it, drives it through the
 * effect's dispatcher and function pointers, and answers its callbacks. Callbacks reach the right
 * Vst2Plugin through the effect's user field, or, during creation before that is set, through a
 * thread_local pointer set around the entry call. The callback logs edits and counts requests for
 * the tests to check.
 */
#include "Vst2Host.h"

#include "AudioThreadGuard.h"
#include "SanitizerSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

// The free headers mark the opcodes whose numbers are not publicly documented as deprecated;
// a host has to answer them all the same.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace
{
    // VSTPluginMain calls back before the effect exists (and before its `user` field can point
    // at us), so the instance being created is found through the creating thread.
    thread_local Vst2Plugin* instanceBeingCreated = nullptr;

    // Writes at most capacity - 1 characters and always ends with a zero: with capacity 4,
    // "abcdef" becomes "abc" and a zero. A null destination or zero capacity writes nothing.
    void copyText (void* destination, const char* text, size_t capacity)
    {
        if (destination == nullptr || capacity == 0)
            return;

        auto* out = static_cast<char*> (destination);
        const auto length = std::min (std::strlen (text), capacity - 1);
        std::memcpy (out, text, length);
        out[length] = 0;
    }
} // namespace

//==============================================================================
Vst2Library::Vst2Library (void* h, EntryPoint m)
    : handle (h), main (m)
{
}

Vst2Library::~Vst2Library()
{
    if (handle != nullptr)
        dlclose (handle);
}

std::unique_ptr<Vst2Library> Vst2Library::open (const std::string& path, std::string& error)
{
    auto* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL | SanitizerSupport::keepLoaded);

    if (handle == nullptr)
    {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
        return nullptr;
    }

    auto* symbol = dlsym (handle, "VSTPluginMain");

    if (symbol == nullptr)
    {
        error = "no VSTPluginMain in " + path;
        dlclose (handle);
        return nullptr;
    }

    EntryPoint entry = nullptr;
    // dlsym returns an object pointer; copying its bytes into the function pointer type, checked
    // to be the same size, avoids a cast between object and function pointers.
    static_assert (sizeof (entry) == sizeof (symbol));
    std::memcpy (&entry, &symbol, sizeof (entry));
    return std::unique_ptr<Vst2Library> (new Vst2Library (handle, entry));
}

//==============================================================================
std::unique_ptr<Vst2Plugin> Vst2Plugin::create (const Vst2Library& library)
{
    // The plug-in may call back from inside the entry point, before the effect is returned;
    // instanceBeingCreated routes those calls here and is cleared right after.
    std::unique_ptr<Vst2Plugin> plugin (new Vst2Plugin());

    instanceBeingCreated = plugin.get();
    auto* effect = library.entryPoint() (&Vst2Plugin::hostCallback);
    instanceBeingCreated = nullptr;

    // On failure the object built above is destroyed with aeffect still null, so its destructor
    // dispatches nothing.
    if (effect == nullptr || effect->magic != kEffectMagic)
        return nullptr;

    effect->user = plugin.get();
    plugin->aeffect = effect;
    plugin->dispatch (effOpen);
    return plugin;
}

Vst2Plugin::~Vst2Plugin()
{
    if (aeffect == nullptr)
        return;

    if (resumed)
        suspend();

    // The plug-in deletes itself on effClose.
    dispatch (effClose);
}

intptr_t Vst2Plugin::dispatch (int opcode, int index, intptr_t value, void* ptr, float opt)
{
    return aeffect->dispatcher (aeffect, opcode, index, value, ptr, opt);
}

// A zeroed 1024-byte buffer whose last byte is forced back to zero, so a string that fills it is
// still terminated when copied out.
std::string Vst2Plugin::getString (int opcode, int index)
{
    std::vector<char> buffer (1024, 0);
    dispatch (opcode, index, 0, buffer.data());
    buffer.back() = 0;
    return buffer.data();
}

// Stored before dispatching, so a callback asking for rate or block size while these opcodes run
// gets the new values; effMainsChanged 1 comes last.
void Vst2Plugin::resume (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) newSampleRate);
    dispatch (effSetBlockSize, 0, newBlockSize);
    dispatch (effMainsChanged, 0, 1);
    resumed = true;
}

void Vst2Plugin::suspend()
{
    dispatch (effMainsChanged, 0, 0);
    resumed = false;
}

void Vst2Plugin::processReplacing (float** inputs, float** outputs, int numSamples)
{
    // The guard watches this thread while the plug-in processes; audioThreadFaults++ == 0 is true
    // only for the first faulty block, so an instance adds one failure at most.
    AudioThreadGuard guard;
    aeffect->processReplacing (aeffect, inputs, outputs, numSamples);

    // The framework's client runs processBlock under the processor's callback lock, its only
    // lock here: anything under it, or any allocation at all, is the plug-in's. Reported once
    // per instance.
    if ((guard.allocations() != 0 || guard.lockAcquisitionsUnderLastLock() != 0) && audioThreadFaults++ == 0)
        ADD_FAILURE() << "processReplacing made " << guard.describe();
}

// Cuts the input into blocks of samplesPerBlock, the last one shorter: 1000 samples at 256 give
// 256, 256, 256 and 232. Outputs are sized to the inputs and zeroed first; the loop goes by the
// left channel's length.
void Vst2Plugin::processStereo (const std::vector<float>& inLeft,
                                const std::vector<float>& inRight,
                                std::vector<float>& outLeft,
                                std::vector<float>& outRight,
                                int samplesPerBlock)
{
    outLeft.assign (inLeft.size(), 0.0f);
    outRight.assign (inRight.size(), 0.0f);

    for (size_t start = 0; start < inLeft.size(); start += (size_t) samplesPerBlock)
    {
        const auto n = (int) std::min ((size_t) samplesPerBlock, inLeft.size() - start);
        float* inputs[] = { const_cast<float*> (inLeft.data() + start), const_cast<float*> (inRight.data() + start) };
        float* outputs[] = { outLeft.data() + start, outRight.data() + start };
        processReplacing (inputs, outputs, n);
    }
}

float Vst2Plugin::getParameter (int index)
{
    return aeffect->getParameter (aeffect, index);
}

void Vst2Plugin::setParameter (int index, float value)
{
    aeffect->setParameter (aeffect, index, value);
}

// The plug-in keeps the chunk's memory, so the bytes are copied out at once; a null pointer or a
// size of zero or less gives an empty vector.
std::vector<char> Vst2Plugin::getChunk()
{
    void* data = nullptr;
    const auto size = dispatch (effGetChunk, 0, 0, &data);

    if (data == nullptr || size <= 0)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    return std::vector<char> (bytes, bytes + size);
}

intptr_t Vst2Plugin::setChunk (const void* data, size_t size)
{
    return dispatch (effSetChunk, 0, (intptr_t) size, const_cast<void*> (data));
}

//==============================================================================
intptr_t Vst2Plugin::hostCallback (AEffect* effect, int opcode, int index, intptr_t value, void* ptr, float opt)
{
    // Asked before any effect exists: which interface version the host speaks.
    if (opcode == audioMasterVersion)
        return kVstVersion;

    // The user field wins once create has set it; before that only instanceBeingCreated can say
    // which object is meant, and a callback with neither gets 0.
    auto* plugin = effect != nullptr && effect->user != nullptr ? static_cast<Vst2Plugin*> (effect->user)
                                                                 : instanceBeingCreated;

    if (plugin == nullptr)
        return 0;

    return plugin->handleCallback (opcode, index, value, ptr, opt);
}

intptr_t Vst2Plugin::handleCallback (int opcode, int index, intptr_t value, void* ptr, float)
{
    switch (opcode)
    {
        // Each automate call is counted and logged as a change, so the log shows whether it falls
        // between a begin and an end for the same index.
        case audioMasterAutomate:
            ++automateCalls;
            edits.add (ParameterEdit::Kind::change, index);
            return 0;

        case audioMasterBeginEdit:
            edits.add (ParameterEdit::Kind::begin, index);
            return 1;

        case audioMasterEndEdit:
            edits.add (ParameterEdit::Kind::end, index);
            return 1;

        case audioMasterCurrentId:
            return 0;

        case audioMasterGetSampleRate:
            return (intptr_t) sampleRate.load();

        case audioMasterGetBlockSize:
            return blockSize.load();

        case audioMasterGetCurrentProcessLevel:
            return kVstProcessLevelRealtime;

        case audioMasterGetVendorString:
            copyText (ptr, "Karvelo tests", kVstMaxVendorStrLen);
            return 1;

        case audioMasterGetProductString:
            copyText (ptr, "VST2 host test", kVstMaxProductStrLen);
            return 1;

        case audioMasterGetVendorVersion:
            return 1;

        case audioMasterIOChanged:
            ++ioChangedCalls;
            return 1;

        case audioMasterUpdateDisplay:
        case audioMasterWantMidi:
            return 1;

        case audioMasterCanDo:
            // The editor's size follows the plug-in: the window is resized when it asks.
            return ptr != nullptr && std::strcmp (static_cast<const char*> (ptr), "sizeWindow") == 0 ? 1 : 0;

        case audioMasterSizeWindow:
            editorWidth = index;
            editorHeight = (int) value;
            ++sizeWindowCalls;
            return 1;

        case audioMasterGetTime:
        case audioMasterProcessEvents:
        case audioMasterIdle:
        case audioMasterNeedIdle:
        case audioMasterGetAutomationState:
        case audioMasterGetLanguage:
        case audioMasterGetDirectory:
        case audioMasterGetInputLatency:
        case audioMasterGetOutputLatency:
        case audioMasterVendorSpecific:
            return 0;

        // Unlisted opcodes get 0 and are counted, so a test can see the plug-in asked for
        // something this host does not answer.
        default:
            ++unknownOpcodeCalls;
            return 0;
    }
}
