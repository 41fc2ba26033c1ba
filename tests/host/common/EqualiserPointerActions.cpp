/*
 * Drives each equaliser action with the real pointer and judges what the host recorded.
 * performAndCheck waits through awaitEditorWindow for the editor's window to settle, setting the
 * host's scale in between when the action has one. It then maps each step's 0..1 equaliser
 * position to screen pixels, performs the step, and waits for the effect the step names before the
 * next one. The edit log starts before the first step. The log's size at the first release or
 * editor closing marks where the action ends, and the gesture checks are judged against that
 * point. openDisplayAndPointer has to run before any of this, so that the pointer drives the
 * display the host's window is on.
 */
#include "EqualiserPointerActions.h"

#include "EditorPicture.h"
#include "HostExpectations.h"
#include "X11HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace EqualiserPointerActions
{
    namespace
    {
        using Kind = Step::Kind;
        using Await = Step::Await;

        struct ScreenPoint
        {
            int x, y;
        };

        // Scales the equaliser's picture rectangle to the window's width, then adds the fraction
        // of its scaled size. For example, with the editor 512 wide at x = 100, the panel starts
        // at 100 + 32 and is 448 wide, so x = 0.5 lands at 356. The height also scales by the
        // width, as the whole picture does.
        ScreenPoint onScreen (const X11Pointer::ScreenRect& editor, float x, float y)
        {
            using namespace EditorPicture;
            const auto scaled = [&editor] (int picturePixels) { return EditorPicture::onScreen (picturePixels, editor.width); };

            return { editor.x + scaled (equaliser.x) + (int) std::lround (x * (float) scaled (equaliser.width)),
                     editor.y + scaled (equaliser.y) + (int) std::lround (y * (float) scaled (equaliser.height)) };
        }

        // The parameter list is built once and indexed by the host's parameter number. A number
        // outside it still gets a readable name for the messages instead of indexing past the
        // list.
        std::string nameOf (int parameter)
        {
            static const auto parameters = HostExpectations::parameters();

            if (parameter >= 0 && parameter < (int) parameters.size())
                return parameters[(size_t) parameter].name;

            return "parameter " + std::to_string (parameter);
        }

        // Only change edits count here. Gesture begins and ends are left to gestureFaults.
        std::set<std::string> changedParameters (const std::vector<ParameterEdit>& edits)
        {
            std::set<std::string> changed;

            for (const auto& edit : edits)
                if (edit.kind == ParameterEdit::Kind::change)
                    changed.insert (nameOf (edit.parameter));

            return changed;
        }

        // Looks only at edits recorded at or after index first. The index is clamped to the log's
        // size, so a log that has not grown yields false instead of an iterator past its end.
        bool hasChangeFrom (const std::vector<ParameterEdit>& edits, size_t first)
        {
            return std::any_of (edits.begin() + (std::ptrdiff_t) std::min (first, edits.size()), edits.end(),
                                [] (const ParameterEdit& e) { return e.kind == ParameterEdit::Kind::change; });
        }

        // The host's record judged as one action that ended after its first `actionEnd` edits;
        // empty once the host has heard all it should.
        std::string gestureFaults (const std::vector<ParameterEdit>& edits, size_t actionEnd)
        {
            std::vector<GestureFaults::Event> heard;

            for (const auto& edit : edits)
                heard.push_back ({ edit.kind, nameOf (edit.parameter) });

            return GestureFaults::describe (heard, actionEnd);
        }

        // Names a step kind for failure messages.
        const char* describe (Kind kind)
        {
            switch (kind)
            {
                case Kind::move: return "move";
                case Kind::press: return "press";
                case Kind::release: return "release";
                case Kind::closeEditor: return "editor closing";
            }

            return "";
        }
    } // namespace

    const std::vector<Action>& actions()
    {
        // The flat curve runs along the equaliser's middle; its end points sit on the left and
        // right edges, x = 1 being the first pixel past the panel. A press within 12 pixels of
        // a point takes it, one near the curve adds a point there.
        static const std::vector<Action> list {
            { "add a point on the curve and drag it up",
              { { Kind::move, 0.5f, 0.5f, Await::nothing },
                { Kind::press, 0.5f, 0.5f, Await::change },
                { Kind::move, 0.5f, 0.42f, Await::change },
                { Kind::move, 0.5f, 0.34f, Await::change },
                { Kind::move, 0.5f, 0.26f, Await::change },
                { Kind::move, 0.5f, 0.18f, Await::change },
                { Kind::release, 0.5f, 0.18f, Await::gesturesEnded } },
              // The new point takes the second row, the right end point moves to the third.
              { "numEQ", "eqX1", "eqY1", "eqY2" } },
            { "drag the right end point down and let go outside the window",
              { { Kind::move, 0.99f, 0.5f, Await::nothing },
                { Kind::press, 0.99f, 0.5f, Await::nothing },
                { Kind::move, 0.99f, 0.6f, Await::change },
                { Kind::move, 0.99f, 0.8f, Await::change },
                { Kind::move, 1.3f, 2.0f, Await::change },
                { Kind::release, 1.3f, 2.0f, Await::gesturesEnded } },
              { "eqY1" },
              true },
            { "close the editor in the middle of a drag",
              { { Kind::move, 0.25f, 0.5f, Await::nothing },
                { Kind::press, 0.25f, 0.5f, Await::change },
                { Kind::move, 0.25f, 0.4f, Await::change },
                { Kind::move, 0.25f, 0.3f, Await::change },
                { Kind::closeEditor, 0.0f, 0.0f, Await::gesturesEnded },
                { Kind::release, 0.25f, 0.3f, Await::nothing } },
              { "numEQ", "eqX1", "eqY1" } },
            { "drag the left end point up and down at a host scale of 2",
              { { Kind::move, 0.01f, 0.5f, Await::nothing },
                { Kind::press, 0.01f, 0.5f, Await::nothing },
                { Kind::move, 0.01f, 0.3f, Await::change },
                { Kind::move, 0.01f, 0.1f, Await::change },
                { Kind::move, 0.01f, 0.7f, Await::change },
                { Kind::release, 0.01f, 0.7f, Await::gesturesEnded } },
              { "eqY0" },
              false,
              2.0f },
        };

        // Built once on first call, so the returned reference stays valid for every test that runs
        // the actions.
        return list;
    }

    std::unique_ptr<X11Pointer> openDisplayAndPointer (std::string& whyNot)
    {
        // The host's display connection comes first, as in a host that is already running.
        if (! X11HostWindow::prepareDisplay())
        {
            whyNot = "no X display to open the editor on";
            return nullptr;
        }

        auto pointer = X11Pointer::open();

        if (pointer == nullptr)
            whyNot = "the X display has no XTEST extension to drive the pointer with";

        return pointer;
    }

    std::optional<X11Pointer::ScreenRect> awaitEditorWindow (HostedEditor& host, const X11Pointer& pointer, int timeoutMs, float hostScale)
    {
        // A width of 0 means no size is expected. Then any window wider than 100 pixels is
        // accepted; at a host scale of 2 it must be 1024 wide.
        const auto width = hostScale > 0.0f ? EditorPicture::openWidthAt (hostScale) : 0;

        // Hosts often resize the window once the editor has embedded itself: the size has to
        // hold for a moment before the pointer can rely on it.
        std::optional<X11Pointer::ScreenRect> last;
        int unchanged = 0;

        const auto settled = [&]
        {
            const auto now = pointer.findPressableWindow (host.hostWindow());
            const auto same = now.has_value() && last.has_value() && now->x == last->x && now->y == last->y
                           && now->width == last->width && now->height == last->height;
            // Any change in position or size resets the count, so the window must poll identical
            // five times running before it counts as settled.
            unchanged = same ? unchanged + 1 : 0;
            last = now;
            // last keeps the latest poll, so a timeout still reports nothing and a success returns
            // the settled rectangle.
            return now.has_value() && (width > 0 ? now->width == width : now->width > 100) && unchanged >= 5;
        };

        if (! host.runEventLoopUntil (settled, timeoutMs))
            return std::nullopt;

        return last;
    }

    void performAndCheck (const Action& action, HostedEditor& host, X11Pointer& pointer)
    {
        // The editor must first appear at its own size. Only then is the scale set, and the second
        // wait requires the scaled width, so the pointer works on the resized window.
        if (action.hostScale != 1.0f)
        {
            // Once the editor has shown at its own size, as a window moved to another screen.
            ASSERT_TRUE (awaitEditorWindow (host, pointer).has_value()) << "the editor never showed in the host's window";
            host.setHostScale (action.hostScale);
        }

        const auto editorWindow = awaitEditorWindow (host, pointer, 5000, action.hostScale != 1.0f ? action.hostScale : 0.0f);
        ASSERT_TRUE (editorWindow.has_value()) << "the editor never showed in the host's window at its size";

        auto& log = host.edits();
        log.start();
        // Stays empty until a release or editor closing. Edits logged from that index on are
        // judged as the ending of the action's gestures.
        std::optional<size_t> actionEnd;

        for (const auto& step : action.steps)
        {
            // Each step maps against the window found before the action. A later move or resize of
            // the window would not be followed.
            const auto at = onScreen (*editorWindow, step.x, step.y);
            const auto before = log.size();

            // Taken before the step runs, so edits the release itself triggers fall after the
            // action's end.
            if (! actionEnd.has_value() && (step.kind == Kind::release || step.kind == Kind::closeEditor))
                actionEnd = before;

            switch (step.kind)
            {
                case Kind::move:
                    pointer.moveTo (at.x, at.y);
                    break;

                case Kind::press:
                    pointer.moveTo (at.x, at.y);
                    pointer.pressLeftButton();
                    break;

                case Kind::release:
                    pointer.moveTo (at.x, at.y);
                    // Confirms the release lands outside the window exactly when the action says
                    // it should, so each action covers the case it is named for.
                    EXPECT_EQ (! editorWindow->contains (at.x, at.y), action.releasesOutsideWindow)
                        << "released at " << at.x << ", " << at.y << " with the editor at " << editorWindow->x << ", "
                        << editorWindow->y << ", " << editorWindow->width << " x " << editorWindow->height;
                    pointer.releaseLeftButton();
                    break;

                case Kind::closeEditor:
                    host.closeEditor();
                    break;
            }

            switch (step.await)
            {
                // No effect is awaited, but a short run of the event loop still lets the host
                // process the pointer event.
                case Await::nothing:
                    host.runEventLoop (50);
                    break;

                case Await::change:
                    // Waits up to three seconds for a change edit logged after this step began.
                    // Earlier changes do not satisfy it.
                    EXPECT_TRUE (host.runEventLoopUntil ([&] { return hasChangeFrom (log.recorded(), before); }, 3000))
                        << "the host heard no change after the " << describe (step.kind) << " to " << step.x << ", " << step.y;
                    break;

                case Await::gesturesEnded:
                    // Not expected to fail here: what was heard instead is described below.
                    host.runEventLoopUntil ([&] { return gestureFaults (log.recorded(), *actionEnd).empty(); }, 2000);
                    break;
            }
        }

        const auto edits = log.recorded();
        // Duplicate changes to one parameter collapse into a single name, so each must-change
        // parameter is counted once.
        const auto changed = changedParameters (edits);

        for (const auto& parameter : action.mustChange)
            EXPECT_EQ (changed.count (parameter), 1u) << parameter << " did not change";

        // Only scaled actions require the exact set. A press mapped to the wrong spot would add a
        // point and change numEQ and further rows.
        if (action.hostScale != 1.0f)
        {
            EXPECT_EQ (changed, action.mustChange) << "a press away from the point under the pointer adds a point";
        }

        // An action with no release or closing is judged with the whole log as the action.
        EXPECT_EQ (gestureFaults (edits, actionEnd.value_or (edits.size())), "");
    }
} // namespace EqualiserPointerActions
