// The battle frame against the least its own GL stream needs, paired on the same frame.
//
// The seeded autoplay match runs through the game's own launch on an off-screen GL window. Each
// measured step plays one frame while bench/GlCapture records the GL stream the renderer sends,
// then draws that same state three ways, --rounds times in an order rotated every round, each
// timed from its first call to glFinish (presenting included), the fastest of the rounds kept:
//   game   the game's drawing of the frame again (the scene walk, the renderer, the driver);
//   raw    the recorded stream played back by a bare GL loop: the frame's vertices in one
//          upload, the same draws and clears with the same textures, blending, stencil and
//          programs (the game's own program objects);
//   floor  raw with quads wholly off the frame left out, quads that sample only opaque texels
//          at full opacity drawn without blending, and neighbouring draws of the same state
//          merged: on a frame drawn from one atlas page, one draw per blending change.
// game / floor is the battle frame's distance from its limit; game / raw is what the walk and
// the renderer cost on top of the stream they send. One step's pictures are read back and held
// against the game's: the run fails (exit 1) when a replay's picture differs by more than 2/255.
//   SDL_VIDEODRIVER=offscreen frame_replay_bench [--warmup 300] [--steps 200] [--rounds 3]
//                                                [--seed 1] [--size 960x640] [--check-step 0]
#include "bench/BenchSupport.h"
#include "bench/GlCapture.h"
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/battle/BattleProbe.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using capture::Frame;
using capture::GlState;
using capture::Step;

// ---- the bare GL loop that plays a recorded frame ----

class StreamPlayer {
public:
    // One upload holds at most this many quads (16-bit indices).
    static constexpr size_t kMaxQuads = 16384;

    StreamPlayer() {
        // Two triangles per quad over the corners bottom-left, bottom-right, top-left, top-right.
        constexpr size_t kCorners[6] = {0, 1, 2, 2, 1, 3};
        std::vector<GLushort> indices(kMaxQuads * 6);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = GLushort(i / 6 * 4 + kCorners[i % 6]);
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~StreamPlayer() {
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
    }
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    // Plays the frame onto the window; false when one upload cannot hold it. The game's own
    // frame sets all of its state again when it begins, so nothing is restored afterwards.
    bool play(const Frame& frame) {
        if (frame.vertices.size() > kMaxQuads * 4)
            return false;
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.vertices.size() * sizeof(frame.vertices[0])),
                     frame.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        for (const capture::VertexAttribute& a : frame.attributes)
            glVertexAttribPointer(a.index, a.size, a.type, a.normalized, a.stride,
                                  reinterpret_cast<const void*>(a.offset));
        uniformsSet_.clear();
        bool first = true;
        for (const Step& step : frame.steps) {
            apply(step.state, first);
            first = false;
            if (step.kind == Step::Kind::kClear) {
                glClear(step.clearMask);
                continue;
            }
            applyUniforms(step);
            if (step.kind == Step::Kind::kArrays) {
                glDrawArrays(step.mode, GLint(step.firstVertex), GLsizei(step.vertexCount));
                continue;
            }
            glDrawElements(
                GL_TRIANGLES, GLsizei(step.quads * 6), GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(size_t(step.firstQuad) * 6 * sizeof(GLushort)));
        }
        return true;
    }

private:
    // Only what changed since the previous step (everything on the first).
    void apply(const GlState& s, bool all) {
        const GlState& h = have_;
        if (all || s.framebuffer != h.framebuffer)
            glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        if (all || s.texture != h.texture)
            glBindTexture(GL_TEXTURE_2D, s.texture);
        if (all || s.program != h.program)
            glUseProgram(s.program);
        if (all || s.blend != h.blend)
            enable(GL_BLEND, s.blend);
        if (all || s.blendFactors != h.blendFactors)
            glBlendFuncSeparate(s.blendFactors[0], s.blendFactors[1], s.blendFactors[2],
                                s.blendFactors[3]);
        if (all || s.stencilTest != h.stencilTest)
            enable(GL_STENCIL_TEST, s.stencilTest);
        if (all || s.stencilFunc != h.stencilFunc || s.stencilRef != h.stencilRef ||
            s.stencilReadMask != h.stencilReadMask)
            glStencilFunc(s.stencilFunc, s.stencilRef, s.stencilReadMask);
        if (all || s.stencilOps != h.stencilOps)
            glStencilOp(s.stencilOps[0], s.stencilOps[1], s.stencilOps[2]);
        if (all || s.stencilWriteMask != h.stencilWriteMask)
            glStencilMask(s.stencilWriteMask);
        if (all || s.colourWrites != h.colourWrites)
            glColorMask(s.colourWrites[0], s.colourWrites[1], s.colourWrites[2], s.colourWrites[3]);
        if (all || s.viewport != h.viewport)
            glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        if (all || s.clearColour != h.clearColour)
            glClearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
        if (all || s.clearStencil != h.clearStencil)
            glClearStencil(s.clearStencil);
        have_ = s;
    }

    void applyUniforms(const Step& step) {
        const capture::Uniforms& u = step.uniforms;
        auto it = uniformsSet_.find(step.state.program);
        if (it != uniformsSet_.end() && it->second == u)
            return;
        if (u.projectionAt >= 0)
            glUniform4f(u.projectionAt, u.projection[0], u.projection[1], u.projection[2],
                        u.projection[3]);
        if (u.thresholdAt >= 0)
            glUniform1f(u.thresholdAt, u.threshold);
        uniformsSet_[step.state.program] = u;
    }

    static void enable(GLenum cap, bool on) {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }

    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    GlState have_;
    std::unordered_map<GLuint, capture::Uniforms> uniformsSet_;
};

// ---- the floor: the same frame with only the work its picture needs ----

// Which texel rectangles of a texture are wholly opaque, from a running sum of the texels that
// are not (rebuilt when the texture's pixels change).
class OpaqueTexels {
public:
    // Whether every texel the quad samples is opaque: its texture rectangle and the ring of
    // neighbours linear filtering blends in at the edges.
    bool covers(GLuint texture, const engine::QuadVertex* corners) {
        const capture::Texels* t = capture::texelsOf(texture);
        if (!t || t->width == 0 || t->height == 0)
            return false;
        float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
        for (int k = 0; k < 4; ++k) {
            u0 = std::min(u0, corners[k].u), u1 = std::max(u1, corners[k].u);
            v0 = std::min(v0, corners[k].v), v1 = std::max(v1, corners[k].v);
        }
        auto texel = [](float c, int size, float nudge, float (*round)(float)) {
            return std::clamp(int(round(c * float(size) + nudge)), 0, size);
        };
        const int x0 = texel(u0, t->width, -0.5f, std::floor);
        const int x1 = texel(u1, t->width, 0.5f, std::ceil);
        const int y0 = texel(v0, t->height, -0.5f, std::floor);
        const int y1 = texel(v1, t->height, 0.5f, std::ceil);
        return x1 > x0 && y1 > y0 && seeThrough(texture, *t, x0, y0, x1, y1) == 0;
    }

private:
    struct Table {
        unsigned version = 0;
        std::vector<uint32_t> sums; // (width + 1) x (height + 1)
    };

    uint32_t seeThrough(GLuint texture, const capture::Texels& t, int x0, int y0, int x1, int y1) {
        Table& table = tables_[texture];
        if (table.version != t.version || table.sums.empty())
            rebuild(table, t);
        const size_t stride = size_t(t.width) + 1;
        auto at = [&](int x, int y) { return table.sums[size_t(y) * stride + size_t(x)]; };
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    }

    static void rebuild(Table& table, const capture::Texels& t) {
        const size_t stride = size_t(t.width) + 1;
        table.sums.assign(stride * (size_t(t.height) + 1), 0);
        for (int y = 0; y < t.height; ++y) {
            uint32_t row = 0;
            for (int x = 0; x < t.width; ++x) {
                row += t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4 + 3] != 255;
                table.sums[(size_t(y) + 1) * stride + size_t(x) + 1] =
                    table.sums[size_t(y) * stride + size_t(x) + 1] + row;
            }
        }
        table.version = t.version;
    }

    std::unordered_map<GLuint, Table> tables_;
};

// Blending that lets an opaque source replace what is below it exactly.
bool overBlend(const GlState& s) {
    const auto& f = s.blendFactors;
    return (f[0] == GL_ONE || f[0] == GL_SRC_ALPHA) && f[1] == GL_ONE_MINUS_SRC_ALPHA &&
           f[2] == GL_ONE && f[3] == GL_ONE_MINUS_SRC_ALPHA;
}

bool writesColour(const GlState& s) {
    return s.colourWrites[0] || s.colourWrites[1] || s.colourWrites[2] || s.colourWrites[3];
}

bool fullOpacity(const engine::QuadVertex* corners) {
    return std::all_of(corners, corners + 4,
                       [](const engine::QuadVertex& v) { return v.color.a == 255; });
}

// Wholly outside clip space, tested on the quad's bounding box as the renderer does.
bool offFrame(const engine::QuadVertex* corners, const capture::Uniforms& u) {
    if (u.projectionAt < 0)
        return false;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (int k = 0; k < 4; ++k) {
        const float x = corners[k].pos.x * u.projection[0] + u.projection[2];
        const float y = corners[k].pos.y * u.projection[1] + u.projection[3];
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return x1 <= -1.f || y1 <= -1.f || x0 >= 1.f || y0 >= 1.f;
}

struct Floor {
    Frame frame;
    unsigned unblendedQuads = 0;
};

// A transition's sweep goes into the floor as it was.
void appendArrays(Floor& floor, const Frame& frame, const Step& source) {
    Frame& f = floor.frame;
    Step step = source;
    step.firstVertex = uint32_t(f.vertices.size());
    const auto* first = &frame.vertices[source.firstVertex];
    f.vertices.insert(f.vertices.end(), first, first + source.vertexCount);
    f.vertices.resize((f.vertices.size() + 3) / 4 * 4); // the next quad starts on a whole quad
    f.steps.push_back(step);
}

// Adds one quad to the floor, into the previous draw when that has the same state.
void appendQuad(Floor& floor, const Step& source, const GlState& state,
                const engine::QuadVertex* corners) {
    Frame& f = floor.frame;
    const auto quad = uint32_t(f.vertices.size() / 4);
    f.vertices.insert(f.vertices.end(), corners, corners + 4);
    if (!f.steps.empty()) {
        Step& last = f.steps.back();
        if (last.kind == Step::Kind::kDraw && last.state == state &&
            last.uniforms == source.uniforms && last.firstQuad + last.quads == quad) {
            ++last.quads;
            return;
        }
    }
    Step step = source;
    step.state = state;
    step.firstQuad = quad;
    step.quads = 1;
    f.steps.push_back(step);
}

Floor floorOf(const Frame& frame, OpaqueTexels& opaque) {
    Floor floor;
    floor.frame.attributes = frame.attributes;
    for (const Step& step : frame.steps) {
        if (step.kind == Step::Kind::kClear) {
            floor.frame.steps.push_back(step);
            continue;
        }
        if (step.kind == Step::Kind::kArrays) {
            appendArrays(floor, frame, step);
            continue;
        }
        const bool mayUnblend =
            step.state.blend && writesColour(step.state) && overBlend(step.state);
        for (uint32_t q = step.firstQuad; q < step.firstQuad + step.quads; ++q) {
            const engine::QuadVertex* corners = &frame.vertices[size_t(q) * 4];
            if (offFrame(corners, step.uniforms))
                continue;
            GlState state = step.state;
            if (mayUnblend && fullOpacity(corners) && opaque.covers(state.texture, corners))
                state.blend = false;
            floor.unblendedQuads += !state.blend && writesColour(state);
            appendQuad(floor, step, state, corners);
        }
    }
    return floor;
}

// ---- measuring ----

unsigned drawsOf(const Frame& frame) {
    return unsigned(std::count_if(frame.steps.begin(), frame.steps.end(),
                                  [](const Step& s) { return s.kind != Step::Kind::kClear; }));
}

// The textures the frame's quads are drawn from (the floor keeps them apart).
unsigned texturesOf(const Frame& frame) {
    std::vector<GLuint> seen;
    for (const Step& s : frame.steps) {
        if (s.kind == Step::Kind::kDraw &&
            std::find(seen.begin(), seen.end(), s.state.texture) == seen.end())
            seen.push_back(s.state.texture);
    }
    return unsigned(seen.size());
}

// The quads the frame's draws read (a transition's sweep counts as none).
unsigned quadsOf(const Frame& frame) {
    unsigned quads = 0;
    for (const Step& s : frame.steps)
        quads += s.kind == Step::Kind::kDraw ? s.quads : 0;
    return quads;
}

template <class Draw> double msToFinish(Draw&& draw) {
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<uint8_t> readFrame(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The largest difference of a colour channel, and how many pixels differ by more than 2/255.
struct PictureDifference {
    int most = 0;
    size_t pixelsOver2 = 0;
};

PictureDifference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    PictureDifference d;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int pixel = 0;
        for (size_t c = 0; c < 3; ++c)
            pixel = std::max(pixel, std::abs(int(a[i + c]) - int(b[i + c])));
        d.most = std::max(d.most, pixel);
        d.pixelsOver2 += pixel > 2;
    }
    return d;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

struct Samples {
    std::vector<double> ms, draws, quads;
};

// Frames the battle may take to show its joysticks after the launch (30 s of game time).
constexpr unsigned long kMostLoadingFrames = 900;

struct Options {
    unsigned seed = 1;
    unsigned long warmup = 300, steps = 200, rounds = 3, checkStep = 0;
    int width = 960, height = 640;
};

Options readOptions(int argc, char** argv) {
    Options o;
    o.seed = unsigned(bench::flagValue(argc, argv, "--seed", o.seed));
    o.warmup = bench::flagValue(argc, argv, "--warmup", o.warmup);
    o.steps = std::max(1ul, bench::flagValue(argc, argv, "--steps", o.steps));
    o.rounds = std::max(1ul, bench::flagValue(argc, argv, "--rounds", o.rounds));
    o.checkStep = bench::flagValue(argc, argv, "--check-step", o.checkStep);
    if (!bench::sizeFlag(argc, argv, o.width, o.height)) {
        std::fprintf(stderr, "frame_replay_bench: --size wants WxH, e.g. 1280x720\n");
        std::exit(2);
    }
    if (o.checkStep >= o.steps) {
        std::fprintf(stderr, "frame_replay_bench: --check-step must be one of the --steps\n");
        std::exit(2);
    }
    return o;
}

class Bench {
public:
    Bench(const Options& options, desktop::HeadlessMatch& match)
        : options_(options), match_(match), app_(engine::App::instance()) {}

    // False when a recorded frame could not be used at all.
    bool run() {
        for (unsigned long step = 0, tries = 0; step < options_.steps; ++tries) {
            if (tries > options_.steps * 4) {
                std::fprintf(stderr, "frame_replay_bench: too few frames could be replayed\n");
                return false;
            }
            if (measureStep(step))
                ++step;
        }
        return true;
    }

    void print(double loadBefore) const;
    // Whether the checked step's replays drew the game's picture (channels within 2/255).
    bool picturesMatch() const {
        return rawDifference_.pixelsOver2 == 0 && floorDifference_.pixelsOver2 == 0;
    }

private:
    enum Variant { kGame, kRaw, kFloor, kVariants };
    static constexpr std::array<const char*, kVariants> kNames{"game", "raw", "floor"};

    // Plays one frame while recording it; false when its stream cannot be replayed.
    bool measureStep(unsigned long step) {
        capture::startRecording();
        match_.frame();
        glFinish();
        const Frame played = capture::stopRecording();
        if (!capture::wrappersActive()) {
            std::fprintf(stderr, "frame_replay_bench: built without its GL wrappers\n");
            std::exit(1);
        }
        if (played.unreplayable || played.vertices.size() > StreamPlayer::kMaxQuads * 4) {
            ++skipped_;
            lastSkipReason_ = played.unreplayable ? played.unreplayable : "too many quads";
            return false;
        }
        const Floor floor = floorOf(played, opaque_);
        const engine::RenderStats stats = match_.platform().renderer().lastFrameStats();
        if (step == options_.checkStep)
            checkPictures(played, floor.frame);
        const std::array<double, kVariants> ms = fastestOf(step, played, floor.frame);
        note(kGame, ms[kGame], stats.drawCalls, stats.quads);
        note(kRaw, ms[kRaw], drawsOf(played), quadsOf(played));
        note(kFloor, ms[kFloor], drawsOf(floor.frame), quadsOf(floor.frame));
        offFrame_.push_back(stats.culledQuads);
        gameUnblended_.push_back(stats.opaqueQuads);
        floorUnblended_.push_back(floor.unblendedQuads);
        textures_.push_back(texturesOf(played));
        gameOverRaw_.push_back(ms[kGame] / ms[kRaw]);
        gameOverFloor_.push_back(ms[kGame] / ms[kFloor]);
        return true;
    }

    // Each variant's fastest time over the rounds: whatever else the machine runs only ever
    // adds to a time. The order rotates every round and every step.
    std::array<double, kVariants> fastestOf(unsigned long step, const Frame& played,
                                            const Frame& floor) {
        std::array<double, kVariants> fastest;
        fastest.fill(1e30);
        for (unsigned long round = 0; round < options_.rounds; ++round) {
            for (size_t k = 0; k < kVariants; ++k) {
                const auto v = Variant((k + step + round) % kVariants);
                fastest[v] = std::min(fastest[v], msToFinish([&] { draw(v, played, floor); }));
            }
        }
        return fastest;
    }

    // Untimed: each variant's picture against the game's.
    void checkPictures(const Frame& played, const Frame& floor) {
        std::array<std::vector<uint8_t>, kVariants> pictures;
        for (size_t v = 0; v < kVariants; ++v) {
            spoilTargets(played);
            draw(Variant(v), played, floor);
            glFinish();
            pictures[v] = readFrame(int(frameSize().width), int(frameSize().height));
        }
        rawDifference_ = compare(pictures[kRaw], pictures[kGame]);
        floorDifference_ = compare(pictures[kFloor], pictures[kGame]);
    }

    // Leaves colours and stencil values no frame has in every target the frame draws into, so
    // a variant that skips a clear or a region shows it in its picture instead of inheriting
    // the previous variant's.
    static void spoilTargets(const Frame& frame) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(1.f, 0.f, 1.f, 1.f);
        glClearStencil(0x55);
        std::vector<GLuint> done;
        for (const Step& step : frame.steps) {
            const GLuint target = step.state.framebuffer;
            if (std::find(done.begin(), done.end(), target) != done.end())
                continue;
            done.push_back(target);
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frame.steps.front().state.framebuffer);
    }

    void draw(Variant v, const Frame& played, const Frame& floor) {
        if (v == kGame) {
            app_.drawScene(); // presents
            return;
        }
        player_.play(v == kRaw ? played : floor);
        match_.platform().present();
    }

    void note(Variant v, double ms, unsigned draws, unsigned quads) {
        samples_[v].ms.push_back(ms);
        samples_[v].draws.push_back(draws);
        samples_[v].quads.push_back(quads);
    }

    engine::Size frameSize() { return match_.platform().frameSize(); }

    Options options_;
    desktop::HeadlessMatch& match_;
    engine::App& app_;
    StreamPlayer player_;
    OpaqueTexels opaque_;
    std::array<Samples, kVariants> samples_;
    std::vector<double> gameOverRaw_, gameOverFloor_, offFrame_, gameUnblended_, floorUnblended_,
        textures_;
    PictureDifference rawDifference_, floorDifference_;
    unsigned skipped_ = 0;
    const char* lastSkipReason_ = "";
};

void Bench::print(double loadBefore) const {
    const double median = 0.5;
    std::printf("battle frame %dx%d, seed %u, %lu steps after %lu warm-up frames, the fastest "
                "of %lu rounds a step (load %.1f before, %.1f after)\n",
                options_.width, options_.height, options_.seed, options_.steps, options_.warmup,
                options_.rounds, loadBefore, bench::loadAverage());
    if (skipped_ > 0)
        std::printf("  %u frames not replayable and skipped (%s)\n", skipped_, lastSkipReason_);
    std::printf("  %-6s %9s %8s %8s %6s %5s %6s\n", "", "median ms", "p10", "p90", "draws", "most",
                "quads");
    for (size_t v = 0; v < kVariants; ++v) {
        const Samples& s = samples_[v];
        std::printf("  %-6s %9.3f %8.3f %8.3f %6.0f %5.0f %6.0f\n", kNames[v],
                    quantile(s.ms, median), quantile(s.ms, 0.1), quantile(s.ms, 0.9),
                    quantile(s.draws, median), quantile(s.draws, 1), quantile(s.quads, median));
    }
    std::printf("  game quads: the scene's, %.0f of them off the frame and not sent; "
                "unblended: game %.0f, floor %.0f; textures a frame samples: %.0f (most %.0f)\n",
                quantile(offFrame_, median), quantile(gameUnblended_, median),
                quantile(floorUnblended_, median), quantile(textures_, median),
                quantile(textures_, 1));
    std::printf("  picture on step %lu against the game's: raw max channel difference %d/255 "
                "(%zu pixels over 2), floor %d/255 (%zu pixels over 2)\n",
                options_.checkStep, rawDifference_.most, rawDifference_.pixelsOver2,
                floorDifference_.most, floorDifference_.pixelsOver2);
    std::printf("  paired per step (median [p10, p90]): game/raw %.2f [%.2f, %.2f], "
                "game/floor %.2f [%.2f, %.2f]\n",
                quantile(gameOverRaw_, median), quantile(gameOverRaw_, 0.1),
                quantile(gameOverRaw_, 0.9), quantile(gameOverFloor_, median),
                quantile(gameOverFloor_, 0.1), quantile(gameOverFloor_, 0.9));
    std::printf("battle frame %dx%d after %lu frames: game/floor %.2f (goal at most 1.15), "
                "game/raw %.2f, load %.1f\n",
                options_.width, options_.height, options_.warmup, quantile(gameOverFloor_, median),
                quantile(gameOverRaw_, median), bench::loadAverage());
}

} // namespace

int main(int argc, char** argv) {
    const Options options = readOptions(argc, argv);
    engine::setLogLevel(engine::LogLevel::ERROR);
    const double loadBefore = bench::loadAverage();
    const bench::DataFolder data;
    desktop::MatchOptions launch = bench::seededMatch(options.seed, data);
    launch.makePlatform = [&options] {
        return bench::offscreenWindowOfSize(options.width, options.height);
    };
    desktop::HeadlessMatch match(launch);
    if (!match.launched()) {
        std::fprintf(stderr, "frame_replay_bench: no GL context (set SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    // The loading overlay first, then the rest of the warm-up: frames count from the launch, as
    // in the other benchmarks (the joysticks also vanish later, while a panel is open).
    unsigned long played = 0;
    for (; played < kMostLoadingFrames && !BattleProbe::sticks(); ++played)
        match.frame();
    if (!BattleProbe::sticks()) {
        std::fprintf(stderr, "frame_replay_bench: no battle after %lu frames\n", played);
        return 1;
    }
    for (; played < options.warmup; ++played)
        match.frame();
    Bench replay(options, match);
    if (!replay.run())
        return 1;
    replay.print(loadBefore);
    if (!replay.picturesMatch()) {
        std::printf("FAILED: a replay does not make the game's picture (the recording misses "
                    "part of what the renderer draws)\n");
        return 1;
    }
    return 0;
}
