// A computer-driven tank presented as another online player: name, avatar, level label, life
// bar, the hero's kind of statistics and upgrade cards, plus the state of its behaviour.
//
// A bot keeps its own world position (posX, posY); the battle draws its sprites at that
// position minus the camera offset. The bot node stays at its parent's origin.
#pragma once

#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"

#include "game/objects/TankUpgradeObject.h"

#include <string>

class ProgressView;
class TankObject;
class ToolsForTank;
class HouseObject;
namespace tankparts {
template <class T> class FieldIndex;
}

// The visible size as last seen by a bot (refreshed on construction, init and destruction);
// its height is the H of the bots' distance rules.
extern engine::Size enemyTankVisibleSize;

class EnemyTankObject : public engine::Node {
public:
    // Avatars "head/head-1.png" to "head/head-37.png".
    static constexpr int kAvatarCount = 37;

    static EnemyTankObject* create();
    EnemyTankObject();
    ~EnemyTankObject() override;

    engine::Sprite* bodySprite = nullptr;
    engine::Sprite* turretSprite = nullptr;
    // Avatar "head/head-%d.png", half scale, left of the name.
    engine::Sprite* headIcon = nullptr;
    engine::Label* nameLabel = nullptr;
    // "LV:%d", a child of the life bar's background.
    engine::Label* levelLabel = nullptr;
    // Set when the bot fires: the behaviour aims the turret once and clears it.
    bool aimRequest = false;
    bool inGrass = false;
    ProgressView* lifeBar = nullptr;
    // The bot's cards, retained for its lifetime; the first is applied at each level-up.
    engine::RefArray<TankUpgradeObject>* upgradePool = nullptr;
    // Own copies of the images given to init: a destroyed bot's replacement is built from them
    // long after the caller's strings are gone.
    std::string bodyImage;
    std::string turretImage;
    // Points into the bot name pool, which lives for the whole program.
    const char* playerName = "";
    // The bot's life has run out; the battle replaces it.
    bool destroyed = false;
    float tankScale = 1.0f;
    float posX = 0.f;
    float posY = 0.f;
    float targetDistance = 0.f;
    float turretSweepMax = 0.f;
    float turretSweepMin = 0.f;
    // Degrees added to the turret per aiming step; flips sign at the sweep bounds.
    float turretSweepStep = 0.7f;
    int tankId = 0;
    // The bot's tank colour, 1 to 4 (its marking follows it).
    int colorType = 1;
    int fireCounter = -1;
    int fireInterval = 25;
    int stepCount = 0;
    // Steps between track marks.
    int trackInterval = 5;
    int tankBaseType = 1;
    int cannonType = 1;
    // Points per behaviour step.
    float moveSpeed = 1.0f;
    // Read anywhere; changed with the life bar through TankLife.h.
    float maxLife = 100.f;
    float life = 100.f;
    float defense = 10.f;
    float attackPower = 10.f;
    int targetId = 0;
    float speedBonus = 0.f;
    float lifeRegen = 0.f;
    float lifePickupAmount = 20.f;
    float expBonus = 5.0f;
    int bulletsPerShot = 1;
    float hitRecoverRate = 0.f;
    int level = 1;
    int expToNextLevel = 20;
    int experience = 0;
    // Driving to the pickup whose toolId is targetPickupId.
    bool chasingPickup = false;
    bool shieldOn = false;
    int targetPickupId = 0;
    int score = 0;
    bool hasTarget = false;
    // Frames of steady turning left: positive turns counter-clockwise and counts down,
    // negative turns clockwise and counts up.
    int turnCounter = 0;

    // Builds the bot. Reseeds the random generator first, so every bot draws fresh numbers.
    // bulletImage and tag are accepted for the callers' sake and not used.
    void initEnemyTankFirst(float x, float y, const char* bodyImage, const char* turretImage,
                            const char* bulletImage, int tankBaseType, float scale, float maxLife,
                            int tankId, const char* tag);

    // The same box-overlap test as the hero's.
    static bool isEnemyTankRectCollision(float ax, float ay, float aw, float ah, float bx, float by,
                                         float bw, float bh);

    // Raises the 8-second spawn shield, as the hero's.
    void addEnemyShell();
    // End of a shield: clears shieldOn and removes that shield sprite.
    void removeEnemyShellHuDun(engine::Node* shield);

    // One behaviour step against the hero or against another bot: aim, turn, move posX/posY by
    // at most one step and steer off houses. Reads sprites placed this frame, moves none.
    // (Implemented in BotBehaviour.cpp.)
    void findPlayerTargetAndMove(TankObject* hero, engine::RefArray<ToolsForTank>* tools,
                                 const tankparts::FieldIndex<HouseObject>* houses);
    void findComputerTargetAndMove(EnemyTankObject* target, engine::RefArray<ToolsForTank>* tools,
                                   const tankparts::FieldIndex<HouseObject>* houses);
};
