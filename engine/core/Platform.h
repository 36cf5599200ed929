// What the app needs from the machine it runs on: a place to draw and a way to present frames.
// The desktop shell provides an SDL window; tests and headless runs use HeadlessPlatform.
#pragma once

#include "engine/core/Types.h"

namespace engine {

class RenderContext;

class Platform {
public:
    virtual ~Platform() = default;
    // The renderer for this platform (never null).
    virtual RenderContext& renderer() = 0;
    // Frame size in pixels.
    virtual Size frameSize() const = 0;
    // Presents the frame just drawn.
    virtual void present() = 0;
    // Whether frames are drawn at all (headless runs may skip drawing for speed).
    virtual bool drawsFrames() const { return true; }
};

} // namespace engine
