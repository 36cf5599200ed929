// The drawing interface nodes draw through. Backends: gl/ (SDL2 + GLES2, batched) and
// headless/ (counts, draws nothing). Positions are world (design) points, origin bottom-left;
// the backend maps them to the frame.
#pragma once

#include "engine/core/Types.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace engine {

class Texture;

struct QuadVertex {
    Vec2 pos;           // world points
    float u = 0, v = 0; // texture coordinates, 0..1, v = 0 at the top row of the image
    Color4B color;      // premultiplied when the blend mode is PREMULTIPLIED
};

// Corner order: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex bl, br, tl, tr;
};

enum class BlendMode : uint8_t {
    PREMULTIPLIED, // src = ONE, dst = ONE_MINUS_SRC_ALPHA (textures are premultiplied)
    STRAIGHT,      // src = SRC_ALPHA, dst = ONE_MINUS_SRC_ALPHA (opacity does not modify colour)
    ADDITIVE,
};

// The part of the world a frame shows: 0..width x 0..height in world points, the design area the
// backend maps to the frame. Nothing of a quad wholly outside it (touching the edge counts as
// outside) reaches the picture. Until a backend sets it, nothing is outside.
class ShownArea {
public:
    ShownArea() = default;
    ShownArea(float width, float height) : width_(width), height_(height), known_(true) {}
    // Unknown, the area excludes nothing.
    bool known() const { return known_; }
    float width() const { return width_; }
    float height() const { return height_; }
    // The box spanned by a quad's four corners lies wholly outside.
    bool excludes(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) const {
        if (!known_)
            return false;
        const float minX = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
        const float maxX = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
        const float minY = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
        const float maxY = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
        return maxX <= 0.f || maxY <= 0.f || minX >= width_ || minY >= height_;
    }
    bool excludes(const Quad& q) const { return excludes(q.bl.pos, q.br.pos, q.tl.pos, q.tr.pos); }
    // The same for the box spanned by two opposite corners.
    bool excludesSpan(const Vec2& p0, const Vec2& p1) const {
        if (!known_)
            return false;
        return std::max(p0.x, p1.x) <= 0.f || std::max(p0.y, p1.y) <= 0.f ||
               std::min(p0.x, p1.x) >= width_ || std::min(p0.y, p1.y) >= height_;
    }
    // A cheap test that errs only towards "not excluded": the box centre +- half lies outside
    // by more than any rounding of the corners could move them (one point, plus a small part of
    // the coordinates' size for very far positions). `spread` is the largest term summed into
    // the centre. A quad it passes is tested exactly once built.
    bool clearlyExcludes(const Vec2& centre, const Vec2& half, float spread) const {
        if (!known_)
            return false;
        const float slack = 1.f + 1e-5f * spread;
        const float mx = half.x + slack, my = half.y + slack;
        return centre.x + mx <= 0.f || centre.y + my <= 0.f || centre.x - mx >= width_ ||
               centre.y - my >= height_;
    }

private:
    float width_ = 0.f, height_ = 0.f;
    bool known_ = false;
};

struct RenderStats {
    unsigned drawCalls = 0;
    unsigned quads = 0;       // quads the scene drew, on the frame or not
    unsigned culledQuads = 0; // of those, wholly outside the frame and never sent
    unsigned opaqueQuads = 0; // sent with blending off (opaque texels at full opacity)
    unsigned textureUploads = 0;
    unsigned stencilLayers = 0;
    unsigned cpuClips = 0;   // clipping layers that cut their content's quads instead (gl/)
    unsigned atlasPages = 0; // shared texture pages in use (backends that pack images)
};

class RenderContext {
public:
    virtual ~RenderContext() = default;

    // Frame size in pixels and the design-space size it shows.
    virtual void beginFrame(const Size& framePixels, const Size& designPoints) = 0;
    // Where in the frame the design area is drawn from the next beginFrame on (pixels, origin
    // top-left): a scene built for another window shape keeps its shape between black bars. The
    // whole frame is cleared first. An empty rectangle (the default) means the whole frame.
    virtual void setViewport(const Rect& framePixels) { (void)framePixels; }
    virtual void endFrame() = 0;

    // A textured quad; texture null draws a solid quad in the vertex colour.
    virtual void drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) = 0;

    // Clipping by stencil. Between pushClip and endStencilShape the quads drawn mark the
    // stencil (pixels whose alpha > alphaThreshold, or the whole quad at threshold >= 1); then the
    // content draws only inside (or, inverted, outside) the marked region until popClip. Nests.
    virtual void pushClip(bool inverted, float alphaThreshold) = 0;
    virtual void endStencilShape() = 0;
    virtual void popClip() = 0;

    // Off-screen capture for transitions: draws between beginCapture/endCapture go to a
    // frame-sized texture instead of the screen.
    virtual void beginCapture() = 0;
    virtual void endCapture() = 0;
    // Draws the captured image where the clockwise sweep from twelve o'clock has not yet passed:
    // `sweptFraction` 0 shows all of it, 1 none.
    virtual void drawCaptureRadial(float sweptFraction) = 0;

    // Reads the last finished frame into a PNG file. False (and a log line) on failure.
    virtual bool saveScreenshot(const std::string& pngPath) = 0;

    virtual RenderStats lastFrameStats() const = 0;

    // What the current frame shows. The drawing walk tests its quads against it before building
    // them, so off-frame sprites cost little; backends drop any off-frame quad that still comes.
    const ShownArea& shownArea() const { return shownArea_; }

protected:
    // Backends call it from beginFrame with the design area they map to the frame.
    void setShownArea(const ShownArea& area) { shownArea_ = area; }

private:
    ShownArea shownArea_;
};

} // namespace engine
