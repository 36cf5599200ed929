// Bullets in flight: movement, walls, bots, the hero, the end of the flight. Damage is a
// percentage cut by the target's defence; the hero's death ends the frame loop.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/audio/Audio.h"

#include "game/objects/BulletObject.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/HouseObject.h"
#include "game/objects/TankObject.h"
#include "game/widgets/ProgressView.h"
#include "game/widgets/Shake.h"

using namespace engine;

namespace {
// Tanks and walls collide with 0.6 of their picture; a bullet with all of it.
constexpr float kBoxShare = 0.6f;

Rect centreBox(const Node* sprite, float share) {
    const Size s = sprite->getContentSize();
    return Rect(sprite->getPositionX(), sprite->getPositionY(), s.width * share, s.height * share);
}

// Defence is a percentage: 25 turns a hit of 20 into 15.
float damageOf(float power, float defense) {
    return power * (100.f - defense) * 0.01f;
}
} // namespace

void GameScene::playSound(const char* file) {
    if (isplaySound)
        Audio::instance().playEffect(file, false, 1.f, 0.f, 1.f);
}

void GameScene::shakeScreen() {
    if (gameScene)
        gameScene->runAction(Shake::create(0.05f, 0.005f * visibleSize.width));
}

void GameScene::burstBullet(BulletObject* bullet, float scale) {
    const Vec2 at = bullet->sprite->getPosition();
    setHitAnimation(at.x, at.y, "hitTank_explotion1.plist", "hitTank_explotion1.png",
                    "hitTank_explotion1_", 21, false, false, scale, 0.05f);
    bullet->finished = true;
}

void GameScene::resolveBullets() {
    const float W = visibleSize.width, H = visibleSize.height;
    for (const RefPtr<BulletObject>& held : bulletList->snapshot()) {
        BulletObject* B = held.get();
        Sprite* sprite = B->sprite;
        sprite->setPosition(sprite->getPositionX() + B->velocityX,
                            sprite->getPositionY() + B->velocityY);
        const Rect bulletBox = centreBox(sprite, 1.f);

        for (HouseObject* wall : *houseListPool) {
            if (isRectCollision(bulletBox, centreBox(wall->sprite, kBoxShare))) {
                burstBullet(B, 1.5f);
                break;
            }
        }

        for (EnemyTankObject* E : *enemyList) {
            if (E->tankId == B->shooterId)
                continue;
            if (B->finished || !isRectCollision(bulletBox, centreBox(E->bodySprite, kBoxShare)))
                continue;
            burstBullet(B, 1.5f);
            if (!E->shieldOn) {
                const float damage = damageOf(B->power, E->defense);
                E->life -= damage;
                E->lifeBar->setCurrentProgress(E->life);
                tankHero->setHitNumber(E->bodySprite->getPositionX(), E->bodySprite->getPositionY(),
                                       int(damage), true);
            }
            if (B->isEnemyBullet) {
                rewardBotHitOnBot(B, E);
            } else {
                playSound("sound/bullet_hit.mp3");
                shakeScreen();
                rewardHeroHitOnBot(B, E);
            }
            break;
        }

        if (!B->finished && B->isEnemyBullet &&
            isRectCollision(bulletBox, centreBox(tankHero->bodySprite, kBoxShare))) {
            if (!tankHero->shieldOn) {
                const float damage = damageOf(B->power, tankHero->defense);
                tankHero->life -= damage;
                tankHero->lifeBar->setCurrentProgress(tankHero->life);
                tankHero->setHitNumber(tankHero->bodySprite->getPositionX(),
                                       tankHero->bodySprite->getPositionY(), int(damage), false);
            }
            shakeScreen();
            playSound("sound/bullet_hit.mp3");
            // The hero dies once: later hits in the same frame build no second end panel.
            if (tankHero->life <= 0 && !heroDefeated) {
                heroDefeated = true;
                addEndUi();
                unscheduleUpdate(); // this frame still runs to its end
            }
            burstBullet(B, 1.5f);
            rewardBotHitOnHero(B);
        }

        ++B->flightFrames;
        if (B->flightFrames >= B->flightLimit && !B->finished) {
            burstBullet(B, 1.0f);
            const Vec2 at = sprite->getPosition();
            if (at.x > 0 && at.x < W && at.y > 0 && at.y < H)
                playSound("sound/exp_1.mp3");
        }
        if (B->finished) {
            bulletList->removeObject(B);
            B->removeFromParent();
        }
    }
}
