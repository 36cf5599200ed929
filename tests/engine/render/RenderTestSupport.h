// Shared helpers of the render tests: a small off-screen window, hand-made textures and pixel
// reads of the finished frame (through the renderer's own screenshot path).
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "engine/core/detail/ImageDecode.h"
#include "engine/render/RenderContext.h"
#include "engine/render/gl/SdlPlatform.h"
#include "engine/render/gl/detail/GlState.h"
#include "tests/support/ScratchDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace render_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline ::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tolerance = 6) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r << ","
           << want.g << "," << want.b << ")";
}

// A decoded PNG (a screenshot: opaque, so premultiplying left it as it was); pixel() takes
// design points with y up (frame and design are 1:1 here).
class Image {
public:
    explicit Image(const std::string& path) {
        std::string error;
        valid_ = engine::detail::decodeImageFile(path, {}, image_, error);
    }
    bool valid() const { return valid_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Rgb pixel(int x, int yUp) const {
        const int row = image_.height - 1 - yUp;
        const uint8_t* p = &image_.rgba[(size_t(row) * size_t(image_.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

private:
    engine::detail::DecodedImage image_;
    bool valid_ = false;
};

inline engine::Texture* solidTexture(int w, int h, engine::Color4B c) {
    std::vector<uint8_t> px(size_t(w * h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return engine::Texture::createWithPixels(w, h, std::move(px), "solid");
}

// Pixels from a function of (x, y) with row 0 at the top; the colour must be premultiplied.
inline engine::Texture* patternTexture(int w, int h,
                                       const std::function<engine::Color4B(int, int)>& colorAt) {
    std::vector<uint8_t> px(size_t(w * h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = colorAt(x, y);
            uint8_t* p = &px[size_t(y * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return engine::Texture::createWithPixels(w, h, std::move(px), "pattern");
}

// One hidden off-screen window for the suite; each test draws a frame and reads it back.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 120;

    void SetUp() override {
        reopen(windowOptions());
        ASSERT_NE(platform_, nullptr);
        ASSERT_EQ(platform_->frameSize(), engine::Size(kW, kH));
    }

    // The fixture's hidden kW x kH window; tests change a field and reopen with it.
    static engine::SdlPlatform::Options windowOptions() {
        engine::SdlPlatform::Options o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        o.resizable = false;
        return o;
    }

    // Closes the window first: one GL window at a time.
    void reopen(const engine::SdlPlatform::Options& options) {
        platform_.reset();
        platform_ = engine::SdlPlatform::create(options);
    }
    void TearDown() override {
        platform_.reset();
        engine::AutoreleasePool::instance().drain();
    }

    engine::RenderContext& ctx() { return platform_->renderer(); }

    void begin() { ctx().beginFrame(engine::Size(kW, kH), engine::Size(kW, kH)); }

    void drawFrame(engine::Node* root) {
        begin();
        root->visit(ctx(), engine::Affine{}, 255);
        ctx().endFrame();
    }

    // In the test's own scratch folder, which goes with the test (ctest runs the render tests
    // as parallel processes).
    std::string shotPath(const std::string& name) const {
        return (scratch_ / (name + ".png")).string();
    }

    // The frame just drawn, as written to a PNG by the renderer.
    std::unique_ptr<Image> grab(const std::string& name = "frame") {
        const std::string path = shotPath(name);
        EXPECT_TRUE(ctx().saveScreenshot(path));
        auto image = std::make_unique<Image>(path);
        std::remove(path.c_str());
        return image;
    }

    testsupport::ScratchDir scratch_{"render-test"};
    std::unique_ptr<engine::SdlPlatform> platform_;
};

// A fixture whose checks run twice: with every GL call made (as natively), and with the calls
// that would set what is set already left out (as in a page).
class BothGlCallWays : public RenderFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        engine::gl::glState().setSkipsRepeats(GetParam());
        RenderFixture::SetUp();
    }
    void TearDown() override {
        RenderFixture::TearDown();
        engine::gl::glState().setSkipsRepeats(kSkipsByDefault);
    }

private:
    static inline const bool kSkipsByDefault = engine::gl::glState().skipsRepeats();
};

inline std::string glCallWayName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "RepeatsLeftOut" : "EveryCall";
}

} // namespace render_test
