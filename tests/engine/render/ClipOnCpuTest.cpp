// Clipping without the stencil: the quad cutting on its own, and whole clipped scenes drawn both
// ways (content cut on the CPU, and every clip through the stencil) giving the same pixels.
#include "RenderTestSupport.h"

#include "engine/core/ClippingNode.h"
#include "engine/core/Sprite.h"
#include "engine/render/gl/detail/GlRenderer.h"
#include "engine/render/gl/detail/QuadClip.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using engine::gl::AlphaHole;
using engine::gl::cutQuad;
using engine::gl::findAlphaHole;
using engine::gl::QuadCut;
using render_test::patternTexture;

namespace {

// An upright quad over x 10..30, y 10..20, its texture coordinates given per corner.
Quad quadWithCoords(Vec2 bl, Vec2 br, Vec2 tl, Vec2 tr) {
    Quad q;
    q.bl = {{10, 10}, bl.x, bl.y, Color4B::kWhite};
    q.br = {{30, 10}, br.x, br.y, Color4B::kWhite};
    q.tl = {{10, 20}, tl.x, tl.y, Color4B::kWhite};
    q.tr = {{30, 20}, tr.x, tr.y, Color4B::kWhite};
    return q;
}

const Quad kPlain = quadWithCoords({0, 1}, {1, 1}, {0, 0}, {1, 0});

::testing::AssertionResult corner(const QuadVertex& v, Vec2 pos, Vec2 uv) {
    if (std::fabs(v.pos.x - pos.x) < 1e-4f && std::fabs(v.pos.y - pos.y) < 1e-4f &&
        std::fabs(v.u - uv.x) < 1e-5f && std::fabs(v.v - uv.y) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "corner at (" << v.pos.x << "," << v.pos.y << ") uv (" << v.u << "," << v.v << ")";
}

struct CutCase {
    const char* what;
    Quad quad;
    Rect keep;
    QuadCut want;
    // Expected bottom-left and top-right corners (position, texture coordinates) when cut.
    Vec2 blPos, blUv, trPos, trUv;
};

std::vector<CutCase> cutCases() {
    Quad shaded = kPlain;
    shaded.tr.color = Color4B(255, 0, 0, 255);
    Quad turned = kPlain;
    turned.tr.pos = {31, 21};
    turned.br.pos = {30, 9};
    return {
        {"inside", kPlain, Rect(0, 0, 100, 100), QuadCut::INSIDE, {}, {}, {}, {}},
        {"wholly left", kPlain, Rect(30, 0, 10, 100), QuadCut::OUTSIDE, {}, {}, {}, {}},
        {"wholly above", kPlain, Rect(0, 0, 100, 10), QuadCut::OUTSIDE, {}, {}, {}, {}},
        {"left part outside",
         kPlain,
         Rect(15, 0, 100, 100),
         QuadCut::CUT,
         {15, 10},
         {0.25f, 1},
         {30, 20},
         {1, 0}},
        {"right part outside",
         kPlain,
         Rect(0, 0, 25, 100),
         QuadCut::CUT,
         {10, 10},
         {0, 1},
         {25, 20},
         {0.75f, 0}},
        {"bottom part outside",
         kPlain,
         Rect(0, 12, 100, 100),
         QuadCut::CUT,
         {10, 12},
         {0, 0.8f},
         {30, 20},
         {1, 0}},
        {"top part outside",
         kPlain,
         Rect(0, 0, 100, 15),
         QuadCut::CUT,
         {10, 10},
         {0, 1},
         {30, 15},
         {1, 0.5f}},
        {"a window in the middle",
         kPlain,
         Rect(15, 12, 10, 4),
         QuadCut::CUT,
         {15, 12},
         {0.25f, 0.8f},
         {25, 16},
         {0.75f, 0.4f}},
        {"mirrored image",
         quadWithCoords({1, 1}, {0, 1}, {1, 0}, {0, 0}),
         Rect(15, 0, 100, 100),
         QuadCut::CUT,
         {15, 10},
         {0.75f, 1},
         {30, 20},
         {0, 0}},
        // A sheet frame stored turned: u runs up the quad, v along it.
        {"frame stored turned",
         quadWithCoords({0, 0}, {0, 1}, {1, 0}, {1, 1}),
         Rect(15, 15, 100, 100),
         QuadCut::CUT,
         {15, 15},
         {0.5f, 0.25f},
         {30, 20},
         {1, 1}},
        {"shaded corners across the edge",
         shaded,
         Rect(15, 0, 100, 100),
         QuadCut::CANNOT,
         {},
         {},
         {},
         {}},
        {"turned quad across the edge",
         turned,
         Rect(15, 0, 100, 100),
         QuadCut::CANNOT,
         {},
         {},
         {},
         {}},
        {"turned quad inside", turned, Rect(0, 0, 100, 100), QuadCut::INSIDE, {}, {}, {}, {}},
        {"turned quad outside", turned, Rect(40, 0, 100, 100), QuadCut::OUTSIDE, {}, {}, {}, {}},
    };
}

TEST(QuadCutTest, CutsPositionsAndTextureCoordinatesToTheRectangle) {
    for (const CutCase& c : cutCases()) {
        Quad out;
        ASSERT_EQ(cutQuad(c.quad, c.keep, out), c.want) << c.what;
        if (c.want != QuadCut::CUT)
            continue;
        EXPECT_TRUE(corner(out.bl, c.blPos, c.blUv)) << c.what;
        EXPECT_TRUE(corner(out.tr, c.trPos, c.trUv)) << c.what;
        // The other two corners share the rectangle's edges.
        EXPECT_EQ(out.br.pos.x, out.tr.pos.x) << c.what;
        EXPECT_EQ(out.tl.pos.y, out.tr.pos.y) << c.what;
        EXPECT_EQ(out.bl.color, c.quad.bl.color) << c.what;
    }
}

TEST(QuadCutTest, FindsAnImagesTransparentRectangleOnlyWhenItIsOne) {
    auto frame = [](int x0, int y0, int x1, int y1, bool notch) {
        return patternTexture(12, 10, [=](int x, int y) {
            const bool hole = x >= x0 && x < x1 && y >= y0 && y < y1;
            const bool notched = notch && x == x1 && y == y0;
            return hole || notched ? Color4B(0, 0, 0, 0) : Color4B(40, 40, 40, uint8_t(40 + x));
        });
    };
    const AlphaHole hole = findAlphaHole(*frame(2, 3, 9, 7, false));
    EXPECT_TRUE(hole.rectangular);
    EXPECT_EQ(hole.x0, 2);
    EXPECT_EQ(hole.y0, 3);
    EXPECT_EQ(hole.x1, 9);
    EXPECT_EQ(hole.y1, 7);
    EXPECT_EQ(hole.minAlpha, 40);
    EXPECT_FALSE(findAlphaHole(*frame(2, 3, 9, 7, true)).rectangular) << "a notch on its edge";
    const AlphaHole none = findAlphaHole(*frame(0, 0, 0, 0, false));
    EXPECT_TRUE(none.rectangular && none.empty()) << "no transparent texel";
    EXPECT_FALSE(findAlphaHole(*frame(0, 0, 12, 10, false)).rectangular) << "all transparent";
}

// ---- whole scenes, cut on the CPU against the stencil ----

class ClipOnCpuTest : public render_test::BothGlCallWays {
protected:
    struct Shot {
        std::unique_ptr<render_test::Image> image;
        RenderStats stats;
    };

    // The frame drawn with `design` points shown on the 160 x 120 frame.
    // Captured: drawn into the transitions' capture target and shown from there.
    Shot draw(Node* root, const Size& design, bool onCpu, bool captured) {
        platform_->glRenderer().setClipOnCpu(onCpu);
        ctx().beginFrame(Size(kW, kH), design);
        if (captured)
            ctx().beginCapture();
        root->visit(ctx(), Affine{}, 255);
        if (captured) {
            ctx().endCapture();
            ctx().drawCaptureRadial(0.f);
        }
        ctx().endFrame();
        Shot shot{grab(onCpu ? "cpu" : "stencil"), ctx().lastFrameStats()};
        platform_->glRenderer().setClipOnCpu(true);
        return shot;
    }

    // Pixels that differ between the two ways of clipping, with the first one named.
    int differences(Node* root, const Size& design, bool captured, RenderStats& cpu,
                    RenderStats& stencil, std::string& first) {
        Shot a = draw(root, design, true, captured), b = draw(root, design, false, captured);
        cpu = a.stats;
        stencil = b.stats;
        int count = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const render_test::Rgb p = a.image->pixel(x, y), q = b.image->pixel(x, y);
                if (p.r == q.r && p.g == q.g && p.b == q.b)
                    continue;
                if (count++ == 0)
                    first = "(" + std::to_string(x) + "," + std::to_string(y) + ") cpu " +
                            std::to_string(p.r) + "," + std::to_string(p.g) + "," +
                            std::to_string(p.b) + " stencil " + std::to_string(q.r) + "," +
                            std::to_string(q.g) + "," + std::to_string(q.b);
            }
        return count;
    }
};

Sprite* solidSprite(int w, int h, Color4B c, Vec2 pos) {
    Sprite* s = Sprite::createWithTexture(render_test::solidTexture(w, h, c));
    s->setPosition(pos);
    return s;
}

// A colour ramp with a different colour in every texel, so a shifted texture coordinate shows.
Texture* rampTexture(int w, int h) {
    return patternTexture(w, h, [w, h](int x, int y) {
        return Color4B(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)),
                       uint8_t(90 + x % 7 * 20), 255);
    });
}

// A window frame like the upgrade reels' mask: opaque all round a transparent rectangle.
Texture* maskTexture(int w, int h, int border) {
    return patternTexture(w, h, [=](int x, int y) {
        const bool hole = x >= border && x < w - border && y >= 2 * border && y < h - 2 * border;
        return hole ? Color4B(0, 0, 0, 0) : Color4B(30, 30, 30, 255);
    });
}

TEST_P(ClipOnCpuTest, ClippedScenesLookTheSameCutOnTheCpuAsThroughTheStencil) {
    struct Case {
        const char* what;
        float scale;     // design points to pixels
        Vec2 at;         // where the clip sits, design points
        bool reelMask;   // the upgrade reels' inverted, alpha-tested window; else a solid rectangle
        bool turnedIcon; // content the CPU cannot cut
        bool captured;   // inside a transition's capture
    };
    const Case cases[] = {
        {"rectangle, whole pixels", 1.f, {80, 60}, false, false, false},
        {"rectangle, between pixels", 1.f, {80.3f, 59.6f}, false, false, false},
        {"rectangle on a wide screen's scale", 1.6875f, {47.3f, 35.2f}, false, false, false},
        {"reel window, whole pixels", 1.f, {80, 60}, true, false, false},
        {"reel window, between pixels", 1.f, {80.37f, 60.21f}, true, false, false},
        {"reel window on a wide screen's scale", 1.6875f, {47.5f, 35.5f}, true, false, false},
        {"reel window scaled down", 0.8125f, {98.f, 73.f}, true, false, false},
        // A pixel centre 0.013 texels outside the hole's left edge, as on a 1280 x 720 screen.
        {"reel window, a pixel just outside the hole",
         1.125f,
         {77.2908f, 60.1f},
         true,
         false,
         false},
        {"reel window in a capture", 0.76f, {105.3f, 79.f}, true, false, true},
        {"rectangle in a capture", 1.f, {80.3f, 59.6f}, false, false, true},
        {"rectangle holding a turned icon", 1.f, {80, 60}, false, true, false},
        {"reel window holding a turned icon", 1.f, {80, 60}, true, true, false},
    };
    for (const Case& c : cases) {
        RefPtr<Node> root(Node::create());
        root->addChild(solidSprite(kW * 2, kH * 2, Color4B(0, 0, 90, 255), {0, 0}));
        Sprite* shape = Sprite::createWithTexture(
            c.reelMask ? maskTexture(60, 80, 6)
                       : render_test::solidTexture(30, 24, Color4B::kWhite));
        ClippingNode* clip = ClippingNode::create(shape);
        if (c.reelMask) {
            clip->setInverted(true);
            clip->setAlphaThreshold(0);
        }
        clip->setPosition(c.at);
        root->addChild(clip);
        // Icons across every edge of the window, mirrored and scaled ones among them, and one
        // wholly outside the clip shape's quad (shown there when inverted).
        const Vec2 places[] = {{0, 0}, {-14, 3}, {15, -2}, {2, 19}, {-3, -21}, {70, 50}};
        int i = 0;
        for (Vec2 p : places) {
            Sprite* icon = Sprite::createWithTexture(rampTexture(24, 20));
            icon->setPosition(p);
            icon->setFlippedX(i % 2 == 1);
            icon->setScale(i == 2 ? 1.2f : 1.f);
            clip->addChild(icon);
            ++i;
        }
        if (c.turnedIcon) {
            Sprite* turned = Sprite::createWithTexture(rampTexture(24, 20));
            turned->setRotation(30);
            turned->setPosition({14, 8});
            clip->addChild(turned);
        }
        // Drawn after the clip: not clipped, and in the same batch when the CPU cut the icons.
        root->addChild(solidSprite(10, 10, Color4B(0, 200, 0, 255), {5, 5}));

        const Size design(kW / c.scale, kH / c.scale);
        RenderStats cpu, stencil;
        std::string first;
        EXPECT_EQ(differences(root.get(), design, c.captured, cpu, stencil, first), 0)
            << c.what << ": first at " << first;
        EXPECT_EQ(cpu.cpuClips, 1u) << c.what;
        EXPECT_EQ(stencil.cpuClips, 0u) << c.what;
        if (!c.turnedIcon) {
            EXPECT_EQ(cpu.stencilLayers, 0u) << c.what;
            EXPECT_LT(cpu.drawCalls, stencil.drawCalls) << c.what;
        } else {
            EXPECT_EQ(cpu.stencilLayers, 1u) << c.what << ": the stencil took the layer over";
        }
        engine::AutoreleasePool::instance().drain();
    }
}

INSTANTIATE_TEST_SUITE_P(GlCalls, ClipOnCpuTest, ::testing::Values(false, true),
                         render_test::glCallWayName);

} // namespace
