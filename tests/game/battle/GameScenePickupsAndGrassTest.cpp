#include "tests/game/battle/BattleFixture.h"

#include "game/objects/GroundObject.h"
#include "game/objects/ToolsForTank.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

using engine::Vec2;

namespace {
// Pickups and bots placed by hand, camera at the origin, so world = screen.
struct PickupBench {
    // Declaration order matters: layer is initialised by calling build() on battle, so battle must
    // come first. Both are ready before the constructor body runs, which is why the lists can be
    // walked there.
    BattleFixture battle{8};
    GameScene* layer = battle.build();
    PickupBench() {
        offSetX = offSetY = 0;
        for (ToolsForTank* tool : *toolsList) {
            tool->worldX = -9000;
            tool->worldY = -9000;
        }
        // Bots go to the corner opposite the pickups and stand 500 apart (9000, 9500, 10000 and so
        // on), so they meet neither a pickup nor each other.
        float x = 9000;
        for (EnemyTankObject* bot : *enemyList) {
            bot->bodySprite->setPosition(x, 9000);
            x += 500;
        }
    }
    // The pickup stays owned by the list; the caller gets a borrowed pointer. The index must lie
    // within the list.
    ToolsForTank* toolAt(size_t i, const Vec2& at, int type) {
        ToolsForTank* tool = toolsList->objectAtIndex(i);
        tool->worldX = at.x;
        tool->worldY = at.y;
        tool->toolType = type;
        return tool;
    }
};
} // namespace

TEST(GameScenePickups, EveryTankOnAStoneCollectsItWithTheFullBonus) {
    PickupBench bench;
    const Vec2 hero = tankHero->bodySprite->getPosition();
    ToolsForTank* stone = bench.toolAt(0, hero, 1);
    EnemyTankObject* a = enemyList->objectAtIndex(0);
    EnemyTankObject* b = enemyList->objectAtIndex(1);
    a->bodySprite->setPosition(hero);
    b->bodySprite->setPosition(hero);
    // Set beforehand so that the pass can be seen to end the chase.
    a->chasingPickup = true;
    bench.layer->passPickups();
    EXPECT_TRUE(stone->taken);
    EXPECT_FALSE(stone->sprite->isVisible());
    // The bonus is not shared out: three tanks on one stone get 5 each.
    EXPECT_EQ(a->experience, 5);
    EXPECT_EQ(b->experience, 5);
    EXPECT_EQ(a->score, 5);
    EXPECT_FALSE(a->chasingPickup);
    EXPECT_EQ(tankHero->experience, 5);
    EXPECT_EQ(tankHero->score, 5);
    EXPECT_FLOAT_EQ(level_pProgressView->getCurrentProgress(), 5);
}

TEST(GameScenePickups, ARepairBoxAtFullLifeVanishesAndRestoresNothing) {
    PickupBench bench;
    ToolsForTank* box = bench.toolAt(0, tankHero->bodySprite->getPosition(), 5);
    const float life = tankHero->life;
    bench.layer->passPickups();
    EXPECT_TRUE(box->taken);
    EXPECT_FLOAT_EQ(tankHero->life, life);

    // The box gives 20 life: from 30 below the starting value the hero ends 10 below it. A second
    // box is needed because the first is already taken.
    tankHero->life = life - 30;
    ToolsForTank* second = bench.toolAt(1, tankHero->bodySprite->getPosition(), 5);
    bench.layer->passPickups();
    EXPECT_TRUE(second->taken);
    EXPECT_FLOAT_EQ(tankHero->life, life - 10);
}

TEST(GameScenePickups, ATakenPickupComesBackWhenItsHiddenCountReachesAThousand) {
    PickupBench bench;
    ToolsForTank* stone = bench.toolAt(0, tankHero->bodySprite->getPosition(), 1);
    bench.layer->passPickups();
    ASSERT_TRUE(stone->taken);
    stone->worldX = -9000;             // the hero moves away
    EXPECT_EQ(stone->hiddenFrames, 2); // counted from 1, also in the frame it was taken
    // The count goes from 2 to 999 in these 997 passes, one short of the return; the pass after
    // the loop makes it 1000 and resets it to 1.
    for (int i = 0; i < 997; ++i)
        bench.layer->passPickups();
    EXPECT_TRUE(stone->taken);
    bench.layer->passPickups();
    EXPECT_FALSE(stone->taken);
    EXPECT_TRUE(stone->sprite->isVisible());
    EXPECT_EQ(stone->hiddenFrames, 1);
}

// Only the pickups some tank touches are tested, and after a collection every later one is:
// stones on the hero in slots out of their order on the field are all taken in one frame, a
// hidden one far from every tank keeps counting, and one beside the hero stays.
TEST(GameScenePickups, EveryTouchedPickupIsTakenInOneFrameAndHiddenOnesKeepCounting) {
    PickupBench bench;
    const Vec2 hero = tankHero->bodySprite->getPosition();
    ToolsForTank* hidden = bench.toolAt(0, Vec2(-5000, 0), 1);
    hidden->taken = true;
    hidden->hiddenFrames = 7;
    ToolsForTank* right = bench.toolAt(1, hero + Vec2(2, 0), 1);
    ToolsForTank* beside = bench.toolAt(2, hero + Vec2(400, 0), 1);
    ToolsForTank* left = bench.toolAt(3, hero - Vec2(2, 0), 1);
    bench.layer->passPickups();
    EXPECT_TRUE(right->taken);
    EXPECT_TRUE(left->taken);
    EXPECT_FALSE(beside->taken);
    EXPECT_TRUE(beside->sprite->isVisible());
    EXPECT_EQ(tankHero->experience, 10);
    EXPECT_EQ(hidden->hiddenFrames, 8);
    EXPECT_EQ(right->hiddenFrames, 2);
    EXPECT_EQ(left->hiddenFrames, 2);
}

TEST(GameSceneGrass, GrassHidesTanksAndTurnsSeeThroughOnlyForTheHero) {
    PickupBench bench;
    GroundObject* first = grassList->objectAtIndex(0);
    GroundObject* second = grassList->objectAtIndex(1);
    const Vec2 hero = tankHero->bodySprite->getPosition();
    first->worldX = hero.x;
    first->worldY = hero.y;
    // Both patches cover the hero, so one can be taken away later while the other still hides him.
    second->worldX = hero.x + 5;
    second->worldY = hero.y;
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    bot->bodySprite->setPosition(hero);
    bench.layer->passGrass();
    EXPECT_TRUE(tankHero->inGrass);
    EXPECT_EQ(tankHero->bodySprite->getOpacity(), 60);
    EXPECT_TRUE(first->tankInside);
    EXPECT_TRUE(second->tankInside);
    EXPECT_TRUE(bot->inGrass);
    EXPECT_EQ(bot->turretSprite->getOpacity(), 60);

    // Leaving one patch restores only that one; a bot outside grass is at full opacity in the
    // same frame's bot pass.
    second->worldX = 9000;
    bot->bodySprite->setPosition(-9000, -9000);
    // Cleared by hand, so the opacity check on passBots does not depend on how the grass pass
    // treats a bot that has left.
    bot->inGrass = false;
    bench.layer->passGrass();
    EXPECT_TRUE(first->tankInside);
    EXPECT_FALSE(second->tankInside);
    bench.layer->passBots();
    EXPECT_EQ(bot->bodySprite->getOpacity(), 255);

    first->worldX = 9000;
    bench.layer->passGrass();
    EXPECT_FALSE(tankHero->inGrass);
    EXPECT_EQ(tankHero->bodySprite->getOpacity(), 255);
    EXPECT_FALSE(first->tankInside);
}
