/*
 * Checks the flow from launch to front page to battle and back, using two fake factories that name
 * the scenes they make and count how often they are called. The fixture registers them and
 * launches the first scene. A test then asks for a change, steps the headless driver to catch the
 * transition and steps past its end to see which scene is left. Factories, counters and the
 * content wait outlive a single test, so setup and teardown have to reset them.
 */
#include "game/app/SceneFlow.h"

#include "engine/core/App.h"
#include "engine/core/Settings.h"
#include "engine/core/Transition.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/state/DateSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using engine::App;
using engine::Scene;

int frontPagesBuilt = 0;
int battlesBuilt = 0;

Scene* fakeFrontPage() {
    ++frontPagesBuilt;
    Scene* scene = Scene::create();
    scene->setName("front page");
    return scene;
}

Scene* fakeBattle() {
    ++battlesBuilt;
    Scene* scene = Scene::create();
    scene->setName("battle");
    return scene;
}

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per process: CTest may run several of these tests at once.
        settingsPath_ =
            ::testing::TempDir() + "sceneflow-settings-" + std::to_string(getpid()) + ".xml";
        std::filesystem::remove(settingsPath_);
        engine::Settings::instance().open(settingsPath_);
        DateSave::getData();
        // Zeroed before the launch below, so the launch itself counts: a test starts with one
        // front page built and no battle.
        frontPagesBuilt = battlesBuilt = 0;
        setFrontPageFactory(&fakeFrontPage);
        setBattleFactory(&fakeBattle);
        runFirstScene();
        driver.step();
    }
    void TearDown() override {
        setFrontPageFactory(nullptr);
        setBattleFactory(nullptr);
        // One test installs a wait; left in place, it would hold back the battles of the tests
        // after it.
        setBattleContentWait(nullptr);
        std::filesystem::remove(settingsPath_);
    }
    // The transition that is running now, then the scene it leaves running once it ends.
    template <class T> T* runningTransition() {
        // The step lets the requested change take hold. The cast gives null when the running scene
        // is not a T, so the callers' ASSERT_NE catches a missing transition as well as one of the
        // wrong kind.
        driver.step();
        return dynamic_cast<T*>(App::instance().getRunningScene());
    }
    // The driver runs 30 steps a second: 0.2 s gives 6 + 3 = 9 frames, 1 s gives 33. The three
    // spare frames carry the run past the transition's end.
    void finishTransition(float seconds) { driver.step(int(seconds * 30.f) + 3); }
    std::string runningName() const { return App::instance().getRunningScene()->getName(); }

    engine::HeadlessDriver driver;
    std::string settingsPath_;
};

TEST_F(SceneFlowTest, LaunchRunsTheFrontPageWithoutTransition) {
    EXPECT_EQ(frontPagesBuilt, 1);
    EXPECT_EQ(runningName(), "front page");
}

TEST_F(SceneFlowTest, StartingAMatchSavesThePlayModeAndMovesTheBattleInFromTheLeft) {
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        startBattle(mode);
        EXPECT_EQ(DateSave::playModeChoosed, mode);
        // The fallback 0 is neither mode, so a mode that was never stored fails here.
        EXPECT_EQ(engine::Settings::instance().getIntegerForKey("playModeChoosed", 0), mode);
        auto* move = runningTransition<engine::TransitionMoveInL>();
        ASSERT_NE(move, nullptr);
        EXPECT_FLOAT_EQ(move->getDuration(), 0.2f);
        EXPECT_EQ(move->getInScene()->getName(), "battle");
        finishTransition(0.2f);
        EXPECT_EQ(runningName(), "battle");
        // Back to the front page, so that the second mode starts from the same scene as the first.
        goToFrontPage();
        finishTransition(1.f);
    }
}

TEST_F(SceneFlowTest, HomeAndRetryWipeClockwiseForOneSecond) {
    startBattle(1);
    // The move into the battle must be over, or the next check could find it instead of the wipe.
    finishTransition(0.2f);

    restartBattle();
    auto* wipe = runningTransition<engine::TransitionProgressRadialCW>();
    ASSERT_NE(wipe, nullptr);
    EXPECT_FLOAT_EQ(wipe->getDuration(), 1.f);
    EXPECT_EQ(wipe->getInScene()->getName(), "battle");
    finishTransition(1.f);
    // A retry builds a new battle scene and does not reuse the one being left.
    EXPECT_EQ(battlesBuilt, 2);

    goToFrontPage();
    wipe = runningTransition<engine::TransitionProgressRadialCW>();
    ASSERT_NE(wipe, nullptr);
    EXPECT_FLOAT_EQ(wipe->getDuration(), 1.f);
    EXPECT_EQ(wipe->getInScene()->getName(), "front page");
    finishTransition(1.f);
    EXPECT_EQ(runningName(), "front page");
    EXPECT_EQ(frontPagesBuilt, 2);
}

// The shell whose battle content is still arriving: it keeps the step that enters the battle.
void (*keptEntry)() = nullptr;
void keepTheEntry(void (*enterBattle)()) {
    // Keeps the step without running it, so the battle comes in only when the test calls it.
    keptEntry = enterBattle;
}

TEST_F(SceneFlowTest, ABattleWhoseContentIsOnItsWayIsBuiltOnlyOnceTheShellLetsItIn) {
    setBattleContentWait(&keepTheEntry);
    keptEntry = nullptr;
    startBattle(1);
    // The play mode is saved before the wait, not when the battle is let in.
    EXPECT_EQ(engine::Settings::instance().getIntegerForKey("playModeChoosed", 0), 1);
    // Ten frames outlast the 0.2 s move, so a battle that had ignored the wait would be running by
    // now.
    driver.step(10);
    EXPECT_EQ(battlesBuilt, 0);
    EXPECT_EQ(runningName(), "front page");
    ASSERT_NE(keptEntry, nullptr);

    keptEntry();
    auto* move = runningTransition<engine::TransitionMoveInL>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getInScene()->getName(), "battle");
    finishTransition(0.2f);
    EXPECT_EQ(runningName(), "battle");
    EXPECT_EQ(battlesBuilt, 1);
}

TEST_F(SceneFlowTest, AnUnregisteredSceneIsAnEmptyStandIn) {
    setFrontPageFactory(nullptr);
    setBattleFactory(nullptr);
    for (Scene* scene : {createFrontPageScene(), createBattleScene()}) {
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
    // This one is the launch in SetUp; neither call above reached a fake.
    EXPECT_EQ(frontPagesBuilt, 1);
    EXPECT_EQ(battlesBuilt, 0);
}

} // namespace
