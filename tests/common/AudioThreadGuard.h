#pragma once

#include <string>

// Counts what the calling thread does, while a guard is open on it, that an audio thread must
// never do: allocate through the global operator new, or take a lock (a pthread mutex, read/write
// lock or spin lock, however it is reached: std::mutex and the framework's CriticalSection both
// end there). The counting operator new and the lock interposers live in AudioThreadGuard.cpp;
// an executable that loads a plug-in module must export them (ENABLE_EXPORTS) so that the
// module's calls reach them too.
//
// Allocations made straight through malloc, and spin-waits on plain atomics (the framework's
// SpinLock), are not seen.
class AudioThreadGuard
{
public:
    AudioThreadGuard() noexcept;
    ~AudioThreadGuard();

    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;

    int allocations() const noexcept;
    int lockAcquisitions() const noexcept;

    // What the thread did while it held the last lock it took with no other held, counting from
    // just after that lock. Through a plug-in client this is what processBlock did: the
    // framework's clients run it under the processor's callback lock, the last lock a client's
    // process call takes (parameter changes that arrive with the call are handed out earlier,
    // under locks of the framework's own that do not belong to processBlock).
    int allocationsUnderLastLock() const noexcept;
    int lockAcquisitionsUnderLastLock() const noexcept;

    // "2 allocations and 1 lock acquisition in all; under the last lock ...", for failure messages.
    std::string describe() const;

private:
    long allocationsAtStart, locksAtStart;
};
