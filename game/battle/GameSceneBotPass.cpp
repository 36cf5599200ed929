// Every bot once per frame: placement, field bounds, its behaviour toward its target, the
// target for the next frame, track marks, volleys, and the replacement of a destroyed bot by a
// fresh one that carries its score and level under a new name.
#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"
#include "game/battle/Volleys.h"

#include "engine/core/Action.h"
#include "engine/core/Format.h"

#include "game/objects/EnemyTankObject.h"
#include "game/objects/RandomDraw.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankObject.h"
#include "game/objects/TankParts.h"
#include "game/widgets/ProgressView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

using namespace engine;
using battle::headingOf;

namespace {
bool insideScreen(const Vec2& p) {
    return p.x > 0 && p.x < visibleSize.width && p.y > 0 && p.y < visibleSize.height;
}

void placeBot(EnemyTankObject* bot) {
    const float x = bot->posX - offSetX, y = bot->posY - offSetY;
    const Size body = bot->bodySprite->getContentSize();
    bot->bodySprite->setPosition(x, y);
    bot->turretSprite->setPosition(x, y);
    bot->lifeBar->setPosition(x, y + 0.8f * body.height);
    bot->nameLabel->setPosition(x, y + 1.2f * body.height);
    bot->headIcon->setPosition(x - 0.5f * body.width, y + 1.2f * body.height);
}

// A bot's track mark for its hull type on this map; named once, not for every mark.
const std::string& trackMarkImage(int tankBaseType, int map) {
    // The map is created once and not freed, and std::map leaves its nodes in place as it grows,
    // so a returned reference stays valid after later calls.
    static auto* names = new std::map<std::pair<int, int>, std::string>();
    auto [it, added] = names->try_emplace({tankBaseType, map});
    if (added)
        it->second = format("tank%d_yin_%d.png", tankBaseType, map);
    return it->second;
}

// The sound of a hull type's shot (1 to 6), named once rather than for every volley.
const char* shotSound(int tankBaseType) {
    static const char* const kSounds[] = {"sound/shot_1.mp3", "sound/shot_2.mp3",
                                          "sound/shot_3.mp3", "sound/shot_4.mp3",
                                          "sound/shot_5.mp3", "sound/shot_6.mp3"};
    return kSounds[tankBaseType - 1];
}

// Just inside the walls; a bot pushed back turns the other way.
void keepInsideField(EnemyTankObject* bot) {
    // Each axis runs from -6 to 10 ground sizes, less a border of 100. A bot is put back at 105, 5
    // units inside the limit, so the same test does not trip again at once: with a ground width of
    // 1000, a bot at 9950 exceeds 9900 and goes to 9895.
    const float gw = groundWidth, gh = groundHeight;
    auto pushBack = [bot](float& value, float to) {
        value = to;
        bot->turnCounter = -bot->turnCounter;
    };
    if (bot->posX > 10 * gw - 100)
        pushBack(bot->posX, 10 * gw - 105);
    if (bot->posY > 10 * gh - 100)
        pushBack(bot->posY, 10 * gh - 105);
    if (bot->posX < -6 * gw + 100)
        pushBack(bot->posX, -6 * gw + 105);
    if (bot->posY < -6 * gh + 100)
        pushBack(bot->posY, -6 * gh + 105);
}
} // namespace

void GameScene::passBots() {
    // Bots steer off the houses as they stand in this frame (nothing in the pass moves them).
    if (houseListPool)
        houseIndex_.follow(*houseListPool);
    // destroyAndRespawnBot changes enemyList during this walk, hence the snapshot. Its references
    // keep a removed bot alive until its turn is over; a fresh bot is not in it and gets its first
    // pass next frame.
    for (const RefPtr<EnemyTankObject>& held : enemyList->snapshot()) {
        EnemyTankObject* bot = held.get();
        // The flag lasts for one pass: it is read here and cleared below, so it must be set again
        // before the next pass or the bot turns fully opaque.
        if (!bot->inGrass) {
            bot->bodySprite->setOpacity(255);
            bot->turretSprite->setOpacity(255);
        }
        bot->inGrass = false;
        placeBot(bot);
        keepInsideField(bot);
        // Behaviour comes before the choice: it acts on the targetId picked earlier and leaves in
        // hasTarget whether that tank was found, which chooseBotTarget then reads.
        runBotBehaviour(bot);
        chooseBotTarget(bot);

        // Stepping the count past the multiple keeps a bot whose count otherwise stands still from
        // laying a mark every frame, given an interval above 1. The max prevents a modulo by zero.
        if (bot->stepCount % std::max(1, bot->trackInterval) == 0) {
            ++bot->stepCount;
            const Vec2 body = bot->bodySprite->getPosition();
            addTrackMark(body.x + offSetX, body.y + offSetY, bot->bodySprite->getRotation(),
                         trackMarkImage(bot->tankBaseType, mapType).c_str());
        }
        if (bot->targetDistance < 0.9f * visibleSize.height) {
            ++bot->fireCounter;
            if (bot->fireCounter % std::max(1, bot->fireInterval) == 0)
                fireBotVolley(bot);
        }
        // Checked last, so a bot brought to zero by a bullet earlier in the frame still acts, and
        // may still fire, once more before it is replaced.
        if (bot->life <= 0)
            destroyAndRespawnBot(bot);
    }
}

void GameScene::runBotBehaviour(EnemyTankObject* bot) {
    const tankparts::FieldIndex<HouseObject>* houses = houseListPool ? &houseIndex_ : nullptr;
    bot->hasTarget = false;
    if (bot->targetId == tankHero->tankId) {
        bot->hasTarget = true;
        bot->findPlayerTargetAndMove(tankHero, toolsList, houses);
        return;
    }
    for (EnemyTankObject* other : *enemyList) {
        if (other->tankId == bot->targetId) {
            bot->hasTarget = true;
            bot->findComputerTargetAndMove(other, toolsList, houses);
            return;
        }
    }
}

// The hero stays the target unless a bot is nearer by more than 0.3 H than the best so far.
void GameScene::chooseBotTarget(EnemyTankObject* bot) {
    const Vec2 self = bot->bodySprite->getPosition();
    const float toHero = self.distance(tankHero->bodySprite->getPosition());
    const float margin = 0.3f * visibleSize.height;
    if (bot->hasTarget) {
        bot->targetDistance = toHero;
        bot->targetId = tankHero->tankId;
        for (EnemyTankObject* other : *enemyList) {
            if (other == bot)
                continue;
            const float toOther = self.distance(other->bodySprite->getPosition());
            // The best so far shrinks as the loop runs, so list order matters. With a visible
            // height of 1000 the margin is 300: hero at 900 and a bot at 500 give 600 > 500, so
            // the bot is taken; a later bot at 300 is not, since 500 - 300 is only 200.
            if (bot->targetDistance - margin > toOther) {
                bot->targetDistance = toOther;
                bot->targetId = other->tankId;
            }
        }
        return;
    }
    // The target has vanished: the last bot nearer than the hero wins.
    bot->targetId = tankHero->tankId;
    bot->hasTarget = true;
    for (EnemyTankObject* other : *enemyList) {
        if (other == bot)
            continue;
        if (self.distance(other->bodySprite->getPosition()) < toHero)
            bot->targetId = other->tankId;
    }
}

void GameScene::fireBotVolley(EnemyTankObject* bot) {
    bot->aimRequest = true;
    const float H = visibleSize.height;
    const float r = bot->turretSprite->getRotation();
    const float a = r + 32.f * float(RandomDraw::unit()) - 16.f;
    const Vec2 turret = bot->turretSprite->getPosition();
    const Vec2 body = bot->bodySprite->getPosition();
    const Vec2 M = turret + headingOf(r) * (0.1f * H);
    // A bot's right shell leaves from beside its hull, not from its turret.
    battle::VolleyAim aim = battle::aimBesideBarrel(r, H, turret, body);
    aim.turret = turret;
    aim.middle = M;
    aim.aimed = headingOf(a) * (0.05f * H);
    aim.rotation = a;

    if (insideScreen(turret) && bot->tankBaseType >= 1 && bot->tankBaseType <= 6)
        playSound(shotSound(bot->tankBaseType));

    battle::fireVolley(battle::volleyFor(battle::Shooter::Bot, bot->bulletsPerShot), aim,
                       [&](const Vec2& at, const Vec2& v, float rotation) {
                           addEnemyTankBullet(at.x, at.y, v.x, v.y, bot->tankBaseType,
                                              bot->attackPower, rotation, bot->tankId);
                       });

    addMuzzleFlash(M, r);
}

void GameScene::destroyAndRespawnBot(EnemyTankObject* bot) {
    bot->destroyed = true;
    shakeScreen();
    const Vec2 body = bot->bodySprite->getPosition();
    setHitAnimation(body.x, body.y, "tankDestroy1.plist", "tankDestroy1.png", "tankDestroy1_", 19,
                    false, false, 1.5f, 0.05f);
    if (insideScreen(body))
        playSound("sound/car_exp.mp3");
    const int wreck = int(std::floor(5.0 * RandomDraw::unit() + 1.0));
    addTrackMark(body.x + offSetX, body.y + offSetY, bot->bodySprite->getRotation(),
                 format("tank_destory_%d.png", wreck).c_str());

    // The same player comes back under a new name: same images, type, score and level.
    const double q1 = RandomDraw::unit();
    const double q2 = RandomDraw::unit();
    auto* fresh = EnemyTankObject::create();
    fresh->colorType = bot->colorType;
    fresh->initEnemyTankFirst(float(groundWidth * (13.0 * q1 - 5.0)),
                              float(groundWidth * (13.0 * q2 - 5.0)), bot->bodyImage.c_str(),
                              bot->turretImage.c_str(), "tank_bullet_1.png", bot->tankBaseType,
                              bot->bodySprite->getScale(), 10, nextTankId, "");
    tankparts::setMaxLife(*fresh, bot->maxLife, bot->maxLife);
    fresh->level = bot->level;
    fresh->experience = bot->experience;
    fresh->score = bot->score;
    fresh->levelLabel->setString(format("LV:%d", fresh->level));

    ++nextTankId;
    addChild(fresh, 6);
    fresh->addEnemyShell();
    enemyList->addObject(fresh);
    addScoreRow(fresh->playerName, fresh->tankId, fresh->tankId);

    bot->removeFromParent();
    enemyList->removeObject(bot);
}
