#pragma once

// What a plug-in tells its host about edits of its parameters, in the order the host heard it:
// a change gesture beginning (VST3 beginEdit, VST2 audioMasterBeginEdit), a value change
// (performEdit, audioMasterAutomate) and a gesture ending (endEdit, audioMasterEndEdit).
//
// Plug-ins report from their own message thread as well as the host's, so every call is safe
// from any thread. Nothing is kept (and no lock taken) until start(): the hosts' other tests
// load states thousands of times, and each load reports every parameter.

#include "GestureFaults.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

struct ParameterEdit
{
    using Kind = GestureFaults::Event::Kind;

    Kind kind;
    int parameter;
};

class ParameterEditLog
{
public:
    // Forgets what came before and keeps what comes from now on.
    void start()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        edits.clear();
        recording = true;
    }

    void add (ParameterEdit::Kind kind, int parameter)
    {
        if (! recording.load())
            return;

        const std::lock_guard<std::mutex> lock (mutex);
        edits.push_back ({ kind, parameter });
    }

    std::vector<ParameterEdit> recorded() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return edits;
    }

    size_t size() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return edits.size();
    }

private:
    mutable std::mutex mutex;
    std::vector<ParameterEdit> edits;
    std::atomic<bool> recording { false };
};
