// The built-in pilot: plays a battle through the same synthetic fingers as a gamepad. It fights
// from the nearest grass patch (bots aim wide at a hidden tank), fetches a repair box when hurt,
// aims and fires at the nearest bot in range, picks an upgrade a moment after the reels stop,
// and starts a new match a moment after the result panel appears. It keeps its own counters and
// never draws from the game's random numbers, so a seeded run stays deterministic.
#pragma once

#include "game/battle/BattleProbe.h"
#include "shell/InputMapper.h"
#include "shell/TouchFeed.h"

#include <optional>
#include <set>

namespace shell {

class Autopilot {
public:
    // Before the frame: decides where to drive and aim, taps upgrade icons and result buttons.
    void think(InputMapper& mapper, TouchFeed& feed);

    // After each frame, whoever plays: counts matches and destroyed bots.
    void observe();
    int matchesStarted() const { return matches_; }
    int botsDestroyedSeen() const { return botsDestroyed_; }
    // The best score and level any match of the run reached.
    int bestScore() const { return bestScore_; }
    int bestLevel() const { return bestLevel_; }

    static constexpr int kTapFinger = 1010;
    static constexpr int kResultFinger = 1020;

private:
    bool tapUpgradeIcon(const BattleProbe::UpgradePanel& panel, TouchFeed& feed);
    void tap(TouchFeed& feed, float x, float y);
    // Presses the result panel's retry or home button as a finger would; false when none is up.
    static bool pressResultButton(const BattleProbe::ResultPanel& panel, TouchFeed& feed,
                                  bool retry);
    static std::optional<engine::Vec2> nearestRepairBox(const BattleProbe::Field& field,
                                                        const engine::Vec2& hero);
    static std::optional<engine::Vec2> nearestGrass(const BattleProbe::Field& field,
                                                    const engine::Vec2& hero);
    unsigned long framesThinking_ = 0;
    int defeatedFrames_ = 0;
    int reelsStoppedFrames_ = 0;
    bool sawLastReelSpin_ = false;
    int picks_ = 0;
    int matches_ = 0;
    int botsDestroyed_ = 0;
    int bestScore_ = 0;
    int bestLevel_ = 0;
    const void* lastScene_ = nullptr;
    std::set<int> liveBots_;
};

} // namespace shell
