// A bot's behaviour step toward its target: aim the turret, turn the hull, move the world
// position by at most one step and steer off houses. Against the hero a bot aims only after it
// fired, aims badly at a hero hidden in grass, flees when nearly dead and may commit to fetching
// a pickup; against another bot it aims every frame and never commits.
//
// Positions compared here are the sprites' screen positions as the battle placed them at the
// start of this frame; the battle draws the moved position in the next one.
#include "game/objects/EnemyTankObject.h"

#include "engine/core/Maths.h"
#include "game/objects/FieldIndex.h"
#include "game/objects/HouseObject.h"
#include "game/objects/RandomDraw.h"
#include "game/objects/TankObject.h"
#include "game/objects/TankParts.h"
#include "game/objects/ToolsForTank.h"

#include <cmath>

using namespace engine;

namespace {
// Distance bands as shares of the visible height.
constexpr float kFar = 0.5f;
constexpr float kClose = 0.2f;
constexpr float kHoldUntil = 0.25f;
constexpr float kPickupSight = 0.6f;
constexpr float kPickupReach = 0.5f;
constexpr int kHouseTurnFrames = 50;
constexpr int kRealignFrames = 30;
constexpr float kFleeLife = 15.f;

float distanceBetween(const Vec2& a, const Vec2& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The whole-degree rotation that faces `to` from `from`; 0 when the points coincide.
float facingRotation(const Vec2& from, const Vec2& to) {
    const double dx = double(to.x) - double(from.x);
    const double dy = double(from.y) - double(to.y);
    const float d = float(std::sqrt(dx * dx + dy * dy));
    if (d == 0.f)
        return 0.f;
    float theta = maths::acos(float(dx) / d);
    if (to.y < from.y)
        theta = -theta;
    return std::trunc(theta * -57.29578f);
}

// A bot's own box: both sides come from the hull image's width.
Rect botBox(const Sprite* hull) {
    const float w = hull->getContentSize().width;
    return Rect(hull->getPositionX(), hull->getPositionY(), 0.8f * w, 0.6f * w);
}

bool overlap(const Rect& a, const Rect& b) {
    return EnemyTankObject::isEnemyTankRectCollision(a.origin.x, a.origin.y, a.size.width,
                                                     a.size.height, b.origin.x, b.origin.y,
                                                     b.size.width, b.size.height);
}

struct Aim {
    float bound;
    float tolerance;
};

void aimTurret(EnemyTankObject* bot, float a, float errorDegrees, Aim aim) {
    Sprite* turret = bot->turretSprite;
    turret->setRotation(a + errorDegrees);
    bot->turretSweepMax = a + aim.bound;
    bot->turretSweepMin = a - aim.bound;
    if (std::fabs(turret->getRotation() - a) > aim.tolerance) {
        turret->setRotation(a);
        return;
    }
    float r = turret->getRotation() + bot->turretSweepStep;
    if (r > bot->turretSweepMax) {
        r = bot->turretSweepMax;
        bot->turretSweepStep = -bot->turretSweepStep;
    }
    if (r < bot->turretSweepMin) {
        r = bot->turretSweepMin;
        bot->turretSweepStep = -bot->turretSweepStep;
    }
    turret->setRotation(r);
}

void stepAlongHull(EnemyTankObject* bot) {
    const float r = bot->bodySprite->getRotation();
    const auto heading = maths::sinCos(r * -0.017453292f);
    bot->posX += bot->moveSpeed * heading.cos;
    bot->posY += bot->moveSpeed * heading.sin;
    ++bot->stepCount;
}

void checkHouses(EnemyTankObject* bot, const tankparts::FieldIndex<HouseObject>* houses,
                 float targetRotation) {
    if (!houses)
        return;
    // Turning does not move the box: it is tested against every house as it stands (any number
    // touched turn the bot as one does).
    const tankparts::BoxEdges box(botBox(bot->bodySprite));
    bool touched = false;
    houses->forEachNear(box, [&](size_t, const HouseObject* house) {
        touched = touched || box.overlaps(house->box());
    });
    if (touched) {
        bot->turnCounter = kHouseTurnFrames;
        bot->bodySprite->setRotation(targetRotation - 120);
    }
}

// Steady turning: positive counts down turning counter-clockwise, negative the other way.
void continueTurn(EnemyTankObject* bot) {
    Sprite* hull = bot->bodySprite;
    if (bot->turnCounter > 0) {
        --bot->turnCounter;
        hull->setRotation(hull->getRotation() - 2);
    } else {
        ++bot->turnCounter;
        hull->setRotation(hull->getRotation() + 2);
    }
}

void faceAndStep(EnemyTankObject* bot, const Vec2& point) {
    bot->bodySprite->setRotation(facingRotation(bot->bodySprite->getPosition(), point));
    stepAlongHull(bot);
}

// Far away: re-aim with a steady turn when turned too far one way, else face (or flee).
void driveFromAfar(EnemyTankObject* bot, float a, bool mayFlee) {
    const float r = bot->bodySprite->getRotation();
    if (r - a > 3) {
        bot->turnCounter = kRealignFrames;
    } else if (mayFlee && bot->life < kFleeLife) {
        bot->bodySprite->setRotation(a + 180);
        bot->turnCounter = -kRealignFrames;
    } else {
        bot->bodySprite->setRotation(a);
    }
    stepAlongHull(bot);
}

void circleTarget(EnemyTankObject* bot, const Sprite* targetHull) {
    bot->bodySprite->setRotation(bot->bodySprite->getRotation() + 1);
    if (!overlap(botBox(bot->bodySprite), botBox(targetHull)))
        stepAlongHull(bot);
}
} // namespace

void EnemyTankObject::findPlayerTargetAndMove(TankObject* hero, RefArray<ToolsForTank>* tools,
                                              const tankparts::FieldIndex<HouseObject>* houses) {
    const float H = enemyTankVisibleSize.height;
    const Vec2 self = bodySprite->getPosition();
    const Vec2 target = hero->bodySprite->getPosition();
    const float d = distanceBetween(self, target);
    targetDistance = d;
    const float a = facingRotation(self, target);

    if (aimRequest) {
        aimRequest = false;
        if (hero->inGrass) {
            const float error = float(RandomDraw::unit()) * 120.f - 60.f;
            aimTurret(this, a, error, Aim{67.f, 90.f});
        } else {
            aimTurret(this, a, 0.f, Aim{7.f, 30.f});
        }
    }

    if (chasingPickup) {
        if (tools)
            for (ToolsForTank* tool : *tools)
                if (!tool->taken && tool->toolId == targetPickupId)
                    faceAndStep(this, tool->onScreen);
        return;
    }
    if (turnCounter != 0) {
        continueTurn(this);
        stepAlongHull(this);
        checkHouses(this, houses, a);
        return;
    }
    if (d > kFar * H) {
        driveFromAfar(this, a, true);
    } else if (d < kClose * H) {
        circleTarget(this, hero->bodySprite);
    } else if (d > kHoldUntil * H && tools) {
        for (ToolsForTank* tool : *tools) {
            if (tool->taken)
                continue;
            const float toTool = distanceBetween(self, tool->onScreen);
            if (toTool > kPickupSight * H)
                continue;
            targetPickupId = tool->toolId;
            if (toTool <= kPickupReach * H) {
                faceAndStep(this, tool->onScreen);
                chasingPickup = true;
            }
            break;
        }
    }
    checkHouses(this, houses, a);
}

void EnemyTankObject::findComputerTargetAndMove(EnemyTankObject* target,
                                                RefArray<ToolsForTank>* tools,
                                                const tankparts::FieldIndex<HouseObject>* houses) {
    const float H = enemyTankVisibleSize.height;
    const Vec2 self = bodySprite->getPosition();
    const Vec2 other = target->bodySprite->getPosition();
    const float d = distanceBetween(self, other);
    targetDistance = d;
    const float a = facingRotation(self, other);

    aimTurret(this, a, 0.f, Aim{7.f, 30.f});

    if (turnCounter != 0) {
        continueTurn(this);
        stepAlongHull(this);
        checkHouses(this, houses, a);
        return;
    }
    if (d > kFar * H) {
        driveFromAfar(this, a, false);
        checkHouses(this, houses, a);
        return;
    }
    checkHouses(this, houses, a);
    if (d < kClose * H) {
        circleTarget(this, target->bodySprite);
        return;
    }
    if (!tools)
        return;
    for (ToolsForTank* tool : *tools) {
        const Vec2 at = tool->onScreen;
        if (distanceBetween(self, at) > kPickupSight * H)
            continue;
        targetPickupId = tool->toolId;
        faceAndStep(this, at);
        break;
    }
}
