#include "AllocationCounter.h"
#include "AudioThreadGuard.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <pthread.h>
#include <stdio.h>

namespace
{
    // Per thread, so that other threads (the message thread, a drawing thread, the test's own
    // bookkeeping) never count against the one being watched. Plain integers that need no
    // constructor: the interposers below can run before main and on threads that the framework
    // or Mesa start.
    struct ThreadCounts
    {
        int depth;       // open guards and counters on this thread
        int locksHeld;   // taken inside a guard and not yet released
        long allocations;
        long locks;

        // What happened while the thread held a lock, for the stretch under the lock taken
        // most recently with no other held, and for the last such stretch that ended.
        long allocationsUnderLock, locksUnderLock;
        long lastAllocationsUnderLock, lastLocksUnderLock;
    };

    thread_local ThreadCounts counts {};
    thread_local bool tracing = false;

    // KARVELO_AUDIO_THREAD_TRACE=1 prints where each counted allocation or lock came from, to
    // stderr; symbol names need the executable linked with ENABLE_EXPORTS or run under a debugger.
    void traceIfAsked (const char* what)
    {
        static const bool asked = std::getenv ("KARVELO_AUDIO_THREAD_TRACE") != nullptr;

        if (! asked || tracing)
            return;

        tracing = true;
        void* frames[32];
        const auto n = backtrace (frames, 32);
        dprintf (2, "audio thread: %s at\n", what);
        backtrace_symbols_fd (frames, n, 2);
        tracing = false;
    }

    void* allocate (std::size_t size)
    {
        if (counts.depth > 0)
        {
            ++counts.allocations;
            traceIfAsked (counts.locksHeld > 0 ? "allocation under a lock" : "allocation");

            if (counts.locksHeld > 0)
                ++counts.allocationsUnderLock;
        }

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void noteLockTaken()
    {
        if (counts.depth == 0)
            return;

        ++counts.locks;
        traceIfAsked (counts.locksHeld > 0 ? "lock under a lock" : "lock");

        if (counts.locksHeld++ > 0)
            ++counts.locksUnderLock;
    }

    void noteLockReleased()
    {
        if (counts.depth == 0 || counts.locksHeld == 0)
            return;

        if (--counts.locksHeld == 0)
        {
            counts.lastAllocationsUnderLock = counts.allocationsUnderLock;
            counts.lastLocksUnderLock = counts.locksUnderLock;
            counts.allocationsUnderLock = 0;
            counts.locksUnderLock = 0;
        }
    }

    void enter()
    {
        if (counts.depth++ == 0)
        {
            counts.locksHeld = 0;
            counts.allocationsUnderLock = counts.locksUnderLock = 0;
            counts.lastAllocationsUnderLock = counts.lastLocksUnderLock = 0;
        }
    }

    void leave()
    {
        --counts.depth;
    }

    // The real function is the next definition after this executable's: the C library's, or a
    // sanitizer runtime's interceptor in front of it. Looked up on first use without a static
    // local, whose guard could itself take a lock.
    template <typename Function>
    Function next (std::atomic<Function>& slot, const char* name)
    {
        auto function = slot.load (std::memory_order_acquire);

        if (function == nullptr)
        {
            auto* symbol = dlsym (RTLD_NEXT, name);

            if (symbol == nullptr)
                std::abort();

            function = reinterpret_cast<Function> (symbol);
            slot.store (function, std::memory_order_release);
        }

        return function;
    }

    // A lock or try-lock: counted when it succeeds.
    template <typename Object>
    int takeLock (std::atomic<int (*) (Object*)>& slot, const char* name, Object* object)
    {
        const auto result = next (slot, name) (object);

        if (result == 0)
            noteLockTaken();

        return result;
    }

    template <typename Object>
    int releaseLock (std::atomic<int (*) (Object*)>& slot, const char* name, Object* object)
    {
        noteLockReleased();
        return next (slot, name) (object);
    }

    std::atomic<int (*) (pthread_mutex_t*)> realMutexLock { nullptr }, realMutexTryLock { nullptr }, realMutexUnlock { nullptr };
    std::atomic<int (*) (pthread_mutex_t*, const timespec*)> realMutexTimedLock { nullptr };
    std::atomic<int (*) (pthread_rwlock_t*)> realReadLock { nullptr }, realWriteLock { nullptr },
        realTryReadLock { nullptr }, realTryWriteLock { nullptr }, realRwUnlock { nullptr };
    std::atomic<int (*) (pthread_spinlock_t*)> realSpinLock { nullptr }, realSpinTryLock { nullptr }, realSpinUnlock { nullptr };
} // namespace

//==============================================================================
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

//==============================================================================
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* m) { return takeLock (realMutexLock, "pthread_mutex_lock", m); }
    int pthread_mutex_trylock (pthread_mutex_t* m) { return takeLock (realMutexTryLock, "pthread_mutex_trylock", m); }
    int pthread_mutex_unlock (pthread_mutex_t* m) { return releaseLock (realMutexUnlock, "pthread_mutex_unlock", m); }

    int pthread_mutex_timedlock (pthread_mutex_t* m, const timespec* until)
    {
        const auto result = next (realMutexTimedLock, "pthread_mutex_timedlock") (m, until);

        if (result == 0)
            noteLockTaken();

        return result;
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l) { return takeLock (realReadLock, "pthread_rwlock_rdlock", l); }
    int pthread_rwlock_wrlock (pthread_rwlock_t* l) { return takeLock (realWriteLock, "pthread_rwlock_wrlock", l); }
    int pthread_rwlock_tryrdlock (pthread_rwlock_t* l) { return takeLock (realTryReadLock, "pthread_rwlock_tryrdlock", l); }
    int pthread_rwlock_trywrlock (pthread_rwlock_t* l) { return takeLock (realTryWriteLock, "pthread_rwlock_trywrlock", l); }
    int pthread_rwlock_unlock (pthread_rwlock_t* l) { return releaseLock (realRwUnlock, "pthread_rwlock_unlock", l); }

    int pthread_spin_lock (pthread_spinlock_t* l) { return takeLock (realSpinLock, "pthread_spin_lock", l); }
    int pthread_spin_trylock (pthread_spinlock_t* l) { return takeLock (realSpinTryLock, "pthread_spin_trylock", l); }
    int pthread_spin_unlock (pthread_spinlock_t* l) { return releaseLock (realSpinUnlock, "pthread_spin_unlock", l); }
}

//==============================================================================
AudioThreadGuard::AudioThreadGuard() noexcept
    : allocationsAtStart (counts.allocations), locksAtStart (counts.locks)
{
    enter();
}

AudioThreadGuard::~AudioThreadGuard()
{
    leave();
}

int AudioThreadGuard::allocations() const noexcept { return (int) (counts.allocations - allocationsAtStart); }
int AudioThreadGuard::lockAcquisitions() const noexcept { return (int) (counts.locks - locksAtStart); }
int AudioThreadGuard::allocationsUnderLastLock() const noexcept { return (int) counts.lastAllocationsUnderLock; }
int AudioThreadGuard::lockAcquisitionsUnderLastLock() const noexcept { return (int) counts.lastLocksUnderLock; }

std::string AudioThreadGuard::describe() const
{
    const auto plural = [] (int n, const char* word) { return std::to_string (n) + " " + word + (n == 1 ? "" : "s"); };
    return plural (allocations(), "allocation") + " and " + plural (lockAcquisitions(), "lock acquisition")
           + " in all; under the last lock " + plural (allocationsUnderLastLock(), "allocation") + " and "
           + plural (lockAcquisitionsUnderLastLock(), "lock acquisition");
}

//==============================================================================
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : countAtStart (counts.allocations)
{
    enter();
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    leave();
}

int ScopedAllocationCounter::allocations() const noexcept
{
    return (int) (counts.allocations - countAtStart);
}
