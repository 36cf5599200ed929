// A timed jitter: every step puts the target at a random point of the +-strengthX by
// +-strengthY rectangle around its rest position (0, 0), and puts it back when the shake ends
// or is stopped. The battle shakes its whole scene, which rests at the origin. With the player's
// screen shake switched off the target stays at rest (the random draws are still made).
#pragma once

#include "engine/core/Action.h"
#include "engine/core/Types.h"

// A random value in [min, max) from the C library's generator.
float fgRangeRand(float min, float max);

class Shake : public engine::ActionInterval {
public:
    static Shake* create(float duration, float strength);
    static Shake* create(float duration, float strengthX, float strengthY);
    ~Shake() override = default;

    // False when the duration is refused.
    bool initWithDuration(float duration, float strengthX, float strengthY);
    Shake* clone() const override;
    // The same shake with both strengths negated.
    Shake* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    // The time is not used: every step draws a fresh point, horizontal first.
    void update(float time) override;

    float getStrengthX() const { return strengthX; }
    float getStrengthY() const { return strengthY; }

protected:
    Shake() = default;

    engine::Vec2 shakeOrigin;
    float strengthX = 0.f;
    float strengthY = 0.f;
};
