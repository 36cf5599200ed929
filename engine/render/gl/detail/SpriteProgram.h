// The sprite shader: premultiplied texture colour times the vertex colour. One source, two
// builds: the plain one for everything drawn, and one that discards texels at or below an alpha
// threshold, used only while a clipping node's stencil shape is drawn.
#pragma once

#include <GLES2/gl2.h>

#include <array>

namespace engine::gl {

class SpriteProgram {
public:
    // Attribute locations, shared by both builds.
    static constexpr GLuint kPosition = 0, kTexcoord = 1, kColor = 2;

    explicit SpriteProgram(bool alphaTest);
    ~SpriteProgram();
    SpriteProgram(const SpriteProgram&) = delete;
    SpriteProgram& operator=(const SpriteProgram&) = delete;

    bool valid() const { return program_ != 0; }
    void use() const;
    // Design points -> clip space: clip = pos * (sx, sy) + (tx, ty). Binds the program when the
    // projection changes (and only then).
    void setProjection(float sx, float sy, float tx, float ty);
    void setAlphaThreshold(float threshold);

private:
    GLuint program_ = 0;
    GLint projection_ = -1, sampler_ = -1, threshold_ = -1;
    std::array<float, 4> projectionValue_{};
    bool projectionSet_ = false;
};

} // namespace engine::gl
