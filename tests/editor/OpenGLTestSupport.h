#pragma once

#include "EditorTestAccess.h"
#include "EditorTestSupport.h"

#include "editor/DisplayPrograms.h"
#include "editor/DisplayViewport.h"

#include "processor/AtomicHandOff.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

// A recorder around the editor's OpenGL renderer, for tests that look at what the displays draw.
namespace OpenGLTestSupport
{
    using namespace juce::gl;

    // What the renderer is fed before each frame, standing in for the audio thread.
    enum class Feed
    {
        nothing,
        silence,   // no level, no meter, no clip
        clipped,   // a full-scale clip every frame
        steady,    // fixed levels and meters, no clip
        moving     // levels and meters that swing with the frame number, no clip
    };

    using EditorTestSupport::pumpUntil;

    // What one frame left behind.
    struct FrameRecord
    {
        juce::Colour probe;             // a pixel outside every display
        juce::Rectangle<int> surface;   // the whole surface the framework handed over
        GLenum errorAfterFrame = GL_NO_ERROR;
        GLint arrayBuffer = -1, elementBuffer = -1;
        GLboolean blend = GL_TRUE;
    };

    struct ProgramCheck
    {
        juce::String name;
        bool linked = false;
        juce::String log;
    };

    // The real editor with a recorder around its renderer: it can paint the surface before the
    // editor's frame (to see what the frame clears), feed the hand-offs, and read the frame back
    // before the framework lays the component layer over it.
    class RecordingEditor : public KarveloAudioProcessorEditor
    {
    public:
        explicit RecordingEditor (KarveloAudioProcessor& p)
            : KarveloAudioProcessorEditor (p)
            , processor (p)
        {
        }

        // The render thread calls into this class: stop it before this part of the object goes.
        ~RecordingEditor() override { EditorTestAccess::openGLContext (*this).detach(); }

        void newOpenGLContextCreated() override
        {
            EditorTestAccess::newOpenGLContextCreated (*this);

            GLint major = 0, minor = 0, profile = 0;
            glGetIntegerv (GL_MAJOR_VERSION, &major);
            glGetIntegerv (GL_MINOR_VERSION, &minor);
            glGetIntegerv (GL_CONTEXT_PROFILE_MASK, &profile);

            std::vector<ProgramCheck> checks;
            const auto vertex = shaderText (BinaryData::display_vert, BinaryData::display_vertSize);

            for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            {
                const juce::String name (BinaryData::namedResourceList[i]);

                if (! name.endsWith ("_frag"))
                    continue;

                int size = 0;
                const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
                const auto fragment = shaderText (data, size);

                ProgramCheck check { name, buildDisplayProgram (EditorTestAccess::openGLContext (*this), vertex, fragment) != nullptr, {} };

                if (! check.linked)
                {
                    // Built again by hand only to say why.
                    juce::OpenGLShaderProgram program (EditorTestAccess::openGLContext (*this));

                    if (! program.addVertexShader (juce::OpenGLHelpers::translateVertexShaderToV3 (vertex))
                        || ! program.addFragmentShader (juce::OpenGLHelpers::translateFragmentShaderToV3 (fragment))
                        || ! program.link())
                        check.log = program.getLastError();
                }

                checks.push_back (check);
            }

            const std::lock_guard<std::mutex> lock (mutex);
            glVersion = major * 10 + minor;
            coreProfile = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
            glslVersionLine = juce::OpenGLHelpers::getGLSLVersionString();
            programChecks = checks;
            ++contextsCreated;
        }

        void renderOpenGL() override
        {
            const auto surface = surfaceAtFrameStart();
            const auto frame = framesRendered.load();

            if (const auto colour = fillBeforeFrame.load(); colour != 0)
            {
                setViewport (surface);
                glUseProgram (0);
                const auto c = juce::Colour ((juce::uint32) colour);
                glClearColor (c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), 1.0f);
                glClear (GL_COLOR_BUFFER_BIT);
            }

            switch (feed.load())
            {
                case Feed::nothing:
                    break;

                case Feed::silence:
                    processor.handOff.clipLevel = 0.0f;
                    processor.handOff.peakLeft = 0.0f;
                    processor.handOff.peakRight = 0.0f;
                    processor.handOff.punchMeter = 0.0f;
                    processor.handOff.sizzleMeter = 0.0f;
                    break;

                case Feed::clipped:
                    processor.handOff.clipLevel = 1.0f;
                    break;

                case Feed::steady:
                    processor.handOff.clipLevel = 0.0f;
                    processor.handOff.peakLeft = 0.6f;
                    processor.handOff.peakRight = 0.35f;
                    processor.handOff.punchMeter = 0.3f;
                    processor.handOff.sizzleMeter = 0.15f;
                    break;

                case Feed::moving:
                {
                    const auto t = (float) frame * 0.07f;
                    processor.handOff.clipLevel = 0.0f;
                    raiseAtomic (processor.handOff.peakLeft, 0.55f + 0.3f * std::sin (t));
                    raiseAtomic (processor.handOff.peakRight, 0.45f + 0.3f * std::sin (1.3f * t + 1.0f));
                    raiseAtomic (processor.handOff.punchMeter, juce::jmax (0.0f, std::sin (0.5f * t)) * 0.5f);
                    raiseAtomic (processor.handOff.sizzleMeter, juce::jmax (0.0f, std::sin (0.9f * t + 2.0f)) * 0.3f);
                    break;
                }
            }

            // An error left over from before the frame, which the frame must discard.
            if (injectErrorBeforeFrame.load())
                glEnable (0xffff);

            EditorTestAccess::renderOpenGL (*this);

            FrameRecord record;
            record.surface = surface;
            record.errorAfterFrame = glGetError();
            glGetIntegerv (GL_ARRAY_BUFFER_BINDING, &record.arrayBuffer);
            glGetIntegerv (GL_ELEMENT_ARRAY_BUFFER_BINDING, &record.elementBuffer);
            record.blend = glIsEnabled (GL_BLEND);

            // One pixel outside every display, and on request the whole surface.
            juce::uint8 probe[4] {};
            glPixelStorei (GL_PACK_ALIGNMENT, 1);
            glReadPixels (2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe);
            record.probe = juce::Colour (probe[0], probe[1], probe[2], probe[3]);

            std::vector<juce::uint8> pixels;

            if (captureRequested.load())
            {
                pixels.resize ((size_t) surface.getWidth() * (size_t) surface.getHeight() * 4);
                glReadPixels (0, 0, surface.getWidth(), surface.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            }

            const std::lock_guard<std::mutex> lock (mutex);
            records.push_back (record);

            if (! pixels.empty() && captureRequested.exchange (false))
            {
                capture = juce::Image (juce::Image::RGB, surface.getWidth(), surface.getHeight(), true);
                juce::Image::BitmapData data (capture, juce::Image::BitmapData::writeOnly);

                // OpenGL's rows run bottom-up.
                for (int y = 0; y < surface.getHeight(); ++y)
                    for (int x = 0; x < surface.getWidth(); ++x)
                    {
                        const auto* p = pixels.data() + ((size_t) (surface.getHeight() - 1 - y) * (size_t) surface.getWidth() + (size_t) x) * 4;
                        data.setPixelColour (x, y, juce::Colour (p[0], p[1], p[2]));
                    }

                captured = true;
            }

            ++framesRendered;
        }

        //==============================================================================
        void waitForFrames (int count)
        {
            const auto target = framesRendered.load() + count;
            ASSERT_TRUE (pumpUntil ([&] { return framesRendered.load() >= target; })) << "the renderer stalled";
        }

        // The next whole frame, as the displays left it.
        juce::Image captureFrame()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                captured = false;
            }

            captureRequested = true;

            pumpUntil ([&]
            {
                const std::lock_guard<std::mutex> lock (mutex);
                return captured;
            });

            const std::lock_guard<std::mutex> lock (mutex);
            return capture;
        }

        std::vector<FrameRecord> recordsSince (size_t first)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return { records.begin() + (std::ptrdiff_t) juce::jmin (first, records.size()), records.end() };
        }

        size_t recordCount()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return records.size();
        }

        KarveloAudioProcessor& processor;

        std::atomic<Feed> feed { Feed::nothing };
        std::atomic<juce::uint32> fillBeforeFrame { 0 }; // ARGB, 0 for none
        std::atomic<int> framesRendered { 0 };
        std::atomic<bool> captureRequested { false };
        std::atomic<bool> injectErrorBeforeFrame { false };

        std::mutex mutex;
        int contextsCreated = 0;
        int glVersion = 0;
        bool coreProfile = false;
        juce::String glslVersionLine;
        std::vector<ProgramCheck> programChecks;
        std::vector<FrameRecord> records;
        juce::Image capture;
        bool captured = false;
    };
} // namespace OpenGLTestSupport
