// The built-in pilot: plays a battle through the same synthetic fingers as a gamepad. It heads
// for the nearest bot (or a repair box when hurt), keeps a fighting distance while circling,
// aims and fires at bots in range, picks an upgrade once the reels stop, and starts a new match
// a moment after the result panel appears. It keeps its own counters and never draws from the
// game's random numbers, so a seeded run stays deterministic.
#pragma once

#include "desktop/InputMapper.h"
#include "desktop/TouchFeed.h"

#include <set>

namespace desktop {

class Autopilot {
public:
    // Before the frame: decides where to drive and aim, taps upgrade icons and result buttons.
    void think(InputMapper& mapper, TouchFeed& feed);

    // After each frame, whoever plays: counts matches and destroyed bots.
    void observe();
    int matchesStarted() const { return matches_; }
    int botsDestroyedSeen() const { return botsDestroyed_; }

    static constexpr int TAP_FINGER = 1010;

private:
    bool tapUpgradeIcon(TouchFeed& feed);
    void tap(TouchFeed& feed, float x, float y);
    unsigned long framesThinking_ = 0;
    int defeatedFrames_ = 0;
    int circleSign_ = 1;
    int picks_ = 0;
    int matches_ = 0;
    int botsDestroyed_ = 0;
    const void* lastScene_ = nullptr;
    std::set<int> liveBots_;
};

} // namespace desktop
