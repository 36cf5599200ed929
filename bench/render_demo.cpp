// Opens the window, plays a small scene of sprites, a label and a clipping node for a number of
// frames and saves the last frame as a PNG:
//   render_demo [frames] [screenshot.png]
// With SDL_VIDEODRIVER=offscreen it runs without a display.
#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/render/RenderContext.h"
#include "engine/render/gl/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds a node tree once, then animates it by setting rotations from the frame number and drawing
// the whole tree through the platform's render context. Since angles depend on the frame count and
// not on the clock, a given frame has the same pose in each run. gradientDisc supplies the sprite
// images, including the clipping shape, with colour premultiplied by alpha. The loop draws, saves
// the picture on its last frame, and then presents.
Texture* gradientDisc(int size, Color3B c) {
    std::vector<uint8_t> px(size_t(size * size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) * 2.f;
            // Alpha falls from 255 in the centre to about half at the rim, then drops to 0
            // outside. At d = 0.5 it is 255 * 0.875 = 223.
            uint8_t a = d < 1.f ? uint8_t(255 * (1.f - d * d * 0.5f)) : 0;
            uint8_t* p = &px[size_t(y * size + x) * 4];
            p[0] = uint8_t(c.r * a / 255);
            p[1] = uint8_t(c.g * a / 255);
            p[2] = uint8_t(c.b * a / 255);
            p[3] = a;
        }
    return Texture::createWithPixels(size, size, std::move(px), "disc");
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 90;
    const std::string shot = argc > 2 ? argv[2] : "render_demo.png";
    auto platform = SdlPlatform::create(SdlPlatform::Options{});
    if (!platform)
        return 1;
    const Size frame = platform->frameSize();
    // Fixes the design height at 640 and derives the width from the window's proportions, so the
    // layout below is independent of pixel size.
    const Size design(std::ceil(frame.width / (frame.height / 640.f)), 640.f);

    RefPtr<Node> root(Node::create());
    std::vector<Sprite*> spinners;
    const Color3B colours[] = {Color3B::kRed, Color3B::kGreen, Color3B::kBlue, Color3B::kYellow,
                               Color3B::kOrange};
    for (int i = 0; i < 40; ++i) {
        Sprite* s = Sprite::createWithTexture(gradientDisc(64, colours[i % 5]));
        // Ten sprites per row in four rows: i = 23 is column 3 of row 2, at (330, 340).
        s->setPosition(60.f + float(i % 10) * 90.f, 120.f + float(i / 10) * 110.f);
        s->setScale(0.6f + 0.1f * float(i % 5), 1.f);
        root->addChild(s, i % 3);
        // These are plain pointers; root keeps the sprites alive, so they must not be used once
        // root is released.
        spinners.push_back(s);
    }
    Label* title = Label::createWithTTF("Vorlaskade",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 56);
    title->enableOutline(Color4B(20, 20, 60, 255), 3);
    title->setPosition(design.width / 2, design.height - 60);
    root->addChild(title, 5);
    // A porthole: the stripes show only inside the disc.
    Sprite* hole = Sprite::createWithTexture(gradientDisc(160, Color3B::kWhite));
    ClippingNode* clip = ClippingNode::create(hole);
    // The disc's alpha stays at about half or more up to its rim and is 0 beyond, so a threshold
    // of 0.5 cuts close to the visible edge.
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(design.width - 150, 150);
    for (int i = 0; i < 8; ++i) {
        Sprite* stripe = Sprite::createWithTexture(gradientDisc(8, Color3B::kWhite));
        stripe->setTextureRect(Rect(0, 0, 8, 8));
        // An 8-pixel image becomes a bar of 320 by 12, wider than the 160-pixel porthole, so its
        // ends stay hidden while the clip turns.
        stripe->setScale(40.f, 1.5f);
        stripe->setColor(colours[i % 5]);
        stripe->setPosition(0, -80.f + 20.f * i);
        clip->addChild(stripe);
    }
    root->addChild(clip, 6);

    RenderContext& ctx = platform->renderer();
    // The loop also ends as soon as pumpEvents returns false, and the picture is written only if
    // the last planned frame is reached.
    for (int f = 0; f < frames && platform->pumpEvents(); ++f) {
        for (size_t i = 0; i < spinners.size(); ++i)
            spinners[i]->setRotation(float(f) * 3.f * float(1 + i % 4));
        clip->setRotation(float(f));
        ctx.beginFrame(platform->frameSize(), design);
        root->visit(ctx, Affine{}, 255);
        ctx.endFrame();
        // The save comes before present, because a swap may leave the back buffer's contents
        // undefined.
        if (f == frames - 1 && !ctx.saveScreenshot(shot))
            return 1;
        platform->present();
        SDL_Delay(0);
    }
    RenderStats s = ctx.lastFrameStats();
    std::printf("%u draw calls, %u quads in the last frame; saved %s\n", s.drawCalls, s.quads,
                shot.c_str());
    // Releases the tree and drains the pool while platform is still in scope, as locals are
    // destroyed only on return.
    root = nullptr;
    AutoreleasePool::instance().drain();
    return 0;
}
