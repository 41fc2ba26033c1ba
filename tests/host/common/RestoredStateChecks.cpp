#include "RestoredStateChecks.h"

#include "HostExpectations.h"
#include "X11HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <sstream>
#include <string>
#include <thread>

namespace RestoredStateChecks
{
    namespace
    {
        enum class Action
        {
            probe,
            restore,
            restoreOnAnotherThread,
            make,
            show,
            hide,
            close
        };

        struct Step
        {
            Action action;

            // Whether the host's loop then runs and the parameters and edits are looked at. A host
            // that restores a state right after making the editor gives the plug-in's message
            // loop no turn in between.
            bool thenCheck;
        };

        struct Order
        {
            const char* name;
            std::vector<Step> steps;
        };

        // Ardour, loading a session, makes a VST3's view only to learn whether there is an
        // editor and releases it; the state may come before or after that, and before or after
        // the window is first shown. Some hosts restore on a thread of their own.
        const std::vector<Order> orders {
            { "state restored, then the editor made, shown and closed",
              { { Action::restore, true }, { Action::make, true }, { Action::show, true }, { Action::close, true } } },
            { "editor made, the state restored at once, then the editor shown and closed",
              { { Action::make, false }, { Action::restore, true }, { Action::show, true }, { Action::close, true } } },
            { "editor made and shown, the state restored into it, then hidden and closed",
              { { Action::make, true }, { Action::show, true }, { Action::restore, true }, { Action::hide, true }, { Action::close, true } } },
            { "editor made, the state restored at once on another thread of the host, then shown and closed",
              { { Action::make, false }, { Action::restoreOnAnotherThread, true }, { Action::show, true }, { Action::close, true } } },
            { "a view made and released as a session loads, the state restored, then the editor made, shown and closed",
              { { Action::probe, true }, { Action::restore, true }, { Action::make, true }, { Action::show, true }, { Action::close, true } } },
        };

        // Long enough for the plug-in's pending messages to be handled, on its own message thread
        // or in the host's loop.
        constexpr int settleMs = 300;

        const char* describe (Action action)
        {
            switch (action)
            {
                case Action::probe: return "after the view was released";
                case Action::restore: return "after the restore";
                case Action::restoreOnAnotherThread: return "after the restore on another thread";
                case Action::make: return "after making the editor";
                case Action::show: return "after showing it";
                case Action::hide: return "after hiding it";
                case Action::close: return "after closing it";
            }

            return "";
        }

        // Each value lies on the far side of the middle from the parameter's default, and none at
        // the middle itself, where the linear sliders start out before their attachments set
        // them; no two are the same, so a value that lands on another parameter shows too.
        float awayFromDefault (float defaultValue, int index)
        {
            return (defaultValue < 0.5f ? 0.6f : 0.1f) + 0.009f * (float) index;
        }

        std::vector<char> stateAwayFromDefaults (const Host& host)
        {
            auto scratch = host.createInstance();

            if (scratch == nullptr)
                return {};

            const auto defaults = scratch->parameterValues();

            for (size_t i = 0; i < defaults.size(); ++i)
                scratch->setParameter ((int) i, awayFromDefault (defaults[i], (int) i));

            return scratch->state();
        }

        std::string parameterName (size_t index)
        {
            const auto names = HostExpectations::parameters();
            return index < names.size() ? names[index].name : std::to_string (index);
        }

        void expectValues (HostedInstance& instance, const std::vector<float>& expected)
        {
            const auto values = instance.parameterValues();
            ASSERT_EQ (values.size(), expected.size());

            std::ostringstream changed;
            int count = 0;

            for (size_t i = 0; i < values.size(); ++i)
            {
                if (values[i] != expected[i])
                {
                    changed << "\n  " << parameterName (i) << " " << expected[i] << " -> " << values[i];
                    ++count;
                }
            }

            EXPECT_EQ (count, 0) << count << " of " << values.size() << " parameters changed:" << changed.str();
        }

        // What the host heard since the last look.
        void expectNoEdits (HostedInstance& instance, size_t& heardBefore)
        {
            const auto edits = instance.edits().recorded();
            std::ostringstream heard;

            for (auto i = heardBefore; i < edits.size(); ++i)
            {
                const auto kind = edits[i].kind;
                heard << "\n  " << (kind == ParameterEdit::Kind::begin ? "begin " : kind == ParameterEdit::Kind::end ? "end " : "change ")
                      << parameterName ((size_t) edits[i].parameter);
            }

            EXPECT_EQ (edits.size(), heardBefore) << "the host heard " << edits.size() - heardBefore << " edits:" << heard.str();
            heardBefore = edits.size();
        }

        void restoreOnAnotherThread (HostedInstance& instance, const std::vector<char>& state)
        {
            std::atomic<bool> finished { false };
            std::thread loader ([&]
            {
                instance.restoreState (state);
                finished = true;
            });

            instance.awaitRestoreOnAnotherThread ([&] { return finished.load(); });
            loader.join();
        }
    } // namespace

    void run (const Host& host)
    {
        const auto state = stateAwayFromDefaults (host);
        ASSERT_FALSE (state.empty());

        // What the state alone gives a fresh instance: every parameter away from its default,
        // and none in the middle.
        std::vector<float> defaults, restored;
        {
            auto reference = host.createInstance();
            ASSERT_NE (reference, nullptr);
            defaults = reference->parameterValues();
            reference->restoreState (state);
            restored = reference->parameterValues();
        }

        ASSERT_EQ (restored.size(), (size_t) HostExpectations::numParameters);

        for (size_t i = 0; i < restored.size(); ++i)
        {
            ASSERT_NE (restored[i], defaults[i]) << parameterName (i);
            ASSERT_NE (restored[i], 0.5f) << parameterName (i);
        }

        for (const auto& order : orders)
        {
            const auto probes = std::any_of (order.steps.begin(), order.steps.end(), [] (const Step& step) { return step.action == Action::probe; });

            if (probes && ! host.probesForEditor)
                continue;

            SCOPED_TRACE (order.name);

            auto instance = host.createInstance();
            ASSERT_NE (instance, nullptr);
            instance->edits().start();
            size_t heard = 0;
            const auto* expected = &defaults;

            for (const auto& step : order.steps)
            {
                SCOPED_TRACE (describe (step.action));

                switch (step.action)
                {
                    case Action::probe:
                        instance->probeForEditor();
                        break;

                    case Action::restore:
                        instance->restoreState (state);
                        expected = &restored;
                        break;

                    case Action::restoreOnAnotherThread:
                        restoreOnAnotherThread (*instance, state);
                        expected = &restored;
                        break;

                    case Action::make:
                        instance->makeEditor();
                        break;

                    case Action::show:
                        instance->showEditor();
                        ASSERT_NE (instance->hostWindow(), 0u) << "the editor did not open";
                        break;

                    case Action::hide:
                        X11HostWindow::setMapped (instance->hostWindow(), false);
                        break;

                    case Action::close:
                        instance->closeEditor();
                        break;
                }

                if (step.thenCheck)
                {
                    instance->runEventLoop (settleMs);
                    expectValues (*instance, *expected);
                    expectNoEdits (*instance, heard);
                }
            }
        }
    }
} // namespace RestoredStateChecks
