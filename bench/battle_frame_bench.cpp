// Times the battle's per-frame update over a seeded, piloted 9,000-frame match and prints the
// median, mean and 99th percentile. Drawing is off: only the battle's own work is measured.
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/ToolsForTank.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 9000;
    const unsigned seed = argc > 2 ? unsigned(std::atoi(argv[2])) : 9000u;
    BattleFixture battle(seed);
    battle.driver().platform().setDrawsFrames(false);
    GameScene* layer = battle.start();
    tankHero->defense = 100; // the hero outlives the run
    ScriptedPilot pilot(layer);
    // The update is run by hand right after each engine frame, so it keeps its place between
    // one frame's actions and the next's while being timed alone.
    layer->unscheduleUpdate();
    std::vector<double> micros;
    micros.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        pilot.fly();
        battle.step();
        const auto t0 = std::chrono::steady_clock::now();
        layer->update(1.f / 30.f);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        pilot.chooseUpgrade();
    }
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / double(sorted.size());
    std::printf("battle frame update: frames %d  median %.1f us  mean %.1f us  p99 %.1f us  "
                "(level %d, kills %d, bots respawned %d)\n",
                frames, sorted[sorted.size() / 2], mean, sorted[sorted.size() * 99 / 100],
                tankHero->level, layer->killCount, layer->nextTankId - 7);
    return 0;
}
