#include "OpenGLTestSupport.h"

#include "EditorTestAccess.h"

#include "editor/EqualiserPanel.h"
#include "editor/MainPanel.h"
#include "editor/WidthPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using EditorTestSupport::pumpMessages;
using namespace OpenGLTestSupport;
using Access = EditorTestAccess;

namespace
{
    // The editor as a plug-in's wrapper holds it in the host's window: a child whose scale (a
    // host's on a high-density screen) the wrapper sets as a transform, in a parent that takes
    // the scaled size. The editor keeps its own size, 512 x 624.
    class ScaledDisplays : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs an X display (DISPLAY)";

            processor.uiHeight = 624;
            editor = std::make_unique<RecordingEditor> (processor);
            wrapper.addAndMakeVisible (*editor);
            wrapper.setSize (editor->getWidth(), editor->getHeight());
            wrapper.setTopLeftPosition (0, 0);
            wrapper.addToDesktop (0);
            wrapper.setVisible (true);

            ASSERT_TRUE (pumpUntil ([&] { return editor->framesRendered.load() > 0; })) << "no OpenGL frame";
            ASSERT_TRUE (pumpUntil ([&] { return ! Access::mainPanel (*editor)->layoutPending.load() && Access::glClearFrames (*editor).load() == 0; }));
            ASSERT_EQ (editor->getWidth(), 512);
        }

        void TearDown() override
        {
            editor->fillBeforeFrame = 0;
            editor.reset();
            wrapper.removeFromDesktop();
            pumpMessages (50);
        }

        // As the wrappers apply a host's scale.
        void setHostScale (float scale)
        {
            editor->setScaleFactor (scale);
            wrapper.setSize (editor->getBoundsInParent().getWidth(), editor->getBoundsInParent().getHeight());
        }

        juce::Component wrapper;
        KarveloAudioProcessor processor;
        std::unique_ptr<RecordingEditor> editor;
    };

    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y) == colour ? 1 : 0;

        return count;
    }
} // namespace

// Over a surface painted magenta before each frame, the displays must cover exactly their own
// places at the host's scale: no magenta left inside a place, none of it drawn over outside. A
// new scale clears the surface for two frames, as a layout does. Scales are changed while the
// editor is open, as when its window moves to another screen; the stored height stays the
// editor's own.
TEST_F (ScaledDisplays, EachDisplayCoversExactlyItsPlaceAtTheHostsScale)
{
    const auto magenta = juce::Colour (0xffff00ff);
    editor->fillBeforeFrame = magenta.getARGB();

    for (const auto scale : { 2.0f, 1.5f, 1.0f, 1.25f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale).toStdString());

        const auto first = editor->recordCount();
        setHostScale (scale);

        const auto surface = juce::Rectangle<int> (juce::roundToInt (512.0f * scale), juce::roundToInt (624.0f * scale));
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    const auto records = editor->recordsSince (first);
                                    return ! records.empty() && records.back().surface == surface;
                                }))
            << "the surface never took the scaled size";
        editor->waitForFrames (4);

        // The first two frames drawn on the new surface clear it, later ones draw over the
        // fill. (A frame on the old surface may read black too: the renderer's buffer can be
        // replaced by one of the new size during that frame.)
        juce::String sequence;

        for (const auto& record : editor->recordsSince (first))
            if (record.surface == surface)
                sequence << (record.probe == juce::Colours::black ? "B" : record.probe == magenta ? "M" : "?");

        EXPECT_TRUE (sequence.startsWith ("BBM") && sequence.substring (2).containsOnly ("M")) << sequence;

        const auto frame = editor->captureFrame();
        ASSERT_EQ (frame.getBounds(), surface);

        std::vector<juce::Rectangle<int>> places;

        const juce::Component* displays[] { Access::mainPanel (*editor).get(),
                                            Access::widthPanel (*editor).get(),
                                            Access::equaliserPanel (*editor).get() };

        for (const auto* display : displays)
        {
            const auto place = (display->getBounds().toFloat() * scale).toNearestInt();
            EXPECT_EQ (countPixels (frame, place, magenta), 0) << "left undrawn in " << place.toString();
            places.push_back (place);
        }

        int drawnOutside = 0;

        for (int y = 0; y < frame.getHeight(); ++y)
            for (int x = 0; x < frame.getWidth(); ++x)
                if (std::none_of (places.begin(), places.end(), [x, y] (auto& p) { return p.contains (x, y); }))
                    drawnOutside += frame.getPixelAt (x, y) != magenta ? 1 : 0;

        EXPECT_EQ (drawnOutside, 0) << "pixels outside every display's place drawn over";
        EXPECT_EQ (processor.uiHeight.load(), 624);
    }
}
