// Bullets in flight: movement, walls, bots, the hero, the end of the flight. Damage is a
// percentage cut by the target's defence; the hero's death ends the frame loop.
#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "game/app/GameOptions.h"

#include "game/objects/BulletObject.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/HouseObject.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankObject.h"
#include "game/objects/TankParts.h"
#include "game/widgets/ProgressView.h"

#include <vector>

using namespace engine;
using battle::collisionBox;
using battle::kSolidShare;
using tankparts::BoxEdges;

namespace {
// Defence is a percentage: 25 turns a hit of 20 into 15.
float damageOf(float power, float defense) {
    return power * (100.f - defense) * 0.01f;
}
} // namespace

// The same overlap rule as the tanks' own: touching edges overlap.
bool GameScene::isRectCollision(Rect a, Rect b) {
    // Both rectangles hand over origin as the box centre, not a corner, so a corner-based
    // rectangle would be tested half its size away from where it stands.
    return tankparts::boxesOverlap(a.origin.x, a.origin.y, a.size.width, a.size.height, b.origin.x,
                                   b.origin.y, b.size.width, b.size.height);
}

// Starts the explosion and marks the bullet, but leaves it in the list and the scene:
// resolveBullets still reads its sprite and takes it out at the end of its turn.
void GameScene::burstBullet(BulletObject* bullet, float scale) {
    const Vec2 at = bullet->sprite->getPosition();
    setHitAnimation(at.x, at.y, "hitTank_explotion1.plist", "hitTank_explotion1.png",
                    "hitTank_explotion1_", 21, false, false, scale, 0.05f);
    bullet->finished = true;
}

// Each bullet moves once, then meets walls, bots, the hero and its flight limit in that order; the
// first to finish it shuts out the rest.
void GameScene::resolveBullets() {
    const float W = visibleSize.width, H = visibleSize.height;
    if (bulletList->empty())
        return;
    houseIndex_.follow(*houseListPool);

    // The snapshot lets the loop remove bullets from bulletList as it goes, and its RefPtr keeps
    // the current one alive until its turn ends.
    for (const RefPtr<BulletObject>& held : bulletList->snapshot()) {
        BulletObject* B = held.get();
        Sprite* sprite = B->sprite;
        sprite->setPosition(sprite->getPositionX() + B->velocityX,
                            sprite->getPositionY() + B->velocityY);
        const BoxEdges bulletEdges(collisionBox(sprite));

        bool hitWall = false;
        // The index only narrows the houses down; the box test decides. The flag stays set after
        // the first hit, so a bullet touching two houses still bursts once.
        houseIndex_.forEachNear(bulletEdges, [&](size_t, const HouseObject* wall) {
            hitWall = hitWall || bulletEdges.overlaps(BoxEdges(collisionBox(
                                     wall->onScreen, wall->sprite->getContentSize(), kSolidShare)));
        });
        if (hitWall)
            burstBullet(B, 1.5f);

        for (EnemyTankObject* E : *enemyList) {
            // A bot's bullet carries its shooter's tankId and so passes through the bot that fired
            // it.
            if (E->tankId == B->shooterId)
                continue;
            if (B->finished ||
                !bulletEdges.overlaps(BoxEdges(collisionBox(E->bodySprite, kSolidShare))))
                continue;
            burstBullet(B, 1.5f);
            // A shield cancels the damage and its number only; the bullet is still spent and the
            // reward call below still runs.
            if (!E->shieldOn) {
                const float damage = damageOf(B->power, E->defense);
                tankparts::loseLife(*E, damage);
                // The number shown drops the fraction: power 15 against defence 50 passes 7.5 to
                // loseLife and shows 7.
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
            // One bullet hits one bot at most, the first overlapping one in list order. A bot out
            // of life stays listed until passBots replaces it.
            break;
        }

        if (!B->finished && B->isEnemyBullet &&
            bulletEdges.overlaps(BoxEdges(collisionBox(tankHero->bodySprite, kSolidShare)))) {
            if (!tankHero->shieldOn) {
                const float damage = damageOf(B->power, tankHero->defense);
                tankparts::loseLife(*tankHero, damage);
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
                gameoptions::pulseHeroDestroyed();
            } else {
                // Hits that land after the fatal one in the same frame also come here.
                gameoptions::pulseHeroHit();
            }
            burstBullet(B, 1.5f);
            rewardBotHitOnHero(B);
        }

        ++B->flightFrames;
        // Counted after the move: from a count of 0, a limit of 60 ends the flight on the 60th
        // pass. A bullet that already hit something does not burst again.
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
