// One battle frame, in its fixed order, and the steps that concern the hero's driving: turning,
// the aiming sight, the camera, the engine sound, track marks, regeneration, the placement of
// the world on the screen and the stick flags.
//
// The camera, not the hero, moves: the hero is pinned to its screen position and driving shifts
// offSetX / offSetY; everything on the field is drawn at world - offset.
#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/audio/Audio.h"

#include "game/objects/EffectObject.h"
#include "game/objects/GroundObject.h"
#include "game/objects/HouseObject.h"
#include "game/objects/TankHenji.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankObject.h"
#include "game/widgets/HRocker.h"
#include "game/widgets/ProgressView.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using battle::headingOf;

namespace {
constexpr float kRadiansToDegrees = 57.29578f;

bool isDeflected(const HRocker* rocker) {
    return rocker->rockerDirection >= 1 && rocker->rockerDirection <= 4;
}
} // namespace

void GameScene::update(float) {
    updateScoreList();
    spinUpgradeReels();
    regenerateHero();
    turnHeroAndPlaceSight();
    driveHero();
    fireHeroVolley();
    resolveBullets();
    placeGround();
    passGrass();
    placeHouses();
    passMarks();
    passPickups();
    passEffects();
    passBots();
    updateStickFlags();
}

void GameScene::regenerateHero() {
    ++frameCount;
    if (frameCount % 30 != 0 || tankHero->life >= tankHero->maxLife)
        return;
    tankparts::regainLife(*tankHero, tankHero->lifeRegen);
}

void GameScene::turnHeroAndPlaceSight() {
    // The sticks keep their angle after release, so the tank keeps its last headings.
    tankHero->bodySprite->setRotation(-kRadiansToDegrees * moveRocker->rockerAngle);
    tankHero->turretSprite->setRotation(-kRadiansToDegrees * fireRocker->rockerAngle);
    const Vec2 ahead =
        headingOf(tankHero->turretSprite->getRotation()) * (0.6f * visibleSize.height);
    tankSight->setPosition(tankHero->bodySprite->getPosition() + ahead);
}

void GameScene::driveHero() {
    Audio& audio = Audio::instance();
    if (!moveStickActive) {
        if (audio.isBackgroundMusicPlaying())
            audio.stopBackgroundMusic(false);
        return;
    }
    if (isplaySound && !audio.isBackgroundMusicPlaying())
        audio.playBackgroundMusic("sound/EngineMini_sn.mp3", true);

    // A finger resting exactly on the stick's centre gives no direction: the hero holds still
    // rather than dividing by zero (which would poison the camera for good).
    const Vec2 d = moveRocker->rockerTouchPoint - moveRocker->rockerCenter;
    const float length = d.length();
    if (length > 0.f) {
        offSetX += tankHero->moveSpeed * (d.x / length);
        offSetY += tankHero->moveSpeed * (d.y / length);
    }
    // The asymmetric bounds keep the pinned hero inside the walls.
    offSetX = std::min(offSetX, 8 * groundWidth - 110);
    offSetY = std::min(offSetY, 8 * groundHeight + 100);
    offSetX = std::max(offSetX, -8 * groundWidth);
    offSetY = std::max(offSetY, 250 - 8 * groundHeight);

    if (addTankCheYinCount % addTankCheYinRate == 0) {
        const Vec2 body = tankHero->bodySprite->getPosition();
        addTrackMark(body.x + offSetX, body.y + offSetY, tankHero->bodySprite->getRotation(),
                     "tank6_yin_1.png");
    }
    ++addTankCheYinCount;
}

void GameScene::placeGround() {
    if (groundField_)
        groundField_->setPosition(-offSetX, -offSetY);
}

void GameScene::placeHouses() {
    for (HouseObject* wall : *houseListPool)
        wall->onScreen = Vec2(wall->worldX - offSetX, wall->worldY - offSetY);
    if (wallsField_)
        wallsField_->setPosition(-offSetX, -offSetY);
}

void GameScene::passMarks() {
    if (marksField_)
        marksField_->setPosition(-offSetX, -offSetY);
    // The marks fade at one pace in the order they were laid, so those whose fade has ended
    // lead the list. Each is held until it is gone, or kept to be laid again.
    while (!henJiList->empty() && henJiList->objectAtIndex(0)->finished) {
        RefPtr<TankHenji> held(henJiList->objectAtIndex(0));
        henJiList->removeObjectAtIndex(0);
        // The mark leaves the field first: its field's index then only takes it out.
        held->removeFromParent();
        markPool_.keep(std::move(held));
    }
}

void GameScene::passEffects() {
    // Removing an effect runs no game code (its actions are stopped, not run), so the list is
    // walked in place.
    for (size_t i = 0; i < effectList->count();) {
        EffectObject* effect = effectList->objectAtIndex(i);
        effect->sprite->setPosition(effect->worldX - offSetX, effect->worldY - offSetY);
        if (!effect->finished) {
            ++i;
            continue;
        }
        RefPtr<EffectObject> held(effect);
        effect->sprite->removeFromParent();
        effectList->removeObjectAtIndex(i);
        effect->removeFromParent();
    }
}

void GameScene::updateStickFlags() {
    moveStickActive = isDeflected(moveRocker);
    if (isDeflected(fireRocker))
        fireStickActive = true;
}
