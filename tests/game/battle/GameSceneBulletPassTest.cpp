/*
 * Checks what one pass of resolveBullets does with the bullets on the field: damage, shields,
 * walls, scores, kills, the end of a flight and the hero's death. The bench builds a battle
 * without starting its frame loop, clears the field, and lets a test put bots and shots on chosen
 * spots before running the pass by hand. Bots, bullets, effects and the hero are reached through
 * the battle's globals, so only one bench may be alive at a time.
 */
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/BulletObject.h"
#include "game/objects/HouseObject.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Vec2;

namespace {
const Vec2 kTargetSpot(300, 500);

// A built battle with the walls moved off the screen, every bot parked far away and the hero's
// shield down; the bullet pass is called by hand.
struct BulletBench {
    BattleFixture battle{11};
    // Must stay declared after the fixture: members are initialised in order, and build() needs a
    // finished one.
    GameScene* layer = battle.build();
    BulletBench() {
        offSetX = 1e5f;
        layer->placeHouses();
        // Putting the camera back does not place the walls again, so they stay far off until
        // something else moves them.
        offSetX = 0;
        float x = -5000;
        for (EnemyTankObject* bot : *enemyList) {
            bot->bodySprite->setPosition(x, -5000);
            bot->shieldOn = false;
            // Bots stand 500 apart (-5000, -5500, ...), so that they do not share a spot.
            x -= 500;
        }
        tankHero->shieldOn = false;
        bulletList->removeAllObjects();
    }
    EnemyTankObject* botAt(size_t i, const Vec2& at) {
        EnemyTankObject* bot = enemyList->objectAtIndex(i);
        bot->bodySprite->setPosition(at);
        bot->turretSprite->setPosition(at);
        return bot;
    }
    void heroShot(const Vec2& at, float power) {
        layer->addMyTankBullet(at.x, at.y, 0, 0, power, 0);
    }
    // The shooter is a tankId, not an index in the list; the pass uses it to spare that bot and to
    // credit its hits.
    void botShot(const Vec2& at, float power, int shooter) {
        layer->addEnemyTankBullet(at.x, at.y, 0, 0, 1, power, 0, shooter);
    }
};
} // namespace

TEST(GameSceneBulletPass, DamageIsPowerCutByDefenceAndShieldsStopIt) {
    struct Case {
        float power, defense;
        bool shield;
        float lifeLost;
        bool numberShown;
    };
    // Damage is power * (1 - defence / 100): 20 at 25 takes 15, and 33 at 10 takes 29.7. Defence
    // 100 leaves nothing, and then no number is shown.
    for (const Case c : {Case{20, 25, false, 15, true}, Case{20, 100, false, 0, false},
                         Case{33, 10, false, 29.7f, true}, Case{20, 25, true, 0, false}}) {
        SCOPED_TRACE(c.defense);
        // A new battle for each case, because the score and the hero's children would otherwise
        // add up.
        BulletBench bench;
        EnemyTankObject* bot = bench.botAt(0, kTargetSpot);
        bot->defense = c.defense;
        bot->shieldOn = c.shield;
        bot->life = bot->maxLife = 100;
        // The damage number is added to the hero's node, not to the bot that was hit, so the
        // hero's children are counted.
        const size_t heroChildren = tankHero->getChildrenCount();
        bench.heroShot(kTargetSpot, c.power);
        bench.layer->resolveBullets();
        EXPECT_FLOAT_EQ(bot->life, 100 - c.lifeLost);
        EXPECT_FLOAT_EQ(bot->lifeBar->getCurrentProgress(),
                        std::min(bot->lifeBar->getTotalProgress(), 100 - c.lifeLost));
        EXPECT_EQ(tankHero->getChildrenCount() > heroChildren, c.numberShown);
        EXPECT_TRUE(bulletList->empty());         // burst, also on a shield
        // The score takes the full power, not the life lost: the bot with defence 100 still brings
        // 20.
        EXPECT_EQ(tankHero->score, int(c.power)); // a shielded bot still credits the shooter
        EXPECT_GT(gameScene->getNumberOfRunningActions(), 0u); // the screen shakes
    }
}

TEST(GameSceneBulletPass, AWallInTheWayStopsTheBulletBeforeTheBot) {
    BulletBench bench;
    EnemyTankObject* bot = bench.botAt(0, kTargetSpot);
    // Wall and bot now share the bullet's spot, so the untouched life shows that the wall is
    // tested first.
    houseListPool->objectAtIndex(0)->onScreen = kTargetSpot;
    const float life = bot->life;
    bench.heroShot(kTargetSpot, 20);
    bench.layer->resolveBullets();
    EXPECT_FLOAT_EQ(bot->life, life);
    EXPECT_TRUE(bulletList->empty());
    EXPECT_EQ(tankHero->score, 0);
}

TEST(GameSceneBulletPass, ABotsBulletHitsOtherBotsButNeverItsShooter) {
    BulletBench bench;
    EnemyTankObject* shooter = bench.botAt(0, kTargetSpot);
    const float shooterLife = shooter->life;
    bench.botShot(kTargetSpot, 20, shooter->tankId);
    bench.layer->resolveBullets();
    EXPECT_FLOAT_EQ(shooter->life, shooterLife);
    ASSERT_EQ(bulletList->count(), 1u); // flies on

    // The bullet that spared its shooter is still there; with two bots on its spot, the next pass
    // must pick the other one.
    EnemyTankObject* other = bench.botAt(1, kTargetSpot);
    const float otherLife = other->life;
    bench.layer->resolveBullets();
    EXPECT_LT(other->life, otherLife);
    EXPECT_FLOAT_EQ(shooter->life, shooterLife);
    EXPECT_EQ(shooter->score, 20);
    EXPECT_TRUE(bulletList->empty());
}

TEST(GameSceneBulletPass, FlightEndsAfterTenFramesAndBurstsSilentlyOffScreen) {
    BulletBench bench;
    // The recording backend logs only sounds whose file resolves; without this the count below
    // would be 0.
    bench.battle.provideSounds({"exp_1.mp3"});
    bench.heroShot(Vec2(-50, 100), 20);
    bench.heroShot(Vec2(700, 100), 20);
    // Nine passes leave both bullets in flight, and the tenth ends them.
    for (int i = 0; i < 9; ++i)
        bench.layer->resolveBullets();
    EXPECT_EQ(bulletList->count(), 2u);
    bench.layer->resolveBullets();
    EXPECT_TRUE(bulletList->empty());
    EXPECT_EQ(bench.battle.soundsPlayed("exp_1.mp3"), 1); // only the one on the screen
    // Both bursts leave an effect; only the sound depends on being on the screen.
    EXPECT_EQ(effectList->count(), 2u);
}

TEST(GameSceneBulletPass, EveryBulletOfAVolleyIsItsOwnHitAndKill) {
    BulletBench bench;
    EnemyTankObject* bot = bench.botAt(0, kTargetSpot);
    bot->defense = 0;
    bot->life = 10;
    for (int i = 0; i < 3; ++i)
        bench.heroShot(kTargetSpot, 20);
    bench.layer->resolveBullets();
    // Each of the three hits takes its full 20, also once life is below zero: 10 - 60 = -50. Each
    // one leaves the bot at or below zero, so each counts as a kill, worth two coins here.
    EXPECT_FLOAT_EQ(bot->life, -50);
    EXPECT_EQ(bench.layer->killCount, 3);
    EXPECT_EQ(bench.layer->matchCoins, 6);
    EXPECT_EQ(bench.layer->coinLabel->getString(), "6");
}

TEST(GameSceneBulletPass, TheHeroDiesOnceWhateverHitsItInTheSameFrame) {
    BulletBench bench;
    // The first hit is already deadly, so the other two strike a hero who is dead.
    tankHero->life = 1;
    tankHero->score = 1000;
    EnemyTankObject* shooter = enemyList->objectAtIndex(0);
    const Vec2 hero = tankHero->bodySprite->getPosition();
    // Three hits of 20 give the shooter 60, so the score above 100 checked at the end needs the
    // pay for the kill too.
    for (int i = 0; i < 3; ++i)
        bench.botShot(hero, 20, shooter->tankId);
    // build() does not wait for the frame loop, so it is switched on here; otherwise the check
    // that defeat stops it would prove nothing.
    bench.layer->scheduleUpdate();
    bench.layer->resolveBullets();
    EXPECT_LE(tankHero->life, 0);
    EXPECT_TRUE(bench.layer->heroDefeated);
    EXPECT_FALSE(bench.layer->isUpdateScheduled());
    int panels = 0;
    for (engine::Node* child : bench.layer->getChildren())
        panels += child->getLocalZOrder() == 666888;
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(bench.battle.hostCalls("showAdGame"), 1);
    EXPECT_TRUE(bulletList->empty());
    // The shooter is paid for every hit and for the kill.
    EXPECT_GT(shooter->score, 100);
}
