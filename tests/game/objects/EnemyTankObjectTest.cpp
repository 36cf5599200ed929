/*
 * Checks how a bot is set up by initEnemyTankFirst: statistics from the hull type, then name,
 * avatar and colour from random draws. The draws come in a fixed order, so a test scripts rand and
 * places a value at the slot it wants to steer. One fixture repeats its tests with and without the
 * game's images; the other needs the images, because it compares the pictures on show. Adding,
 * dropping or moving a draw in init shifts the later slots and breaks the scripted tests.
 */
#include "game/objects/EnemyTankObject.h"
#include "tests/support/GameContent.h"
#include "tests/support/SceneTest.h"
#include "tests/support/ScriptedRandom.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Format.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/headless/HeadlessDriver.h"

#include "game/objects/RandomDraw.h"
#include "game/objects/TankObject.h"
#include "game/state/DateSave.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using engine::App;
using engine::Node;
using engine::Sprite;

namespace {

using testsupport::playRandom;

// This is 2^31 - 1. Floats just below 2^31 are 128 apart, so it rounds up to 2^31 and its quotient
// becomes exactly 1. Taking 64 off makes it round down to 2^31 - 128, which stays below 1.
constexpr int kAlmostOne = 2147483647;
// The largest draw whose single-precision quotient stays below 1.
constexpr int kLastBelowOne = 2147483647 - 64;
// Draws made by a bot's init: reseed, name, avatar, 32 shuffle moves, colour.
constexpr size_t kColourDraw = 35;
// 1 reseed + 1 name + 1 avatar + 32 shuffle moves + 1 colour. Counted from 0, the name is slot 1,
// the avatar slot 2, the shuffle slots 3 to 34 and the colour slot 35.
constexpr size_t kDrawsPerBot = 36;

// The parameter says whether the game's images are available. Tests here may rely on sizes and
// structure, but not on which picture is shown.
class EnemyTankObjectTest : public testsupport::SceneTest,
                            public ::testing::WithParamInterface<bool> {
protected:
    bool withContent() const override { return GetParam(); }

    // Builds a bot at (300, 200) with tank id 4 and puts it in the scene; tests read these values
    // back. No frame is run, so checks see the state init left.
    EnemyTankObject* makeBot(int baseType, const char* body = "tank_base_2_color2_1.png",
                             const char* turret = "tank_canno_2_color_2.png") {
        auto* bot = EnemyTankObject::create();
        bot->initEnemyTankFirst(300, 200, body, turret, "tank_bullet_1.png", baseType, 1.0f, 80, 4,
                                "player_121");
        scene->addChild(bot, 6);
        return bot;
    }
};

TEST_P(EnemyTankObjectTest, HullTypeSetsStatistics) {
    struct Case {
        int type;
        int fireInterval;
        float life, defense, attack, speed;
        int bullets, cannon;
    };
    // Types 0 and 7, on either side of the known 1 to 6, take the default speed, which depends on
    // the screen: a visible height of 1000 would give 6.
    const float defaultSpeed = App::instance().getVisibleSize().height * 0.006f;
    const Case cases[] = {
        {1, 25, 80, 10, 15, 5, 1, 1},
        // Type 2 bots hit softly (3) and take less (15 defence).
        {2, 8, 80, 15, 3, 6, 2, 2},
        {3, 20, 80, 15, 20, 6, 1, 3},
        {4, 17, 80, 20, 20, 6, 1, 5},
        {5, 15, 100, 25, 20, 7, 2, 6},
        // A type 6 bot moves 8 points a step, one more than a type 6 hero.
        {6, 15, 120, 30, 30, 8, 3, 9},
        {0, 25, 80, 10, 10, defaultSpeed, 1, 1},
        {7, 25, 80, 10, 10, defaultSpeed, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EnemyTankObject* bot = makeBot(c.type);
        EXPECT_EQ(bot->tankBaseType, c.type);
        EXPECT_EQ(bot->fireInterval, c.fireInterval);
        EXPECT_FLOAT_EQ(bot->maxLife, c.life);
        EXPECT_FLOAT_EQ(bot->life, c.life);
        EXPECT_FLOAT_EQ(bot->defense, c.defense);
        EXPECT_FLOAT_EQ(bot->attackPower, c.attack);
        EXPECT_FLOAT_EQ(bot->moveSpeed, c.speed);
        EXPECT_EQ(bot->bulletsPerShot, c.bullets);
        EXPECT_EQ(bot->cannonType, c.cannon);
        EXPECT_EQ(bot->tankId, 4);
        EXPECT_FLOAT_EQ(bot->posX, 300);
        EXPECT_FLOAT_EQ(bot->posY, 200);
        EXPECT_EQ(bot->upgradePool->count(), 16u);
        // The bar grows with life: 80 gives a scale of 0.8 and 4 segments of 20, while 120 gives
        // 1.2 and 6 segments.
        EXPECT_FLOAT_EQ(bot->lifeBar->getScaleX(), c.life / 100.f);
        EXPECT_EQ(bot->lifeBar->progressForeground->getChildrenCount(),
                  static_cast<size_t>(c.life / 20.f));
    }
}

TEST_P(EnemyTankObjectTest, LaysOutAvatarNameLevelAndBar) {
    EnemyTankObject* bot = makeBot(3);
    // Offsets are taken from the hull's real size, so the same checks hold when a placeholder
    // stands in for the image.
    const engine::Size hull = bot->bodySprite->getContentSize();
    // Bar, hull and turret at z 0 (turret on top), avatar and name above them at z 1.
    ASSERT_EQ(bot->getChildrenCount(), 5u);
    EXPECT_EQ(bot->getChildren()[0], bot->lifeBar);
    EXPECT_EQ(bot->getChildren()[1], bot->bodySprite);
    EXPECT_EQ(bot->getChildren()[2], bot->turretSprite);
    EXPECT_FLOAT_EQ(bot->lifeBar->getPositionY(), 200 + hull.height * 0.8f);

    EXPECT_EQ(bot->headIcon->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(bot->headIcon->getScale(), 0.5f);
    EXPECT_EQ(bot->headIcon->getPosition(),
              engine::Vec2(300 - hull.width * 0.5f, 200 + hull.height * 0.9f));

    EXPECT_EQ(bot->nameLabel->getString(), std::string(bot->playerName));
    EXPECT_EQ(bot->nameLabel->getAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(bot->nameLabel->getTextColor(), engine::Color4B::kBlack);
    EXPECT_FLOAT_EQ(bot->nameLabel->getFontSize(), 18.f);
    EXPECT_EQ(bot->nameLabel->getLocalZOrder(), 1);
    EXPECT_EQ(bot->nameLabel->getPosition(), engine::Vec2(300, 200 + hull.height * 0.9f));

    engine::Label* level = bot->levelLabel;
    EXPECT_EQ(level->getString(), "LV:1");
    // The label hangs on the bar's background, so its position is in the bar's own coordinates:
    // the left edge of the text starts 60 points left of the background's origin.
    EXPECT_EQ(level->getParent(), bot->lifeBar->progressBackground);
    EXPECT_EQ(level->getLocalZOrder(), 2);
    EXPECT_EQ(level->getAnchorPoint(), engine::Vec2(0.f, 0.5f));
    EXPECT_EQ(level->getPosition(),
              engine::Vec2(-60, bot->lifeBar->progressBackground->getContentSize().height * 0.5f));
    EXPECT_EQ(bot->turretSprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

// The quotient is scaled by 99 and cut to an integer: 1 << 30 gives 0.5 * 99 = 49.5, so entry 49,
// and a quotient just below 1 gives 98.
TEST_P(EnemyTankObjectTest, NameIndexFollowsSinglePrecision) {
    struct Case {
        int draw;
        int nameIndex;
    };
    // Only a draw that rounds up to 1 in single precision reaches the last entry.
    for (const Case& c :
         {Case{0, 0}, Case{1 << 30, 49}, Case{kLastBelowOne, 98}, Case{kAlmostOne, 99}}) {
        SCOPED_TRACE(c.draw);
        // The first 0 feeds the reseed and the second value picks the name.
        playRandom({0, c.draw, 0});
        EnemyTankObject* bot = makeBot(1);
        EXPECT_EQ(bot->playerName, DateSave::namePool[c.nameIndex]);
        EXPECT_EQ(testsupport::scriptedDraws(), kDrawsPerBot);
    }
}

TEST_P(EnemyTankObjectTest, KeepsItsOwnCopiesOfTheImageNames) {
    EnemyTankObject* bot = nullptr;
    {
        // These strings are overwritten and destroyed once the bot exists. Had init kept the bare
        // pointers, the names checked below would be gone.
        std::string body = engine::format("tank_base_%d_color%d_1.png", 3, 1);
        std::string turret = engine::format("tank_canno_%d_color_%d.png", 3, 1);
        bot = makeBot(3, body.c_str(), turret.c_str());
        body.assign(40, 'x');
        turret.assign(40, 'y');
    }
    EXPECT_EQ(bot->bodyImage, "tank_base_3_color1_1.png");
    EXPECT_EQ(bot->turretImage, "tank_canno_3_color_1.png");

    // A replacement is built from its predecessor's names after the predecessor has gone.
    std::string body = bot->bodyImage;
    // The arguments point into the old bot's own members, so the new bot must copy them before the
    // old one is removed. The expected name was copied beforehand for the same reason.
    EnemyTankObject* next =
        makeBot(bot->tankBaseType, bot->bodyImage.c_str(), bot->turretImage.c_str());
    bot->removeFromParent();
    EXPECT_EQ(next->bodyImage, body);
}

TEST_P(EnemyTankObjectTest, ReseedsWithARandomIntegerPlusTheTime) {
    std::srand(5);
    // Predicts the seed by making the same first draw that init will make after the identical
    // srand(5). No frame may run in between, as the clock is part of the sum.
    const unsigned seed = unsigned(std::rand()) + unsigned(App::instance().now());
    std::srand(5);
    makeBot(2);
    const int afterInit = std::rand();

    std::srand(seed);
    // Starts at 1 because the reseeding draw came from the old sequence. The other 35 follow the
    // new seed, so the next value must match the one drawn after init.
    for (size_t i = 1; i < kDrawsPerBot; ++i)
        std::rand();
    EXPECT_EQ(std::rand(), afterInit);
}

TEST_P(EnemyTankObjectTest, ShieldComesAndGoesWithItsFlag) {
    EnemyTankObject* bot = makeBot(1);
    bot->addEnemyShell();
    EXPECT_TRUE(bot->shieldOn);
    Sprite* hull = bot->bodySprite;
    ASSERT_EQ(hull->getChildrenCount(), 1u);
    EXPECT_EQ(hull->getChildren()[0]->getLocalZOrder(), 999999);
    // The shield lasts exactly 240 frames: still on after 239, gone with its sprite on the next.
    driver.step(239);
    EXPECT_TRUE(bot->shieldOn);
    driver.step(1);
    EXPECT_FALSE(bot->shieldOn);
    EXPECT_EQ(hull->getChildrenCount(), 0u);
}

TEST_P(EnemyTankObjectTest, CollisionIsTheHeroTest) {
    // Touching counts as a hit: boxes of size 10 placed 10 apart on both axes collide, on either
    // side. A gap of 0.01 on one axis is enough to miss.
    EXPECT_TRUE(EnemyTankObject::isEnemyTankRectCollision(0, 0, 10, 10, 10, 10, 10, 10));
    EXPECT_FALSE(EnemyTankObject::isEnemyTankRectCollision(0, 0, 10, 10, 0, 10.01f, 10, 10));
    EXPECT_TRUE(EnemyTankObject::isEnemyTankRectCollision(0, 0, 10, 10, -10, -10, 10, 10));
}

TEST_P(EnemyTankObjectTest, CachesTheVisibleSize) {
    // Cleared first because this global outlives a test, and a value left by an earlier bot would
    // hide an init that does not set it.
    enemyTankVisibleSize = engine::Size();
    makeBot(1);
    EXPECT_EQ(enemyTankVisibleSize, App::instance().getVisibleSize());
}

INSTANTIATE_TEST_SUITE_P(Content, EnemyTankObjectTest, ::testing::Values(true, false),
                         [](const auto& test) { return test.param ? "Generated" : "Missing"; });

// What the images show can only be told apart with the generated content.
class EnemyTankObjectContent : public testsupport::SceneTest {
protected:
    EnemyTankObject* makeBot(int baseType, const char* body, const char* turret) {
        auto* bot = EnemyTankObject::create();
        bot->initEnemyTankFirst(300, 200, body, turret, "tank_bullet_1.png", baseType, 1.0f, 80, 4,
                                "player_121");
        scene->addChild(bot);
        // Unlike the other fixture's helper, this runs one frame, so the images are compared as
        // they stand after an update.
        driver.step();
        return bot;
    }

    void expectImages(EnemyTankObject* bot, const char* firstFrame, const char* turret) {
        auto& frames = engine::SpriteFrameCache::instance();
        // Without this check, a hull with no frame would equal a failed lookup, null against null,
        // and pass.
        ASSERT_NE(frames.getSpriteFrameByName(firstFrame), nullptr);
        EXPECT_EQ(bot->bodySprite->getSpriteFrame(), frames.getSpriteFrameByName(firstFrame));
        EXPECT_EQ(bot->turretSprite->getTexture(),
                  engine::TextureCache::instance().addImage(turret));
        EXPECT_FALSE(bot->turretSprite->getTexture()->isPlaceholder());
    }
};

TEST_F(EnemyTankObjectContent, AvatarRangesOverAllThirtySeven) {
    struct Case {
        int draw;
        const char* avatar;
    };
    for (const Case& c : {Case{0, "head/head-1.png"}, Case{1 << 30, "head/head-19.png"},
                          Case{kAlmostOne, "head/head-37.png"}}) {
        SCOPED_TRACE(c.avatar);
        // Slot 2 is the avatar. Half way gives 0.5 * 36 = 18, which is head-19 as the files count
        // from 1; a quotient of 1 gives head-37.
        playRandom({0, 0, c.draw, 0});
        EnemyTankObject* bot = makeBot(1, "tank_base_1_1.png", "tank_canno_1.png");
        engine::Texture* expected = engine::TextureCache::instance().addImage(c.avatar);
        EXPECT_FALSE(expected->isPlaceholder());
        EXPECT_EQ(bot->headIcon->getTexture(), expected);
    }
}

TEST_F(EnemyTankObjectContent, ColourIsDrawnAfterTheShuffle) {
    // With zeros in the other slots, only slot 35 can move the colour, which pins it behind the
    // shuffle. Image names count colours one lower: colour 3 loads color2 for the hull and color_2
    // for the turret.
    std::vector<int> draws(kDrawsPerBot, 0);
    draws[kColourDraw] = 1 << 30; // 0.5: colour 3
    playRandom(draws);
    EnemyTankObject* bot = makeBot(4, "tank_base_1_1.png", "tank_canno_1.png");
    // Type 4 carries cannon 5; the colour ignores the body image the caller chose.
    expectImages(bot, "tank_base_4_color2_1.png", "tank_canno_5_color_2.png");

    draws[kColourDraw] = kAlmostOne; // colour 4
    playRandom(draws);
    bot = makeBot(6, "tank_base_1_1.png", "tank_canno_1.png");
    expectImages(bot, "tank_base_6_color3_1.png", "tank_canno_9_color_3.png");
}

TEST_F(EnemyTankObjectContent, UnknownHullKeepsTheBodyPrefix) {
    std::vector<int> draws(kDrawsPerBot, 0);
    draws[kColourDraw] = 1 << 30; // colour 3
    playRandom(draws);
    // For a type outside 1 to 6 the body argument serves as a prefix: "tank_base_2_color2_" plus
    // "1.png" names the first frame. The turret argument is still replaced.
    EnemyTankObject* bot = makeBot(9, "tank_base_2_color2_", "tank_canno_2.png");
    // The turret still follows the (default) cannon type 1 and the drawn colour.
    expectImages(bot, "tank_base_2_color2_1.png", "tank_canno_1_color_2.png");
}

} // namespace
