/*
 * Checks a clipping node from two sides: which points it reports as shown, and the order in which
 * it drives the render context. Both rest on one stencil image whose halves differ in alpha. The
 * point tests never visit the node, so the answers must follow its current transform, threshold
 * and inversion. The draw test swaps the renderer for a log of short strings and compares the
 * whole sequence.
 */
#include "engine/core/ClippingNode.h"
#include "engine/core/Sprite.h"
#include "engine/render/RenderContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Logs the calls a clipping node makes, in order.
class CallLog : public RenderContext {
public:
    void beginFrame(const Size&, const Size&) override {}
    void endFrame() override {}
    // The texture pointer alone tells the two kinds of quad apart, so stencilTexture must be set
    // before the visit, or the stencil would be logged as content.
    void drawQuad(const Texture* t, const Quad&, BlendMode) override {
        calls.push_back(t == stencilTexture ? "stencil" : "content");
    }
    // Packs both arguments into one entry: inverted with threshold 0.5 gives "pushInverted5". The
    // cast truncates, so 0.25 would show as 2.
    void pushClip(bool inverted, float threshold) override {
        calls.push_back("push" + std::string(inverted ? "Inverted" : "") +
                        std::to_string(int(threshold * 10)));
    }
    void endStencilShape() override { calls.push_back("endShape"); }
    void popClip() override { calls.push_back("pop"); }
    void beginCapture() override {}
    void endCapture() override {}
    void drawCaptureRadial(float) override {}
    bool saveScreenshot(const std::string&) override { return false; }
    RenderStats lastFrameStats() const override { return {}; }
    const Texture* stencilTexture = nullptr;
    std::vector<std::string> calls;
};

// 20 x 10 stencil image: the left half transparent, the right half opaque.
Texture* halfOpaque() {
    std::vector<uint8_t> px(20 * 10 * 4, 0);
    // Column x of row y starts at byte (y * 20 + x) * 4, so the first opaque pixel of row 0 fills
    // bytes 40 to 43.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            for (int k = 0; k < 4; ++k)
                px[(size_t(y) * 20 + size_t(x)) * 4 + size_t(k)] = 255;
    return Texture::createWithPixels(20, 10, std::move(px), "stencil");
}

class ClippingNodeTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_F(ClippingNodeTest, PointShownFollowsStencilAlphaThresholdAndInversion) {
    RefPtr<ClippingNode> clip(ClippingNode::create(Sprite::createWithTexture(halfOpaque())));
    clip->setPosition(100, 100); // stencil centred on (100, 100): x 90..110, y 95..105
    // The stencil starts at x 90, so x 105 falls on image column 15, which is opaque, and x 95 on
    // column 5, which is clear.
    const Vec2 opaque(105, 100), clear(95, 100), outside(200, 100);
    const struct {
        bool inverted;
        float threshold;
        bool opaqueShown, clearShown, outsideShown;
    } cases[] = {
        {true, 0.f, false, true, true}, // a hole where the stencil is opaque
        {false, 0.f, true, false, false},
        {false, 1.f, true, true, false}, // the whole quad counts
        {true, 1.f, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "inverted " << c.inverted << " threshold " << c.threshold);
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        EXPECT_EQ(clip->isPointShown(opaque), c.opaqueShown);
        EXPECT_EQ(clip->isPointShown(clear), c.clearShown);
        EXPECT_EQ(clip->isPointShown(outside), c.outsideShown);
    }
}

TEST_F(ClippingNodeTest, StencilMovesWithTheClippingNode) {
    RefPtr<Node> parent(Node::create());
    ClippingNode* clip = ClippingNode::create(Sprite::createWithTexture(halfOpaque()));
    parent->addChild(clip);
    parent->setPosition(50, 0);
    clip->setPosition(100, 100);
    // The parent's 50 adds to the node's 100 for a centre at 150, and scale 2 turns the half-width
    // of 10 into 20.
    clip->setScale(2.f); // stencil spans x 130..170 in the world, opaque from 150
    clip->setAlphaThreshold(0.f);
    EXPECT_TRUE(clip->isPointShown({160, 100}));
    EXPECT_FALSE(clip->isPointShown({140, 100}));
    clip->getStencil()->setRotation(180); // opaque half now on the left
    EXPECT_FALSE(clip->isPointShown({160, 100}));
    EXPECT_TRUE(clip->isPointShown({140, 100}));
}

TEST_F(ClippingNodeTest, VisitDrawsTheStencilShapeThenTheContent) {
    Texture* stencilTex = halfOpaque();
    RefPtr<ClippingNode> clip(ClippingNode::create(Sprite::createWithTexture(stencilTex)));
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    // This texture is not the stencil's, so its quad is logged as "content".
    clip->addChild(
        Sprite::createWithTexture(Texture::createWithPixels(1, 1, {0, 0, 0, 255}, "dot")));
    CallLog log;
    log.stencilTexture = stencilTex;
    clip->visit(log, Affine{}, 255);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"pushInverted5", "stencil", "endShape", "content", "pop"}));

    // Emptied so that the second visit stands alone: a hidden node must not even push a clip.
    log.calls.clear();
    clip->setVisible(false);
    clip->visit(log, Affine{}, 255);
    EXPECT_TRUE(log.calls.empty());
}

} // namespace
