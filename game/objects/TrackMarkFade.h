// The fade-out clock of one battle's track marks. Every mark fades the same way: one step a
// frame of the battle's action phase, its elapsed time the sum of the steps it has taken, as
// a fade-out action of TankHenji::kFadeSeconds on its sprite would count it. While every step
// has the same length, a mark that has taken k steps has the elapsed time of any other mark at
// k steps, so the battle works each point of the fade out once (a table by steps taken) instead
// of for every one of hundreds of marks a frame.
#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

class TrackMarkFade : public engine::Ref {
public:
    static TrackMarkFade* create();
    TrackMarkFade() = default;

    // Where a fade stands after some steps: the sum of the steps, the progress from 0 to 1 that
    // a fade-out action would take from it, and the opacity of a mark laid at full opacity.
    struct Point {
        float elapsed;
        float progress;
        uint8_t fullOpacity;
    };

    // Steps taken since the fade was made.
    unsigned long steps() const { return steps_; }
    // True while every step has had the same length: the table holds.
    bool isEven() const { return even_; }
    // True when a step of length dt keeps the fade even (the first step always does).
    bool keepsEven(float dt) const { return steps_ == 0 || dt == dt_; }
    // One step of the battle's fade. A step that does not keep it even ends the table for good:
    // the marks count their own time from then on (TankHenji::countOwnFade, before this step).
    void advance(float dt);

    // The point after k steps of an even fade.
    const Point& after(unsigned long k) { return k < points_.size() ? points_[k] : extendTo(k); }
    // The points after 0 to steps() steps of an even fade (fewer once it has ended or stands
    // still: every later step stands at the last one).
    const std::vector<Point>& pointsSoFar() {
        after(steps_);
        return points_;
    }

private:
    const Point& extendTo(unsigned long k);

    unsigned long steps_ = 0;
    float dt_ = 0.f;
    bool even_ = true;
    // By steps taken, from none. It stops growing once the fade has ended or a step adds
    // nothing more to the sum: every later step stands at its last point.
    std::vector<Point> points_;
    bool complete_ = false;
};
