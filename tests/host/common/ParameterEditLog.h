#pragma once

// What a plug-in tells its host about edits of its parameters, in the order the host heard it:
// a change gesture beginning (VST3 beginEdit, VST2 audioMasterBeginEdit), a value change
// (performEdit, audioMasterAutomate) and a gesture ending (endEdit, audioMasterEndEdit).
//
// Plug-ins report from their own message thread as well as the host's, so every call is safe
// from any thread. Nothing is kept (and no lock taken) until start(): the hosts' other tests
// load states thousands of times, and each load reports every parameter.

#include "GestureFaults.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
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

    // A host that restores a state into the plug-in hears every restored parameter come back
    // on the threads that serve the restore; those reports answer the host's own call, not an
    // edit, and are left out while one of these lives on the thread. Whatever other threads
    // report meanwhile is still kept.
    class HostsOwnCall
    {
    public:
        explicit HostsOwnCall (ParameterEditLog& logToPause)
            : log (logToPause)
        {
            const std::lock_guard<std::mutex> lock (log.mutex);
            log.hostsThreads.push_back (std::this_thread::get_id());
        }

        ~HostsOwnCall()
        {
            const std::lock_guard<std::mutex> lock (log.mutex);
            auto& threads = log.hostsThreads;
            threads.erase (std::find (threads.begin(), threads.end(), std::this_thread::get_id()));
        }

        HostsOwnCall (const HostsOwnCall&) = delete;
        HostsOwnCall& operator= (const HostsOwnCall&) = delete;

    private:
        ParameterEditLog& log;
    };

    void add (ParameterEdit::Kind kind, int parameter)
    {
        if (! recording.load())
            return;

        const std::lock_guard<std::mutex> lock (mutex);

        if (std::find (hostsThreads.begin(), hostsThreads.end(), std::this_thread::get_id()) == hostsThreads.end())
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
    std::vector<std::thread::id> hostsThreads;
};
