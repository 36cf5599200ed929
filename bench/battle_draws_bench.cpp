// Draw calls per frame over a whole seeded autoplay match, off-screen (960 x 640 unless --size)
// with the GL renderer, against the draws of the match's early frames (frames 150-450, before any
// label was re-rendered into a new atlas slot): the ratios show what atlas fragmentation adds late
// on. With --max-draws N the run fails (exit 1) when any frame needs more than N draws.
//   SDL_VIDEODRIVER=offscreen battle_draws_bench [--frames 9000] [--seed 1] [--every 900]
//                                                [--size 960x640] [--max-draws 16]
#include "bench/BenchSupport.h"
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

// "--size WxH" as a window size; false when the text is not two positive numbers.
bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w <= 0 ||
        h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const unsigned seed = unsigned(bench::flagValue(argc, argv, "--seed", 1));
    const unsigned long frames = bench::flagValue(argc, argv, "--frames", 9000);
    const unsigned long every = std::max(1ul, bench::flagValue(argc, argv, "--every", 900));
    // 0: no limit, only the figures.
    const unsigned long maxDraws = bench::flagValue(argc, argv, "--max-draws", 0);
    int width = 960, height = 640;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--size" && !parseSize(argv[i + 1], width, height)) {
            std::fprintf(stderr, "battle_draws_bench: --size wants WxH, e.g. 1280x720\n");
            return 2;
        }
    }
    engine::setLogLevel(engine::LogLevel::ERROR);
    const bench::DataFolder data;
    desktop::MatchOptions options = bench::seededMatch(seed, data);
    engine::SdlPlatform* window = nullptr;
    options.makePlatform = [&window, width, height]() -> std::unique_ptr<engine::Platform> {
        engine::SdlPlatform::Options po;
        po.width = width;
        po.height = height;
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
    unsigned long worstFrame = 0, over16 = 0, overLimit = 0;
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
        if (maxDraws > 0 && s.drawCalls > maxDraws)
            ++overLimit;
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
    std::printf("seed %u, %lu frames at %dx%d (load %.1f): early-match draws (frames 150-450) "
                "median %u; most draws %u at frame %lu (%u quads); atlas pages at most %zu\n",
                seed, frames, width, height, bench::loadAverage(), floor, worst, worstFrame,
                worstQuads, pages);
    std::printf("frames with more than 16 draws: %lu of %lu\n", over16, frames);
    std::printf("ratio late-match median/early median %.2f, most/early %.2f\n",
                double(median(late)) / double(floor), double(worst) / double(floor));
    if (maxDraws > 0) {
        std::printf("at most %lu draws a frame: %s (%lu frames over)\n", maxDraws,
                    overLimit == 0 ? "yes" : "NO", overLimit);
        return overLimit == 0 ? 0 : 1;
    }
    return 0;
}
