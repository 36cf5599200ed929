// What transitions capture into and screenshots read: a frame-sized render target with a stencil
// of its own (the captured scene clips as the screen does), the fan that wipes the captured
// frame away, and the frame's pixels written as a PNG.
#pragma once

#include "engine/core/Types.h"
#include "engine/render/RenderContext.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

namespace engine::gl {

class CaptureTarget {
public:
    CaptureTarget() = default;
    ~CaptureTarget() { release(); }
    CaptureTarget(const CaptureTarget&) = delete;
    CaptureTarget& operator=(const CaptureTarget&) = delete;

    // A w x h target, made anew only when the size changed; the screen's framebuffer is bound
    // again afterwards. False (and a log line) when the driver cannot complete one.
    bool ensure(int w, int h, GLuint screenFramebuffer);
    void release();
    GLuint framebuffer() const { return fbo_; }
    GLuint texture() const { return texture_; }
    // A capture was completed since the target was made: there is a frame to draw.
    bool holdsFrame() const { return holdsFrame_; }
    void setHoldsFrame() { holdsFrame_ = true; }

private:
    GLuint fbo_ = 0, texture_ = 0, depthStencil_ = 0, stencil_ = 0;
    int w_ = 0, h_ = 0;
    bool holdsFrame_ = false;
};

// The part of a w x h design area not yet swept by a clockwise wipe from twelve o'clock that has
// covered `swept` (0 to 1) of the turn, as a triangle fan from the centre; each vertex samples
// the captured frame at its own place.
std::vector<QuadVertex> radialWipeFan(float w, float h, float swept);

// Writes the w x h pixels of the framebuffer as an opaque PNG, rows top-down; the framebuffer
// bound before is bound again. False (and a log line) when the file cannot be written.
bool saveFramebufferPng(GLuint framebuffer, int w, int h, const std::string& pngPath);

} // namespace engine::gl
