#include "engine/core/Label.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "engine/core/detail/TextRender.h"
#include "engine/render/headless/HeadlessRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
            if (tag == "engine")
                lines_.push_back(text);
        });
    }
    void TearDown() override {
        setLogSink(nullptr);
        AutoreleasePool::instance().drain();
    }
    std::vector<std::string> lines_;
};

TEST_F(LabelTest, ContentSizeIsTheRenderedSizeAndSameTextDoesNotRerender) {
    RefPtr<Label> label(Label::createWithTTF("Score 120", kFont, 24));
    ASSERT_TRUE(label);
    const Size first = label->getContentSize();
    EXPECT_GT(first.width, 50.f);
    EXPECT_GT(first.height, 20.f);
    const unsigned renders = label->renderCount();
    EXPECT_EQ(renders, 1u);

    label->setString("Score 120");
    EXPECT_EQ(label->renderCount(), renders);
    label->setString("Score 1200");
    EXPECT_EQ(label->renderCount(), renders + 1);
    EXPECT_GT(label->getContentSize().width, first.width); // right after setString

    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), int(label->getContentSize().width));
    EXPECT_EQ(label->renderCount(), renders + 1); // reading the texture renders nothing new
    EXPECT_TRUE(lines_.empty());
}

TEST_F(LabelTest, OutlineShadowAndLinesGrowTheImage) {
    RefPtr<Label> plain(Label::createWithTTF("Go", kFont, 20));
    const Size base = plain->getContentSize();

    RefPtr<Label> outlined(Label::createWithTTF("Go", kFont, 20));
    outlined->enableOutline(Color4B::kBlack, 2);
    EXPECT_EQ(outlined->getContentSize(), Size(base.width + 4, base.height + 4));

    RefPtr<Label> shadowed(Label::createWithTTF("Go", kFont, 20));
    shadowed->enableShadow(Color4B(0, 0, 0, 128), Size(3, -2), 0);
    EXPECT_EQ(shadowed->getContentSize(), Size(base.width + 3, base.height + 2));
    const unsigned renders = shadowed->renderCount();
    shadowed->enableShadow(Color4B(0, 0, 0, 128), Size(3, -2), 0);
    EXPECT_EQ(shadowed->renderCount(), renders);

    RefPtr<Label> twoLines(Label::createWithTTF("Go\nGo", kFont, 20));
    EXPECT_EQ(twoLines->getContentSize().width, base.width);
    EXPECT_GT(twoLines->getContentSize().height, base.height * 1.5f);
}

TEST_F(LabelTest, AlignmentPlacesShortLinesInTheWidestOne) {
    // The short first line's ink sits at the left edge only when left-aligned.
    auto inkInLeftColumns = [](Label* l) {
        Texture* t = l->getTexture();
        int rows = t->getPixelsHigh() / 2; // the first line's half
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 4; ++x)
                if (t->alphaAt(x, y) > 0)
                    return true;
        return false;
    };
    RefPtr<Label> left(Label::createWithTTF("l\nWWWWWW", kFont, 20));
    left->setAlignment(TextHAlignment::LEFT);
    RefPtr<Label> right(Label::createWithTTF("l\nWWWWWW", kFont, 20));
    right->setAlignment(TextHAlignment::RIGHT);
    EXPECT_TRUE(inkInLeftColumns(left.get()));
    EXPECT_FALSE(inkInLeftColumns(right.get()));
}

TEST_F(LabelTest, MissingFontLogsOnceAndGivesZeroSize) {
    RefPtr<Label> a(Label::createWithTTF("hello", "font/no-such-font.ttf", 20));
    RefPtr<Label> b(Label::createWithTTF("again", "font/no-such-font.ttf", 20));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getContentSize(), Size());
    EXPECT_EQ(a->getTexture(), nullptr);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("font/no-such-font.ttf"), std::string::npos);
}

// A name of ten thousand letters is far wider than any texture: the label is cut to the largest
// the renderer can hold (its start stays), never an image the renderer must refuse.
TEST_F(LabelTest, LabelWiderThanTheLargestTextureIsCutToIt) {
    auto& cache = TextureCache::instance();
    cache.setMaxTextureSide(2048);
    RefPtr<Label> label(Label::createWithTTF(std::string(10000, 'W'), kFont, 24));
    RefPtr<Label> start(Label::createWithTTF("WWWW", kFont, 24));
    cache.setMaxTextureSide(0);
    ASSERT_TRUE(label && label->getTexture() && start && start->getTexture());
    const Texture* t = label->getTexture();
    EXPECT_EQ(t->getPixelsWide(), 2048);
    EXPECT_EQ(t->getPixelsHigh(), start->getTexture()->getPixelsHigh());
    EXPECT_EQ(label->getContentSize().width, 2048.f);
    EXPECT_EQ(t->pixels().size(), size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4);
    // The first letters are drawn as they would be alone.
    const Texture* s = start->getTexture();
    for (int y = 0; y < s->getPixelsHigh(); ++y)
        for (int x = 0; x < s->getPixelsWide() / 2; ++x)
            ASSERT_EQ(t->alphaAt(x, y), s->alphaAt(x, y)) << x << "," << y;
    EXPECT_EQ(cache.maxTextureSide(), TextureCache::kDefaultMaxTextureSide);
}

} // namespace

namespace {

std::vector<uint8_t> pixelsOf(Label* label) {
    Texture* t = label->getTexture();
    return t ? t->pixels() : std::vector<uint8_t>();
}

// A text from outside (a name of a megabyte in a save) is drawn only as far as any box could show
// it: the picture is the one of its first characters and lines, made without the rest.
TEST(TextRenderTest, HugeTextsAreDrawnOnlyAsFarAsAnyBoxShows) {
    detail::TextStyle style;
    style.fontPath = kFont;
    style.pointSize = 12;
    const struct {
        std::string huge;
        std::string start;
    } cases[] = {
        {std::string(1'000'000, 'W'), std::string(512, 'W')},
        {std::string(200'000, '\xfc'), std::string(512, '\xfc')}, // not UTF-8: a byte each
        {[] {
             std::string lines;
             for (int i = 0; i < 10'000; ++i)
                 lines += "Wq\n";
             return lines;
         }(),
         [] {
             std::string lines;
             for (int i = 0; i < 64; ++i)
                 lines += i ? "\nWq" : "Wq";
             return lines;
         }()},
    };
    for (const auto& c : cases) {
        detail::TextImage huge, start;
        std::string error;
        ASSERT_TRUE(detail::renderText(c.huge, style, huge, error)) << error;
        ASSERT_TRUE(detail::renderText(c.start, style, start, error)) << error;
        EXPECT_EQ(huge.width, start.width);
        EXPECT_EQ(huge.height, start.height);
        EXPECT_TRUE(huge.rgba == start.rgba);
    }
}

} // namespace

TEST_F(LabelTest, StyledAtCreationRendersOnceAndLooksLikeStyledStepByStep) {
    RefPtr<Label> styled(Label::createWithTTF("COIN : 12", kFont, 36, [](Label& l) {
        l.enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
        l.enableOutline(Color4B(80, 5, 0, 255), 2);
        l.setTextColor(Color4B(250, 250, 0, 255));
    }));
    EXPECT_EQ(styled->renderCount(), 1u);

    RefPtr<Label> stepwise(Label::createWithTTF("COIN : 12", kFont, 36));
    stepwise->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
    stepwise->enableOutline(Color4B(80, 5, 0, 255), 2);
    stepwise->setTextColor(Color4B(250, 250, 0, 255));
    EXPECT_EQ(styled->getContentSize(), stepwise->getContentSize());
    EXPECT_EQ(pixelsOf(styled.get()), pixelsOf(stepwise.get()));
    EXPECT_GT(stepwise->renderCount(), styled->renderCount());
}

TEST_F(LabelTest, ColourAndAlignmentWaitForTheDrawAndKeepTheSize) {
    RefPtr<Label> label(Label::createWithTTF("LV:7", kFont, 20));
    const Size size = label->getContentSize();
    label->setTextColor(Color4B::kBlack);
    label->setAlignment(TextHAlignment::LEFT);
    EXPECT_EQ(label->renderCount(), 1u);
    EXPECT_EQ(label->getContentSize(), size);

    // What the texture shows is what a label made in that style at once shows.
    RefPtr<Label> direct(Label::createWithTTF("", kFont, 20));
    direct->setTextColor(Color4B::kBlack);
    direct->setAlignment(TextHAlignment::LEFT);
    direct->setString("LV:7");
    EXPECT_EQ(pixelsOf(label.get()), pixelsOf(direct.get()));
    EXPECT_EQ(label->renderCount(), 2u);
    EXPECT_NE(pixelsOf(label.get()), pixelsOf(Label::createWithTTF("LV:7", kFont, 20)));
}

namespace {

// The headless renderer, keeping the quads it is handed.
class QuadKeeper : public HeadlessRenderer {
public:
    void drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) override {
        HeadlessRenderer::drawQuad(texture, quad, blend);
        quads.push_back(quad);
    }
    std::vector<Quad> quads;
};

} // namespace

TEST_F(LabelTest, ALabelOnTheFrameShowsItsWholeTextureAndOneOffItSendsNothing) {
    RefPtr<Label> label(Label::createWithTTF("LV:7", kFont, 20));
    const Size size = label->getContentSize();
    QuadKeeper frame;
    auto drawAt = [&](float x) {
        frame.quads.clear();
        frame.beginFrame(Size(200, 100), Size(200, 100));
        label->setPosition(x, 50);
        label->visit(frame, Affine{}, 255);
        frame.endFrame();
        return frame.quads.size();
    };
    ASSERT_EQ(drawAt(100), 1u);
    const Quad& q = frame.quads[0];
    EXPECT_EQ(q.bl.pos, Vec2(100 - 0.5f * size.width, 50 - 0.5f * size.height));
    EXPECT_EQ(q.tr.pos, Vec2(100 + 0.5f * size.width, 50 + 0.5f * size.height));
    const float uv[4][2] = {{q.bl.u, q.bl.v}, {q.br.u, q.br.v}, {q.tl.u, q.tl.v}, {q.tr.u, q.tr.v}};
    const float whole[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(uv[i][0] == whole[i][0] && uv[i][1] == whole[i][1]) << "corner " << i;

    EXPECT_EQ(drawAt(-0.5f * size.width + 0.5f), 1u) << "half a point of it on the frame";
    EXPECT_EQ(drawAt(-0.5f * size.width), 0u) << "touching the left edge";
    // Off the frame it still takes a new style when drawn, as on it.
    label->setTextColor(Color4B::kBlack);
    EXPECT_EQ(drawAt(300), 0u);
    EXPECT_EQ(label->renderCount(), 2u);
    EXPECT_EQ(drawAt(150), 1u) << "back on";
    EXPECT_EQ(label->renderCount(), 2u);
}

TEST_F(LabelTest, TextShownBeforeComesBackFromTheCacheWithTheSamePixels) {
    auto& cache = detail::renderedTextCache();
    RefPtr<Label> label(Label::createWithTTF("# 3", kFont, 22));
    label->enableOutline(Color4B(10, 20, 30, 255), 2);
    const std::vector<uint8_t> first = pixelsOf(label.get());
    const Size firstSize = label->getContentSize();
    label->setString("# 12");
    const unsigned long misses = cache.misses();
    label->setString("# 3");
    EXPECT_EQ(cache.misses(), misses);
    EXPECT_EQ(label->getContentSize(), firstSize);
    EXPECT_EQ(pixelsOf(label.get()), first);

    // Another style of the same text is another image.
    label->enableOutline(Color4B(10, 20, 30, 255), 1);
    EXPECT_EQ(cache.misses(), misses + 1);
    EXPECT_NE(label->getContentSize(), firstSize);
}

// 1920 x 1080 shows 1.6875 pixels a point: the text is rasterised at those pixels, its size in
// points (what layout reads) stays the one at one pixel a point, and a label on show follows a
// window made smaller again at its next draw.
TEST_F(LabelTest, TextIsRasterisedAtTheOutputsPixelsAndKeepsItsSizeInPoints) {
    auto make = [] {
        return RefPtr<Label>(Label::createWithTTF("SCORE : 1200", kFont, 36, [](Label& l) {
            l.enableOutline(Color4B::kBlack, 2);
            l.enableShadow(Color4B::kBlack, Size(2, -2), 0);
        }));
    };
    RefPtr<Label> plain = make();
    const Size points = plain->getContentSize();
    ASSERT_EQ(plain->getTexture()->getPixelsWide(), int(points.width));

    App::instance().frameSizeChanged(Size(1920, 1080));
    ASSERT_FLOAT_EQ(App::instance().getPixelsPerPoint(), 1.6875f);
    RefPtr<Label> sharp = make();
    EXPECT_EQ(sharp->getContentSize(), points);
    const Texture* texture = sharp->getTexture();
    EXPECT_NEAR(texture->getPixelsWide(), 1.6875f * points.width, 0.04f * points.width);
    EXPECT_NEAR(texture->getPixelsHigh(), 1.6875f * points.height, 0.06f * points.height);
    const Rect shown = sharp->getTextureBox();
    EXPECT_NEAR(shown.midX(), 0.5f * points.width, 0.01f);
    EXPECT_NEAR(shown.midY(), 0.5f * points.height, 0.01f);
    EXPECT_NEAR(shown.size.width, points.width, 0.04f * points.width);

    App::instance().frameSizeChanged(Size(960, 640));
    HeadlessRenderer renderer;
    sharp->draw(renderer, Affine(), 255);
    EXPECT_EQ(sharp->getTexture()->getPixelsWide(), int(points.width));
    EXPECT_EQ(sharp->getTextureBox(), Rect(0, 0, points.width, points.height));
    EXPECT_EQ(sharp->getContentSize(), points);
    App::instance().reset();
}

TEST(RenderedTextCacheTest, StaysWithinItsBudgetDroppingTheLeastRecentlyUsed) {
    detail::TextStyle style;
    style.fontPath = kFont;
    style.pointSize = 16;
    detail::TextImage image;
    std::string error;
    ASSERT_TRUE(detail::renderText("00", style, image, error));
    // Room for several images of this size, far fewer than the texts below.
    const size_t budget = 8 * (image.rgba.size() + 256);
    detail::RenderedTextCache cache(budget);
    ASSERT_TRUE(cache.render("00", style, image, error));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(cache.render(std::to_string(100 + i), style, image, error));
        ASSERT_TRUE(cache.render("00", style, image, error)); // always the freshest: kept
        EXPECT_LE(cache.keptBytes(), budget);
    }
    EXPECT_EQ(cache.misses(), 21u);
    ASSERT_TRUE(cache.render("100", style, image, error)); // long unused: gone
    EXPECT_EQ(cache.misses(), 22u);

    // A text too big for a fair share of the budget is rendered but not kept.
    detail::RenderedTextCache tiny(64);
    ASSERT_TRUE(tiny.render("00", style, image, error));
    EXPECT_EQ(tiny.keptImages(), 0u);
    EXPECT_GT(image.width, 0);
}

// Numbers and counters are put together from cached glyph images and plain fills coloured from
// a table: every byte must be what laying out each line whole and composing every pixel gives,
// for the sizes and styles the game's labels use.
TEST(TextRenderTest, ShortcutsGiveTheReferenceRenderByteForByte) {
    struct Look {
        int size, outline;
        bool shadow;
        Color4B fill, outline_;
        detail::TextAlign align;
    };
    const Color4B white(255, 255, 255, 255), brown(80, 5, 0, 255);
    const Look looks[] = {
        {18, 0, false, white, white, detail::TextAlign::CENTER},               // score rows
        {18, 0, false, Color4B(0, 0, 0, 255), white, detail::TextAlign::LEFT}, // bot labels
        {26, 2, true, white, brown, detail::TextAlign::CENTER},                // level, banners
        {38, 2, false, white, Color4B(0, 0, 0, 0), detail::TextAlign::RIGHT},  // coins
        {36, 2, false, white, brown, detail::TextAlign::CENTER},               // result panel
        {56, 2, false, white, brown, detail::TextAlign::CENTER},
        {30, 0, true, Color4B(255, 220, 0, 255), white, detail::TextAlign::CENTER}, // counters
        {66, 0, false, Color4B(255, 240, 120, 200), white, detail::TextAlign::LEFT},
    };
    const std::string composable = "0123456789 #:+-%/.,";
    // Lines with other characters are rendered whole either way; mixed in to be sure of that,
    // and to check outlines drawn with the outline's own font against the fill's font switched
    // to it (the result panel's and the banners' lettered lines).
    const std::vector<std::string> fixed = {"LV:12",
                                            "COIN : 6",
                                            "# 1",
                                            "+  800",
                                            "12\n3456",
                                            "7\n\n-1",
                                            "  ",
                                            "1 ",
                                            "0",
                                            "GAME OVER!",
                                            "SCORE : 90817",
                                            "DESRORY TANK : 12",
                                            "Qwerty_Jy\nAVATAR W"};
    // Heads the font's kerning table pairs with punctuation ("T", "r", "LT"), heads that overhang
    // what follows them ("f", "Jy") and heads followed by space, as names, levels and the result
    // panel's lines are.
    const std::vector<std::string> heads = {
        "COIN : ", "SCORE :", "LV",    "player",         "Jy", "f", "r", "AVATAR", "T",
        "Wilma ",  "José",    "x\nLT", "DESRORY TANK : "};
    unsigned state = 12345;
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (const Look& look : looks) {
        detail::TextStyle style;
        style.fontPath = kFont;
        style.pointSize = look.size;
        style.outlineWidth = look.outline;
        style.outline = look.outline_;
        style.fill = look.fill;
        style.shadow = look.shadow;
        style.shadowColor = Color4B(0, 0, 0, 255);
        style.shadowDx = 2;
        style.shadowDy = -2;
        style.align = look.align;
        std::vector<std::string> texts = fixed;
        auto composableText = [&](unsigned most) {
            std::string text;
            for (unsigned n = 1 + next() % most; n > 0; --n)
                text.push_back(next() % 12 == 0 ? '\n' : composable[next() % composable.size()]);
            return text;
        };
        for (int i = 0; i < 150; ++i)
            texts.push_back(composableText(9));
        // Lettered heads with numbers after them: the head is the library's own line, the
        // number put together after it wherever the first such line showed them to match.
        for (int i = 0; i < 120; ++i)
            texts.push_back(heads[next() % heads.size()] + composableText(6));
        for (const std::string& text : texts) {
            detail::TextImage composed, whole;
            std::string error;
            ASSERT_TRUE(detail::renderText(text, style, composed, error));
            ASSERT_TRUE(detail::renderText(text, style, whole, error, detail::TextPath::REFERENCE));
            ASSERT_EQ(composed.width, whole.width) << look.size << " \"" << text << "\"";
            ASSERT_EQ(composed.height, whole.height) << look.size << " \"" << text << "\"";
            ASSERT_TRUE(composed.rgba == whole.rgba) << look.size << " \"" << text << "\"";
        }
    }

    // And they really are composed: once its glyphs were seen, a new number costs the font
    // library no line at all; nor does a new number after a head it has laid out before, nor a
    // line it has laid out before in another colour.
    detail::TextStyle style;
    style.fontPath = kFont;
    style.pointSize = 17;
    detail::TextImage image;
    std::string error;
    ASSERT_TRUE(detail::renderText(composable, style, image, error));
    unsigned long before = detail::wholeLineRenders();
    ASSERT_TRUE(detail::renderText("# 90817", style, image, error));
    EXPECT_EQ(detail::wholeLineRenders(), before);
    ASSERT_TRUE(detail::renderText("LV:3", style, image, error));
    EXPECT_GT(detail::wholeLineRenders(), before);
    before = detail::wholeLineRenders();
    ASSERT_TRUE(detail::renderText("LV:41", style, image, error));
    style.fill = Color4B(0, 0, 0, 255);
    ASSERT_TRUE(detail::renderText("LV:3", style, image, error));
    EXPECT_EQ(detail::wholeLineRenders(), before);
}
