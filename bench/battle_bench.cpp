// One battle frame's update, headless: the full field with its five bots, the built-in pilot
// playing, a seeded match. Each engine frame is timed (input is fed outside the timing); prints
// the median, the 99th percentile and the worst.
//   battle_bench [--seed S] [--frames N] [--warmup W]
// Under callgrind only the frames are counted, so the instruction count per frame repeats on a
// noisy machine:
//   valgrind --tool=callgrind --collect-atstart=no build/bench/battle_bench --frames 3000
#include "bench/BenchSupport.h"
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/battle/BattleProbe.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define RUNNING_ON_VALGRIND 0
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(i), v.end());
    return v[i];
}

} // namespace

int main(int argc, char** argv) {
    const auto seed = unsigned(bench::flagValue(argc, argv, "--seed", 1));
    const unsigned long frames = bench::flagValue(argc, argv, "--frames", 9000);
    const unsigned long warmup = bench::flagValue(argc, argv, "--warmup", 150);
    engine::setLogLevel(engine::LogLevel::ERROR);
    const bench::DataFolder data;
    desktop::MatchOptions options = bench::seededMatch(seed, data);
    desktop::HeadlessMatch match(options);
    if (!match.launched()) {
        std::fprintf(stderr, "battle_bench: the game did not launch\n");
        return 1;
    }
    // Past the loading overlay, into the live battle.
    for (unsigned long f = 0; f < warmup || !BattleProbe::sticks(); ++f)
        match.frame();
    auto& app = engine::App::instance();
    std::vector<double> micros;
    micros.reserve(frames);
    int botsLow = 1 << 30, botsHigh = 0;
    for (unsigned long f = 0; f < frames; ++f) {
        match.feedInput();
        CALLGRIND_TOGGLE_COLLECT;
        const auto t0 = std::chrono::steady_clock::now();
        app.frame();
        const auto t1 = std::chrono::steady_clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        match.observe();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        const int bots = BattleProbe::numbers().bots;
        botsLow = std::min(botsLow, bots);
        botsHigh = std::max(botsHigh, bots);
    }
    double sum = 0;
    for (double m : micros)
        sum += m;
    std::printf("battle update, headless, seed %u: %lu frames (bots %d-%d, matches %d)\n", seed,
                frames, botsLow, botsHigh, match.pilot().matchesStarted());
    std::printf("median %.1f us, p99 %.1f us, mean %.1f us, worst %.1f us%s\n",
                percentile(micros, 0.5), percentile(micros, 0.99), sum / double(micros.size()),
                *std::max_element(micros.begin(), micros.end()),
                RUNNING_ON_VALGRIND ? " (under valgrind: times are not meaningful)" : "");
    return 0;
}
