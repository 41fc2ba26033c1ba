#pragma once

// A small VST2 host on the free fst headers: loads the plug-in's shared object, creates
// instances through VSTPluginMain and answers the callback a plug-in makes into its host.
// The framework's own VST2 hosting is not used: its speaker-arrangement handling assumes a
// fixed-size record, and the free headers declare that record with an open-ended array.

#define FST2VST 1
#include <pluginterfaces/fst/fst.h>

#include "ParameterEditLog.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Vst2Library
{
public:
    ~Vst2Library();

    // Null with a reason in `error` when the file cannot be loaded or has no entry point.
    static std::unique_ptr<Vst2Library> open (const std::string& path, std::string& error);

    using EntryPoint = AEffect* (*) (audioMasterCallback);
    EntryPoint entryPoint() const { return main; }

private:
    Vst2Library (void* handle, EntryPoint main);

    void* handle = nullptr;
    EntryPoint main = nullptr;
};

class Vst2Plugin
{
public:
    // Creates and opens an instance; null when VSTPluginMain gives no valid effect.
    static std::unique_ptr<Vst2Plugin> create (const Vst2Library& library);
    ~Vst2Plugin(); // suspends if needed, then effClose

    AEffect& effect() { return *aeffect; }

    intptr_t dispatch (int opcode, int index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

    // Text-returning opcodes. The buffer is far larger than the interface's nominal limits,
    // which plug-ins routinely exceed.
    std::string getString (int opcode, int index = 0);

    void resume (double sampleRate, int blockSize);
    void suspend();
    bool isResumed() const { return resumed; }

    // Fails the running test if the call allocates or takes a lock of the plug-in's own.
    void processReplacing (float** inputs, float** outputs, int numSamples);

    // Whole stereo signals through processReplacing in blocks of `blockSize`.
    void processStereo (const std::vector<float>& inLeft,
                        const std::vector<float>& inRight,
                        std::vector<float>& outLeft,
                        std::vector<float>& outRight,
                        int samplesPerBlock);
    float getParameter (int index);
    void setParameter (int index, float value);

    std::vector<char> getChunk();
    intptr_t setChunk (const void* data, size_t size);

    // What the plug-in has told the host through its callback.
    std::atomic<int> automateCalls { 0 };
    std::atomic<int> ioChangedCalls { 0 };
    std::atomic<int> unknownOpcodeCalls { 0 };

    // Gestures and changes in the order the callback heard them (audioMasterBeginEdit,
    // audioMasterAutomate, audioMasterEndEdit), by parameter index, from edits.start() on. The
    // plug-in's editor reports from the plug-in's own message thread between idle calls.
    ParameterEditLog edits;

    // The editor size the plug-in last asked its window to take (audioMasterSizeWindow).
    std::atomic<int> sizeWindowCalls { 0 };
    std::atomic<int> editorWidth { 0 }, editorHeight { 0 };

    // Processing calls that allocated or took a lock of the plug-in's own.
    std::atomic<int> audioThreadFaults { 0 };

    double hostSampleRate() const { return sampleRate.load(); }
    int hostBlockSize() const { return blockSize.load(); }

private:
    Vst2Plugin() = default;

    static intptr_t hostCallback (AEffect* effect, int opcode, int index, intptr_t value, void* ptr, float opt);
    intptr_t handleCallback (int opcode, int index, intptr_t value, void* ptr, float opt);

    AEffect* aeffect = nullptr;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 512 };
    bool resumed = false;
};
