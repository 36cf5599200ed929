/*
 * Checks the state of a battle right after it is built and when it follows another one: field
 * layout, pickup placement, tank ids, loading delay and the globals that survive or are cleared.
 * The setup lambda given to BattleFixture runs ahead of the build, so saved settings can steer it.
 * For pickups the random source is replaced by a constant one, which turns a random field into a
 * fully predictable one. Much of the state is global, so a later battle sees what an earlier one
 * left unless creation resets it.
 */
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/GroundObject.h"
#include "game/objects/HouseObject.h"
#include "game/objects/RandomDraw.h"
#include "game/objects/ToolsForTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {
// Every draw gives the same roll n = floor(60 u), so every pickup roll of the field agrees.
int rollValue = 0;
// Aims at the middle of the n-th of 60 equal slices, so rounding cannot slip into a neighbour. For
// n = 5 the fraction is 5.5 / 60, about 0.0917, and floor(60 * 0.0917) is 5 again. n must stay
// within 0 to 59, or the result no longer fits an int.
int constantRoll() {
    return int((double(rollValue) + 0.5) / 60.0 * 2147483648.0);
}

// Must be created before the battle, since the field draws while it is built. The destructor also
// runs when an ASSERT leaves the test early, so the constant roll does not leak into later tests.
// Guards do not nest: the end of one clears the source instead of restoring the previous one.
struct RandomSourceGuard {
    explicit RandomSourceGuard(int n) {
        rollValue = n;
        RandomDraw::setSource(&constantRoll);
    }
    ~RandomSourceGuard() { RandomDraw::setSource(nullptr); }
};

// Rounds to the nearest tile, which absorbs small float errors on both sides of zero; cutting off
// would turn -5.99 into -5.
std::pair<int, int> tileOf(float x, float y) {
    return {int(std::lround(x / groundWidth)), int(std::lround(y / groundHeight))};
}
} // namespace

TEST(GameSceneSetup, FieldHasTheTilesWallsAndGrassOfTheLayout) {
    BattleFixture battle(7);
    battle.build();
    EXPECT_EQ(groundList->count(), 441u);
    EXPECT_EQ(grassList->count(), 2u);
    EXPECT_EQ(grassList->objectAtIndex(0)->grassKind, 1);
    EXPECT_EQ(grassList->objectAtIndex(1)->grassKind, 2);

    // Walls: a segment on every tile of columns -6 and 10 and of rows -6 and 10, two at corners.
    std::map<std::pair<int, int>, int> wallsAt;
    for (HouseObject* wall : *houseListPool)
        ++wallsAt[tileOf(wall->worldX, wall->worldY)];
    int vertical = 0, horizontal = 0;
    for (const auto& [tile, count] : wallsAt) {
        const bool onColumn = tile.first == -6 || tile.first == 10;
        const bool onRow = tile.second == -6 || tile.second == 10;
        ASSERT_TRUE(onColumn || onRow) << tile.first << "," << tile.second;
        // A corner such as (-6, 10) lies on both a column and a row and needs two segments; (-6,
        // 3) needs one.
        EXPECT_EQ(count, int(onColumn) + int(onRow));
        vertical += onColumn;
        horizontal += onRow;
    }
    EXPECT_EQ(vertical, 42);
    EXPECT_EQ(horizontal, 42);
    // Four wall lines of 21 segments make 84, on 80 different tiles because the four corners hold
    // two each.
    EXPECT_EQ(houseListPool->count(), 84u);

    for (ToolsForTank* tool : *toolsList) {
        EXPECT_GT(tool->worldX, -6 * groundWidth);
        EXPECT_LT(tool->worldX, 10 * groundWidth);
        EXPECT_GT(tool->worldY, -6 * groundHeight);
        EXPECT_LT(tool->worldY, 10 * groundHeight);
    }
    EXPECT_EQ(enemyList->count(), 5u);
    EXPECT_EQ(tankHero->tankId, 1);
    // The hero has id 1 and the five bots 2 to 6, so 7 is the next free one.
    EXPECT_EQ(battle.layer()->nextTankId, 7);
}

TEST(GameSceneSetup, PickupRollsLieOnTheQuarterStepsOfEveryInnerTile) {
    struct Case {
        int roll;
        int expectedType; // 0: nothing
    };
    for (const Case c : {Case{0, 1}, Case{16, 1}, Case{5, 5}, Case{7, 0}, Case{59, 0}}) {
        SCOPED_TRACE(c.roll);
        RandomSourceGuard fixed(c.roll);
        BattleFixture battle(1);
        battle.build();
        if (c.expectedType == 0) {
            EXPECT_TRUE(toolsList->empty());
            continue;
        }
        // 15 columns by 15 rows with four steps each give 900 pickups, numbered 1 to 900.
        ASSERT_EQ(toolsList->count(), 15u * 15u * 4u);
        EXPECT_EQ(battle.layer()->nextPickupId, 901);
        size_t i = 0;
        for (int col = -5; col <= 9; ++col) {
            for (int row = -5; row <= 9; ++row) {
                for (int j = 0; j < 4; ++j, ++i) {
                    ToolsForTank* tool = toolsList->objectAtIndex(i);
                    EXPECT_EQ(tool->toolType, c.expectedType);
                    EXPECT_EQ(tool->toolId, int(i) + 1);
                    // The same j moves x and y, so the four pickups lie on the tile's diagonal,
                    // from -0.5 to +0.25 of a tile. For col -5 and j = 0 that is -5.5 tile widths,
                    // still inside the wall at -6.
                    EXPECT_FLOAT_EQ(tool->worldX, (col - 0.5f + 0.25f * j) * groundWidth);
                    EXPECT_FLOAT_EQ(tool->worldY, (row - 0.5f + 0.25f * j) * groundHeight);
                    EXPECT_EQ(tool->sprite->getChildrenCount(), 1u); // its shadow
                }
            }
        }
    }
}

TEST(GameSceneSetup, LoadingOverlayHoldsTheMatchOneSecondOfflineFiveOnline) {
    struct Case {
        int playMode;
        int seconds;
    };
    for (const Case c : {Case{1, 1}, Case{2, 5}, Case{3, 5}}) {
        SCOPED_TRACE(c.playMode);
        BattleFixture battle(3, [&] { DateSave::playModeChoosed = c.playMode; });
        GameScene* layer = battle.build();
        // Counted at 30 frames a second with two frames of slack either way: one second is checked
        // at frames 28 and 32, five seconds at 148 and 152.
        const int frames = c.seconds * 30;
        battle.step(frames - 2);
        EXPECT_FALSE(layer->isUpdateScheduled());
        EXPECT_NE(loading_Bg, nullptr);
        battle.step(4);
        EXPECT_TRUE(layer->isUpdateScheduled());
        EXPECT_EQ(loading_Bg, nullptr);
    }
}

TEST(GameSceneSetup, SecondBattleKeepsCameraAndMarkCounterButRestartsIdentities) {
    BattleFixture battle(5);
    battle.start();
    // Values a reset would hardly produce, so finding them again shows that the second battle left
    // them alone.
    offSetX = 123.f;
    offSetY = -45.f;
    addTankCheYinCount = 77;
    engine::Scene* next = GameScene::createGameScene();
    engine::App::instance().replaceScene(next);
    battle.step(2);
    GameScene* second = BattleFixture::battleLayerOf(next);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(offSetX, 123.f);
    EXPECT_EQ(offSetY, -45.f);
    EXPECT_EQ(addTankCheYinCount, 77);
    EXPECT_EQ(gameScene, next);
    EXPECT_EQ(tankHero->tankId, 1);
    EXPECT_EQ(enemyList->objectAtIndex(0)->tankId, 2);
    EXPECT_EQ(second->nextTankId, 7);
}

TEST(GameSceneSetup, RunsWithoutAnyContentFiles) {
    BattleFixture battle(9, {}, /*withContent=*/false);
    GameScene* layer = battle.start();
    ASSERT_TRUE(layer->isUpdateScheduled());
    battle.step(60);
    EXPECT_EQ(groundList->count(), 441u);
}

// A battle left with its upgrade panel open (the hero fell while the reels spun) takes the panel
// with its scene: the next battle must not see it, or its touches read a freed panel.
TEST(GameSceneSetup, ANewBattleHoldsNoPanelOfTheLastOne) {
    BattleFixture battle(7);
    battle.start()->addUpgradePannel();
    ASSERT_NE(upgradePannelBg, nullptr);
    // The new scene is created but never shown, so creation itself has to clear the panel
    // pointers.
    engine::Scene* next = GameScene::createGameScene();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(upgradePannelBg, nullptr);
    EXPECT_EQ(gameEndBg, nullptr);
}
