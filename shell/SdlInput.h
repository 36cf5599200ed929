// Turns SDL keyboard, mouse-button, gamepad and text events into the input mapper's state and a
// few shell actions. The left mouse button and touch screens are fingers already (the window
// platform feeds them as touches), except that a left press on the bare field of a running
// battle aims and fires like the right button; this handles everything else.
#pragma once

#include "shell/InputMapper.h"

#include <SDL.h>

#include <functional>

namespace shell {

struct ShellActions {
    std::function<void()> toggleFullscreen;
    // Converts window pixels to design points (for the aim pointer).
    std::function<engine::Vec2(int x, int y)> windowToPoints;
    // Whether a left press at this point (design points) starts on nothing the game answers
    // in a running battle. Unset: the left button is always a finger.
    std::function<bool(engine::Vec2 point)> onBareField;
};

class SdlInput {
public:
    explicit SdlInput(InputMapper& mapper) : mapper_(mapper) {}
    ~SdlInput();
    // Starts SDL's game controller subsystem: pads already plugged in and every pad plugged in
    // later arrive as device-added events. False (and a log line) when it cannot start.
    bool startGamepads();
    // True when the event was used.
    bool handle(const SDL_Event& event, const ShellActions& actions);
    int openControllers() const;
    // A rumble on every open pad that has a motor (the hero's hits, when vibration is on).
    void rumble(int milliseconds, float strength);

private:
    bool handleKey(const SDL_KeyboardEvent& key, const ShellActions& actions);
    bool handleControllerAxis(const SDL_ControllerAxisEvent& axis);
    bool handleControllerButton(const SDL_ControllerButtonEvent& button);
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID id);
    bool handleMouseButton(const SDL_MouseButtonEvent& button, const ShellActions& actions);
    void aimAt(const ShellActions& actions, int x, int y);
    InputMapper& mapper_;
    std::vector<SDL_GameController*> controllers_;
    bool rightButtonDown_ = false;
    // The left button was pressed on the bare field: it aims until released.
    bool leftAiming_ = false;
    bool gamepadsStarted_ = false;
};

} // namespace shell
