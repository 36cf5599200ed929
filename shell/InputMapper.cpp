/*
 * Keeps the latest state of keys, gamepad axes, aim pointer and pilot, and turns it into touches
 * for the two joystick fingers. The setters only store values; nothing is sent until update(),
 * which works out a drive and an aim direction and passes each to steer(). steer() compares the
 * direction with the Finger record of what was last sent and delivers just the difference, so
 * record and touches must change together. Keys win over the pad, and the pad over the pilot.
 */
#include "shell/InputMapper.h"

#include <cmath>

namespace shell {

using engine::Vec2;

namespace {

Vec2 normalised(Vec2 v) {
    float len = v.length();
    return len > 0.f ? Vec2(v.x / len, v.y / len) : Vec2();
}

Vec2 keyVector(bool up, bool down, bool left, bool right) {
    // Opposite keys cancel out, and a diagonal is no longer than a straight push: up and right
    // give (1, 1), scaled to about (0.71, 0.71).
    return normalised(Vec2(float(right) - float(left), float(up) - float(down)));
}

Vec2 stickVector(float x, float y) {
    Vec2 v(x, y);
    // The dead zone is round, and tilt beyond it has no strength: (0.3, 0) becomes (1, 0).
    return v.length() < InputMapper::kDeadZone ? Vec2() : normalised(v);
}

bool isZero(const Vec2& v) {
    return v.x == 0.f && v.y == 0.f;
}

} // namespace

void InputMapper::setKey(Key key, bool down) {
    keys_[int(key)] = down;
}

void InputMapper::setAxis(Axis axis, float value) {
    axes_[int(axis)] = value;
}

void InputMapper::releaseAll() {
    for (bool& k : keys_)
        k = false;
    for (float& a : axes_)
        a = 0.f;
    aimPointer_.reset();
    pilotDrive_ = pilotAim_ = Vec2();
    // There is no feed here to lift the fingers with, so the request waits for update().
    releaseRequested_ = true;
}

Vec2 InputMapper::driveDirection() const {
    Vec2 keys = keyVector(keys_[int(Key::DRIVE_UP)], keys_[int(Key::DRIVE_DOWN)],
                          keys_[int(Key::DRIVE_LEFT)], keys_[int(Key::DRIVE_RIGHT)]);
    if (!isZero(keys))
        return keys;
    Vec2 pad = stickVector(axes_[int(Axis::LEFT_X)], axes_[int(Axis::LEFT_Y)]);
    return isZero(pad) ? normalised(pilotDrive_) : pad;
}

Vec2 InputMapper::aimDirection(const StickLayout& layout) const {
    Vec2 keys = keyVector(keys_[int(Key::AIM_UP)], keys_[int(Key::AIM_DOWN)],
                          keys_[int(Key::AIM_LEFT)], keys_[int(Key::AIM_RIGHT)]);
    if (!isZero(keys))
        return keys;
    // A held pointer hides stick and pilot even when it lies exactly on the aim origin, where the
    // direction is zero and the finger lifts.
    if (aimPointer_)
        return normalised(*aimPointer_ - layout.aimOrigin);
    Vec2 pad = stickVector(axes_[int(Axis::RIGHT_X)], axes_[int(Axis::RIGHT_Y)]);
    return isZero(pad) ? normalised(pilotAim_) : pad;
}

void InputMapper::steer(Finger& finger, int id, const Vec2& centre, const Vec2& direction,
                        float radius, TouchFeed& feed) {
    if (isZero(direction)) {
        if (finger.down) {
            feed.deliver(TouchPhase::ENDED, id, finger.at);
            finger.down = false;
        }
        return;
    }
    if (!finger.down) {
        // Land on the knob first so the joystick claims the finger, then drag.
        feed.deliver(TouchPhase::BEGAN, id, centre);
        finger.down = true;
        finger.at = centre;
    }
    Vec2 target = centre + direction * radius;
    // A steady direction sends one MOVED, not one each frame.
    if (!(target == finger.at)) {
        feed.deliver(TouchPhase::MOVED, id, target);
        finger.at = target;
    }
}

void InputMapper::update(const std::optional<StickLayout>& layout, TouchFeed& feed) {
    if (!layout || releaseRequested_) {
        releaseRequested_ = false;
        if (drive_.down)
            feed.deliver(TouchPhase::ENDED, kDriveFinger, drive_.at);
        if (fire_.down)
            feed.deliver(TouchPhase::ENDED, kFireFinger, fire_.at);
        // Cleared before steer() runs, so with a layout a direction that is still non-zero lands a
        // new finger in this same update.
        drive_.down = fire_.down = false;
        if (!layout) {
            // A pause asked for outside a battle is dropped, so it cannot go off when the next one
            // starts.
            pauseRequested_ = false;
            return;
        }
    }
    steer(drive_, kDriveFinger, layout->driveCentre, driveDirection(), layout->radius, feed);
    steer(fire_, kFireFinger, layout->fireCentre, aimDirection(*layout), layout->radius, feed);
    if (pauseRequested_ && layout->pausePoint) {
        feed.deliver(TouchPhase::BEGAN, kPauseFinger, *layout->pausePoint);
        feed.deliver(TouchPhase::ENDED, kPauseFinger, *layout->pausePoint);
    }
    pauseRequested_ = false;
}

} // namespace shell
