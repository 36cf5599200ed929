// Turns SDL keyboard, mouse-button, gamepad and text events into the input mapper's state and a
// few shell actions. The left mouse button and touch screens are fingers already (the window
// platform feeds them as touches); this handles everything else.
#pragma once

#include "desktop/InputMapper.h"

#include <SDL.h>

#include <functional>

namespace desktop {

struct ShellActions {
    std::function<void()> toggleFullscreen;
    // Converts window pixels to design points (for the right-button aim pointer).
    std::function<engine::Vec2(int x, int y)> windowToPoints;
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

private:
    bool handleKey(const SDL_KeyboardEvent& key, const ShellActions& actions);
    bool handleControllerAxis(const SDL_ControllerAxisEvent& axis);
    bool handleControllerButton(const SDL_ControllerButtonEvent& button);
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID id);
    InputMapper& mapper_;
    std::vector<SDL_GameController*> controllers_;
    bool rightButtonDown_ = false;
    bool gamepadsStarted_ = false;
};

} // namespace desktop
