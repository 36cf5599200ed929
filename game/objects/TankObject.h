// The player's tank: hull, turret, life bar, combat statistics and a shuffled pool of upgrade
// cards. Also the spawn shield, the floating damage numbers and the box-overlap test that every
// tank collision uses.
//
// The tank node stays at its parent's origin; hull, turret, bar and digits are placed in the
// parent's space, so "the tank's position" is the hull sprite's position.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"

#include "game/objects/TankUpgradeObject.h"

class ProgressView;

// The visible size as last seen by a hero tank (refreshed on construction, init and
// destruction).
extern engine::Size tankVisibleSize;

class TankObject : public engine::Node {
public:
    static TankObject* create();
    TankObject();
    ~TankObject() override;

    engine::Sprite* bodySprite = nullptr;
    // Anchor (0.35, 0.5): turns about a point 35% along its width.
    engine::Sprite* turretSprite = nullptr;
    // Hidden in a grass tile; bots then aim at it with a random error.
    bool inGrass = false;
    int fireCounter = -1;
    // Frames between shots; lower fires faster.
    int fireInterval = 25;
    // Hull type 1 to 6.
    int tankBaseType = 0;
    int tankId = 0;
    float attackPower = 10.f;
    // A bullet of power p takes p * (100 - defense) * 0.01 life.
    float defense = 10.f;
    // Read anywhere; changed with the life bar through TankLife.h.
    float maxLife = 100.f;
    float life = 100.f;
    float tankScale = 1.0f;
    // Points per frame at full stick.
    float moveSpeed = 0.f;
    float lifeRegen = 0.f;
    int bulletsPerShot = 1;
    // Share of a hit's power regained as life when one of the hero's bullets hits a bot.
    float hitRecoverRate = 0.f;
    int score = 0;
    int level = 1;
    int expToNextLevel = 20;
    int experience = 0;
    int lifePickupAmount = 20;
    int expBonus = 5;
    // Hits do no damage while the spawn shield is up.
    bool shieldOn = false;
    // The tank's cards, retained for the tank's lifetime; null before init.
    engine::RefArray<TankUpgradeObject>* upgradePool = nullptr;
    ProgressView* lifeBar = nullptr;

    // Builds hull, turret, guide, statistics, cards, life bar and the track animation. Out of
    // range hull type or colour keeps bodyImage as the frame prefix; out of range cannon type
    // or colour keeps turretImage.
    void initTankFirst(float x, float y, const char* bodyImage, const char* turretImage,
                       float scale, int tankId, float maxLife, float moveSpeed, int tankBaseType,
                       int cannonType, int colour);

    // Boxes are (centre x, centre y, width, height); touching edges overlap. Pure.
    static bool isHeroTankRectCollision(float ax, float ay, float aw, float ah, float bx, float by,
                                        float bw, float bh);

    // Raises the spawn shield on the hull for 8 seconds.
    void AddHeroHuDun();
    // End of a shield: clears shieldOn and removes that shield sprite.
    void RemoveHeroShellHuDun(engine::Node* shield);

    // Floats a damage number (1 to 99; anything else shows nothing) from near (x, y). onBot:
    // the number belongs to a bot the hero hit. The digits are children of this tank.
    void setHitNumber(float x, float y, int number, bool onBot);
    // Removes one digit sprite from its parent.
    void RemoveHitNumber(engine::Node* digit);
};
