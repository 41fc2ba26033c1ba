#include "HiddenEditorChecks.h"

#include "HostThread.h"
#include "PaceReading.h"
#include "ProcessUsage.h"
#include "SanitizerSupport.h"
#include "StressSupport.h"
#include "SwapCounter.h"
#include "X11HostWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace HiddenEditorChecks
{
    namespace
    {
        using Clock = std::chrono::steady_clock;

        enum class Step
        {
            none,
            open,
            hide,
            show
        };

        struct State
        {
            const char* name;
            Step step;       // what the host does to reach the state
            bool automated;  // whether a thread of the host's moves the parameters meanwhile
            int settleMs;    // the host's loop runs this long before the reading
            double minFramesPerSecond, maxFramesPerSecond;
            bool costsWhatNoEditorCosts; // CPU within a tenth of a core of the host's without an
                                         // editor, automated alike
        };

        // A screen refreshes 60 times a second where the framework cannot tell (this virtual
        // display's mode has no timings): shown, the displays keep that pace, however seldom a
        // host runs the plug-in's messages, and never go above it. Shown again, the frames come
        // back within one reading, taken from the moment the window is mapped.
        constexpr State states[] {
            { "no editor", Step::none, false, 0, 0.0, 0.0, false },
            { "no editor, automated", Step::none, true, 0, 0.0, 0.0, false },
            { "shown", Step::open, false, 300, 50.0, 65.0, false },
            { "shown, automated", Step::none, true, 100, 10.0, 65.0, false },
            { "hidden", Step::hide, false, 250, 0.0, 2.0, true },
            { "hidden, automated", Step::none, true, 100, 0.0, 2.0, true },
            { "shown again", Step::show, false, 0, 10.0, 65.0, false },
        };

        constexpr int readingMs = 1000;
        constexpr int hideShowCycles = 20;
        constexpr double cpuAllowance = 0.10; // of one core

        // The process's resident memory may wander by a few pages of the allocator's and the
        // driver's; an editor that leaked per cycle would pass this within the twenty cycles.
        constexpr std::size_t residentGrowthAllowed = 4 << 20;

        struct Reading
        {
            double framesPerSecond = 0.0;
            double cpuCores = 0.0;
        };

        Reading read (const std::function<void (int)>& runEventLoop, int milliseconds)
        {
            const auto swaps = SwapCounter::swapsSoFar();
            const auto cpu = ProcessUsage::cpuSeconds();
            const auto start = Clock::now();

            runEventLoop (milliseconds);

            const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
            return { (double) (SwapCounter::swapsSoFar() - swaps) / seconds, (ProcessUsage::cpuSeconds() - cpu) / seconds };
        }

        // A host playing automation: about a thousand changes a second, each of a parameter
        // picked at random, to a random value.
        auto automationOf (const Host& host)
        {
            return [&host, random = StressSupport::RandomAutomation (host.numParameters, 29)]() mutable
            {
                host.setParameter (random.nextIndex(), random.nextValue());
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            };
        }

        void setMapped (HostedEditor& editor, bool mapped)
        {
            X11HostWindow::setMapped (editor.hostWindow(), mapped);
        }
    } // namespace

    void run (const Host& host)
    {
        const auto xErrorsBefore = X11HostWindow::errorsReported();
        std::unique_ptr<HostedEditor> editor;
        const auto runEventLoop = [&] (int milliseconds)
        {
            if (editor != nullptr)
                editor->runEventLoop (milliseconds);
            else
                host.runEventLoopWithoutEditor (milliseconds);
        };

        Reading withoutEditor[2]; // idle, automated

        for (const auto& state : states)
        {
            SCOPED_TRACE (state.name);

            switch (state.step)
            {
                case Step::none:
                    break;

                case Step::open:
                {
                    const auto swaps = SwapCounter::swapsSoFar();
                    editor = host.openEditor();
                    ASSERT_NE (editor, nullptr);
                    ASSERT_TRUE (editor->runEventLoopUntil ([&] { return SwapCounter::swapsSoFar() > swaps; }, 10000))
                        << "the editor drew nothing once open";
                    break;
                }

                case Step::hide:
                    setMapped (*editor, false);
                    break;

                case Step::show:
                    SwapCounter::markTime();
                    setMapped (*editor, true);
                    break;
            }

            std::optional<HostThread> automation;

            if (state.automated)
                automation.emplace (automationOf (host));

            runEventLoop (state.settleMs);

            Reading reading;
            const auto bestFramesPerSecond = PaceReading::bestTowards (state.minFramesPerSecond, [&] (bool again)
            {
                reading = read (runEventLoop, readingMs);
                std::printf ("%-22s %6.1f frames/s  %5.1f %% CPU", again ? "  read again" : state.name, reading.framesPerSecond, 100.0 * reading.cpuCores);

                if (state.step == Step::show && ! again)
                    std::printf ("  first frame after %.0f ms", SwapCounter::millisecondsToFirstSwapSinceMark());

                std::printf ("\n");
                EXPECT_LE (reading.framesPerSecond, state.maxFramesPerSecond);
                return reading.framesPerSecond;
            });
            automation.reset();

            if (editor == nullptr)
                withoutEditor[state.automated ? 1 : 0] = reading;

            EXPECT_GE (bestFramesPerSecond, state.minFramesPerSecond);

            if (state.costsWhatNoEditorCosts)
            {
                const auto& baseline = withoutEditor[state.automated ? 1 : 0];
                EXPECT_LE (reading.cpuCores, baseline.cpuCores + cpuAllowance)
                    << "without an editor the host took " << 100.0 * baseline.cpuCores << " % of a core";
            }
        }

        // The user closes and reopens the window over and over: each time the displays stop
        // and start again, with the same context and threads.
        const auto threads = ProcessUsage::threadCount();
        const auto resident = ProcessUsage::residentBytes();

        for (int cycle = 0; cycle < hideShowCycles; ++cycle)
        {
            setMapped (*editor, false);
            runEventLoop (100);
            setMapped (*editor, true);
            runEventLoop (100);
        }

        runEventLoop (300);
        EXPECT_EQ (ProcessUsage::threadCount(), threads) << "threads after " << hideShowCycles << " hides and shows";
        if (SanitizerSupport::residentSizeShowsLeaks)
        {
            EXPECT_LE (ProcessUsage::residentBytes(), resident + residentGrowthAllowed)
                << "resident memory grew by " << (double) (ProcessUsage::residentBytes() - resident) / (1 << 20) << " MB";
        }

        // The host removes the plug-in while its window is hidden.
        setMapped (*editor, false);
        runEventLoop (100);
        const auto closing = Clock::now();
        editor->closeEditor();
        const auto closeMs = std::chrono::duration<double, std::milli> (Clock::now() - closing).count();
        editor.reset();
        std::printf ("closed while hidden in %.0f ms\n", closeMs);
        EXPECT_LT (closeMs, 1000.0);

        EXPECT_EQ (X11HostWindow::errorsReported(), xErrorsBefore) << "X errors";
    }
} // namespace HiddenEditorChecks
