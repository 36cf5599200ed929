/*
 * Checks how the App turns a frame size into a layout, switches scenes, counts frames, keeps time
 * and resets. The layout is 640 points high and its width follows the shape of the frame, rounded
 * up to a whole point. A running scene keeps its layout when the frame changes, and a scene
 * created later takes the new one. Each test that needs the App makes its own HeadlessDriver
 * first, and that driver's destruction tears down whatever scene is still running.
 */
#include "engine/core/App.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/headless/HeadlessRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Logs its lifecycle calls as "<name>:<call>" and counts its destruction.
class LifecycleScene : public Scene {
public:
    // The log is borrowed and the destructor writes to it unchecked, so it must outlive the scene.
    static LifecycleScene* create(std::string name, std::vector<std::string>* log) {
        auto* s = createAutoreleased<LifecycleScene>();
        s->name_ = std::move(name);
        s->log_ = log;
        return s;
    }
    ~LifecycleScene() override { log_->push_back(name_ + ":gone"); }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name_ + ":ready");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_->push_back(name_ + ":leaving");
    }
    // Exit and cleanup are logged before the base class acts, the entering calls after it, so a
    // scene's own line comes before anything the base class tears down.
    void onExit() override {
        log_->push_back(name_ + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + ":cleanup");
        Scene::cleanup();
    }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

TEST(AppTest, FixedHeightPolicyKeepsTheDesignHeight) {
    struct Case {
        Size frame;
        Size visible;
    };
    // The width is 640 times the frame's aspect ratio, rounded up: 1024 / 768 * 640 = 853.33 gives
    // 854, and 1920 / 1080 * 640 = 1137.78 gives 1138.
    const Case cases[] = {
        {{1024, 768}, {854, 640}},
        {{1920, 1080}, {1138, 640}},
        {{960, 640}, {960, 640}},
        {{2048, 1536}, {854, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.width);
        HeadlessDriver driver(c.frame);
        EXPECT_EQ(App::instance().getVisibleSize(), c.visible);
        EXPECT_FLOAT_EQ(App::instance().getScaleFactor(), c.frame.height / 640.f);
        // Frame pixels have their origin top-left, points bottom-left.
        EXPECT_EQ(App::instance().frameToPoints(Vec2(0, 0)), Vec2(0, 640));
        // The rounded width still spans the whole frame: 1024 pixels map to 854 points, not to the
        // 853.33 that the scale factor alone would give.
        const Vec2 corner = App::instance().frameToPoints(Vec2(c.frame.width, c.frame.height));
        EXPECT_NEAR(corner.x, c.visible.width, 1e-3f);
        EXPECT_NEAR(corner.y, 0.f, 1e-3f);
    }
}

TEST(AppTest, FrameSizeChangeReappliesThePolicy) {
    HeadlessDriver driver(Size(960, 640));
    // No scene is running, so the new size takes effect at once instead of waiting for the next
    // scene.
    App::instance().frameSizeChanged(Size(1920, 1080));
    EXPECT_EQ(App::instance().getVisibleSize(), Size(1138, 640));
}

TEST(AppTest, FrameNarrowerThanTheNarrowestLayoutShowsItBetweenBars) {
    HeadlessDriver driver(Size(720, 1280));
    App& app = App::instance();
    EXPECT_EQ(app.getVisibleSize(), Size(360, 640)); // no limit set
    // The limit is rounded up like any width, to 854. The frame is too narrow for that at full
    // height, so the scale now comes from the width, 720 / 854.
    app.setNarrowestVisibleWidth(853.4f);
    EXPECT_EQ(app.getVisibleSize(), Size(854, 640));
    EXPECT_FLOAT_EQ(app.getScaleFactor(), 720.f / 854.f);
    app.runWithScene(Scene::create());
    driver.step(1);
    // 640 points at 720 / 854 are about 540 pixels, which leaves (1280 - 540) / 2 = 370 above and
    // below.
    EXPECT_EQ(app.getViewport(), Rect(0, 370, 720, 540));
    EXPECT_EQ(app.frameToPoints(Vec2(0, 370)), Vec2(0, 640));
    EXPECT_EQ(app.frameToPoints(Vec2(360, 640)), Vec2(427, 320));
    EXPECT_GT(app.frameToPoints(Vec2(360, 100)).y, 640.f); // on the bar above
    // Frames at least that wide keep the policy's width.
    app.frameSizeChanged(Size(1024, 768));
    // The running scene keeps its own layout, so the policy's answer for the new frame is read
    // from the next layout size.
    EXPECT_EQ(app.getNextLayoutSize(), Size(854, 640));
    app.frameSizeChanged(Size(1280, 720));
    EXPECT_EQ(app.getNextLayoutSize(), Size(1138, 640));
}

TEST(AppTest, FitToFrameCentresTheLayoutBetweenBars) {
    struct Case {
        Size layout, frame;
        Rect viewport;
    };
    // The smaller of the two ratios sets the scale, and the rest is split evenly. For 960 x 640 in
    // 1280 x 720 that is 720 / 640 = 1.125, so the width is 1080 and each bar is (1280 - 1080) / 2
    // = 100.
    const Case cases[] = {
        // A layout made for the frame fills it, rounding slack and all.
        {{960, 640}, {960, 640}, {0, 0, 960, 640}},
        {{854, 640}, {1024, 768}, {0, 0, 1024, 768}},
        {{1138, 640}, {1920, 1080}, {0, 0, 1920, 1080}},
        // 960 x 640 in a 16:9 window: bars left and right.
        {{960, 640}, {1280, 720}, {100, 0, 1080, 720}},
        // 21:9 shown in a 4:3 window: bars above and below.
        {{1387, 640}, {1024, 768}, {0, 147, 1024, 473}},
        // Nothing to fit: the whole frame.
        {{0, 0}, {800, 600}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.width);
        EXPECT_EQ(App::fitToFrame(c.layout, c.frame), c.viewport);
    }
}

TEST(AppTest, RunningSceneKeepsItsLayoutAndTheNextSceneTakesTheNewFrame) {
    HeadlessDriver driver(Size(960, 640));
    App& app = App::instance();
    app.runWithScene(Scene::create());
    driver.step(1);
    app.frameSizeChanged(Size(1280, 720));
    // The battle, the front page... go on in the layout they were built for, scaled to fit.
    EXPECT_EQ(app.getVisibleSize(), Size(960, 640));
    EXPECT_EQ(app.getNextLayoutSize(), Size(1138, 640));
    EXPECT_EQ(app.getViewport(), Rect(100, 0, 1080, 720));
    // Touches go through the same transform: the bars lie outside the layout.
    EXPECT_EQ(app.frameToPoints(Vec2(100, 0)), Vec2(0, 640));
    EXPECT_EQ(app.frameToPoints(Vec2(640, 360)), Vec2(480, 320));
    // Pixel 50 lies in the left bar, which is 100 wide, so it maps to (50 - 100) / 1.125, about
    // -44 points.
    EXPECT_LT(app.frameToPoints(Vec2(50, 360)).x, 0.f);

    Scene* next = Scene::create();
    EXPECT_EQ(next->getLayoutSize(), Size(1138, 640));
    // Creating the scene is enough to switch the visible size, so code that builds it measures
    // against its own layout even before replaceScene is called.
    EXPECT_EQ(app.getVisibleSize(), Size(1138, 640));
    app.replaceScene(next);
    driver.step(1);
    EXPECT_EQ(app.getViewport(), Rect(0, 0, 1280, 720));
    EXPECT_EQ(app.frameToPoints(Vec2(1280, 720)).y, 0.f);
    EXPECT_NEAR(app.frameToPoints(Vec2(1280, 720)).x, 1138.f, 1.f);
}

TEST(AppTest, ReplacedSceneLeavesAtTheStartOfTheNextFrame) {
    // Declared outside the block because the driver's destruction at its end still makes the scene
    // write to it.
    std::vector<std::string> log;
    {
        HeadlessDriver driver;
        App::instance().runWithScene(LifecycleScene::create("a", &log));
        EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:ready"}));
        driver.step(1); // from now on the app holds the only reference
        log.clear();
        App::instance().replaceScene(LifecycleScene::create("b", &log));
        EXPECT_TRUE(log.empty());
        driver.step(1);
        // The old scene is destroyed before the new one enters, so the two are never active
        // together.
        EXPECT_EQ(log, (std::vector<std::string>{"a:leaving", "a:exit", "a:cleanup", "a:gone",
                                                 "b:enter", "b:ready"}));
        log.clear();
    }
    // The driver's reset tears the running scene down.
    EXPECT_EQ(log, (std::vector<std::string>{"b:exit", "b:cleanup", "b:gone"}));
}

TEST(AppTest, FrameDrawsTheRunningSceneAndCountsFrames) {
    HeadlessDriver driver;
    App::instance().runWithScene(Scene::create());
    auto& renderer = static_cast<HeadlessRenderer&>(driver.platform().renderer());
    driver.step(3);
    EXPECT_EQ(renderer.framesDrawn(), 3u);
    EXPECT_EQ(App::instance().getTotalFrames(), 3u);
    std::vector<unsigned long> drawn;
    App::instance().setFrameDrawnCallback(
        [&](unsigned long n, RenderContext&) { drawn.push_back(n); });
    driver.step(1);
    EXPECT_EQ(drawn, (std::vector<unsigned long>{4}));
    // The App outlives this test and the call-back refers to a local list, so it is removed before
    // that list goes.
    App::instance().setFrameDrawnCallback(nullptr);
    // Frames still run and are counted, but nothing is drawn: the renderer stays at 4 while the
    // total goes to 6.
    driver.platform().setDrawsFrames(false);
    driver.step(2);
    EXPECT_EQ(renderer.framesDrawn(), 4u);
    EXPECT_EQ(App::instance().getTotalFrames(), 6u);
}

TEST(AppTest, ClockFollowsTheFrames) {
    HeadlessDriver driver(Size(960, 640), 5000);
    EXPECT_EQ(App::instance().now(), 5000);
    // The clock counts whole seconds from the given start at 30 frames each: 59 frames are 1.97 s
    // and read as 5001, and the sixtieth makes it 5002.
    driver.step(59);
    EXPECT_EQ(App::instance().now(), 5001);
    driver.step(1);
    EXPECT_EQ(App::instance().now(), 5002);
}

TEST(AppTest, ResetDropsTimersActionsListenersAndQueuedWork) {
    HeadlessDriver driver;
    App& app = App::instance();
    app.runWithScene(Scene::create());
    Node* node = Node::create();
    app.getRunningScene()->addChild(node);
    node->scheduleUpdate();
    node->runAction(MoveBy::create(1.f, Vec2(1, 1)));
    app.getTouchDispatcher().addListenerWithSceneGraphPriority(TouchListenerOneByOne::create(),
                                                               node);
    int ran = 0;
    app.getScheduler().performOnMainThread([&] { ++ran; });
    app.reset();
    EXPECT_EQ(app.getRunningScene(), nullptr);
    EXPECT_EQ(app.getActionManager().totalActions(), 0u);
    EXPECT_EQ(app.getTouchDispatcher().listenerCount(), 0u);
    EXPECT_EQ(app.getScheduler().pendingMainThreadCount(), 0u);
    // Runs a frame with no scene, which would call the queued function if the reset had left it
    // behind.
    app.frame();
    EXPECT_EQ(ran, 0);
}

} // namespace
