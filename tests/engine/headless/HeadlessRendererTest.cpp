/*
 * Checks the statistics that HeadlessRenderer gathers instead of a picture. Short sequences of
 * draw and clip calls are played between beginFrame and endFrame, and the totals are then read
 * from lastFrameStats. A quad joins the current batch as long as texture and blend mode stay the
 * same and no clip call comes between.
 */
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/core/Texture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

TEST(HeadlessRendererTest, CountsTheDrawCallsABatchingRendererWouldMake) {
    RefPtr<Texture> a(Texture::createWithPixels(1, 1, {0, 0, 0, 255}, "a"));
    RefPtr<Texture> b(Texture::createWithPixels(1, 1, {0, 0, 0, 255}, "b"));
    enum Op { DRAW_A, DRAW_B, DRAW_A_ADD, PUSH, SHAPE, POP };
    const struct {
        const char* what;
        std::vector<Op> ops;
        unsigned drawCalls, quads, stencils;
    } cases[] = {
        {"one texture batches", {DRAW_A, DRAW_A, DRAW_A}, 1, 3, 0},
        {"texture changes", {DRAW_A, DRAW_B, DRAW_A}, 3, 3, 0},
        {"blend change", {DRAW_A, DRAW_A_ADD, DRAW_A_ADD}, 2, 3, 0},
        {"clip breaks batches", {DRAW_A, PUSH, DRAW_A, SHAPE, DRAW_A, POP, DRAW_A}, 4, 4, 1},
        {"empty frame", {}, 0, 0, 0},
    };
    // Take the clip row: push, shape and pop each end the batch, so four quads of one texture cost
    // four draw calls, with one stencil layer. In the blend row the two additive quads share a
    // batch, giving 2 calls for 3 quads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new renderer for each case, so framesDrawn must be exactly 1.
        HeadlessRenderer r;
        r.beginFrame(Size(960, 640), Size(960, 640));
        for (Op op : c.ops) {
            switch (op) {
            case DRAW_A:
                r.drawQuad(a.get(), Quad{}, BlendMode::PREMULTIPLIED);
                break;
            case DRAW_B:
                r.drawQuad(b.get(), Quad{}, BlendMode::PREMULTIPLIED);
                break;
            case DRAW_A_ADD:
                r.drawQuad(a.get(), Quad{}, BlendMode::ADDITIVE);
                break;
            case PUSH:
                r.pushClip(false, 1.f);
                break;
            case SHAPE:
                r.endStencilShape();
                break;
            case POP:
                r.popClip();
                break;
            }
        }
        r.endFrame();
        EXPECT_EQ(r.lastFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(r.lastFrameStats().quads, c.quads);
        EXPECT_EQ(r.lastFrameStats().stencilLayers, c.stencils);
        EXPECT_EQ(r.framesDrawn(), 1u);
    }
}

TEST(HeadlessRendererTest, FramesStartFreshAndScreenshotsFail) {
    RefPtr<Texture> a(Texture::createWithPixels(1, 1, {0, 0, 0, 255}, "a"));
    HeadlessRenderer r;
    r.beginFrame(Size(1, 1), Size(1, 1));
    r.drawQuad(a.get(), Quad{}, BlendMode::PREMULTIPLIED);
    r.endFrame();
    // A batch doesn't carry over into the next frame. The last frame's count is 1: not 0, as if
    // the quad had joined the earlier batch, and not 2, as if counts added up. Only framesDrawn
    // keeps growing.
    r.beginFrame(Size(1, 1), Size(1, 1));
    r.drawQuad(a.get(), Quad{}, BlendMode::PREMULTIPLIED); // same texture, but a new frame
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1u);
    EXPECT_EQ(r.framesDrawn(), 2u);
    EXPECT_FALSE(r.saveScreenshot("/tmp/never-written.png"));
}

} // namespace
