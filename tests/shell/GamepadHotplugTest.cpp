// A gamepad plugged in while the game runs is opened and drives; pulled out, it lets go of the
// joysticks. SDL's virtual joystick stands in for the hardware.
#include "shell/InputMapper.h"
#include "shell/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class GamepadHotplugTest : public ::testing::Test {
protected:
    // The shells start the controller subsystem through the input (it quits it again).
    void SetUp() override {
        ASSERT_TRUE(input.startGamepads()) << SDL_GetError();
        drain();
    }
    // Hands every pending SDL event to the shell's input, as the window loop does.
    void drain() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            input.handle(e, actions);
    }
    shell::InputMapper mapper;
    shell::SdlInput input{mapper};
    shell::ShellActions actions;
};

TEST_F(GamepadHotplugTest, PluggedInPadIsOpenedDrivesAndReleasesWhenPulledOut) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_PumpEvents();
    drain();
    ASSERT_EQ(input.openControllers(), 1);

    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0);
    SDL_GameControllerUpdate();
    drain();
    EXPECT_NEAR(mapper.driveDirection().x, 1.f, 1e-3);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    SDL_PumpEvents();
    drain();
    EXPECT_EQ(input.openControllers(), 0);
    EXPECT_FLOAT_EQ(mapper.driveDirection().length(), 0.f);
}

} // namespace
