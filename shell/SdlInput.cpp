/*
 * Sorts each SDL event by type and sends it to one handler, whose answer tells the caller whether
 * the event was used. Held keys, stick positions, the aim pointer and pause requests go into the
 * shared mapper, while menu presses, muting, fullscreen and text editing act at once. A focused
 * edit box comes before an open menu, and the menu before the driving keys. Two flags remember
 * which mouse buttons are aiming, and motion events move the pointer only while one of them is
 * set. Opened pads stay in a list until they are unplugged or the object is destroyed.
 */
#include "shell/SdlInput.h"

#include "engine/audio/Audio.h"
#include "engine/core/EditBox.h"
#include "engine/core/Log.h"
#include "game/app/MenuKeys.h"

#include <algorithm>
#include <cmath>

namespace shell {

using Key = InputMapper::Key;
using Axis = InputMapper::Axis;

namespace {

// Scancodes follow the key's place on the keyboard, so WASD drives on any layout.
std::optional<Key> keyFor(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_W:
        return Key::DRIVE_UP;
    case SDL_SCANCODE_S:
        return Key::DRIVE_DOWN;
    case SDL_SCANCODE_A:
        return Key::DRIVE_LEFT;
    case SDL_SCANCODE_D:
        return Key::DRIVE_RIGHT;
    case SDL_SCANCODE_UP:
        return Key::AIM_UP;
    case SDL_SCANCODE_DOWN:
        return Key::AIM_DOWN;
    case SDL_SCANCODE_LEFT:
        return Key::AIM_LEFT;
    case SDL_SCANCODE_RIGHT:
        return Key::AIM_RIGHT;
    default:
        return std::nullopt;
    }
}

// An open menu's keys: the arrows and WASD move and adjust, Return, Enter or Space presses,
// Escape closes.
std::optional<MenuKey> menuKeyFor(SDL_Scancode code) {
    // Keys with no entry give nullopt, so handleKey goes on to its shortcuts: M and F11 still work
    // while a menu is open.
    switch (code) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
        return MenuKey::UP;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
        return MenuKey::DOWN;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
        return MenuKey::LEFT;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
        return MenuKey::RIGHT;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE:
        return MenuKey::ACTIVATE;
    case SDL_SCANCODE_ESCAPE:
        return MenuKey::BACK;
    default:
        return std::nullopt;
    }
}

// The pad's cross moves and adjusts, A presses, B closes.
std::optional<MenuKey> menuKeyFor(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return MenuKey::UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return MenuKey::DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return MenuKey::LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return MenuKey::RIGHT;
    case SDL_CONTROLLER_BUTTON_A:
        return MenuKey::ACTIVATE;
    case SDL_CONTROLLER_BUTTON_B:
        return MenuKey::BACK;
    default:
        return std::nullopt;
    }
}

// Sint16 reaches one step further down than up: -32768 / 32767 is about -1.00003, which the clamp
// brings back to -1.
float axisValue(Sint16 raw) {
    return std::clamp(float(raw) / 32767.f, -1.f, 1.f);
}

} // namespace

// Pads are closed while their subsystem still runs. SDL counts subsystem starts, so the quit is
// made only if startGamepads succeeded.
SdlInput::~SdlInput() {
    for (auto* c : controllers_)
        SDL_GameControllerClose(c);
    if (gamepadsStarted_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlInput::startGamepads() {
    // A repeated call must not raise SDL's start count again, because the destructor quits only
    // once.
    if (gamepadsStarted_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::logTagged(engine::LogLevel::WARN, "input", "gamepads unavailable: %s",
                          SDL_GetError());
        return false;
    }
    gamepadsStarted_ = true;
    return true;
}

int SdlInput::openControllers() const {
    return int(controllers_.size());
}

// SDL's added event carries a device index, valid for opening, whereas the removed event carries
// the instance id that closeController compares. The two numbers are not interchangeable.
void SdlInput::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
        controllers_.push_back(c);
        engine::logTagged(engine::LogLevel::INFO, "input", "gamepad connected: %s",
                          SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed");
    }
}

void SdlInput::closeController(SDL_JoystickID id) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(), [id](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    // A device that was never opened here ends the call, so unplugging it does not release the
    // held controls.
    if (it == controllers_.end())
        return;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
    // A pad pulled out mid-drive must not leave the tank driving.
    mapper_.releaseAll();
    engine::logTagged(engine::LogLevel::INFO, "input", "gamepad disconnected");
}

void SdlInput::rumble(int milliseconds, float strength) {
    // Clamping first keeps the product within Uint16: 0.5 gives 32767.5, rounded to 32768, and
    // anything above 1 gives 65535.
    const auto level = Uint16(std::lround(std::clamp(strength, 0.f, 1.f) * 0xffff));
    // A pad without a motor answers -1: nothing to do then.
    for (SDL_GameController* pad : controllers_)
        SDL_GameControllerRumble(pad, level, level, Uint32(milliseconds));
}

// The checks run in order of precedence, and the first one that claims the key ends the call.
bool SdlInput::handleKey(const SDL_KeyboardEvent& key, const ShellActions& actions) {
    bool down = key.type == SDL_KEYDOWN;
    if (engine::EditBox* box = engine::EditBox::focused()) {
        if (!down)
            return false;
        switch (key.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE:
            box->deleteBackward();
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            box->pressReturn();
            return true;
        case SDL_SCANCODE_ESCAPE:
            box->endEditing();
            return true;
        default:
            // Claiming every other press keeps a typed M from muting and a typed W from driving.
            return true; // typed characters arrive as text events
        }
    }
    // Only presses go to the menu. A release falls through to setKey below, so a driving key held
    // while the menu opened is still let go. Repeats are not filtered, so a held arrow keeps
    // sending menu presses.
    if (down && menuTakesKeys()) {
        if (auto menu = menuKeyFor(key.keysym.scancode))
            return pressMenuKey(*menu);
    }
    // Without the repeat check, holding the key would flip the sound on and off.
    if (down && key.keysym.scancode == SDL_SCANCODE_M && !key.repeat) {
        // Everything silent or back, whatever the saved volumes say.
        engine::Audio& audio = engine::Audio::instance();
        audio.setMuted(!audio.isMuted());
        return true;
    }
    if (down && key.keysym.scancode == SDL_SCANCODE_F11 && !key.repeat) {
        if (actions.toggleFullscreen)
            actions.toggleFullscreen();
        return true;
    }
    // Reached only when no edit box has the focus and no menu takes keys, as both claim Escape
    // earlier.
    if (down && key.keysym.scancode == SDL_SCANCODE_ESCAPE && !key.repeat) {
        mapper_.requestPause();
        return true;
    }
    if (auto k = keyFor(key.keysym.scancode)) {
        mapper_.setKey(*k, down);
        return true;
    }
    return false;
}

// The pad's id is not looked at: all pads write the same mapper axes, and the latest event wins.
bool SdlInput::handleControllerAxis(const SDL_ControllerAxisEvent& axis) {
    float v = axisValue(axis.value);
    switch (axis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        mapper_.setAxis(Axis::LEFT_X, v);
        return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
        mapper_.setAxis(Axis::LEFT_Y, -v); // pads report down as positive
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        mapper_.setAxis(Axis::RIGHT_X, v);
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        mapper_.setAxis(Axis::RIGHT_Y, -v);
        return true;
    default:
        return false;
    }
}

bool SdlInput::handleControllerButton(const SDL_ControllerButtonEvent& button) {
    if (button.type == SDL_CONTROLLERBUTTONDOWN && menuTakesKeys()) {
        if (auto menu = menuKeyFor(SDL_GameControllerButton(button.button)))
            return pressMenuKey(*menu);
    }
    // Start has no menu key, so it requests a pause even while a menu is open.
    if (button.type == SDL_CONTROLLERBUTTONDOWN && button.button == SDL_CONTROLLER_BUTTON_START) {
        mapper_.requestPause();
        return true;
    }
    return false;
}

// Reads the button flags, so callers update them first. With both buttons held, releasing one
// keeps the pointer, and releasing the second clears it.
void SdlInput::aimAt(const ShellActions& actions, int x, int y) {
    if ((rightButtonDown_ || leftAiming_) && actions.windowToPoints)
        mapper_.setAimPointer(actions.windowToPoints(x, y));
    else
        mapper_.setAimPointer(std::nullopt);
}

bool SdlInput::handleMouseButton(const SDL_MouseButtonEvent& button, const ShellActions& actions) {
    // SDL also reports touches as mouse events under this id, and using them here would handle the
    // same finger twice.
    if (button.which == SDL_TOUCH_MOUSEID)
        return false;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    if (button.button == SDL_BUTTON_RIGHT) {
        rightButtonDown_ = down;
        aimAt(actions, button.x, button.y);
        return true;
    }
    if (button.button != SDL_BUTTON_LEFT)
        return false;
    if (down) {
        // Whatever the game answers (buttons, sticks, panels) keeps the left button as a finger.
        if (leftAiming_ || !actions.windowToPoints || !actions.onBareField ||
            !actions.onBareField(actions.windowToPoints(button.x, button.y)))
            return false;
        leftAiming_ = true;
        aimAt(actions, button.x, button.y);
        return true;
    }
    // A release is claimed only if its press was. Otherwise it is left to whoever took the press
    // as a finger, which must also see it end.
    if (!leftAiming_)
        return false;
    // Cleared before aimAt, which would otherwise set the pointer again instead of dropping it.
    leftAiming_ = false;
    aimAt(actions, button.x, button.y);
    return true;
}

bool SdlInput::handle(const SDL_Event& event, const ShellActions& actions) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return handleKey(event.key, actions);
    case SDL_TEXTINPUT:
        // Text with no focused box is reported as unused.
        if (engine::EditBox* box = engine::EditBox::focused()) {
            box->insertText(event.text.text);
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return handleMouseButton(event.button, actions);
    case SDL_MOUSEMOTION:
        // The flags are tested here too, so plain mouse movement does not reset the aim pointer on
        // every event.
        if ((rightButtonDown_ || leftAiming_) && event.motion.which != SDL_TOUCH_MOUSEID)
            aimAt(actions, event.motion.x, event.motion.y);
        return false; // the left-button finger may need it too
    case SDL_CONTROLLERDEVICEADDED:
        openController(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(event.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        return handleControllerAxis(event.caxis);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return handleControllerButton(event.cbutton);
    default:
        return false;
    }
}

} // namespace shell
