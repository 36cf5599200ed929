// Frame time of a battle-like scene (about a thousand sprites) at 1280 x 720, off-screen:
//   render_bench [frames]       (run with SDL_VIDEODRIVER=offscreen for the off-screen numbers)
// It draws the scene through the node graph and the batched renderer, once with small images
// packed into atlas pages (the default) and once with every image as its own GL texture, then
// draws the same quads from one static vertex buffer with one draw call as the floor. Each
// frame is timed to glFinish. Prints draw calls and median / min / max milliseconds.
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/render/gl/SdlPlatform.h"
#include "engine/render/gl/detail/GlRenderer.h"
#include "engine/render/gl/detail/SpriteProgram.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The three measurements share one scene recipe: makeImages builds the textures, buildBattle
// arranges them as a node tree, and timeFrames calls a draw callback and summarises the times.
// runRenderer visits the tree anew in each timed frame, so its figure includes the walk and the
// batching. runFloor visits it once through a recording context and then redraws the stored quads
// from GPU buffers. Each run opens its own platform first, because the GL work that follows needs
// its context, and drops its scene while that platform still exists. main compares the first and
// last results, so the order in which they are pushed matters.
constexpr int kFrameW = 1280, kFrameH = 720;
constexpr int kWarmUp = 30;
const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Fills a w by h RGBA image with colour c and hands it over as a texture called name; with disc
// set, pixels outside the inscribed ellipse become fully transparent.
Texture* makeTexture(int w, int h, Color4B c, bool disc, const char* name) {
    std::vector<uint8_t> px(size_t(w * h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The half-pixel offset samples pixel centres, and dividing by the size puts the edges
            // at -0.5 and 0.5. A squared distance below 0.25 is therefore a radius below one half.
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            bool inside = !disc || dx * dx + dy * dy < 0.25f;
            // A little texture so the sampler does real work.
            uint8_t shade = uint8_t(200 + ((x / 8 + y / 8) % 2) * 55);
            // The index is y * w + x, times four bytes per pixel, so rows lie one after another
            // without padding.
            uint8_t* p = &px[size_t(y * w + x) * 4];
            uint8_t a = inside ? c.a : 0;
            // Colour is stored premultiplied by alpha, as the GL_ONE, GL_ONE_MINUS_SRC_ALPHA
            // blending in runFloor expects. White at alpha 200 in a 200-shade block gives 255 *
            // 200 / 255 = 200, then 200 * 200 / 255 = 156.
            p[0] = uint8_t(c.r * shade / 255 * a / 255);
            p[1] = uint8_t(c.g * shade / 255 * a / 255);
            p[2] = uint8_t(c.b * shade / 255 * a / 255);
            p[3] = a;
        }
    return Texture::createWithPixels(w, h, std::move(px), name);
}

// Holds a reference to each texture for as long as a run lasts, so one set serves all the sprites
// that share an image.
struct Images {
    RefPtr<Texture> ground, wallA, wallB, pickups[3], shadow, track, hulls[2], turrets[2], bullet,
        hud[3];
};

Images makeImages() {
    Images im;
    im.ground = makeTexture(256, 256, {90, 120, 70, 255}, false, "ground3.png");
    im.wallA = makeTexture(64, 64, {120, 110, 100, 255}, false, "wall_a.png");
    im.wallB = makeTexture(64, 128, {100, 100, 110, 255}, false, "wall_b.png");
    im.pickups[0] = makeTexture(40, 40, {240, 200, 40, 255}, true, "coin.png");
    im.pickups[1] = makeTexture(40, 40, {60, 220, 90, 255}, true, "repair.png");
    im.pickups[2] = makeTexture(40, 40, {80, 140, 240, 255}, true, "shield.png");
    im.shadow = makeTexture(48, 48, {0, 0, 0, 110}, true, "shadow.png");
    im.track = makeTexture(24, 10, {40, 30, 20, 255}, false, "track.png");
    im.hulls[0] = makeTexture(72, 72, {60, 110, 60, 255}, false, "hull_hero.png");
    im.hulls[1] = makeTexture(72, 72, {140, 60, 50, 255}, false, "hull_bot.png");
    im.turrets[0] = makeTexture(80, 28, {50, 90, 50, 255}, false, "turret_hero.png");
    im.turrets[1] = makeTexture(80, 28, {120, 50, 40, 255}, false, "turret_bot.png");
    im.bullet = makeTexture(12, 12, {255, 230, 120, 255}, true, "bullet.png");
    im.hud[0] = makeTexture(64, 64, {255, 255, 255, 200}, true, "joystick.png");
    im.hud[1] = makeTexture(128, 48, {30, 30, 40, 220}, false, "panel.png");
    im.hud[2] = makeTexture(32, 32, {255, 80, 80, 255}, true, "heart.png");
    return im;
}

// Adds a sprite of t under parent at draw order z and returns it for further set-up. The pointer
// is a plain one; the callers here don't release it.
Sprite* sprite(Node* parent, Texture* t, float x, float y, int z = 0) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(x, y);
    parent->addChild(s, z);
    return s;
}

// The battle: a world layer scrolled by the camera, and the HUD above it.
RefPtr<Node> buildBattle(const Images& im, float visibleW, float visibleH) {
    // The constant seed makes each run lay out the same scene for the same visible size, which
    // keeps the three timings comparable. Adding, removing or reordering a uni call shifts all the
    // random placements after it.
    std::minstd_rand rng(7);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    RefPtr<Node> root(Node::create());
    Node* world = Node::create();
    const float camX = 2000, camY = 2200;
    // Moving the world by minus the camera position brings world point (2000, 2200) to the root's
    // origin. onScreen adds the same offset back, so its points fall inside the visible area, at
    // least margin from each edge.
    world->setPosition(-camX, -camY);
    root->addChild(world, 0);
    auto onScreen = [&](float margin) {
        return Vec2(camX + uni(margin, visibleW - margin), camY + uni(margin, visibleH - margin));
    };

    // The spacing equals the 256-pixel tile size, so the grid has no gaps and spans 5376 units
    // each way, well beyond the view at the camera position.
    for (int ty = 0; ty < 21; ++ty) // 441 tiles, most of them off screen as in the game
        for (int tx = 0; tx < 21; ++tx)
            sprite(world, im.ground.get(), 128.f + tx * 256.f, 128.f + ty * 256.f, 0);
    for (int i = 0; i < 200; ++i) { // track marks
        Vec2 p = onScreen(10);
        Sprite* s = sprite(world, im.track.get(), p.x, p.y, 1);
        s->setRotation(uni(0, 360));
        s->setOpacity(90);
    }
    for (int i = 0; i < 90; ++i) { // pickups with their shadows
        Vec2 p = onScreen(30);
        sprite(world, im.shadow.get(), p.x + 4, p.y - 6, 2);
        sprite(world, im.pickups[i % 3].get(), p.x, p.y, 3);
    }
    // Every third segment uses the tall wallB image, 28 of the 84, and the rest use wallA, so two
    // textures mix within one layer.
    for (int i = 0; i < 84; ++i) { // wall segments
        Vec2 p = onScreen(40);
        sprite(world, (i % 3 ? im.wallA : im.wallB).get(), p.x, p.y, 4);
    }
    // Only the first tank gets the hero images. Hull and turret share the point p but turn by
    // separate random angles.
    for (int i = 0; i < 12; ++i) { // tanks: hull and turret
        Vec2 p = onScreen(60);
        Sprite* hull = sprite(world, im.hulls[i == 0 ? 0 : 1].get(), p.x, p.y, 5);
        hull->setRotation(uni(0, 360));
        Sprite* turret = sprite(world, im.turrets[i == 0 ? 0 : 1].get(), p.x, p.y, 6);
        // The anchor sits a quarter of the way along the 80-pixel turret, 20 pixels from its end,
        // so that point rather than the middle lies on p.
        turret->setAnchorPoint({0.25f, 0.5f});
        turret->setRotation(uni(0, 360));
    }
    for (int i = 0; i < 20; ++i) { // bullets
        Vec2 p = onScreen(10);
        sprite(world, im.bullet.get(), p.x, p.y, 7);
    }
    for (int i = 0; i < 12; ++i) { // name labels over the tanks
        Label* l = Label::createWithTTF("Bot " + std::to_string(i + 1), FONT, 14);
        l->enableOutline(Color4B::kBlack, 1);
        // The label takes a fresh random point, so it is not tied to the position of any hull.
        Vec2 p = onScreen(60);
        l->setPosition(p.x, p.y + 44);
        world->addChild(l, 8);
    }
    for (int i = 0; i < 8; ++i) { // score list and counters
        Label* l = Label::createWithTTF(std::to_string(1000 * (8 - i)) + "  Player", FONT, 16);
        l->setPosition(visibleW - 90, visibleH - 20 - 22.f * i);
        root->addChild(l, 11);
    }
    // Indices 0 and 1 are the joysticks in the two lower corners, 2 to 9 are panels and 10 to 29
    // are hearts in a row along the bottom. These hang on root, not on world, so the camera offset
    // does not move them.
    for (int i = 0; i < 30; ++i) { // HUD: joysticks, panels, lives
        int kind = i < 2 ? 0 : (i < 10 ? 1 : 2);
        float x = kind == 0 ? (i == 0 ? 120.f : visibleW - 120.f) : 30.f + 36.f * (i % 20);
        float y = kind == 0 ? 120.f : (kind == 1 ? visibleH - 30.f - 50.f * (i % 4) : 24.f);
        Sprite* s = sprite(root.get(), im.hud[kind].get(), x, y, 10);
        // Panels replace the x computed above with one of two columns, 90 or 230. Their y repeats
        // every four indices, so the eight panels share four spots.
        if (kind == 1)
            s->setPositionX(90.f + 140.f * float(i % 2));
    }
    return root;
}

struct Stats {
    double median = 0, min = 0, max = 0;
};

// Runs kWarmUp untimed frames, then times the given number one by one. frames must be at least 1,
// since the median, minimum and maximum are read from the sorted list without an empty check; main
// ensures this.
Stats timeFrames(int frames, const std::function<void()>& drawFrame) {
    for (int i = 0; i < kWarmUp; ++i) {
        drawFrame();
        glFinish();
    }
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        drawFrame();
        // glFinish blocks until the GPU has completed the frame. Without it the clock would mostly
        // measure how fast commands are queued.
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // With an even count this takes the upper of the two middle values: for 300 frames it is index
    // 150, the 151st smallest.
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

// Collects the quads a frame hands to the renderer.
class QuadRecorder : public RenderContext {
public:
    std::vector<Quad> quads;
    void beginFrame(const Size&, const Size&) override { quads.clear(); }
    void endFrame() override {}
    // Keeps the quads in drawing order and drops texture and blend mode, since the floor draws
    // everything with one of each.
    void drawQuad(const Texture*, const Quad& q, BlendMode) override { quads.push_back(q); }
    void pushClip(bool, float) override {}
    void endStencilShape() override {}
    void popClip() override {}
    void beginCapture() override {}
    void endCapture() override {}
    void drawCaptureRadial(float) override {}
    bool saveScreenshot(const std::string&) override { return false; }
    RenderStats lastFrameStats() const override { return {}; }
};

struct Result {
    const char* name;
    unsigned drawCalls;
    unsigned quads;
    Stats stats;
};

Result runRenderer(const char* name, bool atlas, int frames) {
    SdlPlatform::Options o;
    o.width = kFrameW;
    o.height = kFrameH;
    o.hidden = true;
    o.textureAtlas = atlas;
    auto platform = SdlPlatform::create(o);
    if (!platform)
        std::exit(1);
    const Size frame = platform->frameSize();
    // The design height is fixed at 640 and the width follows the window's shape, rounded up. For
    // 1280 x 720 the scale is 1.125, which gives 1137.8 and so 1138.
    const Size design(std::ceil(frame.width / (frame.height / 640.f)), 640.f);
    Images im = makeImages();
    RefPtr<Node> scene = buildBattle(im, design.width, design.height);
    RenderContext& ctx = platform->renderer();
    Stats s = timeFrames(frames, [&] {
        ctx.beginFrame(frame, design);
        scene->visit(ctx, Affine{}, 255);
        ctx.endFrame();
    });
    // The screenshot comes after timing, so reading the pixels back costs no measured frame.
    if (atlas)
        ctx.saveScreenshot("render_bench.png");
    RenderStats rs = ctx.lastFrameStats();
    // The scene's reference goes first so that draining the pool can free the nodes, all before
    // platform leaves scope.
    scene = nullptr;
    AutoreleasePool::instance().drain();
    return {name, rs.drawCalls, rs.quads, s};
}

// The same quads from one static buffer, one texture, one draw call.
Result runFloor(int frames) {
    SdlPlatform::Options o;
    o.width = kFrameW;
    o.height = kFrameH;
    o.hidden = true;
    auto platform = SdlPlatform::create(o);
    if (!platform)
        std::exit(1);
    const Size frame = platform->frameSize();
    const Size design(std::ceil(frame.width / (frame.height / 640.f)), 640.f);
    Images im = makeImages();
    RefPtr<Node> scene = buildBattle(im, design.width, design.height);
    QuadRecorder rec;
    rec.beginFrame(frame, design);
    scene->visit(rec, Affine{}, 255);

    gl::SpriteProgram program(false);
    // Scale and offset map design coordinates to clip space: x = 0 becomes -1 and x = design.width
    // becomes 1.
    program.setProjection(2.f / design.width, 2.f / design.height, -1.f, -1.f);
    // One 1024 x 1024 texture; every quad samples a 256-texel region of it.
    std::vector<uint8_t> px(1024 * 1024 * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t((i * 37) & 0xff);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Only level 0 is uploaded. The default minifying filter uses mipmaps and would leave the
    // texture incomplete, so a plain linear filter must be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());

    std::vector<QuadVertex> verts;
    std::vector<GLushort> idx;
    for (const Quad& q : rec.quads) {
        // Indices are 16 bits wide, which limits this buffer to 65536 vertices, or 16384 quads; a
        // scene near that size would need splitting.
        GLushort base = GLushort(verts.size());
        for (QuadVertex v : {q.bl, q.br, q.tl, q.tr}) {
            v.u *= 0.25f;
            v.v *= 0.25f;
            verts.push_back(v);
        }
        // With the corners pushed as bl, br, tl, tr, the two triangles share the br-tl edge. The
        // second quad starts at base 4 and gives 4, 5, 6, 6, 5, 7.
        for (int k : {0, 1, 2, 2, 1, 3})
            idx.push_back(GLushort(base + k));
    }
    GLuint vbo = 0, ibo = 0;
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(QuadVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(gl::SpriteProgram::kPosition);
    glEnableVertexAttribArray(gl::SpriteProgram::kTexcoord);
    glEnableVertexAttribArray(gl::SpriteProgram::kColor);
    // The offsets 0, 8 and 16 mirror QuadVertex: two floats, two floats, then four colour bytes
    // scaled to 0..1. A change to that struct must be repeated here. The calls also capture the
    // bound array buffer, so vbo has to be bound before them.
    glVertexAttribPointer(gl::SpriteProgram::kPosition, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(gl::SpriteProgram::kTexcoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(8));
    glVertexAttribPointer(gl::SpriteProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(16));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, int(frame.width), int(frame.height));
    program.use();
    // All state is set up beforehand, so the timed callback holds only the clear and the single
    // draw.
    Stats s = timeFrames(frames, [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_SHORT, nullptr);
    });
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteTextures(1, &tex);
    unsigned quads = unsigned(rec.quads.size());
    scene = nullptr;
    AutoreleasePool::instance().drain();
    return {"floor: one buffer, one draw call", 1, quads, s};
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, which keeps timeFrames' list from
    // being empty.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    std::vector<Result> results;
    results.push_back(runRenderer("renderer, separate images, atlas pages", true, frames));
    results.push_back(runRenderer("renderer, separate images, no atlas", false, frames));
    results.push_back(runFloor(frames));
    std::printf("battle-like scene at %dx%d, %d frames after %d warm-up, timed to glFinish\n",
                kFrameW, kFrameH, frames, kWarmUp);
    std::printf("%-42s %6s %6s %8s %8s %8s\n", "path", "draws", "quads", "median", "min", "max");
    for (const Result& r : results)
        std::printf("%-42s %6u %6u %8.3f %8.3f %8.3f\n", r.name, r.drawCalls, r.quads,
                    r.stats.median, r.stats.min, r.stats.max);
    const Result& main = results[0];
    const Result& floor = results[2];
    const double ratio = main.stats.median / floor.stats.median;
    // The targets are only printed; a missed one does not change the exit status.
    std::printf("draw calls per battle frame: %u (target <= 16: %s)\n", main.drawCalls,
                main.drawCalls <= 16 ? "met" : "missed");
    std::printf("renderer median / floor median: %.2f (target <= 1.3: %s)\n", ratio,
                ratio <= 1.3 ? "met" : "missed");
    return 0;
}
