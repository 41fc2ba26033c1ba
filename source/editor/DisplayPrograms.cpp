/*
 * Builds linked shader programs from embedded shader texts. buildDisplayProgram adds both
 * translated stages and links them, and returns the program only when every step succeeds; the
 * text helpers turn embedded data of a known size into strings for it.
 */
#include "DisplayPrograms.h"

#include <BinaryData.h>

std::unique_ptr<juce::OpenGLShaderProgram> buildDisplayProgram (juce::OpenGLContext& context,
                                                                const juce::String& vertexText,
                                                                const juce::String& fragmentText)
{
    auto program = std::make_unique<juce::OpenGLShaderProgram> (context);

    // && stops at the first failing step, so a vertex stage that fails to compile means the
    // fragment stage is never added and nothing is linked.
    if (program->addVertexShader (juce::OpenGLHelpers::translateVertexShaderToV3 (vertexText))
        && program->addFragmentShader (juce::OpenGLHelpers::translateFragmentShaderToV3 (fragmentText))
        && program->link())
    {
        return program;
    }

    return {};
}

juce::String shaderText (const char* data, int size)
{
    return juce::String::fromUTF8 (data, size);
}

juce::String displayVertexShader()
{
    return shaderText (BinaryData::display_vert, BinaryData::display_vertSize);
}
