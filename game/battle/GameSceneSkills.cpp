// The ten upgrade skills, for the hero (chosen on the upgrade panel, shown with a banner) and for
// the bots (their next card at a level-up, or an online bot's head start). Skills 3 to 10 change
// both kinds of tank alike; only the bigger hull and the speed differ.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "game/objects/EnemyTankObject.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankObject.h"
#include "game/objects/TankParts.h"
#include "game/widgets/ProgressView.h"

using namespace engine;

namespace {
constexpr int kSkillCount = 10;

const char* const kBanners[kSkillCount + 1] = {"",
                                               "Big Tank,More Defence Armor!",
                                               "Move Faster!",
                                               "More Life!",
                                               "Quike Recover!",
                                               "Recover Life More!",
                                               "More Experience!",
                                               "More Bullet!",
                                               "Hit And Recover!",
                                               "More Fire Power!",
                                               "Increase Fire Speed!"};

// Skill 1's bigger hull; the turret grows with it.
template <class Tank> void growHull(Tank& tank) {
    tank.tankScale += 0.1f;
    tank.bodySprite->setScale(tank.tankScale);
    tank.turretSprite->setScale(tank.tankScale);
}

// Skills 3 to 10; any other number changes nothing.
template <class Tank> void applySharedSkill(Tank& tank, int skill) {
    switch (skill) {
    case 3:
        tankparts::addMoreLife(tank);
        break;
    case 4:
        tank.lifeRegen += 0.5f;
        break;
    case 5:
        tank.lifePickupAmount += 10;
        break;
    case 6:
        tank.expBonus += 5;
        break;
    case 7:
        tank.bulletsPerShot += 1;
        break;
    case 8:
        tank.hitRecoverRate += 0.1f;
        break;
    case 9:
        tank.attackPower += 5;
        break;
    case 10:
        tank.fireInterval -= 2;
        break;
    default:
        break;
    }
}
} // namespace

void GameScene::applyHeroSkill(int skill) {
    if (skill < 1 || skill > kSkillCount)
        return;
    TankObject* hero = tankHero;
    if (skill == 1) {
        growHull(*hero);
        hero->defense += 10;
    } else if (skill == 2) {
        hero->moveSpeed += 1;
    } else {
        applySharedSkill(*hero, skill);
    }
    addUpGradeLabel(kBanners[skill]);
}

void GameScene::applyBotSkill(EnemyTankObject* bot, int skill, bool afterKill) {
    if (skill == 1) {
        growHull(*bot);
        if (afterKill)
            bot->defense += 10;
    } else if (skill == 2) {
        // Outside a kill (a pickup, an online head start) the extra speed scales with the screen.
        bot->speedBonus += afterKill ? 1.f : 0.002f * visibleSize.height;
    } else {
        applySharedSkill(*bot, skill);
    }
}
