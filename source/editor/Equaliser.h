#pragma once

#include "../engine/EQPoint.h"
#include "../processor/EditGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

class KarveloAudioProcessor;

// The equaliser curve editor, covering the whole equaliser area. Up to 16 points, kept in the
// point parameters (numEQ, eqX<i>, eqY<i>), joined by a Catmull-Rom curve; a press adds,
// selects, removes (right button or Ctrl) or resets (Alt) a point, a drag moves the selected one.
//
// Points are stored as the parameters hold them: x 0..1 left to right, y 0..1 with 0 at the
// top, so the middle line is 0 dB. Every edit writes all points in use back to the
// parameters in index order, then numEQ. The host sees one mouse action, press to release, as
// one edit gesture: every parameter it changes is inside a gesture of its own.
//
// Threads: the records, the path and the selection belong to the message thread. Parameter
// changes arrive on whichever thread made them (host automation often on the audio thread,
// state loads on a host thread); such a change is only stored into an atomic slot there and
// picked up by the message thread, which loads the records, sorts them and rebuilds the curve.
// The message thread polls for them with a timer rather than being woken by an AsyncUpdater:
// triggering one posts a message, which takes the message queue's lock and writes to its
// socket on the calling thread, and the audio thread must do neither. Several changes that
// arrive between two polls are applied together and rebuild the curve once.
class Equaliser : public juce::Component,
                  public juce::AudioProcessorValueTreeState::Listener,
                  private juce::Timer
{
public:
    explicit Equaliser (KarveloAudioProcessor& processorToEdit);
    ~Equaliser() override;

    // Creates the 16 records, listens to numEQ and the 32 point parameters, and loads the
    // points in use. Called once, by the panel that owns this component.
    void initPoints();

    // Loads numEQ and the points in use from the parameters; sorts nothing.
    void loadPoints();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Sorts the records and rebuilds the curve; also called after edits and state loads.
    void resized() override;

    // Any thread. On the message thread the change is applied at once; elsewhere it waits for
    // the message thread (applyPendingChanges).
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Sample points along one segment of the curve, in x.
    static constexpr float curveStep = 0.0075f;
    static constexpr int maxPoints = 16;

    // Display type 0..5: selects the curve colour. Written by the editor on the message thread.
    std::atomic<int> imaging { 0 };

private:
    friend struct EqualiserTestAccess;

    // Message thread: applies every parameter change stored since the last call, then sorts,
    // rebuilds and repaints. The timer calls it.
    void applyPendingChanges();
    void timerCallback() override;

    void writeBack();
    void sortPoints();
    void selectOnly (int index);
    int lowestSelectedIndex() const;
    void setNumPointsFromParameter (float plainValue);

    // The point index in "eqX<n>" / "eqY<n>", or -1 when the text after the prefix is not a
    // number 0..15. Reads the characters in place: no string is built.
    static int pointIndexAfterPrefix (const juce::String& parameterID) noexcept;

    // Latest values of the 33 parameters, and which of them changed since the message thread
    // last looked: bit i for eqX<i>, bit 16 + i for eqY<i>, bit 32 for numEQ.
    struct PendingChanges
    {
        std::array<std::atomic<float>, maxPoints> x {};
        std::array<std::atomic<float>, maxPoints> y {};
        std::atomic<float> count { 0.0f };
        std::atomic<std::uint64_t> changed { 0 };
    };

    static constexpr std::uint64_t countBit = std::uint64_t { 1 } << 32;

    juce::OwnedArray<EQPoint> points;
    int numPoints = 0;

    EQPointComparator pointComparator;
    juce::Path curvePath;
    int selectedIndex = -1;
    juce::Point<float> dragAnchor;

    KarveloAudioProcessor& processor;

    // The mouse action under way, from press to release.
    EditGesture mouseGesture;

    PendingChanges pending;

    // The thread that runs the timer, or none before its first tick. A host may make the editor
    // on a thread of its own before the plug-in's messages run on it (a VST3 host that has not
    // yet handed over its run loop), and go on to restore states there: changes from that thread
    // then wait for the timer too. The audio thread reads it, so it cannot ask the framework,
    // which would take a lock.
    std::atomic<std::thread::id> messageThread;
    static_assert (std::atomic<std::thread::id>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Equaliser)
};
