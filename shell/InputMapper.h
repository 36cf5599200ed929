// Keyboard, gamepad and right-mouse aiming become synthetic fingers on the battle's two on-screen
// joysticks, so the game's own touch code handles every device. Each joystick has one synthetic
// finger: it lands on the knob when its direction becomes non-zero, is dragged to the rim in
// that direction, follows changes, and lifts when the direction returns to zero.
#pragma once

#include "engine/core/Types.h"
#include "game/battle/BattleProbe.h"
#include "shell/TouchFeed.h"

#include <optional>

namespace shell {

// Where the joysticks are on screen (design points), read from the running battle.
using StickLayout = BattleProbe::StickLayout;

class InputMapper {
public:
    // Synthetic finger ids, far above the ids of real fingers and the mouse (0).
    static constexpr int kDriveFinger = 1001;
    static constexpr int kFireFinger = 1002;
    static constexpr int kPauseFinger = 1003;
    static constexpr float kDeadZone = 0.25f;

    enum class Key {
        DRIVE_UP,
        DRIVE_DOWN,
        DRIVE_LEFT,
        DRIVE_RIGHT,
        AIM_UP,
        AIM_DOWN,
        AIM_LEFT,
        AIM_RIGHT,
        COUNT
    };
    enum class Axis { LEFT_X, LEFT_Y, RIGHT_X, RIGHT_Y, COUNT };

    void setKey(Key key, bool down);
    // Gamepad axes in -1..1 (y up is positive).
    void setAxis(Axis axis, float value);
    // The pointer position while the right mouse button is held, nullopt when released.
    void setAimPointer(std::optional<engine::Vec2> point) { aimPointer_ = point; }
    // The autopilot's wishes (unit vectors or zero); they count like a gamepad's sticks.
    void setPilot(const engine::Vec2& drive, const engine::Vec2& aim) {
        pilotDrive_ = drive;
        pilotAim_ = aim;
    }
    // A tap on the pause sprite is sent at the next update.
    void requestPause() { pauseRequested_ = true; }
    // Lifts every synthetic finger at the next update (focus lost, controller removed).
    void releaseAll();

    // Sends the touches that bring the synthetic fingers in line with the current state.
    // Call once a frame, before the frame runs. Without a layout (no battle running) the fingers
    // are lifted and nothing else is sent.
    void update(const std::optional<StickLayout>& layout, TouchFeed& feed);

    // The current drive and aim directions (unit vectors, or zero), for tests.
    engine::Vec2 driveDirection() const;
    engine::Vec2 aimDirection(const StickLayout& layout) const;

private:
    struct Finger {
        bool down = false;
        engine::Vec2 at;
    };
    void steer(Finger& finger, int id, const engine::Vec2& centre, const engine::Vec2& direction,
               float radius, TouchFeed& feed);
    bool keys_[int(Key::COUNT)] = {};
    float axes_[int(Axis::COUNT)] = {};
    std::optional<engine::Vec2> aimPointer_;
    engine::Vec2 pilotDrive_, pilotAim_;
    bool pauseRequested_ = false;
    bool releaseRequested_ = false;
    Finger drive_, fire_;
};

} // namespace shell
