// Draw calls per frame over a whole seeded autoplay match, off-screen at 960 x 640 with the GL
// renderer, against the draws of the match's early frames (frames 150-450, before any label was
// re-rendered into a new atlas slot): the ratios show what atlas fragmentation adds late on.
//   SDL_VIDEODRIVER=offscreen battle_draws_bench [--frames 9000] [--seed 1] [--every 900]
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/gl/SdlPlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

unsigned median(std::vector<unsigned> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    unsigned long frames = 9000, every = 900;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const unsigned long value = std::strtoul(argv[i + 1], nullptr, 10);
        if (flag == "--seed")
            seed = unsigned(value);
        else if (flag == "--frames")
            frames = value;
        else if (flag == "--every")
            every = std::max(1ul, value);
    }
    engine::setLogLevel(engine::LogLevel::ERROR);
    char pattern[] = "/tmp/vorlaskade-bench-XXXXXX";
    desktop::MatchOptions options;
    options.seed = seed;
    options.dataDir = mkdtemp(pattern) ? pattern : "/tmp";
    engine::SdlPlatform* window = nullptr;
    options.makePlatform = [&window]() -> std::unique_ptr<engine::Platform> {
        engine::SdlPlatform::Options po;
        po.width = 960;
        po.height = 640;
        po.hidden = true;
        auto p = engine::SdlPlatform::create(po);
        window = p.get();
        return p;
    };
    desktop::HeadlessMatch match(options);
    if (!match.launched() || !window) {
        std::fprintf(stderr, "battle_draws_bench: no GL context (set SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    engine::RenderContext& renderer = window->renderer();
    std::vector<unsigned> early, late, recent;
    unsigned worst = 0, worstQuads = 0;
    unsigned long worstFrame = 0, over16 = 0;
    size_t pages = 0;
    std::printf("frames      draws median  max   atlas pages\n");
    for (unsigned long f = 1; f <= frames; ++f) {
        match.frame();
        const engine::RenderStats s = renderer.lastFrameStats();
        if (f > 150 && f <= 450)
            early.push_back(s.drawCalls);
        recent.push_back(s.drawCalls);
        if (f > frames / 2)
            late.push_back(s.drawCalls);
        if (s.drawCalls > 16)
            ++over16;
        if (s.drawCalls > worst) {
            worst = s.drawCalls;
            worstFrame = f;
            worstQuads = s.quads;
        }
        pages = std::max(pages, size_t(s.atlasPages));
        if (f % every == 0 || f == frames) {
            std::printf("%5lu-%-5lu %6u %10u %8zu\n", f - recent.size() + 1, f, median(recent),
                        *std::max_element(recent.begin(), recent.end()), size_t(s.atlasPages));
            recent.clear();
        }
    }
    const unsigned floor = std::max(1u, median(early));
    std::printf("seed %u, %lu frames at 960x640: early-match draws (frames 150-450) median %u; "
                "most draws %u at frame %lu (%u quads); atlas pages at most %zu\n",
                seed, frames, floor, worst, worstFrame, worstQuads, pages);
    std::printf("frames with more than 16 draws: %lu of %lu\n", over16, frames);
    std::printf("ratio late-match median/early median %.2f, most/early %.2f\n",
                double(median(late)) / double(floor), double(worst) / double(floor));
    return 0;
}
