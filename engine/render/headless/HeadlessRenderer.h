// The renderer of headless runs: draws nothing, counts quads and the draw calls a batching
// renderer would make (a new call whenever texture, blend mode or clip state changes).
#pragma once

#include "engine/render/RenderContext.h"

namespace engine {

class HeadlessRenderer : public RenderContext {
public:
    void beginFrame(const Size& framePixels, const Size& designPoints) override;
    void endFrame() override;
    void drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) override;
    void pushClip(bool inverted, float alphaThreshold) override;
    void endStencilShape() override;
    void popClip() override;
    void beginCapture() override;
    void endCapture() override;
    void drawCaptureRadial(float sweptFraction) override;
    // Headless frames have no pixels: logs and returns false.
    bool saveScreenshot(const std::string& pngPath) override;
    RenderStats lastFrameStats() const override { return last_; }
    unsigned long framesDrawn() const { return frames_; }

private:
    RenderStats current_, last_;
    const Texture* lastTexture_ = nullptr;
    BlendMode lastBlend_ = BlendMode::PREMULTIPLIED;
    bool batchOpen_ = false;
    int clipDepth_ = 0;
    unsigned long frames_ = 0;
};

} // namespace engine
