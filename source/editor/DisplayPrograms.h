#pragma once

#include "OpenGLQuad.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <vector>

// Translates a pair of shader texts for the current context (the texts are written in the
// older dialect; on a 3.2 context they become GLSL 1.50), compiles and links them. Returns null
// when a stage does not compile or the program does not link; nothing is reported. OpenGL
// thread, context current.
std::unique_ptr<juce::OpenGLShaderProgram> buildDisplayProgram (juce::OpenGLContext& context,
                                                                const juce::String& vertexText,
                                                                const juce::String& fragmentText);

// An embedded shader text (binary data is not guaranteed to end with a zero byte).
juce::String shaderText (const char* data, int size);

// The vertex text that every display's programs share: the quad, passed through unchanged.
juce::String displayVertexShader();

// The GL objects of one display: its linked programs, each with its own attribute and uniform
// handles (locations belong to a program, so handles of one are not used with another), and the
// quad it draws. Built by create() when the context has been made, emptied by release() before
// the context goes, both on the OpenGL thread with the context current.
//
// Uniforms is the display's own record of uniform handles, constructed from a linked program
// (see findUniform).
template <typename Uniforms>
class DisplayPrograms
{
public:
    struct Linked
    {
        int sourceIndex = 0; // position of its fragment text in the display's build order
        std::unique_ptr<juce::OpenGLShaderProgram> program;
        std::unique_ptr<ShaderAttributes> attributes;
        std::unique_ptr<Uniforms> uniforms;
    };

    DisplayPrograms() = default;
    ~DisplayPrograms() { release(); }

    // Builds one program per fragment text, each with the same vertex text, in order. A text that
    // fails is left out; the quad is made once a program has linked.
    void create (juce::OpenGLContext& context,
                 const juce::String& vertexText,
                 const std::vector<juce::String>& fragmentTexts)
    {
        int sourceIndex = 0;

        for (const auto& fragmentText : fragmentTexts)
        {
            if (auto program = buildDisplayProgram (context, vertexText, fragmentText))
            {
                program->use();

                auto* linked = programs.add (new Linked());
                linked->sourceIndex = sourceIndex;
                linked->attributes = std::make_unique<ShaderAttributes> (*program);
                linked->uniforms = std::make_unique<Uniforms> (*program);
                linked->program = std::move (program);

                quad = std::make_unique<QuadMesh>();
            }

            ++sourceIndex;
        }
    }

    // The program built from fragment text number sourceIndex; when that one did not link, the
    // first that did; null when none did (or before create()).
    const Linked* select (int sourceIndex) const noexcept
    {
        for (const auto* linked : programs)
            if (linked->sourceIndex == sourceIndex)
                return linked;

        return programs.getFirst();
    }

    // Releases the programs from the last to the first, then the quad's buffers.
    void release()
    {
        while (! programs.isEmpty())
        {
            std::unique_ptr<Linked> linked (programs.removeAndReturn (programs.size() - 1));
            linked->program->release();
        }

        programs.clear (true);
        quad.reset();
    }

    juce::OwnedArray<Linked> programs;
    std::unique_ptr<QuadMesh> quad;

    JUCE_DECLARE_NON_COPYABLE (DisplayPrograms)
};
