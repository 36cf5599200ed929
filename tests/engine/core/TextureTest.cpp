#include "engine/core/Texture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/detail/ImageDecode.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils& files = FileUtils::instance();
        oldRoot_ = files.getResourceRoot();
        oldPaths_ = files.getSearchPaths();
        files.setResourceRoot(dir_.string());
        files.setSearchPaths({});
        TextureCache::instance().removeAll();
        setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
            if (tag == "engine")
                lines_.push_back(text);
        });
    }
    void TearDown() override {
        setLogSink(nullptr);
        TextureCache::instance().removeAll();
        FileUtils::instance().setResourceRoot(oldRoot_);
        FileUtils::instance().setSearchPaths(oldPaths_);
    }
    void writePng(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
        std::string error;
        ASSERT_TRUE(detail::writePngFile((dir_ / name).string(), w, h, rgba, error)) << error;
    }
    size_t linesNaming(const std::string& name) const {
        size_t n = 0;
        for (const std::string& l : lines_)
            n += l.find(name) != std::string::npos ? 1 : 0;
        return n;
    }

    testsupport::ScratchDir scratch_{"texture-test"};
    const fs::path dir_ = scratch_.path();
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
    std::vector<std::string> lines_;
};

TEST_F(TextureTest, DecodesRealSizeWithPremultipliedAlpha) {
    // 3 x 2: a half-transparent red pixel at the top-left, opaque white elsewhere.
    std::vector<uint8_t> px(3 * 2 * 4, 255);
    px[0] = 255, px[1] = 0, px[2] = 0, px[3] = 128;
    writePng("hull.png", 3, 2, px);

    Texture* t = TextureCache::instance().addImage("hull.png");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_EQ(t->pixels()[0], 128); // 255 * 128 / 255
    EXPECT_EQ(t->pixels()[1], 0);
    EXPECT_EQ(t->alphaAt(0, 0), 128);
    EXPECT_EQ(t->alphaAt(2, 1), 255);
    EXPECT_EQ(t->alphaAt(3, 0), 0); // outside
    EXPECT_EQ(TextureCache::instance().addImage("hull.png"), t);
    EXPECT_EQ(TextureCache::instance().getTextureForKey("hull.png"), t);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(TextureTest, MissingOrBrokenImagesGiveThePlaceholderAndOneLogLineEach) {
    std::ofstream(dir_ / "broken.png") << "definitely not a png";
    for (const char* name : {"nowhere.png", "broken.png"}) {
        SCOPED_TRACE(name);
        Texture* first = TextureCache::instance().addImage(name);
        Texture* again = TextureCache::instance().addImage(name);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_EQ(first, again);
        EXPECT_EQ(first->getPixelsWide(), 32);
        EXPECT_EQ(first->getPixelsHigh(), 32);
        EXPECT_EQ(linesNaming(name), 1u);
    }
    EXPECT_EQ(TextureCache::instance().missingFiles(),
              (std::vector<std::string>{"nowhere.png", "broken.png"}));
    EXPECT_EQ(TextureCache::instance().getTextureForKey("nowhere.png"), nullptr);
}

TEST_F(TextureTest, ReplacingPixelsBumpsTheVersion) {
    Texture* t = Texture::createWithPixels(1, 1, {10, 20, 30, 255}, "tiny");
    unsigned v = t->version();
    t->replacePixels(2, 1, std::vector<uint8_t>(8, 0));
    EXPECT_NE(t->version(), v);
    EXPECT_EQ(t->getPixelsWide(), 2);
    EXPECT_EQ(t->alphaAt(1, 0), 0);
}

} // namespace
