/*
 * Counts the battle's fade steps and, when a point is asked for, extends the shared table of fade
 * points up to it.
 */
#include "game/objects/TrackMarkFade.h"

#include "engine/core/Action.h"

#include "game/objects/TankHenji.h"

using engine::ActionInterval;

TrackMarkFade* TrackMarkFade::create() {
    auto* fade = new TrackMarkFade();
    fade->autorelease();
    return fade;
}

void TrackMarkFade::advance(float dt) {
    if (!keepsEven(dt))
        even_ = false;
    if (steps_ == 0)
        dt_ = dt;
    ++steps_;
}

// The sums are made one step after another from nothing, as each mark's own sum would be.
const TrackMarkFade::Point& TrackMarkFade::extendTo(unsigned long k) {
    if (points_.empty())
        points_.push_back({0.f, ActionInterval::progressAt(0.f, TankHenji::kFadeSeconds), 255});
    while (points_.size() <= k && !complete_) {
        const float elapsed = points_.back().elapsed + dt_;
        const float progress = ActionInterval::progressAt(elapsed, TankHenji::kFadeSeconds);
        // A step too small to change the float sum would repeat one point for ever, so the table
        // ends there too: with dt 0 it stops at its second point instead of growing to k.
        complete_ = progress >= 1.f || elapsed == points_.back().elapsed;
        points_.push_back({elapsed, progress, engine::FadeTo::opacityAt(255, 0, progress)});
    }
    return k < points_.size() ? points_[k] : points_.back();
}
