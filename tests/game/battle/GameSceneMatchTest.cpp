// Whole matches through the real input path: the pilot holds the joysticks with touches.
#include "tests/game/battle/BattleFixture.h"

#include "engine/core/Settings.h"
#include "game/objects/BulletObject.h"
#include "game/objects/ToolsForTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {
int newHeroBullets() {
    int n = 0;
    for (BulletObject* b : *bulletList)
        n += !b->isEnemyBullet && b->flightFrames == 1;
    return n;
}
} // namespace

TEST(GameSceneMatch, ASeededBattleRunsThreeThousandFramesWhileTheHeroDrivesAndFires) {
    BattleFixture battle(2024);
    GameScene* layer = battle.start();
    tankHero->maxLife = tankHero->life = 1e9f; // this run is about driving and firing
    ScriptedPilot pilot(layer);
    int shots = 0;
    float travelled = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        const float x = offSetX, y = offSetY;
        pilot.fly();
        battle.step();
        pilot.chooseUpgrade();
        travelled += std::hypot(offSetX - x, offSetY - y);
        shots += newHeroBullets();
        ASSERT_TRUE(std::isfinite(offSetX) && std::isfinite(offSetY));
    }
    EXPECT_EQ(layer->frameCount, 3000);
    EXPECT_TRUE(layer->isUpdateScheduled());
    EXPECT_GT(travelled, 1000.f);
    EXPECT_GT(shots, 100);
    EXPECT_EQ(enemyList->count(), 5u);
}

TEST(GameSceneMatch, APilotedMatchEndsInDefeatAndTheHomeButtonBanksItOnce) {
    BattleFixture battle(77, [] {
        DateSave::coinNumber = 100;
        DateSave::player_Score = 1;
    });
    GameScene* layer = battle.start();
    ScriptedPilot pilot(layer);
    int frames = 0;
    while (!layer->heroDefeated && frames < 30000) {
        pilot.fly();
        battle.step();
        pilot.chooseUpgrade();
        ++frames;
    }
    ASSERT_TRUE(layer->heroDefeated) << "the hero survived " << frames << " frames";
    const int endFrame = layer->frameCount;
    battle.step(5);
    EXPECT_EQ(layer->frameCount, endFrame); // the loop stopped after the fatal frame
    ASSERT_NE(gameEndBg, nullptr);
    EXPECT_EQ(gameEndBg->getParent(), layer);

    const int coins = layer->matchCoins, score = tankHero->score;
    const unsigned flushes = engine::Settings::instance().flushCount();
    btn_home->simulateEvent(engine::TouchEventType::ENDED);
    btn_home->simulateEvent(engine::TouchEventType::ENDED);
    btn_retry->simulateEvent(engine::TouchEventType::ENDED);
    EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 1);
    DateSave::getData();
    EXPECT_EQ(DateSave::coinNumber, 100 + coins);
    EXPECT_EQ(DateSave::player_Score, 1 + score);
    battle.step(40); // through the wipe to the front page
    EXPECT_NE(battle.driver().runningScene(), gameScene);
}

TEST(GameSceneMatch, ALongMatchHasRespawnsPickupsThatReturnAndChosenUpgrades) {
    BattleFixture battle(9000);
    GameScene* layer = battle.start();
    tankHero->maxLife = tankHero->life = 1e9f;
    ScriptedPilot pilot(layer);
    int chosen = 0, returned = 0;
    std::set<ToolsForTank*> seenTaken;
    for (int frame = 0; frame < 9000; ++frame) {
        pilot.fly();
        battle.step();
        chosen += pilot.chooseUpgrade();
        for (ToolsForTank* tool : *toolsList) {
            if (tool->taken)
                seenTaken.insert(tool);
            else if (seenTaken.erase(tool))
                ++returned;
        }
    }
    EXPECT_EQ(enemyList->count(), 5u);
    EXPECT_GT(layer->nextTankId, 7);    // bots were destroyed and replaced
    EXPECT_GT(returned, 0);             // collected pickups came back
    EXPECT_GE(chosen, 2);               // several panels opened and were chosen
    EXPECT_GE(tankHero->level, 3);
    EXPECT_EQ(scoreList->count(), 6u);
}
