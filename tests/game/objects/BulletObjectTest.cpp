/*
 * Checks a shell's state at two moments: straight after create, and after initEasyBullet has
 * stored the shot and built the sprite. The second test runs with and without the game's images,
 * since a shell must be usable either way.
 */
#include "game/objects/BulletObject.h"
#include "tests/support/GameContent.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Texture.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(BulletObject, DefaultsAreThoseOfAFreshShell) {
    engine::HeadlessDriver driver;
    auto* bullet = BulletObject::create();
    EXPECT_EQ(bullet->sprite, nullptr);
    EXPECT_EQ(bullet->flightFrames, 0);
    EXPECT_EQ(bullet->flightLimit, 10);
    EXPECT_FALSE(bullet->isEnemyBullet);
    EXPECT_FALSE(bullet->finished);
    EXPECT_EQ(bullet->shooterId, 0);
    EXPECT_FLOAT_EQ(bullet->power, 0.f);
}

TEST(BulletObject, InitStoresTheShotAndLeavesTheSpriteUnturned) {
    engine::HeadlessDriver driver;
    for (bool withContent : {true, false}) {
        SCOPED_TRACE(withContent);
        // Chosen before init, which is where the picture is looked up.
        testsupport::useGameContent(withContent);
        auto* bullet = BulletObject::create();
        bullet->initEasyBullet(120, 80, "tank_bullet_3.png", 1, 0.f, -32.f, 1.5f, true, 25.f, 3);
        ASSERT_NE(bullet->sprite, nullptr);
        // A missing picture still gives a sprite, only with a placeholder texture.
        EXPECT_EQ(bullet->sprite->getTexture()->isPlaceholder(), !withContent);
        EXPECT_EQ(bullet->sprite->getParent(), bullet);
        EXPECT_EQ(bullet->sprite->getPosition(), engine::Vec2(120, 80));
        EXPECT_FLOAT_EQ(bullet->sprite->getScale(), 1.5f);
        // The shot flies along y at -32, yet init leaves the rotation at 0; the velocity does not
        // turn the picture.
        EXPECT_FLOAT_EQ(bullet->sprite->getRotation(), 0.f);
        EXPECT_FLOAT_EQ(bullet->bulletScale, 1.5f);
        EXPECT_EQ(bullet->bulletKind, 1);
        EXPECT_FLOAT_EQ(bullet->velocityX, 0.f);
        EXPECT_FLOAT_EQ(bullet->velocityY, -32.f);
        EXPECT_TRUE(bullet->isEnemyBullet);
        EXPECT_FLOAT_EQ(bullet->power, 25.f);
        EXPECT_EQ(bullet->shooterId, 3);
        EXPECT_EQ(bullet->flightLimit, 10);
    }
}

} // namespace
