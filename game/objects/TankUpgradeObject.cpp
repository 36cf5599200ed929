/*
 * Creates upgrade cards and stores the skill number each one carries.
 */
#include "game/objects/TankUpgradeObject.h"

TankUpgradeObject* TankUpgradeObject::create() {
    return engine::createAutoreleased<TankUpgradeObject>();
}

void TankUpgradeObject::initUpgradeObjectFirst(int skill) {
    skillType = skill;
}
