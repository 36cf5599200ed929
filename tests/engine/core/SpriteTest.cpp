#include "engine/core/Sprite.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/detail/ImageDecode.h"
#include "engine/render/RenderContext.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct DrawnQuad {
    const Texture* texture;
    Quad quad;
    BlendMode blend;
};

class RecordingContext : public RenderContext {
public:
    void beginFrame(const Size&, const Size&) override {}
    void endFrame() override {}
    void drawQuad(const Texture* t, const Quad& q, BlendMode b) override {
        quads.push_back({t, q, b});
    }
    void pushClip(bool, float) override {}
    void endStencilShape() override {}
    void popClip() override {}
    void beginCapture() override {}
    void endCapture() override {}
    void drawCaptureRadial(float) override {}
    bool saveScreenshot(const std::string&) override { return false; }
    RenderStats lastFrameStats() const override { return {}; }
    std::vector<DrawnQuad> quads;
};

// The sheet image: 64 x 32, transparent, with marker pixels the frames below point at.
constexpr int kSheetW = 64, kSheetH = 32;

const char* const kGoodSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>trim.png</key><dict>
      <key>frame</key><string>{{0,0},{10,8}}</string>
      <key>offset</key><string>{2,-1}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{7,5},{10,8}}</string>
      <key>sourceSize</key><string>{20,16}</string>
    </dict>
    <key>rot.png</key><dict>
      <key>frame</key><string>{{16,0},{12,6}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{12,6}}</string>
      <key>sourceSize</key><string>{12,6}</string>
    </dict>
    <key>v3.png</key><dict>
      <key>textureRect</key><string>{ {30, 2}, {4, 4} }</string>
      <key>spriteOffset</key><string>{ 0, 0 }</string>
      <key>spriteSourceSize</key><string>{ 4, 4 }</string>
      <key>textureRotated</key><false/>
    </dict>
    <key>bad.png</key><dict>
      <key>frame</key><string>{{1,2},{three,4}}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string><key>size</key><string>{64,32}</string></dict>
</dict></plist>
)";

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "sheets");
        FileUtils& files = FileUtils::instance();
        oldRoot_ = files.getResourceRoot();
        oldPaths_ = files.getSearchPaths();
        files.setResourceRoot(dir_.string());
        files.setSearchPaths({});
        TextureCache::instance().removeAll();
        SpriteFrameCache::instance().removeAll();
        setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
            if (tag == "engine")
                lines_.push_back(text);
        });
        writeSheetImage();
    }
    void TearDown() override {
        setLogSink(nullptr);
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
        AutoreleasePool::instance().drain();
        FileUtils::instance().setResourceRoot(oldRoot_);
        FileUtils::instance().setSearchPaths(oldPaths_);
    }

    // Marks: red at (0,0) (top-left of the trimmed frame); green at (21,0), the top-right pixel
    // of the rotated frame's region, which holds its image's top-left pixel.
    void writeSheetImage() {
        std::vector<uint8_t> px(size_t(kSheetW) * kSheetH * 4, 0);
        auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
            uint8_t* p = &px[(size_t(y) * kSheetW + size_t(x)) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        };
        put(0, 0, 255, 0, 0);
        put(21, 0, 0, 255, 0);
        std::string error;
        ASSERT_TRUE(
            detail::writePngFile((dir_ / "sheets/sheet.png").string(), kSheetW, kSheetH, px, error))
            << error;
    }
    void writeFile(const std::string& name, const std::string& text) {
        testsupport::writeFile(dir_ / name, text);
    }
    // Texture pixel (r, g, b) at a texture coordinate, nudged half a pixel towards `inward`.
    static Color3B sample(const Texture* t, float u, float v, float du, float dv) {
        int x = int(std::floor(u * float(t->getPixelsWide()) + du * 0.5f));
        int y = int(std::floor(v * float(t->getPixelsHigh()) + dv * 0.5f));
        const uint8_t* p = &t->pixels()[(size_t(y) * size_t(t->getPixelsWide()) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    testsupport::ScratchDir scratch_{"sprite-test"};
    const fs::path dir_ = scratch_.path();
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
    std::vector<std::string> lines_;
    RecordingContext ctx_;
};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(SpriteTest, FileSpriteIsCentredAndDrawsOnePremultipliedQuad) {
    RefPtr<Sprite> s(Sprite::create("sheets/sheet.png"));
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setPosition(100, 50);
    s->setColor(Color3B(255, 128, 0));
    s->setOpacity(128);
    s->visit(ctx_, Affine{}, 255);

    ASSERT_EQ(ctx_.quads.size(), 1u);
    const DrawnQuad& d = ctx_.quads[0];
    EXPECT_EQ(d.texture, s->getTexture());
    EXPECT_EQ(d.blend, BlendMode::PREMULTIPLIED);
    expectNear(d.quad.bl.pos, {68, 34});
    expectNear(d.quad.tr.pos, {132, 66});
    EXPECT_FLOAT_EQ(d.quad.tl.u, 0.f);
    EXPECT_FLOAT_EQ(d.quad.tl.v, 0.f); // top row of the image
    EXPECT_FLOAT_EQ(d.quad.br.u, 1.f);
    EXPECT_FLOAT_EQ(d.quad.br.v, 1.f);
    EXPECT_EQ(d.quad.bl.color, Color4B(128, 64, 0, 128));

    s->setOpacityModifyRGB(false);
    ctx_.quads.clear();
    s->visit(ctx_, Affine{}, 255);
    EXPECT_EQ(ctx_.quads[0].blend, BlendMode::STRAIGHT);
    EXPECT_EQ(ctx_.quads[0].quad.bl.color, Color4B(255, 128, 0, 128));
}

TEST_F(SpriteTest, TextureRectSetsContentSizeAndFlipSwapsTheImage) {
    RefPtr<Sprite> s(Sprite::create("sheets/sheet.png", Rect(16, 8, 32, 16)));
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    s->setTextureRect(Rect(0, 0, 8, 4));
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
    s->setFlippedX(true);
    s->visit(ctx_, Affine{}, 255);
    ASSERT_EQ(ctx_.quads.size(), 1u);
    const Quad& q = ctx_.quads[0].quad;
    EXPECT_FLOAT_EQ(q.tl.u, 8.f / kSheetW); // the image's right edge now on the left
    EXPECT_FLOAT_EQ(q.tr.u, 0.f);
    EXPECT_FLOAT_EQ(q.bl.v, 4.f / kSheetH);
}

TEST_F(SpriteTest, SheetFramesKeepTrimOffsetsAndRotation) {
    writeFile("sheets/sheet.plist", kGoodSheet);
    // Texture named relative to the sheet's folder, found beside it.
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheets/sheet.plist"));
    EXPECT_EQ(SpriteFrameCache::instance().frameCount(), 3u); // the bad entry is skipped
    EXPECT_EQ(lines_.size(), 1u);                             // ...and reported once

    // Trimmed: content is the source size, the quad sits at centre + offset.
    RefPtr<Sprite> trim(Sprite::createWithSpriteFrameName("trim.png"));
    EXPECT_EQ(trim->getContentSize(), Size(20, 16));
    trim->setPosition(100, 100);
    trim->visit(ctx_, Affine{}, 255);
    ASSERT_EQ(ctx_.quads.size(), 1u);
    expectNear(ctx_.quads[0].quad.bl.pos, {97, 95});
    expectNear(ctx_.quads[0].quad.tr.pos, {107, 103});
    const Texture* tex = ctx_.quads[0].texture;
    EXPECT_FALSE(tex->isPlaceholder());
    const Quad& tq = ctx_.quads[0].quad;
    EXPECT_EQ(sample(tex, tq.tl.u, tq.tl.v, 1, 1), Color3B(255, 0, 0));

    // Rotated: unrotated content size; the image's top-left corner comes from the region's
    // top-right pixel.
    RefPtr<Sprite> rot(Sprite::createWithSpriteFrameName("rot.png"));
    EXPECT_EQ(rot->getContentSize(), Size(12, 6));
    EXPECT_TRUE(rot->isTextureRectRotated());
    ctx_.quads.clear();
    rot->visit(ctx_, Affine{}, 255);
    ASSERT_EQ(ctx_.quads.size(), 1u);
    const Quad& rq = ctx_.quads[0].quad;
    EXPECT_EQ(sample(tex, rq.tl.u, rq.tl.v, -1, 1), Color3B(0, 255, 0));
    EXPECT_FLOAT_EQ(rq.tl.u, 22.f / kSheetW);
    EXPECT_FLOAT_EQ(rq.tl.v, 0.f);
    EXPECT_FLOAT_EQ(rq.br.u, 16.f / kSheetW);
    EXPECT_FLOAT_EQ(rq.br.v, 12.f / kSheetH);
    // Screen-wise the quad is still 12 wide and 6 high.
    EXPECT_NEAR(rq.tr.pos.x - rq.bl.pos.x, 12.f, 1e-3f);
    EXPECT_NEAR(rq.tr.pos.y - rq.bl.pos.y, 6.f, 1e-3f);

    // Format-3 keys and spaced strings.
    SpriteFrame* v3 = SpriteFrameCache::instance().getSpriteFrameByName("v3.png");
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->getRect(), Rect(30, 2, 4, 4));
}

TEST_F(SpriteTest, MalformedOrTruncatedSheetsGiveNoFramesAndOneLogLine) {
    const std::string good = kGoodSheet;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not xml", "<plist><dict><key>frames</key><dict>"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"no frames dict",
         "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteFrameCache::instance().removeAll();
        lines_.clear();
        writeFile("sheets/broken.plist", c.text);
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheets/broken.plist"));
        EXPECT_EQ(SpriteFrameCache::instance().frameCount(), 0u);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find("sheets/broken.plist"), std::string::npos);
        EXPECT_FALSE(SpriteFrameCache::instance().isSheetLoaded("sheets/broken.plist"));
        EXPECT_FALSE(
            SpriteFrameCache::instance().addSpriteFramesWithData(c.text, "sheets/sheet.png"));
    }
}

TEST_F(SpriteTest, UnknownFrameNameGivesThePlaceholderAndOneLogLine) {
    RefPtr<Sprite> a(Sprite::createWithSpriteFrameName("ghost.png"));
    RefPtr<Sprite> b(Sprite::createWithSpriteFrameName("ghost.png"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->getTexture()->isPlaceholder());
    EXPECT_EQ(a->getContentSize(), Size(32, 32));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("ghost.png"), std::string::npos);
}

TEST_F(SpriteTest, NineSliceKeepsCornersWhenStretched) {
    RefPtr<NineSliceSprite> panel(NineSliceSprite::create("sheets/sheet.png", 4, 4, 4, 4));
    panel->setAnchorPoint({0, 0});
    panel->setContentSize(Size(200, 100));
    panel->visit(ctx_, Affine{}, 255);
    ASSERT_EQ(ctx_.quads.size(), 9u);
    // First quad: bottom-left corner, 4 x 4 points showing the image's bottom-left 4 x 4 pixels.
    const Quad& corner = ctx_.quads[0].quad;
    expectNear(corner.bl.pos, {0, 0});
    expectNear(corner.tr.pos, {4, 4});
    EXPECT_FLOAT_EQ(corner.bl.v, 1.f);
    EXPECT_FLOAT_EQ(corner.tr.u, 4.f / kSheetW);
    EXPECT_FLOAT_EQ(corner.tr.v, 28.f / kSheetH);
    // Last quad: top-right corner.
    const Quad& last = ctx_.quads[8].quad;
    expectNear(last.bl.pos, {196, 96});
    expectNear(last.tr.pos, {200, 100});
    EXPECT_FLOAT_EQ(last.tr.u, 1.f);
    EXPECT_FLOAT_EQ(last.tr.v, 0.f);
}

TEST_F(SpriteTest, AnimationSkipsUnknownFrames) {
    writeFile("sheets/sheet.plist", kGoodSheet);
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheets/sheet.plist"));
    RefPtr<Animation> anim(Animation::create());
    anim->addSpriteFrameWithName("trim.png");
    anim->addSpriteFrameWithName("missing.png");
    anim->addSpriteFrameWithName("rot.png");
    anim->setDelayPerUnit(0.1f);
    anim->setLoops(2);
    EXPECT_EQ(anim->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.4f);
}

} // namespace

TEST_F(SpriteTest, DrawingAgainAfterRegionFlipOrPixelChangesShowsTheNewImage) {
    // Each frame draws the sprite after one change; the quad must match a sprite made fresh in
    // that state, whatever the previous frame drew.
    RefPtr<Texture> own(Texture::createWithPixels(16, 8, std::vector<uint8_t>(16 * 8 * 4), "own"));
    RefPtr<Sprite> s(Sprite::create("sheets/sheet.png", Rect(16, 8, 32, 16)));
    auto drawnCoords = [this](Sprite* sprite) {
        ctx_.quads.clear();
        sprite->visit(ctx_, Affine{}, 255);
        EXPECT_EQ(ctx_.quads.size(), 1u);
        const Quad& q = ctx_.quads.at(0).quad;
        return std::vector<float>{q.bl.u, q.bl.v, q.br.u, q.br.v, q.tl.u, q.tl.v, q.tr.u, q.tr.v};
    };
    const struct {
        const char* change;
        std::function<void(Sprite*)> apply;
    } changes[] = {
        {"region", [](Sprite* x) { x->setTextureRect(Rect(0, 0, 8, 4)); }},
        {"flip x", [](Sprite* x) { x->setFlippedX(true); }},
        {"rotated region",
         [](Sprite* x) {
             x->setTextureRect(Rect(4, 2, 6, 10), true, {10, 6});
         }},
        {"other texture", [&own](Sprite* x) { x->setTexture(own.get()); }},
        {"resized pixels",
         [&own](Sprite*) { own->replacePixels(32, 4, std::vector<uint8_t>(32 * 4 * 4)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        drawnCoords(s.get());
        c.apply(s.get());
        RefPtr<Sprite> fresh(Sprite::createWithTexture(s->getTexture()));
        fresh->setTextureRect(s->getTextureRect(), s->isTextureRectRotated(), s->getContentSize());
        fresh->setFlippedX(s->isFlippedX());
        EXPECT_EQ(drawnCoords(s.get()), drawnCoords(fresh.get()));
    }
}

namespace {

// A context showing a 96 x 64 world area, like a backend after beginFrame.
class FramedContext : public RecordingContext {
public:
    FramedContext() { setShownArea(ShownArea(96, 64)); }
};

bool sameQuad(const Quad& a, const Quad& b) {
    const QuadVertex* va[4] = {&a.bl, &a.br, &a.tl, &a.tr};
    const QuadVertex* vb[4] = {&b.bl, &b.br, &b.tl, &b.tr};
    for (int i = 0; i < 4; ++i)
        if (va[i]->pos != vb[i]->pos || va[i]->u != vb[i]->u || va[i]->v != vb[i]->v ||
            va[i]->color != vb[i]->color)
            return false;
    return true;
}

// Holders (plain nodes) carrying sprites, across and around a 96 x 64 frame's edges, turned,
// scaled and flipped, some with a badge; and a sprite carrying a child sprite.
void addSpriteGrid(Node* root) {
    int placed = 0;
    for (float x = -40.f; x <= 136.f; x += 11.5f) {
        for (float y = -30.f; y <= 94.f; y += 15.5f) {
            Node* holder = Node::create();
            Sprite* s = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
            s->setPosition(x, y);
            switch (placed++ % 4) {
            case 1:
                s->setRotation(35.f * float(placed));
                break;
            case 2:
                s->setScale(-1.5f, 0.75f);
                break;
            case 3:
                holder->setPosition(3.25f, -2.5f);
                holder->setRotation(10.f);
                break;
            default:
                break;
            }
            s->setFlippedX(placed % 3 == 0);
            if (placed % 5 == 0) {
                // A shadow or badge on the sprite, reaching past its edges on either side.
                Sprite* badge = Sprite::create("sheets/sheet.png", Rect(0, 0, 8, 8));
                badge->setPosition(placed % 2 ? 30.f : -14.f, 4);
                badge->setRotation(placed % 3 ? 0.f : 20.f);
                s->addChild(badge, placed % 2 ? 1 : -1);
            }
            holder->addChild(s);
            root->addChild(holder);
        }
    }
    // A sprite carrying a child sprite is tested by its own draw only.
    Sprite* parent = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
    parent->setPosition(-30, 20);
    parent->addChild(Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8)));
    root->addChild(parent);
}

} // namespace

TEST_F(SpriteTest, TheWalkSkipsExactlyTheQuadsWhollyOffTheFrame) {
    // The walk must hand over exactly the quads a backend would keep of the full list, in the
    // same order, bit for bit.
    RefPtr<Node> root(Node::create());
    addSpriteGrid(root.get());
    RecordingContext everything;
    root->visit(everything, Affine{}, 255);
    const ShownArea frame(96, 64);
    std::vector<DrawnQuad> kept;
    for (const DrawnQuad& d : everything.quads)
        if (!frame.excludes(d.quad))
            kept.push_back(d);
    ASSERT_GT(kept.size(), 10u);
    ASSERT_LT(kept.size(), everything.quads.size() / 2) << "most of the grid is off the frame";

    FramedContext framed;
    root->visit(framed, Affine{}, 255);
    ASSERT_EQ(framed.quads.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(sameQuad(framed.quads[i].quad, kept[i].quad)) << "quad " << i;
}

TEST_F(SpriteTest, AnIndexedParentDrawsWhatTheFullWalkDrawsAsItsChildrenChange) {
    // Two copies of the grid, one of them kept in an index, under one camera node each: every
    // camera place and scale, and every change of a child, must give the same quads bit for bit.
    RefPtr<Node> plain(Node::create()), indexed(Node::create());
    addSpriteGrid(plain.get());
    addSpriteGrid(indexed.get());
    indexed->setChildrenIndexed(true);
    ASSERT_TRUE(indexed->areChildrenIndexed());
    // The i-th child's sprite (a holder's, or the child itself), in both copies.
    auto sprites = [&](size_t i) {
        auto spriteOf = [i](Node* root) {
            Node* child = root->getChildren().at(i);
            return child->getChildrenCount() == 1 && !dynamic_cast<Sprite*>(child)
                       ? child->getChildren()[0]
                       : child;
        };
        return std::pair<Node*, Node*>(spriteOf(plain.get()), spriteOf(indexed.get()));
    };
    auto both = [&](size_t i, const std::function<void(Node*)>& change) {
        auto [a, b] = sprites(i);
        change(a);
        change(b);
    };
    const Affine cameras[] = {
        {},
        {1, 0, 0, 1, -37.25f, 12.5f},
        {2, 0, 0, 2, -80, -30},
        {-1, 0, 0, 0.5f, 120, 10},
        {1, 0, 0, 1, 5000, 5000},         // everything far off
        {0.8f, 0.6f, -0.6f, 0.8f, 10, 0}, // turned: the index steps aside
    };
    size_t onFrame = 0, offFrame = 0;
    auto expectSame = [&](const char* what) {
        for (const Affine& camera : cameras) {
            FramedContext a, b;
            plain->visit(a, camera, 255);
            indexed->visit(b, camera, 255);
            ASSERT_EQ(a.quads.size(), b.quads.size()) << what << " at x " << camera.tx;
            for (size_t q = 0; q < a.quads.size(); ++q)
                EXPECT_TRUE(sameQuad(a.quads[q].quad, b.quads[q].quad)) << what << ", quad " << q;
            (a.quads.empty() ? offFrame : onFrame) += 1;
        }
    };
    // Each change below brings a child that was off the frame onto it (at the first camera), so
    // an index that missed the change would leave its quads out.
    expectSame("as built");
    both(8, [](Node* s) { s->setPosition(40, 30); });
    expectSame("moved on");
    both(40, [](Node* s) { s->getParent()->setVisible(false); });
    expectSame("hidden");
    both(40, [](Node* s) { s->getParent()->setVisible(true); });
    expectSame("shown again");
    both(12, [](Node* s) { static_cast<Sprite*>(s)->setTextureRect(Rect(0, 0, 64, 32)); });
    expectSame("given a larger picture");
    both(16, [](Node* s) { s->setScale(12); });
    expectSame("scaled");
    both(20, [](Node* s) {
        Sprite* badge = Sprite::create("sheets/sheet.png", Rect(0, 0, 8, 8));
        badge->setPosition(40, 4);
        s->addChild(badge);
    });
    expectSame("given a child on the frame");
    both(28, [](Node* s) { s->getParent()->setPosition(0, 50); });
    expectSame("a holder moved");
    both(5, [](Node* s) { s->getParent()->removeFromParent(); });
    expectSame("one removed");
    // More changes in one frame than the index places again one by one: it is built anew.
    for (size_t i = 30; i < 60; ++i)
        both(i, [i](Node* s) { s->setPosition(s->getPositionX() + 0.5f * float(i % 7), 20); });
    expectSame("thirty moved at once");
    // Changed, then gone before the next walk: nothing is left to place.
    both(9, [](Node* s) { s->setPosition(48, 32); });
    both(9, [](Node* s) { s->getParent()->removeFromParent(); });
    AutoreleasePool::instance().drain(); // the removed holders are freed
    expectSame("moved, then removed");
    both(10, [](Node* s) { s->setPosition(30, 20); });
    indexed->setChildrenIndexed(false);
    indexed->setChildrenIndexed(true);
    expectSame("moved while the index was made anew");
    // Added and removed children are placed in the index or taken out of it, not rebuilt.
    std::vector<Node*> late;
    for (Node* root : {plain.get(), indexed.get()}) {
        late.push_back(Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8)));
        late.back()->setPosition(50, 20);
        root->addChild(late.back(), -1); // drawn first
        Sprite* last = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
        last->setPosition(20, 40);
        root->addChild(last); // drawn last
    }
    expectSame("two added, in front and at the end");
    for (Node* s : late)
        s->setPosition(-40, 20);
    expectSame("one added, then moved off");
    for (Node* s : late)
        s->removeFromParent();
    expectSame("that one removed again");
    EXPECT_GT(onFrame, 0u);
    EXPECT_GT(offFrame, 0u);
}

TEST_F(SpriteTest, OffFrameSpritesAreDrawnAgainOnceBackOrWhenTheirChildrenAreOn) {
    FramedContext framed;
    auto drawsAt = [&framed](Node* root) {
        framed.quads.clear();
        root->visit(framed, Affine{}, 255);
        std::vector<Vec2> at;
        for (const DrawnQuad& d : framed.quads)
            at.push_back(d.quad.bl.pos);
        return at;
    };

    // Partly on the frame: drawn. Wholly off: not. Moved, turned or given a larger region
    // while off so that it reaches in again: drawn again.
    RefPtr<Node> holder(Node::create());
    Sprite* s = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
    holder->addChild(s);
    s->setPosition(-7, 10);
    EXPECT_EQ(drawsAt(holder.get()).size(), 1u) << "one point of it inside";
    s->setPosition(-8, 10);
    EXPECT_EQ(drawsAt(holder.get()).size(), 0u) << "touching the left edge";
    s->setPosition(30, 10);
    EXPECT_EQ(drawsAt(holder.get()).size(), 1u) << "moved back on";
    s->setPosition(-12, 10);
    EXPECT_EQ(drawsAt(holder.get()).size(), 0u);
    s->setTextureRect(Rect(0, 0, 32, 8));
    EXPECT_EQ(drawsAt(holder.get()).size(), 1u) << "a wider region reaches in";
    s->setTextureRect(Rect(0, 0, 16, 8));
    s->setPosition(30, 70);
    EXPECT_EQ(drawsAt(holder.get()).size(), 0u) << "above the top edge";
    s->setRotation(90);
    EXPECT_EQ(drawsAt(holder.get()).size(), 1u) << "turned upright, it reaches down in";

    // A wholly off-frame sprite still draws the children that are on the frame.
    RefPtr<Sprite> parent(Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8)));
    parent->setPosition(-50, 10);
    Sprite* child = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
    child->setPosition(80, 4); // in the parent's space: world x 14..30
    parent->addChild(child);
    const std::vector<Vec2> drawn = drawsAt(parent.get());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], Vec2(14, 6));

    // The same held, with the sprite turned half round: the child is where the turn puts it.
    RefPtr<Node> holderOfTurned(Node::create());
    Sprite* turned = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
    turned->setPosition(150, 10); // x 142..158
    turned->setRotation(180);
    Sprite* badge = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
    badge->setPosition(130, 4); // unturned it would lie off the frame too
    turned->addChild(badge);
    holderOfTurned->addChild(turned);
    const std::vector<Vec2> drawnTurned = drawsAt(holderOfTurned.get());
    ASSERT_EQ(drawnTurned.size(), 1u) << "the badge, turned onto the frame at x 20..36";
    EXPECT_NEAR(drawnTurned[0].x, 36.f, 1e-3f);
    badge->setPosition(170, 4);
    EXPECT_EQ(drawsAt(holderOfTurned.get()).size(), 0u) << "turned off the frame as well";
}

namespace {

// Holders of the kinds a game makes: one that only holds, one whose draw calls the base and then
// draws a mark of its own, a drawing subclass of the plain one, and one that walks its own way.
class PlainHolder : public Node {};

void drawMark(RenderContext& ctx, const Affine& toWorld) {
    Quad q;
    q.bl.pos = toWorld.apply({0, 0});
    q.br.pos = toWorld.apply({4, 0});
    q.tl.pos = toWorld.apply({0, 4});
    q.tr.pos = toWorld.apply({4, 4});
    ctx.drawQuad(nullptr, q, BlendMode::PREMULTIPLIED);
}

class MarkingHolder : public Node {
public:
    void draw(RenderContext& ctx, const Affine& toWorld, uint8_t opacity) override {
        Node::draw(ctx, toWorld, opacity);
        drawMark(ctx, toWorld);
    }
};

class MarkingPlainHolder : public PlainHolder {
public:
    void draw(RenderContext& ctx, const Affine& toWorld, uint8_t opacity) override {
        PlainHolder::draw(ctx, toWorld, opacity);
        drawMark(ctx, toWorld);
    }
};

class CountingHolder : public Node {
public:
    void visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t opacity) override {
        ++visits;
        Node::visit(ctx, parentToWorld, opacity);
    }
    int visits = 0;
};

// A sprite that draws a mark of its own 100 points right of its origin, outside its box.
class HaloSprite : public Sprite {
public:
    void draw(RenderContext& ctx, const Affine& toWorld, uint8_t opacity) override {
        Sprite::draw(ctx, toWorld, opacity);
        drawMark(ctx, toWorld.concat(Affine{1, 0, 0, 1, 100, 0}));
    }
};
class PlainSprite : public Sprite {};

static_assert(WalksAsPlainNode<Node> && WalksAsPlainNode<PlainHolder>);
static_assert(!WalksAsPlainNode<MarkingHolder> && !WalksAsPlainNode<MarkingPlainHolder> &&
              !WalksAsPlainNode<CountingHolder> && !WalksAsPlainNode<Sprite>);
static_assert(DrawsOnlyItsBox<Sprite> && DrawsOnlyItsBox<PlainSprite>);
static_assert(!DrawsOnlyItsBox<HaloSprite> && !DrawsOnlyItsBox<Node> &&
              !DrawsOnlyItsBox<MarkingHolder>);

} // namespace

TEST_F(SpriteTest, OnlyHoldersThatDrawNothingThemselvesArePassedByWithTheirOffFrameSprite) {
    struct Case {
        const char* what;
        Node* holder;
        Vec2 holderAt;
        bool shown;
        // Quads drawn with the sprite wholly off the frame (x -50 in the holder's space), then
        // with it on the frame (x 20): the holder's own marks and the sprite's quad.
        unsigned offFrame, onFrame;
    };
    CountingHolder* counting = createAutoreleased<CountingHolder>();
    // Made as a game class without the helper would be: nothing known of its draw.
    auto* byHand = new MarkingHolder();
    byHand->init();
    byHand->autorelease();
    const Case cases[] = {
        {"plain node", Node::create(), {}, true, 0, 1},
        {"plain subclass", createAutoreleased<PlainHolder>(), {}, true, 0, 1},
        {"draws after the base", createAutoreleased<MarkingHolder>(), {}, true, 1, 2},
        {"drawing subclass of a plain one",
         createAutoreleased<MarkingPlainHolder>(),
         {},
         true,
         1,
         2},
        {"drawing, made without the helper", byHand, {}, true, 1, 2},
        {"walks its own way", counting, {}, true, 0, 1},
        {"moved: the sprite reaches in", Node::create(), {60, 0}, true, 1, 1},
        {"hidden", Node::create(), {}, false, 0, 0},
        {"hidden, drawing", createAutoreleased<MarkingHolder>(), {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> root(Node::create());
        Sprite* s = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
        c.holder->addChild(s);
        c.holder->setPosition(c.holderAt);
        c.holder->setVisible(c.shown);
        root->addChild(c.holder);
        FramedContext framed;
        s->setPosition(-50, 10);
        root->visit(framed, Affine{}, 255);
        EXPECT_EQ(framed.quads.size(), c.offFrame) << "sprite off the frame";
        framed.quads.clear();
        s->setPosition(20, 10);
        root->visit(framed, Affine{}, 255);
        EXPECT_EQ(framed.quads.size(), c.onFrame) << "sprite on the frame";
    }
    EXPECT_EQ(counting->visits, 2) << "its own visit runs every frame";

    // A sprite whose draw adds to its quad is visited with its box off the frame, alone or held.
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held sprite that draws more" : "sprite that draws more");
        HaloSprite* halo = createAutoreleased<HaloSprite>();
        halo->setTexture("sheets/sheet.png");
        halo->setPosition(-40, 30); // its box x -72..-8, its mark x 28..32
        RefPtr<Node> root(Node::create());
        if (held) {
            Node* holder = Node::create();
            holder->addChild(halo);
            root->addChild(holder);
        } else {
            root->addChild(halo);
        }
        FramedContext framed;
        root->visit(framed, Affine{}, 255);
        ASSERT_EQ(framed.quads.size(), 1u) << "its mark, on the frame";
        EXPECT_EQ(framed.quads[0].texture, nullptr);
    }
}

TEST_F(SpriteTest, HeldSpritesDrawWithTheOpacityTheirHoldersHandDown) {
    struct Case {
        uint8_t camera, holder, sprite;
        bool cameraCascades, holderCascades;
    };
    const Case cases[] = {
        {255, 255, 255, false, false}, {255, 128, 200, false, false}, {255, 128, 200, false, true},
        {100, 128, 200, true, false},  {100, 128, 200, true, true},   {100, 255, 255, true, true},
        {100, 0, 255, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.camera) << " " << int(c.holder) << " " << int(c.sprite) << " "
                     << c.cameraCascades << " " << c.holderCascades);
        // A plain holder, and one of a type the walk knows nothing of, side by side.
        RefPtr<Node> camera(Node::create());
        camera->setOpacity(c.camera);
        camera->setCascadeOpacityEnabled(c.cameraCascades);
        Node* holders[2] = {Node::create(), createAutoreleased<CountingHolder>()};
        Sprite* sprites[2];
        for (int i = 0; i < 2; ++i) {
            holders[i]->setOpacity(c.holder);
            holders[i]->setCascadeOpacityEnabled(c.holderCascades);
            sprites[i] = Sprite::create("sheets/sheet.png", Rect(0, 0, 16, 8));
            sprites[i]->setOpacity(c.sprite);
            sprites[i]->setPosition(20.f + 40.f * float(i), 30);
            holders[i]->addChild(sprites[i]);
            camera->addChild(holders[i]);
        }
        FramedContext framed;
        camera->visit(framed, Affine{}, 255);
        ASSERT_EQ(framed.quads.size(), 2u);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(framed.quads[size_t(i)].quad.bl.color.a, sprites[i]->getDisplayedOpacity())
                << (i ? "unknown holder" : "plain holder");
    }
}
