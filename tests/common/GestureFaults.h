#pragma once

// What a host hears of one user action that edits parameters, and how it must sound: every
// parameter the action changes has exactly one change gesture, begun before its first change
// and ended after its last, at the action's end (the release, or the editor closing). Hosts
// record touch and latch automation only inside gestures and group undo steps by them. Shared by
// the editor's tests and the hosts' tests, which hear the same conversation from either side.

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace GestureFaults
{
    struct Event
    {
        enum class Kind
        {
            begin,
            change,
            end
        };

        Kind kind;
        std::string parameter;
    };

    // The faults in the events of one action whose end came after the first `actionEnd` events:
    // a change outside a gesture of its parameter, a second gesture for a parameter, a gesture
    // without a change, an end without a gesture or before the action's end, a gesture never
    // ended. The first few and their number; empty when there is none.
    inline std::string describe (const std::vector<Event>& events, size_t actionEnd)
    {
        enum State
        {
            untouched,
            open,
            changedInside,
            ended
        };

        std::vector<std::string> found;
        std::map<std::string, State> states;

        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto& event = events[i];
            auto& state = states[event.parameter];
            const auto where = " at event " + std::to_string (i) + " (" + event.parameter + ")";

            switch (event.kind)
            {
                case Event::Kind::begin:
                    if (state != untouched)
                        found.push_back ("a second gesture begins" + where);

                    state = open;
                    break;

                case Event::Kind::change:
                    if (state != open && state != changedInside)
                        found.push_back ("a change outside a gesture" + where);
                    else
                        state = changedInside;

                    break;

                case Event::Kind::end:
                    if (state == untouched || state == ended)
                        found.push_back ("an end without a gesture" + where);
                    else if (state == open)
                        found.push_back ("a gesture without a change" + where);

                    if (i < actionEnd)
                        found.push_back ("a gesture ends before the action does" + where);

                    state = ended;
                    break;
            }
        }

        for (const auto& [parameter, state] : states)
            if (state == open || state == changedInside)
                found.push_back ("a gesture never ends (" + parameter + ")");

        constexpr size_t shown = 6;
        std::string text;

        for (size_t i = 0; i < std::min (found.size(), shown); ++i)
            text += found[i] + "\n";

        if (found.size() > shown)
            text += "and " + std::to_string (found.size() - shown) + " more\n";

        return text;
    }
} // namespace GestureFaults
