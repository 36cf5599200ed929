/*
 * Jolts a node by giving it a new random offset at each update and puts it back when the action
 * stops. Offsets are taken around shakeOrigin, which startWithTarget() sets to (0, 0) rather than
 * to the node's position, so the target should be a node that rests at its parent's origin.
 */
#include "game/widgets/Shake.h"

#include "engine/core/Node.h"
#include "game/state/DateSave.h"

#include <cstdlib>

float fgRangeRand(float min, float max) {
    // Divides by 2^31, which gives about 0 to 1 where RAND_MAX is 2^31 - 1.
    const float unit = float(double(std::rand()) / 2147483648.0);
    return unit * (max - min) + min;
}

Shake* Shake::create(float duration, float strength) {
    return create(duration, strength, strength);
}

Shake* Shake::create(float duration, float strengthX, float strengthY) {
    auto* shake = new Shake();
    shake->initWithDuration(duration, strengthX, strengthY);
    shake->autorelease();
    return shake;
}

bool Shake::initWithDuration(float duration, float x, float y) {
    if (!ActionInterval::initWithDuration(duration))
        return false;
    strengthX = x;
    strengthY = y;
    return true;
}

Shake* Shake::clone() const {
    return create(getDuration(), strengthX, strengthY);
}

Shake* Shake::reverse() const {
    return create(getDuration(), -strengthX, -strengthY);
}

void Shake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    shakeOrigin = engine::Vec2(0.f, 0.f);
}

void Shake::update(float) {
    if (!target_)
        return;
    // Drawn whether or not the player wants the jolt: a match plays the same either way.
    const float dx = fgRangeRand(-strengthX, strengthX);
    const float dy = fgRangeRand(-strengthY, strengthY);
    if (!DateSave::isScreenShake) {
        // Still sets the position, so switching the option off mid-shake leaves no offset behind.
        target_->setPosition(shakeOrigin);
        return;
    }
    target_->setPosition(shakeOrigin.x + dx, shakeOrigin.y + dy);
}

void Shake::stop() {
    if (target_)
        target_->setPosition(shakeOrigin);
    ActionInterval::stop();
}
