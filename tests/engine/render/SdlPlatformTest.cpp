// The SDL platform's event handling: window state to background / foreground call-backs, the
// mouse and touch-screen fingers to touches in design points, raw event consumption.
#include "engine/render/gl/SdlPlatform.h"
#include "engine/core/App.h"
#include "engine/core/Touch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Each test queues synthetic SDL events and then calls pumpEvents, which handles them together.
// The touches that result reach a listener on a running scene and end up in `seen_`, in order of
// arrival. The default window is 960 x 640, the same as the design resolution, so a pixel is a
// point and only y flips: window y 300 becomes 640 - 300 = 340.
class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdlPlatform::Options o;
        o.hidden = true;
        platform_ = SdlPlatform::create(o);
        ASSERT_NE(platform_, nullptr);
        App::instance().reset();
        // The frame size and design resolution are set before the scene is created, because a
        // scene takes its layout size from them at creation.
        App::instance().frameSizeChanged(platform_->frameSize());
        App::instance().setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);
        scene_ = Scene::create();
        App::instance().runWithScene(scene_.get());
        App::instance().frame(); // makes the scene the running one
        auto* listener = TouchListenerAllAtOnce::create();
        // Builds one handler per phase. The inner lambda copies `this` and the pointer to the
        // literal, so it stays valid after SetUp returns and `record` is gone.
        auto record = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& touches) {
                for (Touch* t : touches)
                    seen_.push_back({phase, t->getId(), t->getLocation()});
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        App::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(listener,
                                                                               scene_.get());
    }
    // The App lets go of the scene first, then the fixture drops its own reference, and only then
    // does the platform go. The final drain releases whatever the test left in the autorelease
    // pool, so nothing carries over to the next test.
    void TearDown() override {
        App::instance().reset();
        scene_ = nullptr;
        platform_.reset();
        AutoreleasePool::instance().drain();
    }

    // Relies on the platform's GL context being current on this thread; the platform hands out no
    // window id here.
    Uint32 windowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }
    void pushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    void pushButton(Uint32 type, Uint32 which, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId();
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // The event's button state stays zero, so a drag can be recognised only from the button press
    // queued before it.
    void pushMotion(Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // x and y are fractions of the window, 0 to 1 from the top left, as SDL reports fingers, not
    // pixels as for the mouse.
    void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    // Copies the values out during the call-back, so no Touch pointer is kept once the dispatcher
    // is done with it.
    struct Seen {
        std::string phase;
        int id;
        Vec2 at;
    };
    std::unique_ptr<SdlPlatform> platform_;
    RefPtr<Scene> scene_;
    std::vector<Seen> seen_;
};

TEST_F(SdlPlatformTest, OpensTheDefaultWindowWithTheRequestedContext) {
    EXPECT_EQ(platform_->frameSize(), Size(960, 640));
    int stencil = 0, depth = 0, alpha = 0;
    // Asks the live context what it was really given, not what was requested.
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    EXPECT_EQ(stencil, 8);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(alpha, 8);
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GL_GetCurrentWindow()), "Vorlaskade");
}

// Each direction sends two window events but may fire its call-back only once, so the platform has
// to remember which state it is in.
TEST_F(SdlPlatformTest, MinimiseAndFocusLossAreOneBackground) {
    int background = 0, foreground = 0;
    platform_->onBackground = [&] { ++background; };
    platform_->onForeground = [&] { ++foreground; };
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(platform_->pumpEvents());
    EXPECT_EQ(background, 1);
    EXPECT_TRUE(platform_->isInBackground());
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(platform_->pumpEvents());
    EXPECT_EQ(foreground, 1);
    EXPECT_FALSE(platform_->isInBackground());
}

TEST_F(SdlPlatformTest, MouseIsFingerZeroWhileTheLeftButtonIsHeld) {
    pushMotion(0, 10, 10);                                          // no button: nothing
    pushButton(SDL_MOUSEBUTTONDOWN, 0, 480, 320, SDL_BUTTON_RIGHT); // not the left button
    pushButton(SDL_MOUSEBUTTONDOWN, 0, 480, 320);
    pushMotion(0, 490, 300);
    pushMotion(SDL_TOUCH_MOUSEID, 0, 0); // emulated from a touch screen: ignored
    pushButton(SDL_MOUSEBUTTONUP, 0, 500, 0);
    EXPECT_TRUE(platform_->pumpEvents());
    // Five of the six events could look like touches, yet only press, drag and release count.
    // Stopping here on a wrong count also keeps the indexing below in range.
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0].phase, "began");
    EXPECT_EQ(seen_[0].id, 0);
    EXPECT_EQ(seen_[0].at, Vec2(480, 320)); // window y down -> points y up
    EXPECT_EQ(seen_[1].phase, "moved");
    EXPECT_EQ(seen_[1].at, Vec2(490, 340));
    EXPECT_EQ(seen_[2].phase, "ended");
    EXPECT_EQ(seen_[2].at, Vec2(500, 640));
}

// Ids start at 1 because the mouse owns 0. Finger 9001 gets 1 and 42 gets 2; lifting 9001 frees 1,
// which 77 takes while 42 still holds 2. Positions scale and flip: (0.75, 0.25) becomes 0.75 * 960
// = 720 and (1 - 0.25) * 640 = 480.
TEST_F(SdlPlatformTest, TouchScreenFingersGetSmallIdsOfTheirOwn) {
    pushFinger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 42, 0.75f, 0.25f);
    pushFinger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f);
    pushFinger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 77, 0.f, 1.f); // reuses the freed id
    EXPECT_TRUE(platform_->pumpEvents());
    ASSERT_EQ(seen_.size(), 5u);
    EXPECT_EQ(seen_[0].id, 1);
    EXPECT_EQ(seen_[0].at, Vec2(240, 320));
    EXPECT_EQ(seen_[1].id, 2);
    EXPECT_EQ(seen_[1].at, Vec2(720, 480));
    EXPECT_EQ(seen_[2].phase, "moved");
    EXPECT_EQ(seen_[2].id, 1);
    EXPECT_EQ(seen_[3].phase, "ended");
    EXPECT_EQ(seen_[4].id, 1);
    EXPECT_EQ(seen_[4].at, Vec2(0, 0));
}

TEST_F(SdlPlatformTest, GoingToTheBackgroundCancelsHeldTouches) {
    pushButton(SDL_MOUSEBUTTONDOWN, 0, 100, 100);
    pushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(platform_->pumpEvents());
    // Two begins, then one cancel for the mouse and one for the finger. Their order is left open,
    // so only the phases are checked.
    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_EQ(seen_[2].phase, "cancelled");
    EXPECT_EQ(seen_[3].phase, "cancelled");
    EXPECT_EQ(App::instance().getTouchDispatcher().activeTouchCount(), 0u);
}

TEST_F(SdlPlatformTest, RawEventHookSeesEventsFirstAndCanConsumeThem) {
    std::vector<Uint32> raw;
    platform_->onRawEvent = [&](const void* e) {
        const auto* ev = static_cast<const SDL_Event*>(e);
        raw.push_back(ev->type);
        // Returning true consumes the event, so the press never becomes a touch; returning false
        // lets the quit through to end pumpEvents with false.
        return ev->type == SDL_MOUSEBUTTONDOWN; // the shell takes clicks for itself
    };
    pushButton(SDL_MOUSEBUTTONDOWN, 0, 100, 100);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(platform_->pumpEvents()) << "quit closes";
    EXPECT_TRUE(seen_.empty());
    // Searches instead of comparing the whole list, since SDL may queue window events of its own
    // among the pushed ones.
    EXPECT_NE(std::find(raw.begin(), raw.end(), Uint32(SDL_MOUSEBUTTONDOWN)), raw.end());
}

// A window stretched past the largest frame is drawn at most that large, of its own shape.
TEST_F(SdlPlatformTest, TheFrameStaysWithinTheLargestSide) {
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 30000, 200);
    platform_->pumpEvents();
    EXPECT_LE(platform_->frameSize().width, float(SdlPlatform::kMaxFrameSide));
    EXPECT_EQ(platform_->frameSize().height, 200.f);
    // The longer side is brought down to 16384 and the other follows in proportion, with fractions
    // cut off: 200 x 40000 gives 200 * 16384 / 40000 = 81.92, so 81. A size exactly at the limit
    // is unchanged.
    const struct {
        int w, h;
        Size frame;
    } cases[] = {{960, 640, Size(960, 640)},
                 {16384, 16384, Size(16384, 16384)},
                 {30000, 30000, Size(16384, 16384)},
                 {32768, 16384, Size(16384, 8192)},
                 {200, 40000, Size(81, 16384)}};
    for (const auto& c : cases)
        EXPECT_EQ(SdlPlatform::boundedFrame(c.w, c.h), c.frame) << c.w << "x" << c.h;
}

TEST_F(SdlPlatformTest, ResizeScalesTheRunningSceneAndLaysOutTheNextForTheNewFrame) {
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1280, 720);
    // The resize has to be pumped before the clicks are queued, so that they are mapped with the
    // new frame.
    platform_->pumpEvents();
    EXPECT_EQ(platform_->frameSize(), Size(1280, 720));
    // The running 960 x 640 scene sits between 100-pixel bars; a click lands where it is drawn.
    pushButton(SDL_MOUSEBUTTONDOWN, 0, 100, 0);
    // The scene is drawn at 720 / 640 = 1.125, so 1080 pixels wide. This click gives x = (1180 -
    // 100) / 1.125 = 960, the right edge, and y = 0, the bottom.
    pushButton(SDL_MOUSEBUTTONUP, 0, 1180, 720);
    platform_->pumpEvents();
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].at, Vec2(0, 640));
    EXPECT_EQ(seen_[1].at, Vec2(960, 0));
    // 1280 / (720 / 640) = 1137.8 -> the next scene is 1138 points wide, 640 high.
    EXPECT_EQ(Scene::create()->getLayoutSize(), Size(1138, 640));
}

} // namespace
