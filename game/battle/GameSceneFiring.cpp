// The hero's volleys at their cadence, and the two bullet builders shared with the bots.
#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"
#include "game/battle/Volleys.h"

#include "engine/core/Action.h"
#include "engine/core/Format.h"

#include "game/objects/BulletObject.h"
#include "game/objects/TankObject.h"
#include "game/widgets/HRocker.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using battle::headingOf;

namespace {
// Types run from 1 to 6 and index the table one lower, so type 3 gives kImages[2],
// "tank_bullet_3.png". Anything else gives null, which buildBullet passes on to its callers.
const char* bulletImageForType(int type) {
    static const char* const kImages[] = {"tank_bullet_1.png", "tank_bullet_2.png",
                                          "tank_bullet_3.png", "tank_bullet_4.png",
                                          "tank_bullet_5.png", "tank_bullet_6.png"};
    return type >= 1 && type <= 6 ? kImages[type - 1] : nullptr;
}

// The bullet comes back attached to nothing: the caller has to add it to the scene and to
// bulletList. A null result means the type has no image, and the caller drops the shot.
BulletObject* buildBullet(float x, float y, float dx, float dy, int type, float power,
                          float rotation, bool fromBot, int shooterId) {
    const char* image = bulletImageForType(type);
    if (!image)
        return nullptr;
    auto* bullet = BulletObject::create();
    bullet->initEasyBullet(x, y, image, 1, dx, dy, 1.0f, fromBot, power, shooterId);
    bullet->sprite->setRotation(rotation);
    return bullet;
}
} // namespace

// The hero's tankBaseType doubles as the bullet type, whereas a bot's bullet type is handed in
// separately.
void GameScene::addMyTankBullet(float x, float y, float dx, float dy, float power, float rotation) {
    BulletObject* bullet =
        buildBullet(x, y, dx, dy, tankHero->tankBaseType, power, rotation, false, tankHero->tankId);
    if (!bullet)
        return;
    addChild(bullet, 0);
    bulletList->addObject(bullet);
}

void GameScene::addEnemyTankBullet(float x, float y, float dx, float dy, int bulletType,
                                   float power, float rotation, int shooterId) {
    BulletObject* bullet = buildBullet(x, y, dx, dy, bulletType, power, rotation, true, shooterId);
    if (!bullet)
        return;
    addChild(bullet, 0);
    bulletList->addObject(bullet);
}

// fireCounter rests on a multiple of fireInterval while the gun is ready and climbs by one a frame
// otherwise. With an interval of 30, a volley sets it to 2, the next 28 frames raise it to 30, and
// the 29th can fire again.
void GameScene::fireHeroVolley() {
    TankObject* hero = tankHero;
    // An interval of 0 would divide by zero; clamped to 1, the remainder is 0 and the gun is ready
    // every frame.
    const int k = hero->fireCounter % std::max(1, hero->fireInterval);
    if (k != 0) {
        ++hero->fireCounter;
        return;
    }
    if (!fireStickActive)
        return; // the gun stays ready for the first frame the stick is deflected

    const float H = visibleSize.height;
    const float r = hero->turretSprite->getRotation();
    // A finger exactly on the stick's centre gives no aim: shoot along the barrel instead.
    Vec2 u = fireRocker->rockerTouchPoint - fireRocker->rockerCenter;
    const float length = u.length();
    u = length > 0.f ? u * (1.f / length) : headingOf(r);

    const Vec2 body = hero->bodySprite->getPosition();
    const Vec2 turret = hero->turretSprite->getPosition();
    const Vec2 M = body + u * (0.1f * H);
    // This assigns the whole aim, so the fields set below must come after it.
    battle::VolleyAim aim = battle::aimBesideBarrel(r, H, turret, turret);
    aim.turret = turret;
    aim.middle = M;
    aim.aimed = u * (0.05f * H);
    aim.rotation = r;
    const float p = hero->attackPower;
    battle::fireVolley(battle::volleyFor(battle::Shooter::Hero, hero->bulletsPerShot), aim,
                       [&](const Vec2& at, const Vec2& v, float rotation) {
                           addMyTankBullet(at.x, at.y, v.x, v.y, p, rotation);
                       });

    addMuzzleFlash(M, hero->turretSprite->getRotation());
    // The same range as the bullet images: type 3 plays "sound/shot_3.mp3".
    if (hero->tankBaseType >= 1 && hero->tankBaseType <= 6)
        playSound(format("sound/shot_%d.mp3", hero->tankBaseType).c_str());
    hero->fireCounter = 2;
}

// The muzzle flash of a volley: shown for one step at the muzzle, then removed.
void GameScene::addMuzzleFlash(const Vec2& muzzle, float rotation) {
    // marksField_ is drawn shifted by minus the offset, so adding the offset cancels out: with
    // offSetX at 1000, a muzzle at 400 is placed at 1400 and appears at 400.
    Sprite* flash = Sprite::create("fire_1.png");
    // Among the track marks, on the screen where the muzzle is.
    flash->setPosition(muzzle.x + offSetX, muzzle.y + offSetY);
    flash->setRotation(rotation);
    marksField_->addChild(flash);
    // The sprite is already at scale 1, so the ScaleTo only serves as a 0.01 s delay before the
    // removal.
    flash->runAction(
        Sequence::create(ScaleTo::create(0.01f, 1.0f),
                         CallFuncN::create([this](Node* n) { removeTankFireSprite(n); })));
}
