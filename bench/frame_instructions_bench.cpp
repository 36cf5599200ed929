// The CPU side of one battle frame, split in two: the update (actions, scheduled work, the
// battle's passes) and the scene walk (visiting the graph and emitting quads to the counting
// renderer, which draws nothing). Under callgrind only the part named by --count is collected,
// so instructions per frame repeat exactly on a shared machine; bench/instructions-per-frame runs
// it once for each part and prints the figures.
//   valgrind --tool=callgrind --collect-atstart=no build/bench/frame_instructions_bench
//       --count walk --frames 3000
#include "bench/BenchSupport.h"
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/battle/BattleProbe.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define RUNNING_ON_VALGRIND 0
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

enum class Part { UPDATE, WALK };

} // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    unsigned long frames = 3000, warmup = 150;
    Part part = Part::UPDATE;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--seed")
            seed = unsigned(std::strtoul(value.c_str(), nullptr, 10));
        else if (flag == "--frames")
            frames = std::strtoul(value.c_str(), nullptr, 10);
        else if (flag == "--warmup")
            warmup = std::strtoul(value.c_str(), nullptr, 10);
        else if (flag == "--count" && (value == "walk" || value == "update"))
            part = value == "walk" ? Part::WALK : Part::UPDATE;
        else {
            std::fprintf(stderr, "usage: frame_instructions_bench [--count update|walk] "
                                 "[--seed S] [--frames N] [--warmup W]\n");
            return 2;
        }
    }
    engine::setLogLevel(engine::LogLevel::ERROR);
    const bench::DataFolder data;
    desktop::MatchOptions options = bench::seededMatch(seed, data);
    engine::HeadlessPlatform* platform = nullptr;
    options.makePlatform = [&platform]() -> std::unique_ptr<engine::Platform> {
        auto made = std::make_unique<engine::HeadlessPlatform>(engine::Size(960, 640));
        platform = made.get();
        return made;
    };
    desktop::HeadlessMatch match(options);
    if (!match.launched() || !platform) {
        std::fprintf(stderr, "frame_instructions_bench: the game did not launch\n");
        return 1;
    }
    // The frame's own drawing is switched off: the walk is made separately below, right after
    // the update, so each part can be counted alone.
    platform->setDrawsFrames(false);
    auto drawFrame = [platform] {
        platform->setDrawsFrames(true);
        engine::App::instance().drawScene();
        platform->setDrawsFrames(false);
    };
    for (unsigned long f = 0; f < warmup || !BattleProbe::sticks(); ++f) {
        match.frame();
        drawFrame();
    }
    auto& app = engine::App::instance();
    unsigned long quads = 0;
    for (unsigned long f = 0; f < frames; ++f) {
        match.feedInput();
        if (part == Part::UPDATE)
            CALLGRIND_TOGGLE_COLLECT;
        app.frame();
        if (part == Part::UPDATE)
            CALLGRIND_TOGGLE_COLLECT;
        match.observe();
        if (part == Part::WALK)
            CALLGRIND_TOGGLE_COLLECT;
        drawFrame();
        if (part == Part::WALK)
            CALLGRIND_TOGGLE_COLLECT;
        quads += platform->renderer().lastFrameStats().quads;
    }
    std::printf("%s, seed %u: %lu frames, %.0f quads a frame%s\n",
                part == Part::WALK ? "scene walk" : "battle update", seed, frames,
                double(quads) / double(frames),
                RUNNING_ON_VALGRIND ? "" : " (run it under callgrind to count instructions)");
    return 0;
}
