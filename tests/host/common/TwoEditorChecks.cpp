#include "TwoEditorChecks.h"

#include "EqualiserPointerActions.h"
#include "PaceReading.h"
#include "SwapCounter.h"
#include "X11HostWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace TwoEditorChecks
{
    namespace
    {
        using Clock = std::chrono::steady_clock;
        using Editors = std::vector<std::unique_ptr<HostedEditor>>;

        enum class Change
        {
            hide,
            show,
            closeEditor,
            deleteInstance // its editor closed first, as hosts delete an instance
        };

        struct Step
        {
            const char* name;
            Change change;
        };

        struct Case
        {
            const char* name;
            std::vector<Step> steps;
        };

        const Case cases[] {
            { "hide one window, then show it again", { { "one window hidden", Change::hide }, { "shown again", Change::show } } },
            { "close one editor", { { "one editor closed", Change::closeEditor } } },
            { "delete one instance", { { "one instance deleted", Change::deleteInstance } } },
        };

        // Side by side, so that the pointer on the second never lands on the first, whichever
        // was mapped last. The editors open at half their picture's size, 512 pixels wide.
        constexpr int windowLeft[] { 40, 620 };
        constexpr int windowTop = 40;

        constexpr std::uint64_t framesBeforeReading = 10;
        constexpr int settleMs = 250;
        constexpr int readingMs = 1000;

        // Under the virtual display's software renderer an editor draws 60 frames a second, alone
        // and beside another, though the two share the framework's one render thread: neither
        // may hold it up for the other, which would halve the pace or worse. On two cores under
        // the address sanitizer, drawing both takes most of the machine and the pace dips into
        // the high forties. After a change to the first, the other must still draw.
        constexpr double minFramesPerSecondBesideAnother = 40.0;
        constexpr double minFramesPerSecond = 10.0;

        // Leaves the curve as it found it, so that each step's drag meets the same points.
        const EqualiserPointerActions::Action drag {
            "drag the left end point up and back",
            { { EqualiserPointerActions::Step::Kind::move, 0.01f, 0.5f, EqualiserPointerActions::Step::Await::nothing },
              { EqualiserPointerActions::Step::Kind::press, 0.01f, 0.5f, EqualiserPointerActions::Step::Await::nothing },
              { EqualiserPointerActions::Step::Kind::move, 0.01f, 0.35f, EqualiserPointerActions::Step::Await::change },
              { EqualiserPointerActions::Step::Kind::move, 0.01f, 0.2f, EqualiserPointerActions::Step::Await::change },
              { EqualiserPointerActions::Step::Kind::move, 0.01f, 0.35f, EqualiserPointerActions::Step::Await::change },
              { EqualiserPointerActions::Step::Kind::move, 0.01f, 0.5f, EqualiserPointerActions::Step::Await::change },
              { EqualiserPointerActions::Step::Kind::release, 0.01f, 0.5f, EqualiserPointerActions::Step::Await::gesturesEnded } },
            { "eqY0" }
        };

        // One editor among those the host has open: its own window and the edits its host
        // hears, but the host's one loop, which serves every open editor in turn (a VST2 host
        // gives each its idle call).
        class EditorAmongOthers final : public HostedEditor
        {
        public:
            EditorAmongOthers (Editors& openEditors, size_t indexOfThis)
                : editors (openEditors), index (indexOfThis)
            {
            }

            unsigned long hostWindow() const override { return editors[index]->hostWindow(); }

            void runEventLoop (int milliseconds) override
            {
                const auto until = Clock::now() + std::chrono::milliseconds (milliseconds);

                do
                {
                    for (auto& editor : editors)
                        if (editor != nullptr)
                            editor->runEventLoop (0);
                } while (Clock::now() < until);
            }

            void closeEditor() override { editors[index]->closeEditor(); }

            void setHostScale (float factor) override { editors[index]->setHostScale (factor); }

            ParameterEditLog& edits() override { return editors[index]->edits(); }

        private:
            Editors& editors;
            size_t index;
        };

        double readFramesPerSecond (HostedEditor& editor)
        {
            const auto frames = SwapCounter::swapsInside (editor.hostWindow());
            const auto start = Clock::now();

            editor.runEventLoop (readingMs);

            const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
            return (double) (SwapCounter::swapsInside (editor.hostWindow()) - frames) / seconds;
        }

        void expectPaceAtLeast (double floor, HostedEditor& editor, const char* stateName)
        {
            const auto best = PaceReading::bestTowards (floor, [&] (bool again)
            {
                const auto framesPerSecond = readFramesPerSecond (editor);
                std::printf ("  %-22s %6.1f frames/s in the other editor\n", again ? "  read again" : stateName, framesPerSecond);
                return framesPerSecond;
            });

            EXPECT_GE (best, floor);
        }

        void change (Change what, Instance& first, Editors& editors)
        {
            switch (what)
            {
                case Change::hide:
                case Change::show:
                    X11HostWindow::setMapped (editors[0]->hostWindow(), what == Change::show);
                    break;

                case Change::closeEditor:
                    editors[0].reset();
                    break;

                case Change::deleteInstance:
                    editors[0].reset();
                    first.owner.reset();
                    break;
            }
        }
    } // namespace

    void run (const Host& host, X11Pointer& pointer)
    {
        const auto xErrorsBefore = X11HostWindow::errorsReported();

        for (const auto& testCase : cases)
        {
            SCOPED_TRACE (testCase.name);
            std::printf ("%s\n", testCase.name);

            SwapCounter::forgetDrawables();
            Instance instances[] { host.createInstance(), host.createInstance() };
            Editors editors;

            for (size_t i = 0; i < std::size (instances); ++i)
            {
                ASSERT_NE (instances[i].owner, nullptr);
                editors.push_back (instances[i].openEditor());
                ASSERT_NE (editors[i], nullptr);
                ASSERT_NE (editors[i]->hostWindow(), 0u) << "editor " << i + 1 << " did not open";
                X11HostWindow::moveTo (editors[i]->hostWindow(), windowLeft[i], windowTop);
            }

            // The first frames come with pauses while the editors load their textures and
            // programs: the reading starts once each has drawn a few.
            EditorAmongOthers other (editors, 1);
            ASSERT_TRUE (other.runEventLoopUntil ([&] { return SwapCounter::swapsInside (editors[0]->hostWindow()) >= framesBeforeReading
                                                               && SwapCounter::swapsInside (editors[1]->hostWindow()) >= framesBeforeReading; },
                                                  10000))
                << "the editors drew too little once open";

            expectPaceAtLeast (minFramesPerSecondBesideAnother, other, "both shown");

            for (const auto& step : testCase.steps)
            {
                SCOPED_TRACE (step.name);

                change (step.change, instances[0], editors);
                other.runEventLoop (settleMs);

                expectPaceAtLeast (minFramesPerSecond, other, step.name);

                EqualiserPointerActions::performAndCheck (drag, other, pointer);
            }
        }

        EXPECT_EQ (X11HostWindow::errorsReported(), xErrorsBefore) << "X errors";
    }
} // namespace TwoEditorChecks
