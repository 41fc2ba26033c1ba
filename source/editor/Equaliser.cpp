#include "Equaliser.h"

#include "DisplayStyles.h"

#include "../engine/CatmullRom.h"
#include "../processor/KarveloAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;

    // How often the message thread looks for parameter changes made on other threads.
    constexpr int pendingChangesPollHz = 50;

    // A press closer than this to a point (in pixels) hits it.
    constexpr float hitRadius = 12.0f;

    // A press adds a point when it lies within this fraction of (W² + H²) pixels of the curve.
    constexpr float addDistanceFactor = 0.0001f;

    // Tolerance of the nearest-point search along the curve.
    constexpr float nearestPointTolerance = 0.6f;

    // Guards the segment sampling against two points at the same x.
    constexpr float segmentEpsilon = 1e-7f;

    const juce::Colour zeroDecibelColour (200, 200, 200);
    const juce::Colour selectionRingColour (200, 200, 0);

    std::uint64_t xBit (int index) noexcept { return std::uint64_t { 1 } << index; }
    std::uint64_t yBit (int index) noexcept { return std::uint64_t { 1 } << (Equaliser::maxPoints + index); }
} // namespace

Equaliser::Equaliser (KarveloAudioProcessor& processorToEdit)
    : processor (processorToEdit)
    , messageThread (juce::MessageManager::existsAndIsCurrentThread() ? std::this_thread::get_id() : std::thread::id())
{
}

Equaliser::~Equaliser()
{
    stopTimer();

    // Closed in the middle of a drag: the host is told the edit is over.
    mouseGesture.end();

    // Removal waits for a call in progress on another thread, so nothing reaches this object
    // once the last listener is gone.
    auto& parameters = processor.parameters;
    parameters.removeParameterListener (ParameterIDs::numEQ, this);

    for (int i = 0; i < maxPoints; ++i)
    {
        parameters.removeParameterListener ("eqX" + juce::String (i), this);
        parameters.removeParameterListener ("eqY" + juce::String (i), this);
    }
}

//==============================================================================
void Equaliser::initPoints()
{
    points.clear();

    auto& parameters = processor.parameters;
    parameters.addParameterListener (ParameterIDs::numEQ, this);

    for (int i = 0; i < maxPoints; ++i)
    {
        parameters.addParameterListener ("eqX" + juce::String (i), this);
        parameters.addParameterListener ("eqY" + juce::String (i), this);

        // A spare record sits far to the right, so it never sorts among the points in use.
        points.add (new EQPoint { 1000.0f, 0.0f, false });
    }

    // Whatever arrived while the listeners were being added is read by loadPoints anyway.
    pending.changed.store (0, relaxed);
    loadPoints();

    startTimerHz (pendingChangesPollHz);
}

void Equaliser::loadPoints()
{
    numPoints = juce::jlimit (0, maxPoints, (int) processor.getParameterPlain (ParameterIDs::numEQ));

    for (int i = 0; i < numPoints; ++i)
    {
        const auto position = processor.getEQPoint (i);
        points[i]->x = position.x;
        points[i]->y = position.y;
    }
}

//==============================================================================
void Equaliser::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Runs on the audio thread under host automation: only atomic stores here, no string is
    // built and nothing is allocated.
    std::uint64_t bit = 0;

    if (parameterID == ParameterIDs::numEQ)
    {
        pending.count.store (newValue, relaxed);
        bit = countBit;
    }
    else
    {
        const auto index = pointIndexAfterPrefix (parameterID);

        if (index < 0)
            return;

        if (parameterID.startsWith ("eqX"))
        {
            pending.x[(size_t) index].store (newValue, relaxed);
            bit = xBit (index);
        }
        else if (parameterID.startsWith ("eqY"))
        {
            pending.y[(size_t) index].store (newValue, relaxed);
            bit = yBit (index);
        }
        else
        {
            return;
        }
    }

    pending.changed.fetch_or (bit, std::memory_order_release);

    // Our own write-backs (and program loads from the menu) come back here on the message
    // thread and take effect at once, as the mouse handlers expect.
    if (std::this_thread::get_id() == messageThread.load (relaxed))
        applyPendingChanges();
}

int Equaliser::pointIndexAfterPrefix (const juce::String& parameterID) noexcept
{
    if (parameterID.length() < 4)
        return -1;

    auto text = parameterID.getCharPointer() + 3;
    int index = 0;

    for (auto c = text.getAndAdvance(); c != 0; c = text.getAndAdvance())
    {
        if (c < '0' || c > '9')
            return -1;

        index = index * 10 + (int) (c - '0');

        if (index >= maxPoints)
            return -1;
    }

    return index;
}

void Equaliser::applyPendingChanges()
{
    const auto changed = pending.changed.exchange (0, std::memory_order_acquire);

    // Before initPoints there are no records; loadPoints reads the parameters then.
    if (changed == 0 || points.size() < maxPoints)
        return;

    // Records are addressed by parameter index; the sort in resized puts them in order again.
    for (int i = 0; i < maxPoints; ++i)
    {
        if ((changed & xBit (i)) != 0)
            points[i]->x = pending.x[(size_t) i].load (relaxed);

        if ((changed & yBit (i)) != 0)
            points[i]->y = pending.y[(size_t) i].load (relaxed);
    }

    if ((changed & countBit) != 0)
        setNumPointsFromParameter (pending.count.load (relaxed));

    resized();

    // The component layer is only composed again where it was invalidated; without this an
    // automated curve would not move on screen.
    repaint();
}

void Equaliser::setNumPointsFromParameter (float plainValue)
{
    const auto newCount = juce::jlimit (0, maxPoints, (int) plainValue);

    // Points that come into use are read from their parameters: a spare record may hold the
    // placeholder far right or a removed point's leftovers, and writing that back on the
    // next edit would move a point the user never touched.
    for (int i = numPoints; i < newCount; ++i)
    {
        const auto position = processor.getEQPoint (i);
        points[i]->x = position.x;
        points[i]->y = position.y;
        points[i]->selected = false;
    }

    numPoints = newCount;
}

void Equaliser::timerCallback()
{
    messageThread.store (std::this_thread::get_id(), relaxed);
    applyPendingChanges();
}

//==============================================================================
void Equaliser::sortPoints()
{
    // Only the points in use are ordered. Spare records keep whatever they last held (a
    // removed point's copy, a value from automation of an unused point); sorted in among the
    // points in use, one would take a real point's place and the next write-back would drop
    // that point. A spare is read from its parameters when it comes into use.
    std::stable_sort (points.begin(), points.begin() + numPoints, [this] (const EQPoint* a, const EQPoint* b)
                      { return pointComparator.compareElements (a, b) < 0; });
}

void Equaliser::selectOnly (int index)
{
    for (int j = 0; j < numPoints; ++j)
        points[j]->selected = (j == index);
}

int Equaliser::lowestSelectedIndex() const
{
    for (int j = 0; j < numPoints; ++j)
        if (points[j]->selected)
            return j;

    return -1;
}

void Equaliser::writeBack()
{
    // Each write that changes a value comes straight back through parameterChanged, which
    // stores the same value into the same record.
    for (int j = 0; j < numPoints; ++j)
        processor.setEQPoint (j, { points[j]->x, points[j]->y }, &mouseGesture);

    processor.setParameterPlain (ParameterIDs::numEQ, (float) numPoints, &mouseGesture);
}

//==============================================================================
void Equaliser::mouseDown (const juce::MouseEvent& e)
{
    // A press starts a new action, even if the last one never saw its release.
    mouseGesture.end();

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto press = e.getPosition().toFloat();

    int hit = -1;
    auto bestDistance = hitRadius;

    for (int j = 0; j < numPoints; ++j)
    {
        const auto distance = std::hypot (press.x - points[j]->x * width, press.y - points[j]->y * height);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            hit = j;
        }
    }

    if (hit >= 0)
    {
        const bool wantsRemoval = e.mods.isRightButtonDown() || e.mods.isCtrlDown();

        if (wantsRemoval && hit != 0 && hit != numPoints - 1)
        {
            // The removed point's successors move down with their selection; the record that
            // was last stays behind as a spare.
            for (int k = hit; k < numPoints - 1; ++k)
                *points[k] = *points[k + 1];

            --numPoints;
            sortPoints();
            writeBack();
        }
        else
        {
            selectOnly (hit);
        }

        if (e.mods.isAltDown())
        {
            points[hit]->y = 0.5f;
            resized();
            writeBack();
        }

        selectedIndex = lowestSelectedIndex();
        repaint();
    }
    else if (numPoints < maxPoints)
    {
        juce::Point<float> nearest;
        curvePath.getNearestPoint (press, nearest, juce::AffineTransform(), nearestPointTolerance);

        if (press.getDistanceFrom (nearest) < (width * width + height * height) * addDistanceFactor)
        {
            auto& added = *points[numPoints];
            added.x = press.x / width;
            added.y = press.y / height;
            ++numPoints;

            selectOnly (numPoints - 1);
            sortPoints();
            selectedIndex = lowestSelectedIndex();
            writeBack();
            resized();
            repaint();
        }
    }

    if (selectedIndex >= 0 && selectedIndex < numPoints)
        dragAnchor = { points[selectedIndex]->x, points[selectedIndex]->y };
}

void Equaliser::mouseDrag (const juce::MouseEvent& e)
{
    selectedIndex = lowestSelectedIndex();

    if (selectedIndex < 0)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto offset = e.getOffsetFromDragStart().toFloat();
    const auto target = dragAnchor + juce::Point<float> (offset.x / width, offset.y / height);

    const auto y = target.y < 0.0f ? 0.0f : juce::jmin (target.y, 1.0f);
    float x;

    // The end points stay on the panel's edges; a single point counts as the last one.
    if (selectedIndex == numPoints - 1)
        x = 1.0f;
    else if (selectedIndex == 0)
        x = 0.0f;
    else
        x = target.x < 0.0f ? 0.0f : juce::jmin (target.x, 1.0f);

    points[selectedIndex]->x = x;
    points[selectedIndex]->y = y;
    sortPoints();
    writeBack();

    selectedIndex = lowestSelectedIndex();

    if (selectedIndex >= 0)
        processor.setEQPoint (selectedIndex, { x, y }, &mouseGesture);

    resized();
    repaint();
}

void Equaliser::mouseUp (const juce::MouseEvent&)
{
    // The release ends the action wherever it happens: the framework sends it here even when
    // the pointer has left the panel.
    mouseGesture.end();
}

//==============================================================================
void Equaliser::resized()
{
    if (points.size() < 2)
        return;

    sortPoints();
    curvePath.clear();

    // With no point in use there is no curve to draw, and no record may be read.
    if (numPoints == 0)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto n = numPoints;

    curvePath.startNewSubPath (points[0]->x * width, points[0]->y * height);

    if (n >= 2)
    {
        auto previous = points[0]->x;

        for (int i = 1; i < n; ++i)
        {
            const auto x = points[i]->x;

            if (previous < x + segmentEpsilon)
            {
                const auto inverse = 1.0f / ((segmentEpsilon - previous) + x);

                // The same spline the engine turns into the curve's gains.
                const CatmullRomSegment segment (points[juce::jmax (i - 2, 0)]->y,
                                                 points[i - 1]->y,
                                                 points[i]->y,
                                                 points[juce::jmin (i + 1, n - 1)]->y);

                // Every segment is sampled from its own left point, so it starts exactly there.
                for (auto t = previous; t < x + segmentEpsilon; t += curveStep)
                {
                    auto v = segment ((t - previous) * inverse);
                    v = v < 0.0f ? 0.0f : juce::jmin (v, 1.0f);
                    curvePath.lineTo (t * width, v * height);
                }
            }

            previous = x;
        }
    }

    curvePath.lineTo (points[n - 1]->x * width, points[n - 1]->y * height);
}

void Equaliser::paint (juce::Graphics& g)
{
    if (curvePath.isEmpty() || points.size() < 2)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto curveColour = DisplayStyles::forType (imaging.load()).curveColour;

    g.setColour (zeroDecibelColour.withAlpha (0.3f));
    g.drawLine (0.0f, height * 0.5f, width, height * 0.5f, 1.0f);

    g.setColour (curveColour);
    g.strokePath (curvePath, juce::PathStrokeType (width / 256.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto diameter = width / 64.0f;

    for (int j = 0; j < numPoints; ++j)
    {
        const juce::Rectangle<float> disc (points[j]->x * width - diameter * 0.5f,
                                           points[j]->y * height - diameter * 0.5f,
                                           diameter,
                                           diameter);
        g.fillEllipse (disc);

        if (points[j]->selected)
        {
            g.setColour (selectionRingColour);
            g.drawEllipse (disc.expanded (5.0f), width / 128.0f);
            g.setColour (curveColour);
        }
    }
}
