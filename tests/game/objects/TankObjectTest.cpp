/*
 * Builds tanks through initTankFirst and checks what comes out: statistics, node tree, life bar,
 * card pool, box collision, shield and floating hit numbers. Many tests call makeTank, which puts
 * a new tank in the fixture's scene, and then read its public members and child nodes directly.
 * Time moves through driver.step at 30 frames a second, so an effect can be pinned to the very
 * frame in which it ends. Random draws are scripted with playRandom, which has to run before the
 * call that draws. TankObjectTest runs with and without content, while TankObjectContent compares
 * real images and so needs the content present.
 */
#include "game/objects/TankObject.h"
#include "tests/support/GameContent.h"
#include "tests/support/SceneTest.h"
#include "tests/support/ScriptedRandom.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/headless/HeadlessDriver.h"

#include "game/objects/RandomDraw.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankParts.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using engine::App;
using engine::Node;
using engine::Sprite;

namespace {

using testsupport::playRandom;

// Scripted draws are raw integers on a scale of 2^31: (1 << 30) / 2^31 = 0.5, and 1 << 29 is half
// of that.
constexpr int kHalf = 1 << 30;    // 0.5
constexpr int kQuarter = 1 << 29; // 0.25
// 2^31 - 1, the largest draw and still below 1 on that scale. Scaled to sixteen cards it gives
// floor(15.99...) = 15, the last index, and never 16.
constexpr int kAlmostOne = 2147483647;

// Runs with the generated content and with none at all (every image a placeholder).
class TankObjectTest : public testsupport::SceneTest, public ::testing::WithParamInterface<bool> {
protected:
    // The suite's bool parameter decides, so each TEST_P below runs once for each value.
    bool withContent() const override { return GetParam(); }

    // The image names stay the same whatever baseType, cannon and colour are, so a table lookup
    // that fails falls back to these two. Life 60 and speed 6.4 are what a hull type without
    // statistics of its own keeps. Position (480, 320) and id 7 are repeated as literals in the
    // tests, so change them together.
    TankObject* makeTank(int baseType, float life = 60.f, int cannon = 1, int colour = 1) {
        auto* tank = TankObject::create();
        tank->initTankFirst(480, 320, "tank_base_1_1.png", "tank_canno_1.png", 1.0f, 7, life, 6.4f,
                            baseType, cannon, colour);
        scene->addChild(tank);
        return tank;
    }

    // Keeps the order of getChildren, which the hit number tests rely on to tell the tens digit
    // from the units. The pointers are borrowed: once an effect has ended and its node has left
    // the parent, fetch a new list instead of using the old one.
    std::vector<Node*> childrenWithZ(Node* parent, int z) {
        std::vector<Node*> found;
        for (Node* child : parent->getChildren())
            if (child->getLocalZOrder() == z)
                found.push_back(child);
        return found;
    }
};

// The statistics come from the hull type and replace the life and speed handed to initTankFirst:
// type 6 ends with life 120 and speed 7 although makeTank passes 60 and 6.4.
TEST_P(TankObjectTest, HullTypeSetsStatistics) {
    struct Case {
        int type;
        int fireInterval;
        float attack, defense, life, speed;
        int bullets;
    };
    // Columns follow the struct: type, fire interval, attack, defense, life, speed, bullets. Types
    // 0 and 7 lie just outside 1 to 6 and show the fallback: interval 25, attack and defense 10,
    // one bullet, and the life and speed that the caller gave.
    const Case cases[] = {
        {1, 25, 15, 10, 60, 5, 1},    {2, 8, 5, 15, 80, 6, 2},      {3, 20, 25, 20, 80, 6, 1},
        {4, 17, 20, 25, 80, 6, 1},    {5, 15, 25, 30, 100, 7, 2},   {6, 15, 30, 35, 120, 7, 3},
        {0, 25, 10, 10, 60, 6.4f, 1}, {7, 25, 10, 10, 60, 6.4f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TankObject* tank = makeTank(c.type);
        EXPECT_EQ(tank->tankBaseType, c.type);
        EXPECT_EQ(tank->tankId, 7);
        EXPECT_EQ(tank->fireInterval, c.fireInterval);
        EXPECT_FLOAT_EQ(tank->attackPower, c.attack);
        EXPECT_FLOAT_EQ(tank->defense, c.defense);
        EXPECT_FLOAT_EQ(tank->maxLife, c.life);
        EXPECT_FLOAT_EQ(tank->life, c.life);
        EXPECT_FLOAT_EQ(tank->moveSpeed, c.speed);
        EXPECT_EQ(tank->bulletsPerShot, c.bullets);
        // The bar's horizontal scale is the maximum life over 100, so 60 life gives 0.6 and type 6
        // with 120 life gives a bar wider than its unscaled picture.
        EXPECT_FLOAT_EQ(tank->lifeBar->getScaleX(), c.life / 100.f);
    }
}

// Pins the order of the children as well as their places, because the order decides what is drawn
// on top when the z values are equal.
TEST_P(TankObjectTest, BuildsHullTurretGuideAndBar) {
    TankObject* tank = makeTank(3);
    Sprite* hull = tank->bodySprite;
    Sprite* turret = tank->turretSprite;
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(turret, nullptr);
    // Bar, then hull, then turret on top.
    ASSERT_EQ(tank->getChildrenCount(), 3u);
    EXPECT_EQ(tank->getChildren()[0], tank->lifeBar);
    EXPECT_EQ(tank->getChildren()[1], hull);
    EXPECT_EQ(tank->getChildren()[2], turret);
    EXPECT_EQ(hull->getPosition(), engine::Vec2(480, 320));
    EXPECT_EQ(turret->getPosition(), engine::Vec2(480, 320));
    // The turret turns about its anchor, which sits at 35% of its width and not in the middle,
    // while its position is the same point as the hull's.
    EXPECT_EQ(turret->getAnchorPoint(), engine::Vec2(0.35f, 0.5f));
    // The bar's height above the tank follows the hull picture: 0.8 of its height over the centre
    // at y = 320. It is computed from the real size because a placeholder may differ from the
    // generated image.
    EXPECT_FLOAT_EQ(tank->lifeBar->getPositionY(), 320 + hull->getContentSize().height * 0.8f);

    ASSERT_EQ(turret->getChildrenCount(), 1u);
    Node* guide = turret->getChildren()[0];
    EXPECT_EQ(guide->getLocalZOrder(), -1);
    // Anchored at its left edge and placed at x = 0, half-way up the turret, the guide starts at
    // the turret's left side and extends to the right. As a child of the turret it turns along
    // with it.
    EXPECT_EQ(guide->getAnchorPoint(), engine::Vec2(0.f, 0.5f));
    EXPECT_EQ(guide->getPosition(), engine::Vec2(0.f, turret->getContentSize().height * 0.5f));

    // The track animation runs forever from the next frame on.
    EXPECT_EQ(hull->getNumberOfRunningActions(), GetParam() ? 1u : 0u);
    // The pool is already filled when initTankFirst returns; the card pool tests further down
    // check which cards it holds and in what order.
    EXPECT_EQ(tank->upgradePool->count(), 16u);
    EXPECT_FLOAT_EQ(tank->hitRecoverRate, 0.f);
}

TEST_P(TankObjectTest, LifeBarHasOneTickPerTwentyLife) {
    struct Case {
        float life;
        size_t ticks;
    };
    for (const Case& c : {Case{60, 3}, Case{70, 4}, Case{100, 5}, Case{10, 1}}) {
        SCOPED_TRACE(c.life);
        TankObject* tank = makeTank(1, c.life);
        ProgressView* bar = tank->lifeBar;
        EXPECT_FLOAT_EQ(bar->getTotalProgress(), c.life);
        EXPECT_FLOAT_EQ(bar->getCurrentProgress(), c.life);
        const auto& ticks = bar->progressForeground->getChildren();
        ASSERT_EQ(ticks.size(), c.ticks);
        const engine::Size background = bar->progressBackground->getContentSize();
        // Ticks start at the left edge and are spaced by the unrounded quotient. With 70 life the
        // step is width / 3.5, so the four ticks stand at 0, 0.286, 0.571 and 0.857 of the width
        // and the last section is shorter than the others.
        for (size_t n = 0; n < ticks.size(); ++n) {
            EXPECT_FLOAT_EQ(ticks[n]->getPositionX(),
                            float(n) * background.width / (c.life / 20.f));
            EXPECT_FLOAT_EQ(ticks[n]->getPositionY(), background.height * 0.5f);
        }
    }
}

// The steps run in order on one tank, each starting from the life the previous one left: 60, 35,
// 45, 60, -15, 30. Inserting a step changes the expected values of those after it. The lambdas
// capture nothing, which is what lets them convert to plain function pointers.
TEST_P(TankObjectTest, LifeAndItsBarChangeTogether) {
    TankObject* tank = makeTank(1, 60);
    ProgressView* bar = tank->lifeBar;
    struct Step {
        void (*change)(TankObject&);
        float life, shown;
    };
    for (const Step& step : {
             Step{[](TankObject& t) { tankparts::loseLife(t, 25); }, 35, 35},
             Step{[](TankObject& t) { tankparts::regainLife(t, 10); }, 45, 45},
             // Never past the maximum.
             Step{[](TankObject& t) { tankparts::regainLife(t, 100); }, 60, 60},
             // Below zero is how the battle tells a tank is done; the bar shows it empty.
             Step{[](TankObject& t) { tankparts::loseLife(t, 75); }, -15, 0},
             Step{[](TankObject& t) { tankparts::setLife(t, 30); }, 30, 30},
         }) {
        step.change(*tank);
        EXPECT_FLOAT_EQ(tank->life, step.life);
        EXPECT_FLOAT_EQ(bar->getCurrentProgress(), step.shown);
    }

    // A new maximum reshapes the bar: wider, its ticks for the new maximum only, one foreground.
    const float fullWidth = bar->progressForeground->getContentSize().width * 60 / 30;
    // Life stands at 30 of 60 here, so the foreground was half as wide as a full one and fullWidth
    // doubles it. With 50 of 100 the bar is half full again, hence fullWidth / 2 below. The scale
    // goes from 0.6 to 1, and the ticks from three to 100 / 20 = 5.
    tankparts::setMaxLife(*tank, 100, 50);
    EXPECT_FLOAT_EQ(tank->maxLife, 100);
    EXPECT_FLOAT_EQ(tank->life, 50);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(bar->getTotalProgress(), 100);
    EXPECT_FLOAT_EQ(bar->getCurrentProgress(), 50);
    // Two children, background and foreground: the old foreground must be gone once the bar has
    // been rebuilt, or the count would grow with each new maximum.
    EXPECT_EQ(bar->getChildrenCount(), 2u);
    EXPECT_EQ(bar->progressForeground->getChildrenCount(), 5u);
    EXPECT_FLOAT_EQ(bar->progressForeground->getContentSize().width, fullWidth / 2);
}

// Reads the pool in its stored order, so callers can compare a shuffle card by card or sort the
// copy without touching the pool.
std::vector<int> skillsOf(const engine::RefArray<TankUpgradeObject>& pool) {
    std::vector<int> skills;
    for (TankUpgradeObject* card : pool)
        skills.push_back(card->skillType);
    return skills;
}

// Each draw picks an index in the pool and moves that card to the end. With scripted draws the
// resulting order can be worked out by hand from the deck 1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7, 7, 8,
// 8, 10, 10.
TEST_P(TankObjectTest, CardPoolShufflesByMovingDrawnCardsToTheEnd) {
    const std::vector<int> deck(std::begin(tankparts::kUpgradeDeck),
                                std::end(tankparts::kUpgradeDeck));
    struct Case {
        const char* what;
        std::vector<int> draws;
        std::vector<int> skills;
    };
    // The last scripted draw is repeated once the list runs out. After the first draw, kAlmostOne
    // picks index 15 each time, which moves the last card onto its own place, so the outcome shows
    // the effect of the first draw alone.
    const Case cases[] = {
        // Drawing index 0 thirty-two times turns the sixteen cards round twice.
        {"always first", {0}, deck},
        // The first card goes to the end; then the last card keeps going to the end.
        {"first, then last", {0, kAlmostOne}, {2, 2, 3, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 10, 10, 1}},
        // floor(5/16 * 16) = 5: the sixth card (skill 4) goes to the end.
        {"index 5, then last",
         {5 << 27, kAlmostOne},
         {1, 2, 2, 3, 3, 5, 5, 6, 6, 7, 7, 8, 8, 10, 10, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before makeTank, since the shuffle happens while the tank is being
        // initialised.
        playRandom(c.draws);
        TankObject* tank = makeTank(1);
        EXPECT_EQ(skillsOf(*tank->upgradePool), c.skills);
        // Two draws for each of the sixteen cards. The count also shows that nothing else in the
        // initialisation consumes a draw; a new random choice there would shift the script and
        // fail here.
        EXPECT_EQ(testsupport::scriptedDraws(), 32u);
    }
}

// Whatever the seed, shuffling may only reorder: no card is lost or doubled. Comparing the sorted
// copy with kUpgradeDeck works because the deck itself is listed in ascending order, so a new card
// has to be inserted in its sorted place.
TEST_P(TankObjectTest, CardPoolHoldsTheSixteenCardsWithoutSkillNine) {
    for (unsigned seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        std::vector<int> skills = skillsOf(*makeTank(2)->upgradePool);
        EXPECT_EQ(std::count(skills.begin(), skills.end(), 9), 0);
        std::sort(skills.begin(), skills.end());
        EXPECT_EQ(skills, std::vector<int>(std::begin(tankparts::kUpgradeDeck),
                                           std::end(tankparts::kUpgradeDeck)));
    }
}

TEST_P(TankObjectTest, TouchingBoxesOverlap) {
    struct Case {
        float ax, ay, aw, ah, bx, by, bw, bh;
        bool overlap;
    };
    const Case cases[] = {
        {0, 0, 10, 10, 10, 0, 10, 10, true},      // right edge on left edge
        {0, 0, 10, 10, -10, 0, 10, 10, true},     // left edge on right edge
        {0, 0, 10, 10, 0, 10, 10, 10, true},      // top on bottom
        {0, 0, 10, 10, 10, 10, 10, 10, true},     // corners touch
        {0, 0, 10, 10, 10.01f, 0, 10, 10, false}, // a hair apart
        {0, 0, 10, 10, 0, -10.01f, 10, 10, false},
        {0, 0, 100, 100, 5, 5, 1, 1, true}, // one inside the other
        {0, 0, 10, 10, 3, 50, 10, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << "," << c.by);
        EXPECT_EQ(
            TankObject::isHeroTankRectCollision(c.ax, c.ay, c.aw, c.ah, c.bx, c.by, c.bw, c.bh),
            c.overlap);
        // The same pair with the boxes swapped: the answer must not depend on which one is passed
        // first.
        EXPECT_EQ(
            TankObject::isHeroTankRectCollision(c.bx, c.by, c.bw, c.bh, c.ax, c.ay, c.aw, c.ah),
            c.overlap);
    }
}

// shieldOn is a single flag shared by overlapping shields, and each shield runs its own 240
// frames. The first ends at frame 240 and clears the flag, although the second, raised at frame
// 30, stays on the hull until frame 270.
TEST_P(TankObjectTest, ShieldFlagClearsWhenTheFirstShieldEnds) {
    TankObject* tank = makeTank(1);
    Sprite* hull = tank->bodySprite;
    tank->AddHeroHuDun();
    EXPECT_TRUE(tank->shieldOn);
    std::vector<Node*> shields = childrenWithZ(hull, 999999);
    // An assertion that stops the test, because shields[0] is read right after it and again at
    // frame 239.
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(shields[0]->getPosition(), engine::Vec2(hull->getContentSize().width * 0.5f,
                                                      hull->getContentSize().height * 0.5f));

    driver.step(30);
    tank->AddHeroHuDun();
    EXPECT_EQ(childrenWithZ(hull, 999999).size(), 2u);

    // 8 s = 240 frames after the first shield was raised.
    driver.step(239 - 30);
    EXPECT_TRUE(tank->shieldOn);
    EXPECT_GT(shields[0]->getScale(), 1.9f);
    // Frame 240 takes the first shield off the hull, so the pointer in shields[0] is not used from
    // here on.
    driver.step(1);
    EXPECT_FALSE(tank->shieldOn);
    EXPECT_EQ(childrenWithZ(hull, 999999).size(), 1u);

    // Frame 270, which is 240 frames after the second shield was raised at frame 30.
    driver.step(30);
    EXPECT_TRUE(childrenWithZ(hull, 999999).empty());
    EXPECT_FALSE(tank->shieldOn);
}

// There is room for one or two digits, so the range is 1 to 99. 0 and 100 are the nearest values
// outside it, and such a call adds no node to the tank.
TEST_P(TankObjectTest, HitNumbersOutsideOneToNinetyNineShowNothing) {
    TankObject* tank = makeTank(1);
    const size_t before = tank->getChildrenCount();
    for (int number : {0, -3, 100, 250}) {
        SCOPED_TRACE(number);
        tank->setHitNumber(200, 300, number, true);
        EXPECT_EQ(tank->getChildrenCount(), before);
    }
}

// Sub-rectangle of digit d in a strip of ten equal cells.
engine::Rect digitCell(const char* strip, int d) {
    engine::Size size = engine::TextureCache::instance().addImage(strip)->getContentSize();
    return engine::Rect(size.width * 0.1f * float(d), 0, size.width * 0.1f, size.height);
}

// Follows one two-digit number, 37, from its placing to its end. The two draws fix the random part
// of the position, so a hit at (200, 300) puts the tens digit at (190, 255).
TEST_P(TankObjectTest, HitNumberFollowsTheWorkedExample) {
    TankObject* tank = makeTank(1);
    playRandom({kHalf, kQuarter});
    tank->setHitNumber(200, 300, 37, true);
    std::vector<Node*> digits = childrenWithZ(tank, 201);
    ASSERT_EQ(digits.size(), 2u);
    auto* tens = static_cast<Sprite*>(digits[0]);
    auto* units = static_cast<Sprite*>(digits[1]);
    EXPECT_EQ(tens->getTextureRect(), digitCell("monster_harm_num.png", 3));
    EXPECT_EQ(units->getTextureRect(), digitCell("monster_harm_num.png", 7));
    EXPECT_EQ(tens->getPosition(), engine::Vec2(190, 255));
    // The units digit stands exactly one cell to the right of the tens digit, without a gap.
    EXPECT_EQ(units->getPosition(), engine::Vec2(190 + tens->getContentSize().width, 255));

    ASSERT_EQ(tens->getChildrenCount(), 1u);
    const engine::Size cell = tens->getContentSize();
    // The minus sign is a child of the first digit, centred 0.6 of a cell to the left of its
    // origin. Being a child, it rises with the digit and is removed with it.
    EXPECT_EQ(tens->getChildren()[0]->getPosition(),
              engine::Vec2(-0.6f * cell.width, 0.5f * cell.height));
    EXPECT_EQ(units->getChildrenCount(), 0u);

    // Half-way they have risen 50 points and faded by half; after a second they are gone.
    driver.step(15);
    EXPECT_NEAR(tens->getPositionY(), 305, 1e-3);
    EXPECT_NEAR(units->getPositionY(), 305, 1e-3);
    EXPECT_NEAR(units->getPositionX(), 190 + cell.width, 1e-3);
    EXPECT_NEAR(tens->getOpacity(), 127, 1);
    // Frame 29, the last on which the digits exist: 255 + 100 * 29 / 30 is about 351.67. One more
    // step removes them.
    driver.step(14);
    EXPECT_NEAR(tens->getPositionY(), 255 + 100 * 29 / 30.f, 1e-3);
    driver.step(1);
    EXPECT_TRUE(childrenWithZ(tank, 201).empty());
}

// One digit and two digits differ in z and in x: a single digit sits at z 99999 and x 210, a pair
// at z 201 with its first digit at x 190. 9 and 10 stand on either side of that change, and 1 and
// 99 are the ends of the range.
TEST_P(TankObjectTest, HitNumberDigitsAndPlacement) {
    TankObject* tank = makeTank(1);
    struct Case {
        int number;
        bool onBot;
        int z;
        std::vector<int> digits;
        float x; // with r1 = 0.5, r2 = 0.25 at (200, 300)
    };
    const Case cases[] = {
        {9, false, 99999, {9}, 210},
        {1, true, 99999, {1}, 210},
        {10, false, 201, {1, 0}, 190},
        {99, true, 201, {9, 9}, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Set again for each case so that each number starts from the same two draws.
        playRandom({kHalf, kQuarter});
        tank->setHitNumber(200, 300, c.number, c.onBot);
        std::vector<Node*> digits = childrenWithZ(tank, c.z);
        ASSERT_EQ(digits.size(), c.digits.size());
        // The strip depends on who was hit: bots use monster_harm_num.png, anything else
        // roleBeHitNum.png.
        const char* strip = c.onBot ? "monster_harm_num.png" : "roleBeHitNum.png";
        for (size_t i = 0; i < digits.size(); ++i) {
            auto* digit = static_cast<Sprite*>(digits[i]);
            EXPECT_EQ(digit->getTextureRect(), digitCell(strip, c.digits[i]));
            EXPECT_FLOAT_EQ(digit->getPositionY(), 255);
            EXPECT_EQ(digit->getNumberOfRunningActions(), 1u); // rising and fading at once
            // Only the first digit carries the minus sign.
            EXPECT_EQ(digit->getChildrenCount(), i == 0 ? 1u : 0u);
        }
        EXPECT_FLOAT_EQ(digits[0]->getPositionX(), c.x);
        // One frame more than the 30 an effect lasts. The digits have to be gone before the next
        // case, which may look for the same z on the same tank.
        driver.step(31);
        EXPECT_TRUE(childrenWithZ(tank, c.z).empty());
    }
}

TEST_P(TankObjectTest, CachesTheVisibleSize) {
    // The variable is shared by all tanks and may still hold the size an earlier test stored, so
    // it is emptied first to prove that this tank fills it.
    tankVisibleSize = engine::Size();
    makeTank(1);
    EXPECT_EQ(tankVisibleSize, App::instance().getVisibleSize());
}

// The names become part of the test names, so a failure shows whether it happened with the
// generated content or without it.
INSTANTIATE_TEST_SUITE_P(Content, TankObjectTest, ::testing::Values(true, false),
                         [](const auto& test) { return test.param ? "Generated" : "Missing"; });

// The image tables; the content itself only matters to the tests with generated content.
TEST(TankObjectImages, PrefixAndTurretTablesWithFallbacks) {
    // Colour 1 is the plain picture without a colour part, and colour n above 1 is named n - 1:
    // colour 4 gives color3. Hull types run from 1 to 6, turrets from 1 to 9 and colours from 1 to
    // 4; outside these the result is null, and the caller has to supply another image.
    EXPECT_STREQ(tankparts::hullFramePrefix(1, 1), "tank_base_1_");
    EXPECT_STREQ(tankparts::hullFramePrefix(3, 2), "tank_base_3_color1_");
    EXPECT_STREQ(tankparts::hullFramePrefix(6, 4), "tank_base_6_color3_");
    EXPECT_EQ(tankparts::hullFramePrefix(0, 1), nullptr);
    EXPECT_EQ(tankparts::hullFramePrefix(7, 1), nullptr);
    EXPECT_EQ(tankparts::hullFramePrefix(2, 5), nullptr);
    EXPECT_STREQ(tankparts::turretImageName(1, 1), "tank_canno_1.png");
    EXPECT_STREQ(tankparts::turretImageName(9, 4), "tank_canno_9_color_3.png");
    EXPECT_STREQ(tankparts::turretImageName(5, 3), "tank_canno_5_color_2.png");
    EXPECT_EQ(tankparts::turretImageName(10, 1), nullptr);
    EXPECT_EQ(tankparts::turretImageName(1, 0), nullptr);
}

class TankObjectContent : public testsupport::SceneTest {
protected:
};

// The images passed in, hull 2 and turret 2, differ from those the first three cases expect, so a
// tank that ignored the tables would fail. In the last three one number is out of range, and the
// passed images must remain.
TEST_F(TankObjectContent, ColourPicksTrackFramesAndTurretOrFallsBack) {
    struct Case {
        int type, cannon, colour;
        const char* firstFrame;
        const char* turret;
    };
    const Case cases[] = {
        {3, 3, 2, "tank_base_3_color1_1.png", "tank_canno_3_color_1.png"},
        {6, 9, 4, "tank_base_6_color3_1.png", "tank_canno_9_color_3.png"},
        {1, 1, 1, "tank_base_1_1.png", "tank_canno_1.png"},
        // Out of range: the body image is the prefix and the turret keeps its image.
        {7, 2, 1, "tank_base_2_color2_1.png", "tank_canno_2.png"},
        {2, 2, 5, "tank_base_2_color2_1.png", "tank_canno_2.png"},
        {2, 10, 3, "tank_base_2_color2_1.png", "tank_canno_2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstFrame);
        auto* tank = TankObject::create();
        tank->initTankFirst(480, 320, "tank_base_2_color2_", "tank_canno_2.png", 1.0f, 1, 60, 6.4f,
                            c.type, c.cannon, c.colour);
        scene->addChild(tank);
        // The track animation sets the hull's frame when it first runs, so one step is needed
        // before the frame can be compared.
        driver.step();
        auto& frames = engine::SpriteFrameCache::instance();
        // Without this check a missing frame name could compare null with null below and pass.
        ASSERT_NE(frames.getSpriteFrameByName(c.firstFrame), nullptr);
        EXPECT_EQ(tank->bodySprite->getSpriteFrame(), frames.getSpriteFrameByName(c.firstFrame));
        // Textures are shared through the cache, so comparing pointers is enough to prove that the
        // same image is used.
        EXPECT_EQ(tank->turretSprite->getTexture(),
                  engine::TextureCache::instance().addImage(c.turret));
        EXPECT_FALSE(tank->turretSprite->getTexture()->isPlaceholder());
    }
}

} // namespace
