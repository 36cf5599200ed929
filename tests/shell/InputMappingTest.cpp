/*
 * Sends handmade SDL events through SdlInput into an InputMapper and checks the touches that come
 * out on a TouchFeed. An event changes what the mapper holds; update(), given a stick layout, then
 * turns that state into finger presses, drags and lifts. The feed's recording grows through a
 * test, so the expected counts include the touches of earlier frames. The last test sets up a real
 * front page as well, because an open options panel takes keys before they can steer or pause.
 */
#include "engine/audio/Audio.h"
#include "game/widgets/OptionsPanel.h"
#include "shell/InputMapper.h"
#include "shell/SdlInput.h"
#include "shell/TouchFeed.h"
#include "tests/game/frontend/FrontPageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec2;
using shell::InputMapper;
using shell::TouchPhase;

// Points have y upwards. The rim lies one radius from a stick's centre, so full up on the drive
// stick is (192, 192 + 80) = (192, 272).
shell::StickLayout layout() {
    shell::StickLayout l;
    l.driveCentre = Vec2(192, 192);
    l.fireCentre = Vec2(768, 192);
    l.radius = 80;
    l.aimOrigin = Vec2(480, 320);
    l.pausePoint = Vec2(40, 600);
    return l;
}

// Only the scancode is filled in and the key symbol stays zero, so the mapping has to go by the
// key's physical position, not by the letter it types.
SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event axis(SDL_GameControllerAxis which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = Uint8(which);
    e.caxis.value = value;
    return e;
}

struct Rig {
    InputMapper mapper;
    shell::SdlInput input{mapper};
    shell::TouchFeed feed;
    shell::ShellActions actions;
    Rig() { feed.setRecording(true); }
    void send(const SDL_Event& e) { input.handle(e, actions); }
    // Returns a reference to the feed's own growing list, not a copy of this frame's touches.
    // Anything kept from an earlier call changes with later frames, so check it before calling
    // again.
    const std::vector<shell::TouchEvent>& frame() {
        mapper.update(layout(), feed);
        return feed.recorded();
    }
};

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST(InputMappingTest, KeysDragTheDriveFingerToTheRimIncludingDiagonals) {
    // Two keys together must still end on the circle: 80 / sqrt(2) is about 56.57 on each axis,
    // which is 80 from the centre. Adding a full 80 on both axes would land about 113 away.
    const float d = 80.f / std::sqrt(2.f);
    struct Case {
        std::vector<SDL_Scancode> keys;
        Vec2 rim;
    } cases[] = {
        {{SDL_SCANCODE_W}, Vec2(192, 272)},
        {{SDL_SCANCODE_S}, Vec2(192, 112)},
        {{SDL_SCANCODE_A}, Vec2(112, 192)},
        {{SDL_SCANCODE_D}, Vec2(272, 192)},
        {{SDL_SCANCODE_W, SDL_SCANCODE_D}, Vec2(192 + d, 192 + d)},
        {{SDL_SCANCODE_S, SDL_SCANCODE_A}, Vec2(192 - d, 192 - d)},
    };
    for (const auto& c : cases) {
        // A new rig for each case starts with no keys held and an empty recording, so the counts
        // of 2 and 3 hold.
        Rig rig;
        for (auto k : c.keys)
            rig.send(key(k, true));
        const auto& touches = rig.frame();
        ASSERT_EQ(touches.size(), 2u);
        // Lands on the knob first, so the joystick claims the finger, then drags to the rim.
        EXPECT_EQ(touches[0].phase, TouchPhase::BEGAN);
        EXPECT_EQ(touches[0].id, InputMapper::kDriveFinger);
        expectNear(Vec2(touches[0].x, touches[0].y), Vec2(192, 192));
        EXPECT_EQ(touches[1].phase, TouchPhase::MOVED);
        expectNear(Vec2(touches[1].x, touches[1].y), c.rim);
        for (auto k : c.keys)
            rig.send(key(k, false));
        const auto& after = rig.frame();
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[2].phase, TouchPhase::ENDED);
    }
}

TEST(InputMappingTest, ArrowKeysAimTheFireFingerAndHoldingSendsNothingNew) {
    Rig rig;
    rig.send(key(SDL_SCANCODE_LEFT, true));
    ASSERT_EQ(rig.frame().size(), 2u);
    EXPECT_EQ(rig.feed.recorded()[1].id, InputMapper::kFireFinger);
    expectNear(Vec2(rig.feed.recorded()[1].x, rig.feed.recorded()[1].y), Vec2(688, 192));
    EXPECT_EQ(rig.frame().size(), 2u); // held: no extra touches
}

TEST(InputMappingTest, GamepadSticksHaveADeadZoneAndUpIsUp) {
    Rig rig;
    rig.send(axis(SDL_CONTROLLER_AXIS_LEFTX, 3000)); // inside the dead zone
    EXPECT_TRUE(rig.frame().empty());
    // SDL reports up as negative, while points grow upwards, so the sign must flip. The x axis
    // still reads 3000; even if it tilted the direction, y would reach about 79.7 of the 80, hence
    // the bound of 79.
    rig.send(axis(SDL_CONTROLLER_AXIS_LEFTY, -32767)); // pushed up
    const auto& t = rig.frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_GT(t[1].y, 192.f + 79.f);
    rig.send(axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    const auto& f = rig.frame();
    ASSERT_EQ(f.size(), 4u); // the drive finger holds still; the fire finger lands and drags
    EXPECT_EQ(f.back().id, InputMapper::kFireFinger);
    expectNear(Vec2(f.back().x, f.back().y), Vec2(848, 192));
}

TEST(InputMappingTest, EscapeAndStartTapThePauseSprite) {
    Rig rig;
    rig.send(key(SDL_SCANCODE_ESCAPE, true));
    const auto& t = rig.frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::BEGAN);
    EXPECT_EQ(t[1].phase, TouchPhase::ENDED);
    expectNear(Vec2(t[0].x, t[0].y), Vec2(40, 600));

    SDL_Event start{};
    start.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    // Escape has not been released, yet Start must add a tap of its own: two touches become four.
    rig.send(start);
    EXPECT_EQ(rig.frame().size(), 4u);
}

TEST(InputMappingTest, RightMouseDragAimsFromTheHeroTowardsThePointer) {
    Rig rig;
    rig.actions.windowToPoints = [](int x, int y) { return Vec2(float(x), float(640 - y)); };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    down.button.x = 480;
    down.button.y = 100; // above the hero
    rig.send(down);
    const auto& t = rig.frame();
    ASSERT_EQ(t.size(), 2u);
    // Window y 100 becomes 540 in points, 220 straight above the aim origin at (480, 320). Only
    // the direction counts: the fire finger goes one radius up from its centre, to 192 + 80 = 272.
    expectNear(Vec2(t[1].x, t[1].y), Vec2(768, 272));
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    rig.send(up);
    EXPECT_EQ(rig.frame().back().phase, TouchPhase::ENDED);
}

TEST(InputMappingTest, NoBattleLiftsTheFingers) {
    Rig rig;
    rig.send(key(SDL_SCANCODE_W, true));
    rig.frame();
    // An empty layout means there are no sticks to hold. W is still down, so the lift comes from
    // the missing layout and not from a key release.
    rig.mapper.update(std::nullopt, rig.feed);
    ASSERT_EQ(rig.feed.recorded().size(), 3u);
    EXPECT_EQ(rig.feed.recorded()[2].phase, TouchPhase::ENDED);
}

} // namespace

// With the options panel open the keys and the pad's buttons work the panel, and Escape or B
// closes it instead of pausing; M mutes and unmutes everything.
TEST(InputMappingTest, AnOpenOptionsPanelTakesTheKeysAndEscapeOrBCloseIt) {
    FrontPageFixture front;
    FirstPage* page = front.build();
    Rig rig;
    auto button = [](SDL_GameControllerButton which) {
        SDL_Event e{};
        e.type = e.cbutton.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = Uint8(which);
        return e;
    };
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad);
        front.tap(page->optionsButton);
        ASSERT_NE(OptionsPanel::current(), nullptr);
        // The rig is shared by both rounds and the down arrow is never released. The empty frame
        // below therefore also shows that a key taken by the panel does not stay behind as aiming.
        rig.send(pad ? button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) : key(SDL_SCANCODE_DOWN, true));
        EXPECT_EQ(OptionsPanel::current()->focusedRow(), OptionsPanel::Row::EFFECTS);
        rig.send(pad ? button(SDL_CONTROLLER_BUTTON_B) : key(SDL_SCANCODE_ESCAPE, true));
        EXPECT_EQ(OptionsPanel::current(), nullptr);
        EXPECT_TRUE(rig.frame().empty()) << "closing the panel is no pause";
    }
    engine::Audio& audio = engine::Audio::instance();
    // Audio is shared between tests, so the check is relative to the state found here, and the
    // second press puts it back.
    const bool muted = audio.isMuted();
    rig.send(key(SDL_SCANCODE_M, true));
    EXPECT_EQ(audio.isMuted(), !muted);
    rig.send(key(SDL_SCANCODE_M, true));
    EXPECT_EQ(audio.isMuted(), muted);
}
