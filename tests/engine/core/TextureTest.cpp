#include "engine/core/Texture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/detail/ImageDecode.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils& files = FileUtils::instance();
        // Root and search paths are read before they are overwritten because TearDown puts them
        // back; otherwise later tests in the same process would keep looking in this test's
        // directory.
        oldRoot_ = files.getResourceRoot();
        oldPaths_ = files.getSearchPaths();
        files.setResourceRoot(dir_.string());
        files.setSearchPaths({});
        TextureCache::instance().removeAll();
        // The sink captures this, so it must not outlive the fixture. The level is ignored: a line
        // counts whatever its severity.
        setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
            if (tag == "engine")
                lines_.push_back(text);
        });
    }
    void TearDown() override {
        // The sink goes first, so nothing logged by the steps below reaches lines_.
        setLogSink(nullptr);
        TextureCache::instance().removeAll();
        FileUtils::instance().setResourceRoot(oldRoot_);
        FileUtils::instance().setSearchPaths(oldPaths_);
    }
    // Takes rgba with colour not yet multiplied by alpha, four bytes a pixel. A failed ASSERT
    // returns from this helper alone: the calling test is marked as failed but runs on.
    void writePng(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
        std::string error;
        ASSERT_TRUE(detail::writePngFile((dir_ / name).string(), w, h, rgba, error)) << error;
    }
    // Counts lines, not occurrences: a line that names the file twice still adds one.
    size_t linesNaming(const std::string& name) const {
        size_t n = 0;
        for (const std::string& l : lines_)
            n += l.find(name) != std::string::npos ? 1 : 0;
        return n;
    }

    testsupport::ScratchDir scratch_{"texture-test"};
    // Must stay below scratch_, since members are initialised in declaration order and this one
    // reads scratch_.path().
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
    // Without a check on x, column 3 of a 3-wide image would land on pixel (0, 1), which has alpha
    // 255.
    EXPECT_EQ(t->alphaAt(3, 0), 0); // outside
    // The same pointer comes back because the second request is answered from the cache under the
    // same key.
    EXPECT_EQ(TextureCache::instance().addImage("hull.png"), t);
    EXPECT_EQ(TextureCache::instance().getTextureForKey("hull.png"), t);
    EXPECT_TRUE(lines_.empty());
}

// A name keeps the texture it gave only while the search paths stand: after they change it
// is looked up again and may be another file (a skin's folder put in front of the base one).
TEST_F(TextureTest, ANameResolvesAgainWhenTheSearchPathsChange) {
    fs::create_directories(dir_ / "base");
    fs::create_directories(dir_ / "skin");
    std::string error;
    ASSERT_TRUE(detail::writePngFile((dir_ / "base" / "hull.png").string(), 2, 2,
                                     std::vector<uint8_t>(2 * 2 * 4, 255), error));
    ASSERT_TRUE(detail::writePngFile((dir_ / "skin" / "hull.png").string(), 3, 1,
                                     std::vector<uint8_t>(3 * 1 * 4, 255), error));
    FileUtils& files = FileUtils::instance();
    TextureCache& cache = TextureCache::instance();

    files.setSearchPaths({"base"});
    Texture* base = cache.addImage("hull.png");
    EXPECT_EQ(base->getPixelsWide(), 2);
    EXPECT_EQ(cache.addImage("hull.png"), base);

    files.setSearchPaths({"skin", "base"});
    Texture* skin = cache.addImage("hull.png");
    EXPECT_EQ(skin->getPixelsWide(), 3);
    files.addSearchPath("base");
    EXPECT_EQ(cache.addImage("hull.png"), skin);
    files.setResourceRoot((dir_ / "base").string());
    files.setSearchPaths({});
    EXPECT_EQ(cache.addImage("hull.png"), base); // the same file again: the same texture

    // Dropped textures are made afresh, never handed out from what was kept.
    cache.removeAll();
    Texture* fresh = cache.addImage("hull.png");
    EXPECT_EQ(fresh->getPixelsWide(), 2);
    EXPECT_EQ(cache.getTextureForKey("hull.png"), fresh);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(TextureTest, MissingOrBrokenImagesGiveThePlaceholderAndOneLogLineEach) {
    std::ofstream(dir_ / "broken.png") << "definitely not a png";
    for (const char* name : {"nowhere.png", "broken.png"}) {
        SCOPED_TRACE(name);
        Texture* first = TextureCache::instance().addImage(name);
        // The second request must get the remembered placeholder; trying the file again would add
        // a second log line.
        Texture* again = TextureCache::instance().addImage(name);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_EQ(first, again);
        EXPECT_EQ(first->getPixelsWide(), 32);
        EXPECT_EQ(first->getPixelsHigh(), 32);
        EXPECT_EQ(linesNaming(name), 1u);
    }
    // Names stand in the order they were first asked for, once each despite two requests. A file
    // that exists but can't be decoded is listed too.
    EXPECT_EQ(TextureCache::instance().missingFiles(),
              (std::vector<std::string>{"nowhere.png", "broken.png"}));
    // Lookup by key gives null for a failed name where addImage gives the placeholder, so a caller
    // can tell the two apart.
    EXPECT_EQ(TextureCache::instance().getTextureForKey("nowhere.png"), nullptr);
}

// A launch preloads its first scene's pictures; what the scene then gets is what decoding on
// first use gives, and missing or broken files are reported just the same, once, when asked for.
TEST_F(TextureTest, PreloadedImagesComeOutAsIfDecodedOnFirstUse) {
    std::vector<uint8_t> px(5 * 4 * 4);
    // The bytes wrap at 256 (i = 20 gives 260, stored as 4), so alpha varies from pixel to pixel
    // and both loading paths have real premultiplying to agree on.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i * 13);
    writePng("turret.png", 5, 4, px);
    writePng("wide.png", 32, 8, std::vector<uint8_t>(32 * 8 * 4, 90));
    std::ofstream(dir_ / "broken.png") << "definitely not a png";
    const std::vector<std::string> names{"turret.png", "wide.png", "broken.png", "nowhere.png"};
    auto& cache = TextureCache::instance();

    // The first pass is the reference. Pixels are copied out by value because the cache is emptied
    // before the second pass.
    std::vector<std::vector<uint8_t>> firstUse;
    for (const std::string& name : names)
        firstUse.push_back(cache.addImage(name)->pixels());
    const std::vector<std::string> linesOnFirstUse = lines_;
    const std::vector<std::string> missingOnFirstUse = cache.missingFiles();
    // Empties the cache so that the second pass loads again. Remembered failures go as well, which
    // is why the same log lines are expected a second time.
    cache.removeAll();
    lines_.clear();

    cache.preloadImages(names);
    EXPECT_TRUE(lines_.empty()) << "nothing is reported before it is asked for";
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Texture* t = cache.addImage(names[i]);
        EXPECT_EQ(t->pixels(), firstUse[i]);
        // Indexes 0 and 1 are the real images, 2 and 3 the broken and the missing one.
        EXPECT_EQ(t->isPlaceholder(), i >= 2);
    }
    EXPECT_EQ(lines_, linesOnFirstUse);
    EXPECT_EQ(cache.missingFiles(), missingOnFirstUse);

    // Preloading starts before the renderer tells its largest texture; a picture past it is
    // still refused when asked for.
    cache.removeAll();
    cache.preloadImages({"wide.png"});
    // The picture is 32 wide, so a limit of 16 refuses it although preloading began under the
    // default limit.
    cache.setMaxTextureSide(16);
    EXPECT_TRUE(cache.addImage("wide.png")->isPlaceholder());
    cache.setMaxTextureSide(0);
}

TEST_F(TextureTest, ReplacingPixelsBumpsTheVersion) {
    Texture* t = Texture::createWithPixels(1, 1, {10, 20, 30, 255}, "tiny");
    unsigned v = t->version();
    // The new size may differ from the old one; 2 x 1 pixels need 2 * 1 * 4 = 8 bytes.
    t->replacePixels(2, 1, std::vector<uint8_t>(8, 0));
    EXPECT_NE(t->version(), v);
    EXPECT_EQ(t->getPixelsWide(), 2);
    EXPECT_EQ(t->alphaAt(1, 0), 0);
}

// Opened as binary so that no newline translation changes the image bytes.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites four bytes in place, highest first: 30000 is 0x7530 and becomes 00 00 75 30. The
// string must already reach at + 4.
void putBigEndian32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (24 - 8 * i)) & 0xff);
}

// Images the renderer could not hold, or files cut short, end in the placeholder and one line,
// quickly: the header is read before any pixel is decoded, and the decoder reads only the bytes
// that are there.
TEST_F(TextureTest, OversizedCutOrStrangeImagesAreRefusedWithAReason) {
    writePng("real.png", 32, 8, std::vector<uint8_t>(32 * 8 * 4, 200));
    const std::string real = readAll(dir_ / "real.png");
    std::string huge = real;
    putBigEndian32(huge, 16, 30000);
    putBigEndian32(huge, 20, 30000);
    std::string wide = real;
    putBigEndian32(wide, 16, 0x7fffffff);
    std::string empty = real;
    putBigEndian32(empty, 20, 0);
    // A JPEG's start-of-frame claiming 60000 x 60000.
    const std::string bigJpeg("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc0\x00\x11\x08\xea\x60\xea\x60"
                              "\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xd9",
                              29);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason; // a word of the log line
    };
    const Case cases[] = {
        {"huge.png", huge, "larger than the largest texture"},
        {"wide.png", wide, "larger than the largest texture"},
        {"empty.png", empty, "empty image"},
        {"big.jpg", bigJpeg, "larger than the largest texture"},
        {"cut41.png", real.substr(0, 41), "cut short"},
        {"cut20.png", real.substr(0, 20), "cut short"},
        {"cutjpeg.jpg", bigJpeg.substr(0, 12), "cut short"},
        {"gif.png", "GIF89a\x01\x00\x01\x00", "not a PNG, JPEG or WebP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir_ / c.name, std::ios::binary) << c.bytes;
        Texture* t = TextureCache::instance().addImage(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isPlaceholder());
        ASSERT_EQ(linesNaming(c.name), 1u);
        EXPECT_NE(lines_.back().find(c.reason), std::string::npos) << lines_.back();
    }
    // Every cut of a real image is refused, never decoded into a partial picture or a loop.
    for (size_t cut = 0; cut < real.size(); ++cut) {
        detail::DecodedImage image;
        std::string error;
        EXPECT_FALSE(detail::decodeImage(reinterpret_cast<const uint8_t*>(real.data()), cut, {},
                                         image, error))
            << cut;
    }
    // The limit is the renderer's: with a smaller largest texture, the real image is refused too.
    auto& cache = TextureCache::instance();
    cache.removeAll();
    cache.setMaxTextureSide(16);
    EXPECT_TRUE(cache.addImage("real.png")->isPlaceholder());
    cache.setMaxTextureSide(0); // back to the default
    cache.removeAll();
    EXPECT_FALSE(cache.addImage("real.png")->isPlaceholder());
}

} // namespace
