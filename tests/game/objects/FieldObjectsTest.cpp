/*
 * Checks the defaults that field objects have after create() and the state their init calls leave
 * behind. Each test brings up a headless driver first, creates its objects, reads the defaults and
 * only then calls init, because init overwrites some of them. Objects that show an image go
 * through expectPlacedSprite(), while the upgrade card is checked on its own because it gets no
 * sprite.
 */
#include "game/objects/EffectObject.h"
#include "game/objects/GroundObject.h"
#include "game/objects/HouseObject.h"
#include "game/objects/TankHenji.h"
#include "game/objects/TankUpgradeObject.h"
#include "game/objects/ToolsForTank.h"
#include "tests/support/GameContent.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Texture.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

namespace {

// Every field object places one sprite at its world position and keeps the node at the origin.
template <class T> void expectPlacedSprite(T* object, float x, float y) {
    // A null sprite ends only this helper, before the dereferences below; the calling test carries
    // on with its next object.
    ASSERT_NE(object->sprite, nullptr);
    EXPECT_EQ(object->getChildrenCount(), 1u);
    EXPECT_EQ(object->sprite->getParent(), object);
    EXPECT_EQ(object->sprite->getPosition(), engine::Vec2(x, y));
    EXPECT_FLOAT_EQ(object->worldX, x);
    EXPECT_FLOAT_EQ(object->worldY, y);
    EXPECT_EQ(object->getPosition(), engine::Vec2(0, 0));
}

TEST(FieldObjects, InitPlacesTheSpriteAtTheWorldPosition) {
    engine::HeadlessDriver driver;
    for (bool withContent : {true, false}) {
        SCOPED_TRACE(withContent);
        // Set before the objects are created, so that init finds either real images or none. The
        // placement must come out the same in both rounds.
        testsupport::useGameContent(withContent);

        auto* ground = GroundObject::create();
        EXPECT_EQ(ground->grassKind, 1);
        EXPECT_FALSE(ground->tankInside);
        ground->initGroundObjectFirst(256, -512, "ground3.png");
        expectPlacedSprite(ground, 256, -512);
        EXPECT_EQ(ground->sprite->getTexture()->isPlaceholder(), !withContent);

        auto* house = HouseObject::create();
        house->initHouseObjectFirst(-40, 60, "ground3.png");
        expectPlacedSprite(house, -40, 60);

        auto* mark = TankHenji::create();
        EXPECT_FALSE(mark->finished);
        mark->initHenjiObjectFirst(10, 20, "tank6_yin_1.png");
        expectPlacedSprite(mark, 10, 20);

        auto* effect = EffectObject::create();
        EXPECT_FALSE(effect->finished);
        effect->initEffectObjectFirst(5, 6, "fire_1.png");
        expectPlacedSprite(effect, 5, 6);
    }
}

TEST(FieldObjects, PickupKeepsIdentityOneUntilInit) {
    engine::HeadlessDriver driver;
    auto* tool = ToolsForTank::create();
    EXPECT_EQ(tool->toolId, 1);
    EXPECT_EQ(tool->toolType, 0);
    EXPECT_FALSE(tool->taken);
    EXPECT_EQ(tool->respawnFrames, 1000);
    EXPECT_EQ(tool->hiddenFrames, 1);
    tool->initToolsObjectFirst(300, 400, "tool_jiaxue_1.png", 42);
    // The pickup's number comes from the last init argument and replaces the default 1.
    EXPECT_EQ(tool->toolId, 42);
    expectPlacedSprite(tool, 300, 400);
}

TEST(FieldObjects, UpgradeCardStoresItsSkill) {
    engine::HeadlessDriver driver;
    auto* card = TankUpgradeObject::create();
    EXPECT_EQ(card->skillType, 0);
    card->initUpgradeObjectFirst(7);
    EXPECT_EQ(card->skillType, 7);
    // Init takes only a skill number, so the card has no child to place.
    EXPECT_EQ(card->getChildrenCount(), 0u);
}

} // namespace
