// One upgrade card of a tank's pool; its skill number picks what the level-up improves.
#pragma once

#include "engine/core/Node.h"

class TankUpgradeObject : public engine::Node {
public:
    static TankUpgradeObject* create();
    TankUpgradeObject() = default;

    // Skill 1 to 10: bigger tank and armour, speed, life, regeneration, repair amount, stone
    // experience, bullets per shot, life on hits, fire power, fire rate.
    int skillType = 0;

    // The card has no image.
    void initUpgradeObjectFirst(int skillType);
};
