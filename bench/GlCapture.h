// The renderer's GL stream as frame_replay_bench sees it. That one program is linked with
// `ld --wrap` for the GL calls the renderer makes (the list is in bench/CMakeLists.txt): every
// call goes on to GL unchanged, and while a recording runs it is also written down here, so the
// frame can be played again without the game: the vertices of each upload, every draw and clear
// with the state it ran under. The pixels of every texture are kept too (GLES2 cannot read a
// texture back), so a replay can tell which quads sample opaque texels only.
#pragma once

#include "engine/render/RenderContext.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <vector>

namespace capture {

// What a draw or a clear depends on. The renderer uses texture unit 0, one vertex layout
// (QuadVertex) and an element buffer holding the quad index pattern (0 1 2, 2 1 3 per quad).
struct GlState {
    GLuint framebuffer = 0, texture = 0, program = 0;
    bool blend = false;
    std::array<GLenum, 4> blendFactors{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO}; // rgb src, dst; alpha
    bool stencilTest = false;
    GLenum stencilFunc = GL_ALWAYS;
    GLint stencilRef = 0;
    GLuint stencilReadMask = 0xFFFFFFFF, stencilWriteMask = 0xFFFFFFFF;
    std::array<GLenum, 3> stencilOps{GL_KEEP, GL_KEEP, GL_KEEP}; // fail, depth fail, pass
    std::array<bool, 4> colourWrites{true, true, true, true};
    std::array<GLint, 4> viewport{0, 0, 0, 0};
    std::array<GLfloat, 4> clearColour{0, 0, 0, 0};
    GLint clearStencil = 0;
    bool operator==(const GlState&) const = default;
};

// The uniforms of the renderer's sprite programs: the projection, and the alpha-test build's
// threshold. A location of -1 was never set.
struct Uniforms {
    GLint projectionAt = -1, thresholdAt = -1;
    std::array<GLfloat, 4> projection{0, 0, 0, 0};
    GLfloat threshold = 0;
    bool operator==(const Uniforms&) const = default;
};

struct Step {
    // kDraw: quads through the quad index pattern; kArrays: glDrawArrays (a transition's sweep);
    // kClear: glClear.
    enum class Kind { kDraw, kArrays, kClear };
    Kind kind = Kind::kDraw;
    GlState state;
    Uniforms uniforms;                 // those of state.program when the draw ran
    uint32_t firstQuad = 0, quads = 0; // kDraw: its quads in Frame::vertices (4 corners each)
    GLenum mode = GL_TRIANGLES;        // kArrays: its vertices in Frame::vertices
    uint32_t firstVertex = 0, vertexCount = 0;
    GLbitfield clearMask = 0;
};

// One glVertexAttribPointer into the vertex buffer.
struct VertexAttribute {
    GLuint index = 0;
    GLint size = 0;
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE;
    GLsizei stride = 0;
    uintptr_t offset = 0;
};

struct Frame {
    // Every upload of the frame, one after the other, each starting on a whole quad.
    std::vector<engine::QuadVertex> vertices;
    std::vector<Step> steps;
    std::vector<VertexAttribute> attributes; // the layout the draws read the vertices with
    unsigned uploads = 0;
    // Why the frame cannot be played again from `vertices`, or null.
    const char* unreplayable = nullptr;
};

// The pixels last given to a texture, RGBA, row 0 first (texture coordinate v = 0).
struct Texels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    unsigned version = 0; // changes with every upload
};

// Records every wrapped call from now until stopRecording(), which returns what was seen.
void startRecording();
Frame stopRecording();
// Null for a texture never given RGBA pixels (or deleted).
const Texels* texelsOf(GLuint texture);
// Whether any wrapped call has run: false when the program was linked without the wrappers.
bool wrappersActive();

} // namespace capture
