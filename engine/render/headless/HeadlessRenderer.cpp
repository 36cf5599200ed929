/*
 * Counts what a frame would cost a batching GPU renderer. Between beginFrame and endFrame,
 * drawQuad compares each quad with the one before it; a new texture or blend mode, or a batchOpen_
 * cleared by a clip or capture call, starts another draw call. endFrame copies the running totals
 * to last_, so lastFrameStats describes the last finished frame.
 */
#include "engine/render/headless/HeadlessRenderer.h"

#include "engine/core/Log.h"

namespace engine {

void HeadlessRenderer::beginFrame(const Size& framePixels, const Size& designPoints) {
    // The design area, as the GL backend maps it to the frame.
    setShownArea(ShownArea(designPoints.width > 0 ? designPoints.width : framePixels.width,
                           designPoints.height > 0 ? designPoints.height : framePixels.height));
    current_ = {};
    lastTexture_ = nullptr;
    lastBlend_ = BlendMode::PREMULTIPLIED;
    batchOpen_ = false;
    clipDepth_ = 0;
}

void HeadlessRenderer::endFrame() {
    if (clipDepth_ != 0)
        logTagged(LogLevel::WARN, "engine", "frame ended with %d clip(s) still pushed", clipDepth_);
    clipDepth_ = 0;
    batchOpen_ = false;
    last_ = current_;
    ++frames_;
}

void HeadlessRenderer::drawQuad(const Texture* texture, const Quad&, BlendMode blend) {
    // A batching renderer flushes whenever the texture or the blend state changes.
    if (!batchOpen_ || texture != lastTexture_ || blend != lastBlend_) {
        // Textures A, A, B, A in one blend mode make three calls: only neighbouring quads merge.
        ++current_.drawCalls;
        batchOpen_ = true;
        lastTexture_ = texture;
        lastBlend_ = blend;
    }
    ++current_.quads;
}

void HeadlessRenderer::pushClip(bool, float) {
    batchOpen_ = false;
    ++clipDepth_;
    // Totals the pushes of the frame, not the nesting depth, so popClip leaves it alone.
    ++current_.stencilLayers;
}

void HeadlessRenderer::endStencilShape() {
    batchOpen_ = false;
}

void HeadlessRenderer::popClip() {
    batchOpen_ = false;
    if (clipDepth_ == 0) {
        logTagged(LogLevel::WARN, "engine", "popClip without pushClip");
        // Leaving here keeps the depth from going negative, which would set off endFrame's warning
        // too.
        return;
    }
    --clipDepth_;
}

void HeadlessRenderer::beginCapture() {
    batchOpen_ = false;
}

void HeadlessRenderer::endCapture() {
    batchOpen_ = false;
}

void HeadlessRenderer::drawCaptureRadial(float sweptFraction) {
    batchOpen_ = false;
    if (sweptFraction >= 1.f)
        return; // nothing left to show
    ++current_.drawCalls;
}

bool HeadlessRenderer::saveScreenshot(const std::string& pngPath) {
    logTagged(LogLevel::WARN, "engine", "headless frames have no pixels: screenshot %s not written",
              pngPath.c_str());
    return false;
}

} // namespace engine
