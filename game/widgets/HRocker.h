// An on-screen joystick: a fixed round base and a knob that follows one finger, held inside the
// base's radius. It listens to touches itself (without consuming them) and exposes its state as
// plain fields that the battle reads every frame. It knows nothing about tanks.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"

#include <vector>

// (radius * cos angle, radius * sin angle).
engine::Vec2 getAngelePosition(float radius, float angle);

class HRocker : public engine::Layer {
public:
    // Child tags.
    static constexpr int kKnobTag = 0;
    static constexpr int kBaseTag = 1;
    // rockerTouchId when no touch claims the knob.
    static constexpr int kNoTouch = -100;

    // Autoreleased; null if the layer cannot initialise.
    static HRocker* createHRocker(const char* knobImage, const char* baseImage,
                                  engine::Vec2 position);
    HRocker() = default;

    // Sector of the deflection: -1 before the first drag, 0 after a release, 1 right, 2 up,
    // 3 left, 4 down.
    int rockerDirection = -1;
    engine::Sprite* rockerKnob = nullptr;
    // Radians from the centre to the finger, counter-clockwise from straight right, -pi..pi.
    // Keeps its last value after the finger lifts.
    float rockerAngle = 0.f;
    engine::Vec2 rockerCenter;
    // Last location of the claiming finger, not clamped to the radius.
    engine::Vec2 rockerTouchPoint;
    int rockerTouchId = kNoTouch;
    bool isRockerTouched = false;
    float rockerRadius = 0.f;

    // Builds base and knob (hidden) at the position and installs the touch listener.
    void rockerInit(const char* knobImage, const char* baseImage, engine::Vec2 position);
    // Shows base and knob; the argument is ignored.
    void startRocker(bool);
    // Hides base and knob; the joystick still claims and follows touches.
    void stopRocker();
    // Puts the joystick somewhere else (the player swapped the sticks' sides): base and knob
    // move to the new centre and a finger holding the knob lets go of it.
    void setRockerCenter(engine::Vec2 centre);
    // Angle from `from` to `to` (counter-clockwise from straight right), stored in rockerAngle.
    // When the points coincide the angle is undefined and rockerAngle keeps its value.
    float getRad(engine::Vec2 from, engine::Vec2 to);
    // Sector 1 to 4 of an angle, compared in double precision against quarter turns of 3.1415.
    static int sectorForAngle(double angle);

    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    // Also the cancelled handler.
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);
};
