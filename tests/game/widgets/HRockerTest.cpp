/*
 * Exercises an on-screen joystick by sending synthetic touches through a headless driver and
 * reading back its angle, sector, knob position and claiming finger. The fixture puts one joystick
 * in a running scene, and its tests run twice, with the two content settings, so they take
 * distances from the measured radius instead of assuming an image size. A touch must begin on the
 * knob to be claimed; moves then set the angle and sector, and the release starts a glide that
 * needs further frames to finish. Two plain tests check the sector and polar helpers without a
 * scene.
 */
#include "game/widgets/HRocker.h"
#include "tests/support/GameContent.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using engine::App;
using engine::Vec2;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr double kPiD = std::numbers::pi;
const Vec2 kCentre(200, 200);

// Compares with a tolerance because a glide reaches its target through float steps and may end a
// rounding error away from it.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

// The bool parameter is handed to useGameContent(), so each TEST_P body below runs once per
// content setting.
class HRockerTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The content is chosen before the joystick is created, because creation already names the
        // images.
        testsupport::useGameContent(GetParam());
        scene = engine::Scene::create();
        rocker = HRocker::createHRocker("Direction_bt.png", "Direction_bcbak.png", kCentre);
        // A fatal failure in SetUp makes the framework skip the test body, so later code can use
        // the pointer unchecked.
        ASSERT_NE(rocker, nullptr);
        // A knob clearly smaller than the base, whatever the images are, so the ring exists.
        rocker->rockerKnob->setScale(16.f / rocker->rockerKnob->getContentSize().width);
        scene->addChild(rocker, 201);
        App::instance().runWithScene(scene);
        // One frame runs with the scene in place before the radius is read and any touch is sent.
        driver.step();
        radius = rocker->rockerRadius;
        // The scaled knob is 16 points wide and reaches 8 points from its centre, so a radius
        // above 8 leaves part of the base uncovered.
        ASSERT_GT(radius, 8.f);
    }

    engine::Node* base() const { return rocker->getChildByTag(HRocker::kBaseTag); }
    // A point at `distance` from the centre along `angle`.
    static Vec2 at(float distance, float angle) {
        return kCentre + Vec2(distance * std::cos(angle), distance * std::sin(angle));
    }

    engine::HeadlessDriver driver;
    // The fixture borrows the scene and the joystick: it neither retains nor releases them.
    engine::Scene* scene = nullptr;
    HRocker* rocker = nullptr;
    float radius = 0.f;
};

// Two idle values matter here: direction -1 means that no drag has set a sector yet, unlike the 0
// left by a release, and touch id -100 means that no finger holds the knob. The radius is half the
// base's content width, and the knob is ordered above the base.
TEST_P(HRockerTest, StartsHiddenAndIdle) {
    EXPECT_EQ(rocker->rockerDirection, -1);
    EXPECT_EQ(rocker->rockerTouchId, -100);
    EXPECT_FALSE(rocker->isRockerTouched);
    EXPECT_EQ(rocker->rockerAngle, 0.f);
    EXPECT_EQ(rocker->rockerTouchPoint, Vec2(0, 0));
    EXPECT_EQ(rocker->rockerCenter, kCentre);
    EXPECT_FLOAT_EQ(radius, base()->getContentSize().width * 0.5f);
    EXPECT_EQ(rocker->getChildByTag(HRocker::kKnobTag), rocker->rockerKnob);
    EXPECT_EQ(rocker->rockerKnob->getLocalZOrder(), 1);
    EXPECT_EQ(base()->getLocalZOrder(), 0);
    EXPECT_EQ(base()->getPosition(), kCentre);
    EXPECT_FALSE(base()->isVisible());
    EXPECT_FALSE(rocker->rockerKnob->isVisible());
    rocker->startRocker(false);
    EXPECT_TRUE(base()->isVisible());
    EXPECT_TRUE(rocker->rockerKnob->isVisible());
    rocker->stopRocker();
    EXPECT_FALSE(base()->isVisible());
    EXPECT_FALSE(rocker->rockerKnob->isVisible());
}

// The sectors are 1 right, 2 up, 3 left and 4 down, chosen with 3.1415 in place of pi. The limits
// are therefore 3.1415/4 = 0.785375 and three times that, 2.356125, and the values just beside
// them must fall on the expected side.
TEST(HRockerSectors, QuarterTurnsOfThreePointOneFourOneFive) {
    struct Case {
        double angle;
        int direction;
    };
    // Lower limits are inclusive: sector 1 covers -0.785375 up to but not including 0.785375,
    // sector 2 runs from there to 2.356125, and sector 4 from -2.356125 to -0.785375. Sector 3
    // takes the rest, so it holds both pi and -pi.
    const Case cases[] = {
        {0.0, 1},      {0.785375, 2},  {0.7853749, 1}, {-0.785375, 1},  {-0.7853751, 4},
        {2.356125, 3}, {2.3561249, 2}, {-2.356125, 4}, {-2.3561251, 3}, {kPiD, 3},
        {-kPiD, 3},    {kPiD / 2, 2},  {-kPiD / 2, 4}, {kPiD / 4, 2}, // pi/4 is past 3.1415/4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(HRocker::sectorForAngle(c.angle), c.direction);
    }
}

TEST_P(HRockerTest, DragsStraightUpDownAndLeft) {
    struct Case {
        Vec2 to;
        float angle;
        int direction;
    };
    // The offsets are short enough to stay inside the rim, so the knob must land exactly on the
    // finger. The diagonal (3, 3) gives pi/4, about 0.785398, which is past the 0.785375 limit and
    // so counts as up, not right.
    const Case cases[] = {
        {kCentre + Vec2(0, 5), kPi / 2, 2}, {kCentre + Vec2(0, -5), -kPi / 2, 4},
        {kCentre + Vec2(-5, 0), kPi, 3},    {kCentre + Vec2(5, 0), 0.f, 1},
        {kCentre + Vec2(3, 3), kPi / 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // The touch begins where the knob rests; anywhere off the knob it would not be claimed and
        // the move would do nothing.
        driver.touchBegan(1, kCentre);
        driver.touchMoved(1, c.to);
        EXPECT_TRUE(rocker->isRockerTouched);
        EXPECT_NEAR(rocker->rockerAngle, c.angle, 1e-5);
        EXPECT_EQ(rocker->rockerDirection, c.direction);
        EXPECT_EQ(rocker->rockerTouchPoint, c.to);
        EXPECT_EQ(rocker->rockerKnob->getPosition(), c.to);
        driver.touchEnded(1, c.to);
        // Three frames let the release glide finish before the next case begins.
        driver.step(3);
        expectNear(rocker->rockerKnob->getPosition(), kCentre);
        // Removes any rounding left by the glide, so the next case starts from the exact centre.
        rocker->rockerKnob->setPosition(kCentre);
    }
}

// Only the knob is held at the radius; the stored touch point stays at the finger, three radii
// out. The angle of 0.6 is kept and lies below 0.785375, hence sector 1.
TEST_P(HRockerTest, DragBeyondTheRimKeepsTheKnobOnTheRim) {
    const float angle = 0.6f;
    const Vec2 far = at(radius * 3, angle);
    driver.touchBegan(4, kCentre);
    driver.touchMoved(4, far);
    EXPECT_NEAR(rocker->rockerAngle, angle, 1e-5);
    EXPECT_EQ(rocker->rockerTouchPoint, far);
    const Vec2 knob = rocker->rockerKnob->getPosition();
    EXPECT_NEAR(knob.distance(kCentre), radius, 1e-3);
    EXPECT_NEAR(knob.x, at(radius, angle).x, 1e-3);
    EXPECT_NEAR(knob.y, at(radius, angle).y, 1e-3);
    EXPECT_EQ(rocker->rockerDirection, 1);
}

// A release clears the finger and sets the direction to 0, but leaves the last angle and touch
// point readable. The offset (-4, 4) gives 3*pi/4.
TEST_P(HRockerTest, ReleaseGlidesBackAndKeepsTheAngle) {
    driver.touchBegan(2, kCentre);
    driver.touchMoved(2, kCentre + Vec2(-4, 4));
    driver.touchEnded(2, kCentre + Vec2(-4, 4));
    EXPECT_FALSE(rocker->isRockerTouched);
    EXPECT_EQ(rocker->rockerDirection, 0);
    EXPECT_EQ(rocker->rockerTouchId, -100);
    EXPECT_NEAR(rocker->rockerAngle, 3 * kPi / 4, 1e-5);
    EXPECT_EQ(rocker->rockerTouchPoint, kCentre + Vec2(-4, 4));
    // 0.08 s: the knob is home on the third frame.
    driver.step(2);
    // Still moving after two frames shows that the knob glides home instead of jumping there.
    EXPECT_NE(rocker->rockerKnob->getPosition(), kCentre);
    driver.step(1);
    expectNear(rocker->rockerKnob->getPosition(), kCentre);
    EXPECT_EQ(rocker->rockerKnob->getNumberOfRunningActions(), 0u);
}

// A finger exactly on the centre has no direction, so the angle and sector keep their last values:
// 0 and -1 at first, then -pi/2 and 4 after the downward drag. The knob and the touch point still
// follow the finger.
TEST_P(HRockerTest, FingerOnTheCentreKeepsAngleAndSector) {
    driver.touchBegan(1, kCentre);
    driver.touchMoved(1, kCentre);
    EXPECT_EQ(rocker->rockerAngle, 0.f);
    EXPECT_EQ(rocker->rockerDirection, -1);
    // getRad() answers 0 for two equal points, yet the second half of the test shows that this 0
    // does not overwrite a stored angle.
    EXPECT_EQ(rocker->getRad(kCentre, kCentre), 0.f);

    driver.touchMoved(1, kCentre + Vec2(0, -5));
    driver.touchMoved(1, kCentre);
    EXPECT_FALSE(std::isnan(rocker->rockerAngle));
    EXPECT_NEAR(rocker->rockerAngle, -kPi / 2, 1e-5);
    EXPECT_EQ(rocker->rockerDirection, 4);
    EXPECT_EQ(rocker->rockerKnob->getPosition(), kCentre);
    EXPECT_EQ(rocker->rockerTouchPoint, kCentre);
}

TEST_P(HRockerTest, TouchOnTheRingOutsideTheKnobIsIgnored) {
    const Vec2 ring = kCentre + Vec2(radius - 2, 0);
    // Confirms that the chosen point, 2 points inside the rim, really misses the knob; otherwise
    // the test would prove nothing.
    ASSERT_FALSE(rocker->rockerKnob->getBoundingBox().containsPoint(ring));
    driver.touchBegan(3, ring);
    driver.touchMoved(3, ring + Vec2(0, 5));
    EXPECT_FALSE(rocker->isRockerTouched);
    EXPECT_EQ(rocker->rockerTouchId, -100);
    EXPECT_EQ(rocker->rockerDirection, -1);
    EXPECT_EQ(rocker->rockerKnob->getPosition(), kCentre);
    driver.touchEnded(3, ring);
    // The direction is still -1, not 0, so the end of an unclaimed touch does not go through the
    // release path.
    EXPECT_EQ(rocker->rockerDirection, -1);
}

// The latest finger to land on the knob becomes the owner, even while an earlier one is still
// down.
TEST_P(HRockerTest, SecondFingerOnTheKnobTakesOver) {
    driver.touchBegan(1, kCentre);
    driver.touchMoved(1, kCentre + Vec2(0, 5));
    const Vec2 knob = rocker->rockerKnob->getPosition();
    // The second finger has to land where the knob is now, 5 points above the centre, not where it
    // started.
    driver.touchBegan(2, knob);
    EXPECT_EQ(rocker->rockerTouchId, 2);

    // The new point is (-6, 5) from the centre, an angle of about 2.447, which is beyond 2.356125
    // and so in sector 3.
    driver.touchMoved(2, knob + Vec2(-6, 0));
    EXPECT_EQ(rocker->rockerDirection, 3);
    // The first finger no longer counts: not its moves, not its release.
    driver.touchMoved(1, kCentre + Vec2(0, -5));
    EXPECT_EQ(rocker->rockerDirection, 3);
    driver.touchEnded(1, kCentre + Vec2(0, -5));
    EXPECT_TRUE(rocker->isRockerTouched);
    EXPECT_EQ(rocker->rockerDirection, 3);
    driver.touchEnded(2, knob);
    EXPECT_EQ(rocker->rockerDirection, 0);
}

// stopRocker() only hides the sprites: the knob can still be claimed and dragged, so code that
// hides the joystick must not expect input to stop.
TEST_P(HRockerTest, HiddenJoystickStillClaimsTouches) {
    rocker->stopRocker();
    driver.touchBegan(5, kCentre);
    driver.touchMoved(5, kCentre + Vec2(5, 0));
    EXPECT_TRUE(rocker->isRockerTouched);
    EXPECT_EQ(rocker->rockerDirection, 1);
    EXPECT_EQ(rocker->rockerKnob->getPosition(), kCentre + Vec2(5, 0));
}

TEST_P(HRockerTest, NewClaimDuringTheGlideRestartsIt) {
    driver.touchBegan(1, kCentre);
    // Dragging past the rim leaves the knob a full radius from the centre, so it is still well
    // away from home after one frame of gliding.
    driver.touchMoved(1, at(radius * 2, 0.f));
    driver.touchEnded(1, at(radius * 2, 0.f));
    driver.step(1);
    const Vec2 gliding = rocker->rockerKnob->getPosition();
    ASSERT_NE(gliding, kCentre);

    // Claimed and released on the moving knob: the old glide stops, a new one starts.
    driver.touchBegan(2, gliding);
    EXPECT_TRUE(rocker->isRockerTouched);
    driver.touchEnded(2, gliding);
    EXPECT_EQ(rocker->rockerDirection, 0);
    // Exactly one action means the interrupted glide is gone; two at once would both be setting
    // the knob's position.
    EXPECT_EQ(rocker->rockerKnob->getNumberOfRunningActions(), 1u);
    // The new glide takes its full three frames from the second release, although the knob has
    // less distance left to travel.
    driver.step(2);
    EXPECT_NE(rocker->rockerKnob->getPosition(), kCentre);
    driver.step(1);
    expectNear(rocker->rockerKnob->getPosition(), kCentre);
}

// Claiming a touch does not consume it: a second listener, on a node ordered at 0 beneath the
// joystick's 201, still receives the same touch once.
TEST_P(HRockerTest, OtherListenersSeeTheSameTouches) {
    int seen = 0;
    auto* other = engine::TouchListenerAllAtOnce::create();
    other->onTouchesBegan = [&](const std::vector<engine::Touch*>& t) { seen += int(t.size()); };
    auto* holder = engine::Node::create();
    scene->addChild(holder, 0);
    App::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(other, holder);
    driver.touchBegan(1, kCentre);
    EXPECT_TRUE(rocker->isRockerTouched);
    EXPECT_EQ(seen, 1);
}

// The name function turns true into "Generated" and false into "Missing", so the test output tells
// which content setting failed.
INSTANTIATE_TEST_SUITE_P(Content, HRockerTest, ::testing::Values(true, false),
                         [](const auto& test) { return test.param ? "Generated" : "Missing"; });

// The helper returns an offset from the origin, with angles counter-clockwise from the positive x
// axis: length 10 at pi/2 gives (0, 10), and length 4 at pi gives (-4, 0).
TEST(HRockerGeometry, AnglePositionIsPolar) {
    const Vec2 p = getAngelePosition(10.f, kPi / 2);
    EXPECT_NEAR(p.x, 0.f, 1e-5);
    EXPECT_NEAR(p.y, 10.f, 1e-5);
    const Vec2 q = getAngelePosition(4.f, kPi);
    EXPECT_NEAR(q.x, -4.f, 1e-5);
    EXPECT_NEAR(q.y, 0.f, 1e-5);
}

} // namespace
