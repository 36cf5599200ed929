/*
 * Keeps an offscreen colour texture with a stencil, and depth where packed formats exist, builds
 * the triangle fan that wipes such an image away clockwise, and writes a framebuffer's pixels to a
 * PNG. The target is rebuilt when the requested size changes; otherwise its storage and contents
 * are reused. The fan and the PNG writer work from their arguments alone and share no state with
 * the target. The GL work needs the context current on the calling thread.
 */
#include "engine/render/gl/detail/CaptureTarget.h"

#include "engine/core/Log.h"
#include "engine/core/detail/ImageDecode.h"
#include "engine/render/gl/detail/GlCheck.h"
#include "engine/render/gl/detail/GlState.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::gl {

bool CaptureTarget::ensure(int w, int h, GLuint screenFramebuffer) {
    // A matching size returns early, so the captured image and holdsFrame_ survive; any other size
    // drops both through release().
    if (fbo_ && w_ == w && h_ == h)
        return true;
    release();
    GL_CHECK(glGenTextures(1, &texture_));
    glState().bindTexture(texture_);
    // The default minifying filter expects mipmaps, and this texture has only level 0, so without
    // this it could not be sampled.
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    GL_CHECK(glGenFramebuffers(1, &fbo_));
    glState().bindFramebuffer(fbo_);
    GL_CHECK(
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0));
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (ext && std::strstr(ext, "GL_OES_packed_depth_stencil")) {
        GL_CHECK(glGenRenderbuffers(1, &depthStencil_));
        GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_));
        GL_CHECK(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h));
        // GLES 2.0 has no combined attachment point, so the one packed buffer is attached twice.
        GL_CHECK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                           depthStencil_));
        GL_CHECK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                           depthStencil_));
    } else {
        // Without packed depth-stencil the scene still needs its stencil for clipping nodes.
        GL_CHECK(glGenRenderbuffers(1, &stencil_));
        GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, stencil_));
        GL_CHECK(glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h));
        GL_CHECK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                           stencil_));
    }
    // Must be asked while fbo_ is still bound; the next line rebinds the caller's framebuffer, on
    // failure as well.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glState().bindFramebuffer(screenFramebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logTagged(LogLevel::ERROR, "render", "capture target incomplete (0x%04x)", status);
        release();
        return false;
    }
    // The size is stored only on success, so a failed attempt is retried in full by the next call.
    w_ = w;
    h_ = h;
    return true;
}

void CaptureTarget::release() {
    if (fbo_)
        glState().deleteFramebuffer(fbo_);
    if (texture_)
        glState().deleteTexture(texture_);
    if (depthStencil_)
        glDeleteRenderbuffers(1, &depthStencil_);
    if (stencil_)
        glDeleteRenderbuffers(1, &stencil_);
    // Zeroed names make a second release harmless and force ensure() to build again.
    fbo_ = texture_ = depthStencil_ = stencil_ = 0;
    w_ = h_ = 0;
    holdsFrame_ = false;
}

std::vector<QuadVertex> radialWipeFan(float w, float h, float swept) {
    // Angles run clockwise from twelve o'clock; the fan covers [swept * 2pi, 2pi].
    const float pi = 3.14159265358979f;
    const float cx = w * 0.5f, cy = h * 0.5f;
    auto edgePoint = [&](float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        // Distance along the ray to the left or right edge. A nearly vertical ray gets a huge
        // value instead of a division by about zero, so the minimum picks the other axis.
        float tx = std::fabs(dx) > 1e-6f ? cx / std::fabs(dx) : 1e30f;
        float ty = std::fabs(dy) > 1e-6f ? cy / std::fabs(dy) : 1e30f;
        float t = std::min(tx, ty);
        return Vec2(cx + dx * t, cy + dy * t);
    };
    const float start = swept * 2.f * pi;
    // The arguments are x first because angles start at the vertical. For 960 x 640 this is
    // atan2(480, 320), about 56 degrees.
    const float corner = std::atan2(cx, cy); // top-right corner's angle
    const float corners[4] = {corner, pi - corner, pi + corner, 2.f * pi - corner};

    std::vector<Vec2> fan{{cx, cy}, edgePoint(start)};
    // Corners are in ascending order, which keeps the fan clockwise. With 960 x 640 and swept 0.5,
    // start is 180 degrees at (480, 0); the corners (0, 0) and (0, 640) follow, then (480, 640)
    // closes the fan.
    for (float c : corners)
        if (c > start)
            fan.push_back(edgePoint(c));
    fan.push_back({cx, h});

    std::vector<QuadVertex> verts(fan.size());
    for (size_t i = 0; i < fan.size(); ++i) {
        verts[i].pos = fan[i];
        // The captured image has GL's bottom-up rows.
        verts[i].u = fan[i].x / w;
        verts[i].v = fan[i].y / h;
        verts[i].color = Color4B::kWhite;
    }
    return verts;
}

bool saveFramebufferPng(GLuint framebuffer, int w, int h, const std::string& pngPath) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glState().bindFramebuffer(framebuffer);
    const size_t rowBytes = size_t(w) * 4;
    std::vector<uint8_t> pixels(rowBytes * size_t(h));
    // Four-byte pixels fill each row without padding, matching rowBytes.
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 4));
    GL_CHECK(glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
    glState().bindFramebuffer(GLuint(bound));

    // GL rows run bottom-up; PNG rows top-down. The screen is opaque.
    std::vector<uint8_t> image(pixels.size());
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = &pixels[size_t(h - 1 - y) * rowBytes];
        uint8_t* dst = &image[size_t(y) * rowBytes];
        std::memcpy(dst, src, rowBytes);
        for (size_t x = 3; x < rowBytes; x += 4)
            dst[x] = 255;
    }
    std::string error;
    if (!detail::writePngFile(pngPath, w, h, image, error)) {
        logTagged(LogLevel::ERROR, "render", "screenshot %s could not be written: %s",
                  pngPath.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace engine::gl
