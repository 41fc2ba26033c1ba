#pragma once

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <vector>

// The one piece of geometry every display draws: a quad that fills the display's viewport,
// with a texture coordinate running from (0, 0) at the top-left corner to (1, 1) at the
// bottom-right (v grows downwards, as in the component's own coordinates).

// Tightly packed, 20 bytes a vertex: the layout the attribute pointers in drawQuad describe.
struct QuadVertex
{
    float position[3];
    float textureCoord[2];
};

static_assert (sizeof (QuadVertex) == 20, "drawQuad's strides and offsets assume a packed vertex");

// Appends the quad's four vertices and six indices (two triangles) to the lists.
void makeQuad (std::vector<QuadVertex>& vertices, std::vector<juce::uint32>& indices);

// The attribute handles of one linked program; a handle is null when the program has no
// active attribute of that name (the compiler may drop one that the shader never reads).
struct ShaderAttributes
{
    explicit ShaderAttributes (const juce::OpenGLShaderProgram& program);

    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> position;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> textureCoordIn;
};

// Handles for a display's uniforms, looked up the same way: null when the linked program has no
// active uniform of that name, so a display never sets a uniform that is not there.
std::unique_ptr<juce::OpenGLShaderProgram::Uniform> findUniform (const juce::OpenGLShaderProgram& program,
                                                                 const char* name);

// One vertex and one index buffer holding the quad. Made and destroyed on the OpenGL thread
// while the context that owns the buffers is current.
struct QuadBuffer
{
    QuadBuffer();
    ~QuadBuffer();

    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei numIndices = 0;

    JUCE_DECLARE_NON_COPYABLE (QuadBuffer)
};

struct QuadMesh
{
    QuadMesh();

    // Binds the buffers, feeds the attributes that exist and draws every buffer pair. The
    // buffers stay bound afterwards.
    void drawQuad (const ShaderAttributes& attributes) const;

    // Destroyed from the last to the first.
    juce::OwnedArray<QuadBuffer> buffers;

    JUCE_DECLARE_NON_COPYABLE (QuadMesh)
};
