/*
 * Checks what hits and kills pay by calling the layer's reward and level-up methods directly,
 * without stepping a frame. Each test builds a fresh battle, sets the scores, life and experience
 * it needs, and passes in a bullet made by hand. The target's life must be set before the call,
 * since a life of zero or below is what turns a hit into a kill. The tanks, the upgrade panel and
 * its labels are globals, so the battle has to be built before they are touched.
 */
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/BulletObject.h"
#include "game/objects/TankUpgradeObject.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

#include <climits>

using engine::Vec2;

namespace {
// A bullet that is only ever read by the reward rules.
engine::RefPtr<BulletObject> bulletOf(float power, int shooter, bool fromBot) {
    // The RefPtr keeps the bullet alive for the caller: in a call like bulletOf(...).get() the
    // temporary lasts until the whole statement ends, so the raw pointer stays valid during the
    // reward.
    engine::RefPtr<BulletObject> b(BulletObject::create());
    b->power = power;
    b->shooterId = shooter;
    b->isEnemyBullet = fromBot;
    return b;
}
} // namespace

TEST(GameSceneRewards, AKillPaysCoinsScoreAndExactlyOneLevel) {
    BattleFixture battle(2);
    GameScene* layer = battle.build();
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    bot->score = 50;
    bot->life = -1;
    tankHero->score = 10;
    layer->rewardHeroHitOnBot(bulletOf(20, tankHero->tankId, false).get(), bot);
    EXPECT_EQ(layer->killCount, 1);
    EXPECT_EQ(layer->matchCoins, 2);
    EXPECT_EQ(tankHero->score, 5 + 30 + 100); // 50 * 0.1 + (10 + 20 + 100)
    EXPECT_EQ(tankHero->level, 2);
    // The 80 left over is twice the 40 now needed, yet the level stays at 2: one reward grants one
    // level at most.
    EXPECT_EQ(tankHero->experience, 80);
    EXPECT_EQ(tankHero->expToNextLevel, 40);
    EXPECT_EQ(upgradePannelTime, 1);
    EXPECT_EQ(label_level->getString(), "2");
    EXPECT_FLOAT_EQ(level_pProgressView->getTotalProgress(), 40);
    EXPECT_FALSE(pannelToolIconList->empty()); // the upgrade panel is open
    EXPECT_NE(upgradePannelBg, nullptr);
}

TEST(GameSceneRewards, ALevelUpWhileThePanelIsOpenOnlyCounts) {
    BattleFixture battle(2);
    GameScene* layer = battle.build();
    tankHero->experience = 20;
    // This first level-up opens the panel, and the second one below finds it open.
    layer->checkHeroLevelUp(false);
    engine::Sprite* panel = upgradePannelBg;
    const size_t icons = pannelToolIconList->count();
    tankHero->experience = 40;
    layer->checkHeroLevelUp(true);
    EXPECT_EQ(tankHero->level, 3);
    EXPECT_EQ(upgradePannelTime, 2);
    // The same pointer and icon count show that the open panel was not rebuilt; the second choice
    // is only counted in upgradePannelTime.
    EXPECT_EQ(upgradePannelBg, panel);
    EXPECT_EQ(pannelToolIconList->count(), icons);
}

TEST(GameSceneRewards, AZeroPowerKillStillPaysTheWholeReward) {
    BattleFixture battle(2);
    GameScene* layer = battle.build();
    EnemyTankObject* bot = enemyList->objectAtIndex(1);
    // Exactly zero counts as destroyed, just as -1 does in the other tests.
    bot->life = 0;
    layer->rewardHeroHitOnBot(bulletOf(0, tankHero->tankId, false).get(), bot);
    EXPECT_EQ(layer->killCount, 1);
    EXPECT_EQ(tankHero->score, 100);
    EXPECT_EQ(tankHero->experience, 80);
}

TEST(GameSceneRewards, HitsOnTheHeroRecoverLifeOnlyWithARate) {
    BattleFixture battle(2);
    GameScene* layer = battle.build();
    EnemyTankObject* bot = enemyList->objectAtIndex(1);
    tankHero->life = 50;
    layer->rewardHeroHitOnBot(bulletOf(10, 1, false).get(), bot);
    EXPECT_FLOAT_EQ(tankHero->life, 50);
    tankHero->hitRecoverRate = 0.5f;
    layer->rewardHeroHitOnBot(bulletOf(10, 1, false).get(), bot);
    // Half of the bullet's power comes back: 50 + 10 * 0.5 = 55.
    EXPECT_FLOAT_EQ(tankHero->life, 55);
    // One below the maximum, so the 5 recovered would overshoot by 4 and must be cut off.
    tankHero->life = tankHero->maxLife - 1;
    layer->rewardHeroHitOnBot(bulletOf(10, 1, false).get(), bot);
    EXPECT_FLOAT_EQ(tankHero->life, tankHero->maxLife);
}

TEST(GameSceneRewards, ABotKillLevelsTheShooterWithItsFirstCardAndKeepsTheLast) {
    BattleFixture battle(2);
    GameScene* layer = battle.build();
    EnemyTankObject* shooter = enemyList->objectAtIndex(0);
    EnemyTankObject* victim = enemyList->objectAtIndex(1);
    victim->life = -1;
    victim->score = 200;
    TankUpgradeObject* first = shooter->upgradePool->objectAtIndex(0);
    // Read before the reward, which takes this card out of the pool; the pointer may not be valid
    // afterwards.
    const int skill = first->skillType;
    layer->rewardBotHitOnBot(bulletOf(10, shooter->tankId, true).get(), victim);
    // A tenth of the victim's 200 is 20, and the hit adds 10 for power and 100 for the kill.
    EXPECT_EQ(shooter->score, 20 + 110);
    EXPECT_EQ(shooter->level, 2);
    EXPECT_EQ(shooter->experience, 80);
    EXPECT_EQ(shooter->levelLabel->getString(), "LV:2");
    EXPECT_EQ(shooter->upgradePool->count(), 15u);
    EXPECT_NE(skill, 0);

    // Leaves a single card, the case in which a level-up must not empty the pool.
    while (shooter->upgradePool->count() > 1)
        shooter->upgradePool->removeObjectAtIndex(0);
    const float attack = shooter->attackPower, defense = shooter->defense;
    shooter->experience = 1000;
    layer->checkBotLevelUp(shooter, true);
    EXPECT_EQ(shooter->level, 3);
    EXPECT_EQ(shooter->upgradePool->count(), 1u);
    // The level still rises, but the last card stays in the pool and changes neither attack nor
    // defense.
    EXPECT_FLOAT_EQ(shooter->attackPower, attack);
    EXPECT_FLOAT_EQ(shooter->defense, defense);
}

// Scores, experience and coins at the end of int stay there instead of wrapping round.
TEST(GameSceneRewards, RewardsAtTheLargestIntSaturate) {
    BattleFixture battle(2);
    GameScene* layer = battle.build();
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    EnemyTankObject* other = enemyList->objectAtIndex(1);
    // A tenth of this is over 200 million, far more than the 50 the hero's score has left before
    // the end of int.
    bot->score = INT_MAX;
    bot->life = -1;
    tankHero->score = INT_MAX - 50;
    tankHero->experience = INT_MAX - 10;
    tankHero->expToNextLevel = INT_MAX;
    // A kill pays 2 coins, as in the first test, so one below the end is enough to pass it.
    layer->matchCoins = INT_MAX - 1;
    layer->rewardHeroHitOnBot(bulletOf(20, tankHero->tankId, false).get(), bot);
    EXPECT_EQ(tankHero->score, INT_MAX);
    EXPECT_EQ(layer->matchCoins, INT_MAX);
    // Only the sign is checked, because a level-up may spend experience that has reached the
    // limit.
    EXPECT_GE(tankHero->experience, 0) << "experience wrapped";
    other->score = INT_MAX - 5;
    other->experience = INT_MAX - 5;
    other->expToNextLevel = INT_MAX;
    other->attackPower = 1000.f;
    // The hero's life is set to zero first, so the bot's hit is rewarded as a kill.
    tankHero->life = 0;
    layer->rewardBotHitOnHero(bulletOf(10, other->tankId, true).get());
    EXPECT_EQ(other->score, INT_MAX);
}
