#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"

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
    EXPECT_EQ(cache.maxTextureSide(), TextureCache::DEFAULT_MAX_TEXTURE_SIDE);
}

} // namespace
