// What hits and kills pay: score, life on hits, coins, experience and levels; a level-up opens the
// hero's upgrade panel or spends a bot's next card.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/Action.h"
#include "engine/core/Format.h"
#include "engine/core/Sprite.h"

#include "game/objects/BulletObject.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankObject.h"
#include "game/state/Saturating.h"
#include "game/widgets/ProgressView.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {
// Only the hero's kills pay coins; a bot's kill of another bot pays score and experience.
constexpr int kKillCoins = 2;
constexpr int kKillExperience = 100;
constexpr int kKillScore = 100;

// A kill pays a tenth of the victim's score on top of the fixed reward.
int scoreAfterKill(int killerScore, int victimScore) {
    // The tenth is added before the conversion to int: a killer on 250 who destroys a victim on
    // 330 gets 33 + 350 = 383.
    return toIntSaturating(float(victimScore) * 0.1f +
                           float(addSaturating(killerScore, kKillScore)));
}

// Walks a snapshot, so fn may change enemyList meanwhile. If no listed bot has the id, nothing is
// paid.
void forEachShooter(int shooterId, const std::function<void(EnemyTankObject*)>& fn) {
    for (const RefPtr<EnemyTankObject>& bot : enemyList->snapshot())
        if (bot->tankId == shooterId)
            fn(bot.get());
}
} // namespace

// Expects the bullet's damage to be taken off bot->life already, since that value decides whether
// the hit was a kill. The score grows by the bullet's full power, however little life the bot had
// left.
void GameScene::rewardHeroHitOnBot(BulletObject* bullet, EnemyTankObject* bot) {
    TankObject* hero = tankHero;
    const float p = bullet->power;
    hero->score = toIntSaturating(float(hero->score) + p);
    // Life regained is a share of the bullet's power: power 20 at a rate of 0.1 gives back 2.
    if (hero->hitRecoverRate != 0 && hero->life < hero->maxLife) {
        tankparts::regainLife(*hero, p * hero->hitRecoverRate);
    }
    if (bot->life > 0)
        return;

    ++killCount;
    matchCoins = addSaturating(matchCoins, kKillCoins);
    coinLabel->setString(format("%d", matchCoins));
    // The two coins are only for show: the total and its label have already changed when they
    // start flying.
    const Vec2 turret = bot->turretSprite->getPosition();
    for (float dx : {-10.f, 10.f}) {
        Sprite* coin = Sprite::create("money.png");
        coin->setPosition(turret.x + dx, turret.y);
        addChild(coin);
        coin->runAction(
            Sequence::create(MoveTo::create(0.8f, coinLabel->getPosition()),
                             CallFuncN::create([this](Node* n) { removeTankFireSprite(n); })));
    }
    hero->score = scoreAfterKill(hero->score, bot->score);
    hero->experience = addSaturating(hero->experience, kKillExperience);
    level_pProgressView->setCurrentProgress(float(hero->experience));
    checkHeroLevelUp(false);
}

void GameScene::rewardBotHitOnBot(BulletObject* bullet, EnemyTankObject* victim) {
    const float p = bullet->power;
    // The hit is paid even when the victim survives; the kill reward comes on top.
    forEachShooter(bullet->shooterId, [&](EnemyTankObject* Z) {
        Z->score = toIntSaturating(float(Z->score) + p);
        if (victim->life > 0)
            return;
        Z->score = scoreAfterKill(Z->score, victim->score);
        Z->experience = addSaturating(Z->experience, kKillExperience);
        checkBotLevelUp(Z, true);
    });
}

// Pays the shooter's current attackPower rather than the bullet's power. Destroying the hero adds
// score but no experience.
void GameScene::rewardBotHitOnHero(BulletObject* bullet) {
    forEachShooter(bullet->shooterId, [&](EnemyTankObject* Z) {
        Z->score = toIntSaturating(float(Z->score) + Z->attackPower);
        if (tankHero->life <= 0)
            Z->score = scoreAfterKill(Z->score, tankHero->score);
    });
}

// Gains at most one level per call and carries the surplus over: at level 4 with 130 of 80
// experience, the hero reaches level 5 with 50 of 100.
void GameScene::checkHeroLevelUp(bool fromPickup) {
    TankObject* hero = tankHero;
    if (hero->experience < hero->expToNextLevel)
        return;
    ++hero->level;
    // oweUpgrade() stands first so that it runs on every level-up; behind fromPickup, the short
    // circuit would skip it after kills.
    if (oweUpgrade() && fromPickup)
        playSound("sound/shengji.mp3");
    // The old threshold must be subtracted before the next line replaces it.
    hero->experience -= hero->expToNextLevel;
    hero->expToNextLevel = 20 * hero->level;
    level_pProgressView->setTotalProgress(float(hero->expToNextLevel));
    level_pProgressView->setCurrentProgress(float(hero->experience));
    label_level->setString(format("%d", hero->level));

    Sprite* burst = Sprite::create("emptySprite.png");
    burst->setPosition(hero->bodySprite->getPosition());
    burst->setScale(0.5f);
    addChild(burst, 666);
    SpriteFrameCache::instance().addSpriteFramesWithFile("Pral-HeroUpgrade0.plist");
    Animation* animation = Animation::create();
    for (int i = 1; i <= 13; ++i)
        animation->addSpriteFrameWithName(format("Pral-HeroUpgrade/%d.png", i));
    animation->setDelayPerUnit(0.05f);
    burst->runAction(
        Sequence::create(Animate::create(animation),
                         CallFuncN::create([this](Node* n) { removeTankFireSprite(n); })));
}

// afterKill is handed on to applyBotSkill, where it changes what skills 1 and 2 give.
void GameScene::checkBotLevelUp(EnemyTankObject* bot, bool afterKill) {
    if (bot->experience < bot->expToNextLevel)
        return;
    ++bot->level;
    bot->levelLabel->setString(format("LV:%d", bot->level));
    const Vec2 body = bot->bodySprite->getPosition();
    setHitAnimation(body.x, body.y, "effect_2.plist", "effect_2.png", "effect_2_", 20, false, false,
                    1.5f, 0.05f);
    bot->experience -= bot->expToNextLevel;
    bot->expToNextLevel = 20 * bot->level;
    // The last card is kept: a bot with one card left levels up without an upgrade.
    if (bot->upgradePool->count() >= 2) {
        // The front card is read and applied before it is removed, as removal moves the next card
        // to index 0.
        applyBotSkill(bot, bot->upgradePool->objectAtIndex(0)->skillType, afterKill);
        bot->upgradePool->removeObjectAtIndex(0);
    }
}
