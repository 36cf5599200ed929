/*
 * Runs Shake actions on a single node under a headless driver and checks where the node stands
 * after each frame. A ShakeStage puts the node in a running scene, a test attaches a Shake, and
 * driver.step() moves the action on before the position is read. The jitter is centred on (0, 0),
 * and running out or being stopped must put the node back there. The offsets come from the C
 * library's rand(), so tests that compare numbers seed it first. App and DateSave::isScreenShake
 * outlive a test and have to be put back.
 */
#include "game/widgets/Shake.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/state/DateSave.h"

#include <gtest/gtest.h>

#include <cstdlib>

using engine::Vec2;

namespace {
// The driver is declared first so that it exists before the scene is run. The destructor's body
// runs before the members are destroyed, so App is reset while the driver is still alive.
struct ShakeStage {
    engine::HeadlessDriver driver;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* target = engine::Node::create();
    ShakeStage() {
        scene->addChild(target);
        engine::App::instance().runWithScene(scene);
        driver.step();
    }
    ~ShakeStage() { engine::App::instance().reset(); }
};
} // namespace

TEST(Shake, JittersWithinItsStrengthsAndRestoresTheOrigin) {
    ShakeStage stage;
    // The start is deliberately off the origin. The bounds below are measured from zero, so the
    // shake must replace the position, not add to it, and it ends at (0, 0) rather than back at
    // (40, -7).
    stage.target->setPosition(40, -7);
    stage.target->runAction(Shake::create(0.2f, 5.f, 2.f));
    bool moved = false;
    for (int i = 0; i < 6; ++i) {
        stage.driver.step();
        const Vec2 p = stage.target->getPosition();
        EXPECT_LE(std::abs(p.x), 5.f);
        EXPECT_LE(std::abs(p.y), 2.f);
        moved |= p.x != 0 || p.y != 0;
    }
    EXPECT_TRUE(moved);
    stage.driver.step(3);
    EXPECT_EQ(stage.target->getPosition(), Vec2(0, 0));
    EXPECT_EQ(stage.target->getNumberOfRunningActions(), 0u);
}

TEST(Shake, TwoOverlappingShakesBothLeaveTheTargetAtRest) {
    ShakeStage stage;
    stage.target->runAction(Shake::create(0.1f, 4.f));
    stage.driver.step();
    // The second shake starts while the first has the target displaced. A shake that remembered
    // its starting position and restored it would leave the target at that offset.
    stage.target->runAction(Shake::create(0.1f, 4.f));
    stage.driver.step(2);
    stage.driver.step(4);
    EXPECT_EQ(stage.target->getPosition(), Vec2(0, 0));
}

TEST(Shake, ZeroStrengthStaysAtRestAndStopRestores) {
    ShakeStage stage;
    stage.target->runAction(Shake::create(1.f, 0.f));
    for (int i = 0; i < 5; ++i) {
        stage.driver.step();
        EXPECT_EQ(stage.target->getPosition(), Vec2(0, 0));
    }
    engine::RefPtr<engine::Action> strong(stage.target->runAction(Shake::create(1.f, 9.f)));
    stage.driver.step(3);
    EXPECT_NE(stage.target->getPosition(), Vec2(0, 0));
    // The position is read with no step in between, so stop() itself has to restore it. The RefPtr
    // keeps the action alive for this call.
    strong->stop();
    EXPECT_EQ(stage.target->getPosition(), Vec2(0, 0));
}

TEST(Shake, CloneKeepsAndReverseNegatesTheStrengths) {
    engine::RefPtr<Shake> shake(Shake::create(0.05f, 3.f, 4.f));
    engine::RefPtr<Shake> copy(shake->clone());
    engine::RefPtr<Shake> back(shake->reverse());
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.05f);
    EXPECT_FLOAT_EQ(copy->getStrengthX(), 3.f);
    EXPECT_FLOAT_EQ(copy->getStrengthY(), 4.f);
    EXPECT_FLOAT_EQ(back->getDuration(), 0.05f);
    EXPECT_FLOAT_EQ(back->getStrengthX(), -3.f);
    EXPECT_FLOAT_EQ(back->getStrengthY(), -4.f);
    engine::RefPtr<Shake> same(Shake::create(0.05f, 6.f));
    EXPECT_FLOAT_EQ(same->getStrengthX(), 6.f);
    EXPECT_FLOAT_EQ(same->getStrengthY(), 6.f);
}

TEST(Shake, RangeRandDrawsHorizontalBeforeVerticalFromTheCLibrary) {
    std::srand(42);
    const int first = std::rand(), second = std::rand();
    std::srand(42);
    // The draw is scaled as rand() / 2^31 * (max - min) + min. A draw of 1073741824 is half of
    // 2^31 and gives 0.5 * 4 - 2 = 0.
    EXPECT_FLOAT_EQ(fgRangeRand(-2.f, 2.f), float(double(first) / 2147483648.0) * 4.f - 2.f);
    std::srand(42);
    ShakeStage stage;
    // Seeding again after the stage is built keeps any draws made during setup from shifting the
    // sequence. The first number must then go to x and the second to y.
    std::srand(42);
    stage.target->runAction(Shake::create(1.f, 10.f, 1.f));
    stage.driver.step();
    EXPECT_FLOAT_EQ(stage.target->getPositionX(),
                    float(double(first) / 2147483648.0) * 20.f - 10.f);
    EXPECT_FLOAT_EQ(stage.target->getPositionY(), float(double(second) / 2147483648.0) * 2.f - 1.f);
    for (int i = 0; i < 1000; ++i) {
        const float v = fgRangeRand(3.f, 5.f);
        EXPECT_GE(v, 3.f);
        EXPECT_LT(v, 5.f);
    }
}

// The player's shake switch off: the target never leaves its rest position, yet every step
// draws its two random numbers as before, so a match plays the same either way.
TEST(Shake, SwitchedOffKeepsTheTargetAtRestAndDrawsTheSameNumbers) {
    auto shakeAndDraw = [](bool shake) {
        ShakeStage stage;
        DateSave::isScreenShake = shake;
        std::srand(77);
        stage.target->runAction(Shake::create(0.2f, 5.f));
        bool moved = false;
        for (int i = 0; i < 6; ++i) {
            stage.driver.step();
            moved |= !(stage.target->getPosition() == Vec2(0, 0));
        }
        DateSave::isScreenShake = true;
        // The next number reveals how far the sequence has advanced. With equal seeds and steps,
        // it matches only if both runs drew equally often, barring a chance repeat.
        return std::make_pair(moved, std::rand());
    };
    const auto on = shakeAndDraw(true);
    const auto off = shakeAndDraw(false);
    EXPECT_TRUE(on.first);
    EXPECT_FALSE(off.first);
    EXPECT_EQ(on.second, off.second);
}
