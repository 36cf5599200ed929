// A rendered battle frame, off-screen at 1280 x 720: the seeded autoplay match drawn by the GL
// renderer, each frame (update and drawing) timed to glFinish. Compare with render_bench's floor
// (the same number of quads from one static buffer in one draw call).
//   SDL_VIDEODRIVER=offscreen battle_render_bench [--frames N] [--seed S]
#include "bench/BenchSupport.h"
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/battle/BattleProbe.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const auto seed = unsigned(bench::flagValue(argc, argv, "--seed", 1));
    const unsigned long frames = bench::flagValue(argc, argv, "--frames", 900);
    engine::setLogLevel(engine::LogLevel::ERROR);
    const bench::DataFolder data;
    desktop::MatchOptions options = bench::seededMatch(seed, data);
    options.makePlatform = bench::offscreenWindow;
    desktop::HeadlessMatch match(options);
    if (!match.launched()) {
        std::fprintf(stderr,
                     "battle_render_bench: no GL context (set SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    for (unsigned long f = 0; f < 150 || !BattleProbe::sticks(); ++f)
        match.frame();
    auto& app = engine::App::instance();
    std::vector<double> ms;
    for (unsigned long f = 0; f < frames; ++f) {
        match.feedInput();
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        app.frame();
        glFinish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        match.observe();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("rendered battle frame at 1280x720, seed %u, %lu frames timed to glFinish\n", seed,
                frames);
    std::printf("median %.3f ms, p99 %.3f ms, min %.3f ms, max %.3f ms\n", ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.front(), ms.back());
    return 0;
}
