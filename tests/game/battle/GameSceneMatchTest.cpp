// Whole matches through the real input path: the pilot holds the joysticks with touches.
#include "tests/game/battle/BattleFixture.h"

#include "engine/core/Settings.h"
#include "game/objects/BulletObject.h"
#include "game/objects/ToolsForTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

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
    tankHero->defense = 100; // hits cost nothing: this run is about driving and firing
    ScriptedPilot pilot(layer);
    int shots = 0, drivenFrames = 0;
    float travelled = 0;
    const int firstFrame = layer->frameCount;
    for (int frame = 0; frame < 3000; ++frame) {
        const float x = offSetX, y = offSetY;
        pilot.fly();
        battle.step();
        pilot.chooseUpgrade();
        travelled += std::hypot(offSetX - x, offSetY - y);
        shots += newHeroBullets();
        drivenFrames += layer->moveStickActive;
        ASSERT_TRUE(std::isfinite(offSetX) && std::isfinite(offSetY));
    }
    EXPECT_EQ(layer->frameCount, firstFrame + 3000);
    EXPECT_TRUE(layer->isUpdateScheduled());
    EXPECT_GT(drivenFrames, 2900);
    EXPECT_GT(travelled, 100.f);
    EXPECT_GT(shots, 100);
    EXPECT_EQ(enemyList->count(), 5u);
}

TEST(GameSceneMatch, APilotedMatchEndsInDefeatAndTheHomeButtonBanksItOnce) {
    BattleFixture battle(77, [] {
        DateSave::coinNumber = 100;
        DateSave::player_Score = 1;
    });
    GameScene* layer = battle.start();
    tankHero->life = 15; // a couple of hits end it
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
    BattleFixture battle(4);
    GameScene* layer = battle.start();
    tankHero->defense = 100; // the hero outlives the whole run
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
    EXPECT_GT(layer->nextTankId, 7); // bots were destroyed and replaced
    EXPECT_GT(returned, 0);          // collected pickups came back
    EXPECT_GE(chosen, 2);            // several panels opened and were chosen
    EXPECT_GE(tankHero->level, 3);
    layer->updateScoreList(); // a row of a bot replaced in the last frame goes now
    EXPECT_EQ(scoreList->count(), 6u);
}

namespace {
// A digest of what a piloted run leaves behind.
std::string matchDigest(unsigned seed, int frames) {
    BattleFixture battle(seed);
    GameScene* layer = battle.start();
    tankHero->defense = 100;
    ScriptedPilot pilot(layer);
    for (int i = 0; i < frames; ++i) {
        pilot.fly();
        battle.step();
        pilot.chooseUpgrade();
    }
    std::string digest = std::to_string(offSetX) + "," + std::to_string(offSetY) + "," +
                         std::to_string(tankHero->score) + "," + std::to_string(layer->nextTankId);
    // Appended piece by piece: GCC 12 at -O3 takes `"|" + std::string` for an overlapping copy.
    for (EnemyTankObject* bot : *enemyList) {
        digest += '|';
        digest += std::to_string(bot->posX) + "," + std::to_string(bot->posY) + "," +
                  std::to_string(bot->score) + "," + bot->playerName;
    }
    return digest;
}
} // namespace

TEST(GameSceneMatch, ASeededMatchReplaysIdentically) {
    EXPECT_EQ(matchDigest(31, 900), matchDigest(31, 900));
    EXPECT_NE(matchDigest(31, 900), matchDigest(32, 900));
}
