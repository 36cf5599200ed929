// The battle frame's CPU time natively: the half of bench/web_frame.sh that runs outside the
// browser. The seeded autoplay match plays up to --from, then --count frames are drawn one at a
// time into an off-screen window of --size, each engine frame (the update, the scene walk, the
// renderer's GL calls and the present) timed on its own, with nothing left for the driver to
// finish when it starts, one frame every 1/60 s as the page's animation frames come (the page
// plays the same frames that way: web/WebShell's timed frames).
// Prints one JSON line: each frame's wall time and the main thread's CPU time in microseconds,
// the part of it spent presenting and the part inside the GL driver's calls (bench/GlTimer: here
// the driver draws on the CPU, partly on this thread; in the page that is the GPU process's
// work), and the battle's state hash after the last frame (the page's must be the same: the same
// match played to the same frame).
//   SDL_VIDEODRIVER=offscreen frame_cpu_bench [--seed S] [--size WxH] [--from F] [--count N]
#include "bench/BenchSupport.h"
#include "bench/GlTimer.h"
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/gl/SdlPlatform.h"
#include "game/battle/BattleProbe.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double wallMicros() {
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string jsonList(const std::vector<double>& values) {
    std::string text = "[";
    char number[32];
    for (size_t i = 0; i < values.size(); ++i) {
        std::snprintf(number, sizeof number, "%s%.1f", i ? "," : "", values[i]);
        text += number;
    }
    return text + "]";
}

} // namespace

int main(int argc, char** argv) {
    const auto seed = unsigned(bench::flagValue(argc, argv, "--seed", 1));
    const unsigned long from = bench::flagValue(argc, argv, "--from", 150);
    const unsigned long count = bench::flagValue(argc, argv, "--count", 600);
    int width = 960, height = 640;
    if (!bench::sizeFlag(argc, argv, width, height) || count == 0) {
        std::fprintf(stderr, "usage: frame_cpu_bench [--seed S] [--size WxH] [--from F] "
                             "[--count N]\n");
        return 2;
    }
    engine::setLogLevel(engine::LogLevel::ERROR);
    const bench::DataFolder data;
    desktop::MatchOptions options = bench::seededMatch(seed, data);
    engine::SdlPlatform* window = nullptr;
    options.makePlatform = [&]() -> std::unique_ptr<engine::Platform> {
        auto platform = bench::offscreenWindowOfSize(width, height);
        window = static_cast<engine::SdlPlatform*>(platform.get());
        return platform;
    };
    desktop::HeadlessMatch match(options);
    if (!match.launched() || !window) {
        std::fprintf(stderr, "frame_cpu_bench: no GL context (set SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    auto& app = engine::App::instance();
    // The frames before the window are played as the page plays them: drawn, back to back.
    while (app.getTotalFrames() < from)
        match.frame();

    double presentFrom = 0;
    app.setFrameDrawnCallback(
        [&](unsigned long, engine::RenderContext&) { presentFrom = wallMicros(); });
    std::vector<double> wall, cpu, present, inGl;
    wall.reserve(count);
    cpu.reserve(count);
    present.reserve(count);
    inGl.reserve(count);
    const auto paced = std::chrono::steady_clock::now();
    for (unsigned long i = 0; i < count; ++i) {
        std::this_thread::sleep_until(paced + i * std::chrono::microseconds(16667));
        match.feedInput();
        glFinish(); // the previous frame's pixels are done: this frame waits for nothing
        const double cpu0 = threadCpuMicros();
        const double gl0 = gltimer::microsInGl();
        const double wall0 = wallMicros();
        app.frame();
        const double wall1 = wallMicros();
        inGl.push_back(gltimer::microsInGl() - gl0);
        const double cpu1 = threadCpuMicros();
        match.observe();
        wall.push_back(wall1 - wall0);
        cpu.push_back(cpu1 - cpu0);
        present.push_back(wall1 - presentFrom);
    }
    app.setFrameDrawnCallback(nullptr);
    std::printf("{\"seed\":%u,\"size\":\"%dx%d\",\"from\":%lu,\"frames\":%lu,"
                "\"state_hash\":\"%016" PRIx64 "\",\"load\":%.2f,\"wall_us\":%s,\"cpu_us\":%s,"
                "\"present_us\":%s,\"gl_us\":%s}\n",
                seed, width, height, from, app.getTotalFrames(), BattleProbe::stateHash(),
                bench::loadAverage(), jsonList(wall).c_str(), jsonList(cpu).c_str(),
                jsonList(present).c_str(), jsonList(inGl).c_str());
    return 0;
}
