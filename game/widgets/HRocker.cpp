/*
 * Turns the drag of one finger into a knob position, an angle and one of four sectors.
 * rockerInit() has to run before the other instance methods that move or show the knob, since they
 * use the sprites it creates. From then on a touch that begins on the knob claims it by id, moves
 * with that id update angle, knob and sector, and the end of that touch clears the claim and sends
 * the knob home. The claim lives in rockerTouchId and isRockerTouched, which setRockerCenter()
 * also resets.
 */
#include "game/widgets/HRocker.h"

#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/Maths.h"

#include <cmath>

namespace {

// Sector bounds are quarter turns of 3.1415, not of pi.
constexpr double kQuarterTurn = 0.785375;
// Three times kQuarterTurn; the two have to change together or the sectors gap or overlap.
constexpr double kThreeQuarterTurns = 2.356125;
constexpr float kGlideBackSeconds = 0.08f;
// The z-orders run opposite to the child tags: the base has tag 1 but lies below the knob, which
// has tag 0.
constexpr int kBaseZOrder = 0;
constexpr int kKnobZOrder = 1;

double distanceBetween(engine::Vec2 from, engine::Vec2 to) {
    const double dx = double(to.x) - double(from.x);
    const double dy = double(from.y) - double(to.y);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Gives an offset, not a place on screen: the caller adds the centre. Radius 100 at angle 0 gives
// (100, 0).
engine::Vec2 getAngelePosition(float radius, float angle) {
    const auto direction = engine::maths::sinCos(angle);
    return engine::Vec2(radius * direction.cos, radius * direction.sin);
}

HRocker* HRocker::createHRocker(const char* knobImage, const char* baseImage,
                                engine::Vec2 position) {
    auto* rocker = new HRocker();
    // A layer that fails here is deleted directly, because it has not yet been handed to the
    // autorelease pool.
    if (!rocker->init()) {
        delete rocker;
        return nullptr;
    }
    rocker->autorelease();
    rocker->rockerInit(knobImage, baseImage, position);
    return rocker;
}

void HRocker::setRockerCenter(engine::Vec2 centre) {
    rockerCenter = centre;
    if (auto* base = getChildByTag(kBaseTag))
        base->setPosition(centre);
    // A glide started by onTouchesEnded() would otherwise carry the knob back to the old centre.
    rockerKnob->stopAllActions();
    rockerKnob->setPosition(centre);
    // With the claim gone, further moves of the same finger match no id and are skipped. An
    // unclaimed joystick keeps its direction, so -1 survives a move made before the first drag.
    if (isRockerTouched || rockerTouchId != kNoTouch) {
        isRockerTouched = false;
        rockerTouchId = kNoTouch;
        rockerDirection = 0;
    }
}

void HRocker::rockerInit(const char* knobImage, const char* baseImage, engine::Vec2 position) {
    auto* base = engine::Sprite::create(baseImage);
    base->setPosition(position);
    base->setVisible(false);
    addChild(base, kBaseZOrder, kBaseTag);

    rockerKnob = engine::Sprite::create(knobImage);
    rockerKnob->setPosition(position);
    rockerKnob->setVisible(false);
    addChild(rockerKnob, kKnobZOrder, kKnobTag);

    rockerCenter = position;
    rockerRadius = base->getContentSize().width * 0.5f;
    rockerDirection = -1;

    // All-at-once and never consuming: the battle's own listener sees the same touches.
    auto* listener = engine::TouchListenerAllAtOnce::create();
    listener->setEnabled(true);
    // The handlers hold a plain pointer to this layer, so they must not run after it is destroyed.
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t) { onTouchesBegan(t); };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t) { onTouchesMoved(t); };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t) {
        onTouchesEnded(t);
    };
    engine::App::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(listener, this);
}

void HRocker::startRocker(bool) {
    getChildByTag(kBaseTag)->setVisible(true);
    rockerKnob->setVisible(true);
}

void HRocker::stopRocker() {
    getChildByTag(kBaseTag)->setVisible(false);
    rockerKnob->setVisible(false);
}

// The arc cosine covers 0 to pi and cannot tell up from down, so the sign comes from comparing the
// y values. From (0, 0) to (0, -10) dx is 0, the arc cosine is pi/2, and the result is -pi/2.
float HRocker::getRad(engine::Vec2 from, engine::Vec2 to) {
    const float dx = to.x - from.x;
    const auto distance = float(distanceBetween(from, to));
    // A finger exactly on the centre has no direction: keep the last one.
    if (distance == 0.f)
        return rockerAngle;
    float angle = engine::maths::acos(dx / distance);
    if (to.y < from.y)
        angle = -angle;
    rockerAngle = angle;
    return angle;
}

// Each lower bound belongs to its sector and each upper bound to the next one. Left straddles the
// jump from pi to -pi, hence its two open-ended tests joined by "or"; what remains, such as -1.57,
// is down.
int HRocker::sectorForAngle(double a) {
    if (a >= -kQuarterTurn && a < kQuarterTurn)
        return 1;
    if (a >= kQuarterTurn && a < kThreeQuarterTurns)
        return 2;
    if (a >= kThreeQuarterTurns || a < -kThreeQuarterTurns)
        return 3;
    return 4;
}

void HRocker::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    // The knob does not jump to the finger; a later finger on the knob takes the claim over.
    for (engine::Touch* touch : touches) {
        if (rockerKnob->getBoundingBox().containsPoint(touch->getLocation())) {
            rockerTouchId = touch->getId();
            isRockerTouched = true;
        }
    }
}

void HRocker::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        if (touch->getId() != rockerTouchId)
            continue;
        const engine::Vec2 location = touch->getLocation();
        isRockerTouched = true;
        const double distance = distanceBetween(rockerCenter, location);
        // Has to come before the knob is placed and the sector chosen, as both read the
        // rockerAngle it stores.
        getRad(rockerCenter, location);
        rockerTouchPoint = location;
        if (distance >= double(rockerRadius))
            rockerKnob->setPosition(rockerCenter + getAngelePosition(rockerRadius, rockerAngle));
        else
            rockerKnob->setPosition(location);
        // On the centre itself the angle is kept, and so is the sector.
        if (distance > 0.0)
            rockerDirection = sectorForAngle(double(rockerAngle));
    }
}

void HRocker::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (!isRockerTouched)
        return;
    for (engine::Touch* touch : touches) {
        if (touch->getId() != rockerTouchId)
            continue;
        rockerKnob->stopAllActions();
        // The state below is cleared at once, not when the glide finishes, so a reader sees
        // direction 0 while the knob is still travelling.
        rockerKnob->runAction(
            engine::MoveTo::create(kGlideBackSeconds, getChildByTag(kBaseTag)->getPosition()));
        isRockerTouched = false;
        rockerDirection = 0;
        rockerTouchId = kNoTouch;
    }
}
