/*
 * Builds the quad that fills a display's viewport and the lookups that let a linked program draw
 * it. makeQuad fills the CPU-side lists, and QuadBuffer uploads them once into a static vertex
 * buffer and a static index buffer, deleting both again when it is destroyed, so both must run
 * with the owning context current. QuadMesh holds one such buffer pair. Its drawQuad binds the
 * pair, points only the attributes the program really has at the packed vertex layout, draws the
 * two triangles and then disables those attributes. ShaderAttributes and findUniform query the
 * program first and leave a handle null for a name that is not active.
 */
#include "OpenGLQuad.h"

using namespace juce::gl;

void makeQuad (std::vector<QuadVertex>& vertices, std::vector<juce::uint32>& indices)
{
    // Clip-space corners at z = 1; (u, v) = (0, 0) at the top-left.
    vertices.push_back ({ { -1.0f, 1.0f, 1.0f }, { 0.0f, 0.0f } });
    vertices.push_back ({ { 1.0f, 1.0f, 1.0f }, { 1.0f, 0.0f } });
    vertices.push_back ({ { 1.0f, -1.0f, 1.0f }, { 1.0f, 1.0f } });
    vertices.push_back ({ { -1.0f, -1.0f, 1.0f }, { 0.0f, 1.0f } });

    // Two triangles sharing the top-left to bottom-right diagonal: top-left, top-right,
    // bottom-right, then bottom-right, bottom-left, top-left, both with the same winding.
    for (auto index : { 0u, 1u, 2u, 2u, 3u, 0u })
        indices.push_back (index);
}

//==============================================================================
ShaderAttributes::ShaderAttributes (const juce::OpenGLShaderProgram& program)
{
    // The framework's handle asserts on a missing name, so it is only made for one that exists.
    auto find = [&program] (const char* name) -> std::unique_ptr<juce::OpenGLShaderProgram::Attribute>
    {
        // A negative location means the linked program has no active attribute of that name, for
        // instance one the shader declares but never reads.
        if (glGetAttribLocation (program.getProgramID(), name) < 0)
            return {};

        return std::make_unique<juce::OpenGLShaderProgram::Attribute> (program, name);
    };

    position = find ("position");
    textureCoordIn = find ("textureCoordIn");
}

std::unique_ptr<juce::OpenGLShaderProgram::Uniform> findUniform (const juce::OpenGLShaderProgram& program,
                                                                 const char* name)
{
    // The same test for uniforms: a negative location leaves the handle null instead of building
    // one for a missing name.
    if (glGetUniformLocation (program.getProgramID(), name) < 0)
        return {};

    return std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, name);
}

//==============================================================================
QuadBuffer::QuadBuffer()
{
    glGenBuffers (1, &vertexBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);

    std::vector<QuadVertex> vertices;
    std::vector<juce::uint32> indices;
    makeQuad (vertices, indices);

    // Uploaded once and never changed, hence GL_STATIC_DRAW: four 20-byte vertices make 80 bytes.
    glBufferData (GL_ARRAY_BUFFER,
                  (GLsizeiptr) (vertices.size() * sizeof (QuadVertex)),
                  vertices.data(),
                  GL_STATIC_DRAW);

    // Kept for drawQuad's glDrawElements; six 4-byte indices make a 24-byte index buffer.
    numIndices = (GLsizei) indices.size();
    glGenBuffers (1, &indexBuffer);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER,
                  (GLsizeiptr) ((size_t) numIndices * sizeof (juce::uint32)),
                  indices.data(),
                  GL_STATIC_DRAW);
}

QuadBuffer::~QuadBuffer()
{
    // Both names must belong to the context that is current, the one that generated them in the
    // constructor.
    glDeleteBuffers (1, &vertexBuffer);
    glDeleteBuffers (1, &indexBuffer);
}

//==============================================================================
QuadMesh::QuadMesh()
{
    buffers.add (new QuadBuffer());
}

void QuadMesh::drawQuad (const ShaderAttributes& attributes) const
{
    constexpr auto stride = (GLsizei) sizeof (QuadVertex);
    // With the packed 20-byte vertex this is 12, the three position floats, passed as a byte
    // offset into the bound vertex buffer rather than as a real pointer.
    const auto* textureCoordOffset = reinterpret_cast<const void*> (offsetof (QuadVertex, textureCoord));

    for (const auto* buffer : buffers)
    {
        glBindBuffer (GL_ARRAY_BUFFER, buffer->vertexBuffer);
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, buffer->indexBuffer);

        if (attributes.position != nullptr)
        {
            // Stride 20 with offset 0: each vertex's position is its first three floats.
            glVertexAttribPointer (attributes.position->attributeID, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray (attributes.position->attributeID);
        }

        if (attributes.textureCoordIn != nullptr)
        {
            glVertexAttribPointer (attributes.textureCoordIn->attributeID, 2, GL_FLOAT, GL_FALSE, stride, textureCoordOffset);
            glEnableVertexAttribArray (attributes.textureCoordIn->attributeID);
        }

        // The null index pointer means offset 0 into the element buffer bound above.
        glDrawElements (GL_TRIANGLES, buffer->numIndices, GL_UNSIGNED_INT, nullptr);

        // Disabled again so that a later program, whose attributes may sit at other locations,
        // finds no array left enabled from this draw.
        if (attributes.position != nullptr)
            glDisableVertexAttribArray (attributes.position->attributeID);

        if (attributes.textureCoordIn != nullptr)
            glDisableVertexAttribArray (attributes.textureCoordIn->attributeID);
    }
}
