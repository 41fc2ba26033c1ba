// What the host is told while the user edits the equaliser and picks a display style: every
// parameter an action changes is inside a change gesture of its own, from before its first
// change until the action ends.

#include "EditorTestAccess.h"
#include "EditorTestSupport.h"
#include "EqualiserTestAccess.h"
#include "GestureFaults.h"

#include "editor/EqualiserPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using EditorTestSupport::EditorHolder;
using Access = EditorTestAccess;

namespace
{
    using Mods = juce::ModifierKeys;

    // The processor's conversation with the host, as the framework's plug-in clients hear it.
    struct HostConversation : juce::AudioProcessorListener
    {
        using Kind = GestureFaults::Event::Kind;

        explicit HostConversation (juce::AudioProcessor& processorToHear) : processor (processorToHear)
        {
            processor.addListener (this);
        }

        ~HostConversation() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add (Kind::change, index); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add (Kind::begin, index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add (Kind::end, index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void add (Kind kind, int index)
        {
            const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
            events.push_back ({ kind, parameter != nullptr ? parameter->getParameterID().toStdString() : std::to_string (index) });
        }

        std::set<std::string> parametersWith (Kind kind) const
        {
            std::set<std::string> found;

            for (const auto& event : events)
                if (event.kind == kind)
                    found.insert (event.parameter);

            return found;
        }

        std::set<std::string> changedParameters() const { return parametersWith (Kind::change); }

        // The user has let go, or the editor is about to close: no gesture may end before this.
        void actionEnds() { actionEnd = events.size(); }

        std::string faults() const { return GestureFaults::describe (events, actionEnd); }

        juce::AudioProcessor& processor;
        std::vector<GestureFaults::Event> events;
        size_t actionEnd = 0;
    };

    struct Spot
    {
        float x, y;
    };

    // The editor on screen at the default size, and the user's pointer: events enter through the
    // window's peer, so the framework routes them as it routes the real pointer's.
    struct EditGestureTest : ::testing::Test
    {
        EditGestureTest()
        {
            auto& editor = holder.open();
            editor.setTopLeftPosition (0, 0); // away from the display's pointer, in the middle
            editor.addToDesktop (0);
            editor.setVisible (true);
            EditorTestSupport::pumpUntil ([&editor] { return editor.isShowing(); }, 5000);
            EditorTestSupport::pumpMessages (100);
        }

        ~EditGestureTest() override
        {
            Mods::currentModifiers = {};
            juce::PopupMenu::dismissAllActiveMenus();
            EditorTestSupport::pumpMessages (50);
        }

        Equaliser& equaliser() { return *Access::equaliserPanel (*holder.editor)->equaliser; }

        // A point given as the parameters hold it (0..1 across the equaliser), in the window.
        juce::Point<float> onEqualiser (Spot spot)
        {
            auto& eq = equaliser();
            const juce::Point<float> local (spot.x * (float) eq.getWidth(), spot.y * (float) eq.getHeight());
            return holder.editor->getLocalPoint (&eq, local).roundToInt().toFloat();
        }

        void pointer (juce::Point<float> position, Mods mods)
        {
            // The framework reads the keys from its global state and the buttons from the event.
            Mods::currentModifiers = mods;
            time += 20;
            holder.editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                                        position,
                                                        mods,
                                                        juce::MouseInputSource::defaultPressure,
                                                        juce::MouseInputSource::defaultOrientation,
                                                        time);
        }

        void press (Spot at, int mods = Mods::leftButtonModifier) { pointer (onEqualiser (at), Mods (mods)); }
        void dragTo (Spot to, int mods = Mods::leftButtonModifier) { pointer (onEqualiser (to), Mods (mods)); }
        void release (Spot at)
        {
            if (conversation.has_value())
                conversation->actionEnds();

            pointer (onEqualiser (at), {});
        }

        // Starts listening to the processor afresh, for the next action.
        HostConversation& listen() { return conversation.emplace (holder.processor); }

        // Sets the curve as a host would, before anything is listened to.
        void setPoints (const std::vector<Spot>& spots)
        {
            auto& processor = holder.processor;
            processor.setParameterPlain (ParameterIDs::numEQ, 0.0f);

            for (size_t i = 0; i < spots.size(); ++i)
                processor.setEQPoint ((int) i, { spots[i].x, spots[i].y });

            processor.setParameterPlain (ParameterIDs::numEQ, (float) spots.size());
            EditorTestSupport::pumpMessages (50);
        }

        EditorHolder holder { 624 };
        std::optional<HostConversation> conversation;
        juce::int64 time = juce::Time::currentTimeMillis();
    };
} // namespace

TEST_F (EditGestureTest, EveryChangeOfAnActionIsInsideAGestureOfItsOwnParameter)
{
    using Fixture = EditGestureTest;

    struct Case
    {
        const char* name;
        std::function<void (Fixture&)> action;
        std::set<std::string> mustChange; // a few of the parameters the action changes
    };

    const std::vector<Spot> curve { { 0.0f, 0.5f }, { 0.25f, 0.25f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } };
    constexpr int left = Mods::leftButtonModifier;

    const Case cases[] = {
        { "press, drag and release a point",
          [] (Fixture& t)
          {
              t.press ({ 0.25f, 0.25f });

              for (int step = 1; step <= 8; ++step)
                  t.dragTo ({ 0.25f + 0.01f * (float) step, 0.25f - 0.02f * (float) step });

              t.release ({ 0.33f, 0.09f });
          },
          { "eqX1", "eqY1" } },
        { "drag a point past its neighbour",
          [] (Fixture& t)
          {
              t.press ({ 0.25f, 0.25f });
              t.dragTo ({ 0.4f, 0.3f });
              t.dragTo ({ 0.7f, 0.3f });
              t.release ({ 0.7f, 0.3f });
          },
          { "eqX1", "eqY1", "eqX2", "eqY2" } },
        { "release outside the panel",
          [] (Fixture& t)
          {
              t.press ({ 0.5f, 0.75f });
              t.dragTo ({ 0.55f, 0.9f });
              t.dragTo ({ 0.6f, 2.5f });
              t.release ({ 0.6f, 2.5f });
          },
          { "eqX2", "eqY2" } },
        { "add a point on the curve and drag it up",
          [] (Fixture& t)
          {
              t.press ({ 0.75f, 0.625f });
              t.dragTo ({ 0.75f, 0.5f });
              t.dragTo ({ 0.75f, 0.3f });
              t.release ({ 0.75f, 0.3f });
          },
          { "eqX3", "eqY3", "eqY4", "numEQ" } },
        { "remove a point with the right button",
          [] (Fixture& t)
          {
              t.press ({ 0.25f, 0.25f }, Mods::rightButtonModifier);
              t.release ({ 0.25f, 0.25f });
          },
          { "eqX1", "eqY1", "eqX2", "eqY2", "numEQ" } },
        { "remove a point with Ctrl",
          [] (Fixture& t)
          {
              t.press ({ 0.5f, 0.75f }, left | Mods::ctrlModifier);
              t.release ({ 0.5f, 0.75f });
          },
          { "eqX2", "numEQ" } },
        { "reset a point with Alt",
          [] (Fixture& t)
          {
              t.press ({ 0.25f, 0.25f }, left | Mods::altModifier);
              t.dragTo ({ 0.3f, 0.2f }, left | Mods::altModifier);
              t.release ({ 0.3f, 0.2f });
          },
          { "eqY1" } },
    };

    for (const auto& c : cases)
    {
        setPoints (curve);
        auto& heard = listen();

        c.action (*this);
        EditorTestSupport::pumpMessages (20);

        const auto changed = heard.changedParameters();

        for (const auto& parameter : c.mustChange)
            EXPECT_EQ (changed.count (parameter), 1u) << c.name << ": " << parameter << " did not change";

        EXPECT_EQ (heard.faults(), "") << c.name;
    }
}

TEST_F (EditGestureTest, GesturesStayOpenUntilTheReleaseAndTheNextActionHasItsOwn)
{
    setPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } });

    {
        auto& first = listen();
        press ({ 0.5f, 0.75f });
        dragTo ({ 0.5f, 0.6f });
        dragTo ({ 0.45f, 0.4f });

        // In the middle of the drag the host is recording every parameter the drag has moved.
        EXPECT_EQ (first.changedParameters(), (std::set<std::string> { "eqX1", "eqY1" }));
        EXPECT_EQ (first.parametersWith (HostConversation::Kind::begin), first.changedParameters());
        EXPECT_TRUE (first.parametersWith (HostConversation::Kind::end).empty());

        release ({ 0.45f, 0.4f });
        EXPECT_EQ (first.parametersWith (HostConversation::Kind::end), first.changedParameters());
        EXPECT_EQ (first.faults(), "");
    }

    auto& second = listen();
    press ({ 0.45f, 0.4f });
    dragTo ({ 0.45f, 0.2f });
    release ({ 0.45f, 0.2f });

    EXPECT_EQ (second.changedParameters(), (std::set<std::string> { "eqY1" }));
    EXPECT_EQ (second.faults(), "");
}

TEST_F (EditGestureTest, ClosingTheEditorInTheMiddleOfADragEndsItsGestures)
{
    setPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } });
    auto& heard = listen();

    press ({ 0.5f, 0.75f });
    dragTo ({ 0.5f, 0.5f });
    ASSERT_EQ (heard.changedParameters().count ("eqY1"), 1u);

    heard.actionEnds();
    holder.close();

    EXPECT_EQ (heard.faults(), "");
}

TEST_F (EditGestureTest, MenuChoiceIsBeginSetEnd)
{
    holder.processor.setParameterPlain (ParameterIDs::imaging, 1.0f);
    const auto& heard = listen();

    Access::showMenu (*holder.editor);
    auto* window = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    ASSERT_NE (window, nullptr);
    window->exitModalState (14); // "Rainbow Spike", delivered as a message
    ASSERT_TRUE (EditorTestSupport::pumpUntil ([this] { return holder.processor.getParameterPlain (ParameterIDs::imaging) == 4.0f; }, 2000));

    ASSERT_EQ (heard.events.size(), 3u);
    EXPECT_EQ ((int) heard.events[0].kind, (int) HostConversation::Kind::begin);
    EXPECT_EQ ((int) heard.events[1].kind, (int) HostConversation::Kind::change);
    EXPECT_EQ ((int) heard.events[2].kind, (int) HostConversation::Kind::end);

    for (const auto& event : heard.events)
        EXPECT_EQ (event.parameter, std::string (ParameterIDs::imaging));

    // The style already shown changes nothing, and the host hears nothing.
    Access::menuResult (14, holder.editor.get());
    EXPECT_EQ (heard.events.size(), 3u);
}

//==============================================================================
// A VST3 host may make the editor on a thread of its own before it hands the plug-in its run
// loop, as Ardour does while it loads a session. There the attachments only post their
// controls' first updates; still the controls show the parameters as soon as the editor is
// made, and nothing the construction leaves for the message thread changes a parameter or tells
// the host anything.
TEST (EditorMadeOffTheMessageThread, ShowsTheParametersAtOnceAndTellsTheHostNothing)
{
    EditorHolder holder;
    auto& processor = holder.processor;

    // Each away from its default and from where its control starts out before its attachment
    // sets it (the toggles on, the knobs at 0, the linear sliders in the middle).
    const std::pair<const char*, float> settings[] = {
        { ParameterIDs::active, 0.0f }, { ParameterIDs::info, 0.0f }, { ParameterIDs::algorithm, 2.0f },
        { ParameterIDs::punch, 0.75f }, { ParameterIDs::sizzle, 0.3f }, { ParameterIDs::shape, 0.6f },
        { ParameterIDs::stereoWidth, 0.8f }, { ParameterIDs::gain, 0.45f }, { ParameterIDs::eqGain, 0.6f },
    };

    for (const auto& [id, value] : settings)
        processor.setParameterPlain (id, value);

    const HostConversation heard (processor);
    std::thread ([&holder] { holder.open(); }).join();
    ASSERT_NE (holder.editor, nullptr);

    int controls = 0;

    for (auto* child : holder.editor->getChildren())
    {
        const auto* parameter = processor.parameters.getParameter (child->getName());

        if (parameter == nullptr)
            continue;

        const auto plain = parameter->convertFrom0to1 (parameter->getValue());
        ++controls;

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            EXPECT_NEAR (slider->getValue(), plain, 1e-6) << child->getName();
        }
        else if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            EXPECT_EQ (button->getToggleState(), plain >= 0.5f) << child->getName();
        }
    }

    EXPECT_EQ (controls, (int) std::size (settings));

    EditorTestSupport::pumpMessages (200);
    holder.close();

    for (const auto& [id, value] : settings)
        EXPECT_FLOAT_EQ (processor.getParameterPlain (id), value) << id;

    EXPECT_TRUE (heard.events.empty()) << heard.events.size() << " events, the first for " << heard.events.front().parameter;
}
