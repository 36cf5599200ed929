/*
 * Plays scene changes frame by frame and checks the incoming scene's position, the blocking of
 * input, the enter callbacks and which scenes are running. A test starts a scene with
 * runWithScene, hands replaceScene a transition wrapped around the next scene, or a plain scene,
 * and steps the driver to let the change happen. The expected values rest on 30 frames a second,
 * so a transition of 0.5 s takes 15 steps.
 */
#include "engine/core/Transition.h"
#include "engine/core/App.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

class TransitionTest : public ::testing::Test {
protected:
    // A scene with a full-screen multi-touch listener that logs "<name>:<phase>".
    Scene* listeningScene(const std::string& name) {
        Scene* scene = Scene::create();
        auto* l = TouchListenerAllAtOnce::create();
        l->onTouchesBegan = [this, name](const std::vector<Touch*>&) {
            log.push_back(name + ":b");
        };
        l->onTouchesCancelled = [this, name](const std::vector<Touch*>&) {
            log.push_back(name + ":c");
        };
        // Registered once the scene runs, as the game's layers do.
        scene->scheduleOnce(
            [scene, l](float) {
                App::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(l, scene);
            },
            0.f, "listen");
        return scene;
    }
    std::vector<std::string> log;
    HeadlessDriver driver{Size(1920, 1080)};
};

TEST_F(TransitionTest, MoveInBlocksInputThenHandsOverTheScene) {
    App& app = App::instance();
    RefPtr<Scene> oldScene(listeningScene("old")); // looked at after the app lets go
    app.runWithScene(oldScene.get());
    // This frame runs the scheduled registration; without it the touch below would find no
    // listener.
    driver.step(1);
    driver.touchBegan(1, Vec2(100, 100)); // a finger is down when the transition starts
    Scene* newScene = listeningScene("new");
    app.replaceScene(TransitionMoveInL::create(0.5f, newScene));
    driver.step(1);
    EXPECT_TRUE(app.isInTransition());
    EXPECT_FALSE(app.getTouchDispatcher().isEnabled());
    // Starting the transition cancels the finger that was down, which is the "old:c" in the final
    // log.
    EXPECT_EQ(app.getTouchDispatcher().activeTouchCount(), 0u);
    EXPECT_TRUE(newScene->isRunning());
    // The scene slides in from 1138 units to the left. After 1 of 15 frames it stands at -1138 *
    // 14/15, about -1062.1; after 14 frames at about -75.9.
    EXPECT_NEAR(newScene->getPositionX(), -1138.f * (1.f - 1.f / 15.f), 1e-2f);
    // Sent while the dispatcher is disabled, so it must leave no entry in the log.
    driver.tap(Vec2(100, 100));
    driver.step(13);
    EXPECT_TRUE(app.isInTransition());
    EXPECT_NEAR(newScene->getPositionX(), -1138.f / 15.f, 1e-2f);
    driver.step(1);
    EXPECT_FALSE(app.isInTransition());
    EXPECT_EQ(app.getRunningScene(), newScene);
    EXPECT_EQ(newScene->getPositionX(), 0.f);
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_TRUE(app.getTouchDispatcher().isEnabled());
    driver.tap(Vec2(100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"old:b", "old:c", "new:b"}));
}

TEST_F(TransitionTest, RadialWipeRunsItsDurationAndEntersTheNewSceneOnce) {
    App& app = App::instance();
    app.runWithScene(Scene::create());
    int enters = 0, finishes = 0;
    struct CountingScene : Scene {
        // The counters live in the test, so they can be read whatever happens to the scene. Both
        // pointers must be set before the scene enters, as the callbacks use them without a null
        // check.
        int* enters = nullptr;
        int* finishes = nullptr;
        void onEnter() override {
            Scene::onEnter();
            ++*enters;
        }
        void onEnterTransitionDidFinish() override {
            Scene::onEnterTransitionDidFinish();
            ++*finishes;
        }
    };
    auto* incoming = createAutoreleased<CountingScene>();
    incoming->enters = &enters;
    incoming->finishes = &finishes;
    app.replaceScene(TransitionProgressRadialCW::create(1.f, incoming));
    // One second is 30 frames: after 29 the wipe is still running, and the next one ends it.
    driver.step(29);
    EXPECT_TRUE(app.isInTransition());
    driver.step(1);
    EXPECT_EQ(app.getRunningScene(), incoming);
    // Extra frames, so that a late second call to either callback would show in the counts.
    driver.step(5);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(finishes, 1);
}

TEST_F(TransitionTest, ReplacingDuringATransitionLeavesNoSceneRunning) {
    App& app = App::instance();
    // Held here so the test can look at them after the app lets go.
    RefPtr<Scene> first(Scene::create()), second(Scene::create()), third(Scene::create());
    app.runWithScene(first.get());
    app.replaceScene(TransitionMoveInL::create(1.f, second.get()));
    driver.step(5);
    // Comes after 5 of the transition's 30 frames. Both its scenes must stop, and touch input,
    // which the transition had turned off, must come back.
    app.replaceScene(third.get());
    driver.step(1);
    EXPECT_EQ(app.getRunningScene(), third.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(second->isRunning());
    EXPECT_TRUE(third->isRunning());
    EXPECT_TRUE(app.getTouchDispatcher().isEnabled());
}

} // namespace
