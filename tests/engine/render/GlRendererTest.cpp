// Pixel checks of the GL renderer on small scenes, drawn off-screen and read back from the PNG
// the renderer writes.
#include "RenderTestSupport.h"

#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/render/gl/detail/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace engine;
using render_test::near;
using render_test::patternTexture;
using render_test::Rgb;
using render_test::solidTexture;

namespace {

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kWhite{255, 255, 255};

// A white disc of radius r on transparent, premultiplied.
Texture* discTexture(int size) {
    const float r = size * 0.5f;
    return patternTexture(size, size, [r](int x, int y) {
        float dx = x + 0.5f - r, dy = y + 0.5f - r;
        return std::sqrt(dx * dx + dy * dy) < r ? Color4B::kWhite : Color4B(0, 0, 0, 0);
    });
}

Sprite* solidSprite(int w, int h, Color4B c, Vec2 pos) {
    Sprite* s = Sprite::createWithTexture(solidTexture(w, h, c));
    s->setPosition(pos);
    return s;
}

class GlRendererTest : public render_test::BothGlCallWays {};

INSTANTIATE_TEST_SUITE_P(GlCalls, GlRendererTest, ::testing::Values(false, true),
                         render_test::glCallWayName);

TEST_P(GlRendererTest, AnchorAndRotationPlaceTheQuad) {
    RefPtr<Node> root(Node::create());
    // 40 x 20 anchored at its bottom-left, turned 90 degrees clockwise about that corner: it
    // now hangs down from (50, 60) and covers x 50..70, y 20..60.
    Sprite* s = solidSprite(40, 20, Color4B(255, 0, 0, 255), {50, 60});
    s->setAnchorPoint({0, 0});
    s->setRotation(90);
    root->addChild(s);
    drawFrame(root.get());
    auto img = grab();
    ASSERT_TRUE(img->valid());
    EXPECT_TRUE(near(img->pixel(60, 40), kRed));
    EXPECT_TRUE(near(img->pixel(60, 22), kRed));
    EXPECT_TRUE(near(img->pixel(80, 70), kBlack)) << "where it lay before turning";
    EXPECT_TRUE(near(img->pixel(45, 40), kBlack));
    EXPECT_TRUE(near(img->pixel(60, 15), kBlack));
}

TEST_P(GlRendererTest, OpacityBlendsOverWhatIsBelow) {
    RefPtr<Node> root(Node::create());
    root->addChild(solidSprite(60, 60, Color4B(0, 0, 255, 255), {80, 60}));
    Sprite* top = solidSprite(40, 40, Color4B(255, 255, 255, 255), {80, 60});
    top->setOpacity(128);
    root->addChild(top);
    drawFrame(root.get());
    auto img = grab();
    // Half white over blue, half white over black.
    EXPECT_TRUE(near(img->pixel(80, 60), Rgb{128, 128, 255}, 3));
    EXPECT_TRUE(near(img->pixel(80, 85), kBlue));
    Sprite* alone = solidSprite(20, 20, Color4B(255, 255, 255, 255), {20, 20});
    alone->setOpacity(64);
    root->addChild(alone);
    drawFrame(root.get());
    img = grab();
    EXPECT_TRUE(near(img->pixel(20, 20), Rgb{64, 64, 64}, 3));
}

TEST_P(GlRendererTest, ZOrderDecidesWhatIsOnTop) {
    RefPtr<Node> root(Node::create());
    Sprite* red = solidSprite(40, 40, Color4B(255, 0, 0, 255), {60, 60});
    Sprite* green = solidSprite(40, 40, Color4B(0, 255, 0, 255), {80, 60});
    root->addChild(red, 2);
    root->addChild(green, 1); // added later but below
    Sprite* blue = solidSprite(10, 10, Color4B(0, 0, 255, 255), {70, 60});
    root->addChild(blue, 2); // same z as red, added later: above it
    drawFrame(root.get());
    auto img = grab();
    EXPECT_TRUE(near(img->pixel(75, 50), kRed)) << "overlap of red (z 2) and green (z 1)";
    EXPECT_TRUE(near(img->pixel(95, 60), kGreen));
    EXPECT_TRUE(near(img->pixel(70, 60), kBlue));
}

TEST_P(GlRendererTest, InvertedClippingNodeShowsOutsideTheStencilShape) {
    // A rectangular clip holding an inverted disc clip: content shows inside the rectangle but
    // not on the disc. The disc's transparent corners must not count (threshold 0.5).
    RefPtr<Node> root(Node::create());
    Sprite* rect = solidSprite(100, 80, Color4B(255, 255, 255, 255), {80, 60});
    ClippingNode* outer = ClippingNode::create(rect);
    root->addChild(outer);
    Sprite* disc = Sprite::createWithTexture(discTexture(40));
    disc->setPosition({80, 60});
    ClippingNode* inner = ClippingNode::create(disc);
    inner->setInverted(true);
    inner->setAlphaThreshold(0.5f);
    outer->addChild(inner);
    inner->addChild(solidSprite(kW, kH, Color4B(0, 255, 0, 255), {kW / 2.f, kH / 2.f}));
    // Drawn after the clips: unaffected by them.
    root->addChild(solidSprite(6, 6, Color4B(0, 0, 255, 255), {5, 5}));
    drawFrame(root.get());
    auto img = grab();
    EXPECT_TRUE(near(img->pixel(80, 60), kBlack)) << "disc centre is cut out";
    EXPECT_TRUE(near(img->pixel(62, 42), kGreen)) << "disc quad's transparent corner still shows";
    EXPECT_TRUE(near(img->pixel(40, 30), kGreen)) << "inside the rectangle";
    EXPECT_TRUE(near(img->pixel(20, 60), kBlack)) << "outside the outer clip";
    EXPECT_TRUE(near(img->pixel(5, 5), kBlue)) << "clipping ended with its node";
    EXPECT_EQ(ctx().lastFrameStats().stencilLayers, 1u) << "the disc";
    EXPECT_EQ(ctx().lastFrameStats().cpuClips, 1u) << "the rectangle cuts its content";
    EXPECT_EQ(ctx().lastFrameStats().quads, 4u) << "two shapes, the content, the square after";
}

TEST_P(GlRendererTest, LabelOutlineAndFillColours) {
    RefPtr<Node> root(Node::create());
    Label* label =
        Label::createWithTTF("H", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 64);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(255, 0, 0, 255), 4);
    label->setPosition({80, 60});
    root->addChild(label);
    ASSERT_GT(label->getContentSize().width, 20.f);
    drawFrame(root.get());
    auto img = grab();
    // Scan the label's box for solid fill and solid outline pixels.
    int red = 0, white = 0;
    const Rect box = label->getBoundingBox();
    for (int y = int(box.minY()); y < int(box.maxY()); ++y)
        for (int x = int(box.minX()); x < int(box.maxX()); ++x) {
            Rgb p = img->pixel(std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1));
            red += near(p, kRed, 20) ? 1 : 0;
            white += near(p, kWhite, 20) ? 1 : 0;
        }
    EXPECT_GT(red, 100) << "outline";
    EXPECT_GT(white, 100) << "fill";
    EXPECT_TRUE(near(img->pixel(int(box.midX()), int(box.midY())), kWhite, 20))
        << "the bar of the H is filled";
}

TEST_P(GlRendererTest, RotatedSheetFrameIsTurnedBack) {
    // The frame as it should look (20 x 10): left half red, right half blue above, green
    // below. The sheet stores it turned 90 degrees clockwise, 10 wide and 20 high.
    auto original = [](int x, int y) {
        if (x < 10)
            return Color4B(255, 0, 0, 255);
        return y < 5 ? Color4B(0, 0, 255, 255) : Color4B(0, 255, 0, 255);
    };
    // Stored pixel (sx, sy) holds original (sy, 9 - sx); the frame sits at (4, 6) in the sheet.
    Texture* sheet = patternTexture(32, 32, [&](int x, int y) {
        int sx = x - 4, sy = y - 6;
        if (sx < 0 || sx >= 10 || sy < 0 || sy >= 20)
            return Color4B(255, 255, 0, 255);
        return original(sy, 9 - sx);
    });
    SpriteFrame* frame = SpriteFrame::create(sheet, Rect(4, 6, 20, 10), true, {}, Size(20, 10));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    s->setScale(4);
    s->setPosition({80, 60});
    RefPtr<Node> root(Node::create());
    root->addChild(s);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    drawFrame(root.get());
    auto img = grab();
    // Drawn 80 x 40 around (80, 60): x 40..120, y 40..80.
    EXPECT_TRUE(near(img->pixel(50, 60), kRed));
    EXPECT_TRUE(near(img->pixel(110, 75), kBlue)) << "top right";
    EXPECT_TRUE(near(img->pixel(110, 45), kGreen)) << "bottom right";
    EXPECT_TRUE(near(img->pixel(30, 60), kBlack)) << "nothing of the sheet around it";
}

TEST_P(GlRendererTest, RadialWipeCoversTheNotYetSweptPart) {
    // The captured frame is red; the screen below is blue. After a quarter of the clockwise
    // sweep from twelve o'clock the upper-right quadrant shows blue; after three quarters only
    // the upper-left is still red.
    struct Case {
        float swept;
        Rgb upperRight, lowerRight, lowerLeft, upperLeft;
    };
    const Case cases[] = {
        {0.f, kRed, kRed, kRed, kRed},     {0.25f, kBlue, kRed, kRed, kRed},
        {0.5f, kBlue, kBlue, kRed, kRed},  {0.75f, kBlue, kBlue, kBlue, kRed},
        {1.f, kBlue, kBlue, kBlue, kBlue},
    };
    Texture* blue = solidTexture(4, 4, Color4B(0, 0, 255, 255));
    Texture* red = solidTexture(4, 4, Color4B(255, 0, 0, 255));
    auto fullQuad = [](Color4B c) {
        Quad q;
        q.bl.pos = {0, 0};
        q.br.pos = {float(kW), 0};
        q.tl.pos = {0, float(kH)};
        q.tr.pos = {float(kW), float(kH)};
        q.bl.u = q.tl.u = 0;
        q.br.u = q.tr.u = 1;
        q.tl.v = q.tr.v = 0;
        q.bl.v = q.br.v = 1;
        q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
        return q;
    };
    for (const Case& c : cases) {
        begin();
        ctx().drawQuad(blue, fullQuad(Color4B::kWhite), BlendMode::PREMULTIPLIED);
        ctx().beginCapture();
        ctx().drawQuad(red, fullQuad(Color4B::kWhite), BlendMode::PREMULTIPLIED);
        ctx().endCapture();
        ctx().drawCaptureRadial(c.swept);
        ctx().endFrame();
        auto img = grab();
        SCOPED_TRACE(c.swept);
        EXPECT_TRUE(near(img->pixel(120, 90), c.upperRight));
        EXPECT_TRUE(near(img->pixel(120, 30), c.lowerRight));
        EXPECT_TRUE(near(img->pixel(40, 30), c.lowerLeft));
        EXPECT_TRUE(near(img->pixel(40, 90), c.upperLeft));
    }
}

TEST_P(GlRendererTest, ViewportShowsTheDesignAreaBetweenBlackBars) {
    // A scene 80 x 120 points wide shown in the 160 x 120 frame: a 40-pixel bar on each side.
    // The frame before filled the whole window white; the bars must not keep any of it.
    Texture* white = solidTexture(4, 4, Color4B::kWhite);
    Texture* red = solidTexture(4, 4, Color4B(255, 0, 0, 255));
    auto area = [](float w, float h) {
        Quad q;
        q.bl.pos = {0, 0};
        q.br.pos = {w, 0};
        q.tl.pos = {0, h};
        q.tr.pos = {w, h};
        q.br.u = q.tr.u = 1;
        q.bl.v = q.br.v = 1;
        q.bl.color = q.br.color = q.tl.color = q.tr.color = Color4B::kWhite;
        return q;
    };
    begin();
    ctx().drawQuad(white, area(kW, kH), BlendMode::PREMULTIPLIED);
    ctx().endFrame();

    ctx().setViewport(Rect(40, 0, 80, 120));
    for (bool captured : {false, true}) {
        SCOPED_TRACE(captured ? "through a transition's capture" : "drawn directly");
        ctx().beginFrame(Size(kW, kH), Size(80, 120));
        if (captured) {
            ctx().beginCapture();
            ctx().drawQuad(red, area(80, 120), BlendMode::PREMULTIPLIED);
            ctx().endCapture();
            ctx().drawCaptureRadial(0.f);
        } else {
            ctx().drawQuad(red, area(80, 120), BlendMode::PREMULTIPLIED);
        }
        ctx().endFrame();
        auto img = grab();
        EXPECT_TRUE(near(img->pixel(20, 60), kBlack));
        EXPECT_TRUE(near(img->pixel(140, 60), kBlack));
        EXPECT_TRUE(near(img->pixel(42, 2), kRed));
        EXPECT_TRUE(near(img->pixel(117, 117), kRed));
    }
}

TEST_P(GlRendererTest, SeparateImagesBatchAndChangedPixelsReupload) {
    RefPtr<Node> root(Node::create());
    Texture* a = solidTexture(8, 8, Color4B(255, 0, 0, 255));
    Texture* b = solidTexture(8, 8, Color4B(0, 255, 0, 255));
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::createWithTexture(i % 2 ? b : a);
        s->setPosition({float(4 + (i % 10) * 10), float(4 + (i / 10) * 10)});
        root->addChild(s);
    }
    drawFrame(root.get());
    EXPECT_EQ(ctx().lastFrameStats().drawCalls, 1u) << "small images share an atlas page";
    EXPECT_EQ(ctx().lastFrameStats().quads, 100u);
    EXPECT_EQ(ctx().lastFrameStats().textureUploads, 2u);

    drawFrame(root.get());
    EXPECT_EQ(ctx().lastFrameStats().textureUploads, 0u) << "uploaded once";

    a->replacePixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    drawFrame(root.get());
    EXPECT_EQ(ctx().lastFrameStats().textureUploads, 1u);
    auto img = grab();
    EXPECT_TRUE(near(img->pixel(4, 4), kWhite)) << "the new pixels are shown";
    EXPECT_TRUE(near(img->pixel(14, 4), kGreen));
}

TEST_P(GlRendererTest, ImagesReplacedForAWholeMatchStayOnOnePage) {
    // Labels and bars re-rendered in new sizes and whole nodes rebuilt, again and again: the
    // atlas reuses the space they give back (packing afresh when it is too broken up), so it
    // never needs a second page and every image still shows its own pixels.
    RefPtr<Node> root(Node::create());
    constexpr int kCount = 16;
    Sprite* sprites[kCount] = {};
    std::srand(3);
    auto colourOf = [](int i, int round) {
        return Color4B(uint8_t(40 + (i * 13 + round) % 200), uint8_t(255 - i * 9), uint8_t(i * 15),
                       255);
    };
    auto rebuild = [&](int i, int round) {
        if (sprites[i])
            sprites[i]->removeFromParent();
        // Wide and short like labels and panels; the first row of sprites stays small enough
        // to be checked on screen.
        const int w = 10 + std::rand() % 500, h = 10 + std::rand() % 150;
        sprites[i] = solidSprite(w, h, colourOf(i, round), {float(10 + i * 9), 60});
        sprites[i]->setScale(8.f / float(w), 8.f / float(h));
        root->addChild(sprites[i]);
    };
    for (int i = 0; i < kCount; ++i)
        rebuild(i, 0);
    for (int round = 1; round <= 3000; ++round) {
        rebuild(std::rand() % kCount, round);
        if (round % 10 == 0) {
            drawFrame(root.get());
            engine::AutoreleasePool::instance().drain();
            ASSERT_EQ(platform_->glRenderer().atlasPageCount(), 1u) << "round " << round;
        }
    }
    for (int i = 0; i < kCount; ++i)
        rebuild(i, 9999);
    drawFrame(root.get());
    EXPECT_EQ(ctx().lastFrameStats().drawCalls, 1u);
    auto img = grab();
    for (int i = 0; i < kCount; ++i) {
        const Color4B c = colourOf(i, 9999);
        EXPECT_TRUE(near(img->pixel(10 + i * 9, 60), Rgb{c.r, c.g, c.b}, 2)) << "sprite " << i;
    }
}

TEST_P(GlRendererTest, TheFirstAtlasPageStartsSmallAndGrowsInPlaceWhenFull) {
    // A first frame needs a fraction of a full page: the first page is made small and grows
    // when full, the images already on it uploaded again, so it stays one page and one draw.
    RefPtr<Node> root(Node::create());
    constexpr int kCount = 20;
    auto colourOf = [](int i) {
        return Color4B(uint8_t(20 + i * 11), uint8_t(250 - i * 7), uint8_t(i * 12), 255);
    };
    auto add = [&](int i) {
        Sprite* s = solidSprite(400, 200, colourOf(i), {float(8 + i * 7), 60});
        s->setScale(8.f / 400.f, 8.f / 200.f);
        root->addChild(s);
    };
    for (int i = 0; i < 4; ++i)
        add(i);
    drawFrame(root.get());
    gl::GlRenderer& renderer = platform_->glRenderer();
    ASSERT_EQ(renderer.atlasPageCount(), 1u);
    EXPECT_EQ(renderer.atlasPageSide(0), 1024);

    // Twenty of them hold more than a small page.
    for (int i = 4; i < kCount; ++i)
        add(i);
    drawFrame(root.get());
    EXPECT_EQ(renderer.atlasPageCount(), 1u);
    EXPECT_EQ(renderer.atlasPageSide(0), 2048);
    drawFrame(root.get()); // the images of the small page go up again
    drawFrame(root.get());
    EXPECT_EQ(ctx().lastFrameStats().drawCalls, 1u);
    EXPECT_EQ(ctx().lastFrameStats().textureUploads, 0u);
    auto img = grab();
    for (int i = 0; i < kCount; ++i) {
        const Color4B c = colourOf(i);
        EXPECT_TRUE(near(img->pixel(8 + i * 7, 60), Rgb{c.r, c.g, c.b}, 2)) << "sprite " << i;
    }
}

TEST_P(GlRendererTest, OffFrameQuadsAreDroppedAndLargeOpaqueRunsSkipBlending) {
    RefPtr<Node> root(Node::create());
    // A full-frame opaque ground, a half-transparent square over it, and sprites wholly or
    // partly off the frame.
    Sprite* ground = solidSprite(kW, kH, Color4B(0, 0, 255, 255), {kW / 2.f, kH / 2.f});
    root->addChild(ground);
    Sprite* glass = solidSprite(40, 40, Color4B(128, 0, 0, 128), {40, 40});
    root->addChild(glass);
    const Vec2 offFrame[] = {{-30, 60}, {kW + 30, 60}, {80, -30}, {80, kH + 30}, {-5000, -5000}};
    for (Vec2 p : offFrame)
        root->addChild(solidSprite(20, 20, Color4B(0, 255, 0, 255), p));
    root->addChild(solidSprite(20, 20, Color4B(0, 255, 0, 255), {kW + 5, 100})); // half on
    drawFrame(root.get());
    const RenderStats stats = ctx().lastFrameStats();
    EXPECT_EQ(stats.quads, 3u) << "the walk does not build the five wholly off the frame";
    EXPECT_EQ(stats.culledQuads, 0u);
    EXPECT_EQ(stats.opaqueQuads, 1u) << "the ground; the small opaque square blends with the rest";
    EXPECT_EQ(stats.drawCalls, 2u);
    auto img = grab();
    EXPECT_TRUE(near(img->pixel(100, 60), kBlue));
    EXPECT_TRUE(near(img->pixel(40, 40), Rgb{128, 0, 127}, 3)) << "blended over the ground";
    EXPECT_TRUE(near(img->pixel(kW - 2, 100), kGreen)) << "the part on the frame is drawn";

    // At partial opacity an opaque image blends.
    ground->setOpacity(128);
    drawFrame(root.get());
    EXPECT_EQ(ctx().lastFrameStats().opaqueQuads, 0u);
    EXPECT_TRUE(near(grab()->pixel(100, 60), Rgb{0, 0, 128}, 3));

    // Quads handed over directly are dropped by the renderer itself.
    ctx().beginFrame(Size(kW, kH), Size(kW, kH));
    for (float x : {-20.f, 10.f, float(kW)}) {
        Quad q;
        q.bl.pos = {x, 10};
        q.br.pos = {x + 20, 10};
        q.tl.pos = {x, 30};
        q.tr.pos = {x + 20, 30};
        q.bl.color = q.br.color = q.tl.color = q.tr.color = Color4B::kWhite;
        ctx().drawQuad(nullptr, q, BlendMode::PREMULTIPLIED);
    }
    ctx().endFrame();
    EXPECT_EQ(ctx().lastFrameStats().quads, 3u);
    EXPECT_EQ(ctx().lastFrameStats().culledQuads, 2u) << "touching the left edge, past the right";
}

TEST_P(GlRendererTest, TheAlphaTestShaderIsMadeOnlyForAStencilShapeThatNeedsIt) {
    RefPtr<Node> root(Node::create());
    root->addChild(solidSprite(20, 20, Color4B(255, 0, 0, 255), {20, 20}));
    drawFrame(root.get());
    auto& renderer = platform_->glRenderer();
    EXPECT_FALSE(renderer.hasAlphaTestProgram());

    ClippingNode* clip = ClippingNode::create(Sprite::createWithTexture(discTexture(40)));
    clip->setPosition({80, 60});
    clip->addChild(solidSprite(60, 60, Color4B(0, 255, 0, 255), {0, 0}));
    root->addChild(clip);
    drawFrame(root.get());
    EXPECT_FALSE(renderer.hasAlphaTestProgram()) << "a threshold of 1 stencils whole quads";
    clip->setAlphaThreshold(0.5f);
    drawFrame(root.get());
    EXPECT_TRUE(renderer.hasAlphaTestProgram());
    auto img = grab();
    EXPECT_TRUE(near(img->pixel(80, 60), kGreen));
    EXPECT_TRUE(near(img->pixel(62, 42), kBlack)) << "outside the disc, inside its quad";
    EXPECT_TRUE(near(img->pixel(20, 20), kRed));
}

TEST_P(GlRendererTest, WithoutAtlasEveryTextureChangeIsADrawCall) {
    SdlPlatform::Options o = windowOptions();
    o.textureAtlas = false;
    reopen(o);
    ASSERT_NE(platform_, nullptr);
    RefPtr<Node> root(Node::create());
    Texture* a = solidTexture(8, 8, Color4B(255, 0, 0, 255));
    Texture* b = solidTexture(8, 8, Color4B(0, 255, 0, 255));
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::createWithTexture(i < 5 ? a : b);
        s->setPosition({float(4 + i * 10), 4});
        root->addChild(s);
    }
    drawFrame(root.get());
    EXPECT_EQ(ctx().lastFrameStats().drawCalls, 2u);
    auto img = grab();
    EXPECT_TRUE(near(img->pixel(4, 4), kRed));
    EXPECT_TRUE(near(img->pixel(94, 4), kGreen));
}

TEST_P(GlRendererTest, AWarmUpAsideLeavesTheFirstFrameAsItWouldHaveBeen) {
    // The first frame's kinds of draw: an opaque ground unblended, a half-transparent square.
    auto firstFrame = [this](bool warmUpAside) {
        SdlPlatform::Options o = windowOptions();
        o.warmUpAside = warmUpAside;
        reopen(o);
        EXPECT_NE(platform_, nullptr);
        RefPtr<Node> root(Node::create());
        root->addChild(solidSprite(kW, kH, Color4B(0, 0, 255, 255), {kW / 2.f, kH / 2.f}));
        root->addChild(solidSprite(40, 40, Color4B(128, 0, 0, 128), {40, 40}));
        drawFrame(root.get());
        EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr) << "the context came back to this thread";
        EXPECT_EQ(ctx().lastFrameStats().drawCalls, 2u);
        return grab(warmUpAside ? "warm" : "cold");
    };
    auto cold = firstFrame(false);
    auto warm = firstFrame(true);
    ASSERT_TRUE(cold->valid() && warm->valid());
    EXPECT_TRUE(near(warm->pixel(100, 60), kBlue, 0));
    EXPECT_TRUE(near(warm->pixel(40, 40), Rgb{128, 0, 127}, 3));
    int differing = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            differing += near(warm->pixel(x, y), cold->pixel(x, y), 0) ? 0 : 1;
    EXPECT_EQ(differing, 0);

    // Closing the platform while the warm-up may still run waits for it.
    SdlPlatform::Options o = windowOptions();
    o.warmUpAside = true;
    reopen(o);
    ASSERT_NE(platform_, nullptr);
    platform_.reset();
}

TEST_P(GlRendererTest, ScreenshotIsAPngOfTheFrameSize) {
    RefPtr<Node> root(Node::create());
    root->addChild(solidSprite(10, 10, Color4B(255, 0, 0, 255), {5, 5}));
    drawFrame(root.get());
    const std::string path = shotPath("size");
    ASSERT_TRUE(ctx().saveScreenshot(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(0, std::memcmp(sig, png, 8));
    render_test::Image img(path);
    ASSERT_TRUE(img.valid());
    EXPECT_EQ(img.width(), kW);
    EXPECT_EQ(img.height(), kH);
    EXPECT_TRUE(near(img.pixel(5, 5), kRed)) << "rows are not upside down";
    EXPECT_TRUE(near(img.pixel(5, kH - 5), kBlack));

    EXPECT_FALSE(ctx().saveScreenshot("/nonexistent-dir/shot.png"));
}

} // namespace
