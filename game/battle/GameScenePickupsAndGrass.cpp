// Grass hides tanks and turns see-through while the hero is under it; pickups are collected by
// every tank that touches them and come back after a while.
#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "game/objects/EnemyTankObject.h"
#include "game/objects/GroundObject.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankObject.h"
#include "game/objects/TankParts.h"
#include "game/objects/ToolsForTank.h"
#include "game/state/Saturating.h"
#include "game/widgets/ProgressView.h"

#include <algorithm>
#include <vector>

using namespace engine;
using tankparts::BoxEdges;

namespace {
constexpr uint8_t kHiddenOpacity = 60;
constexpr int kStone = 1;
constexpr int kRepairBox = 5;

Rect tankBox(const Sprite* body) {
    return battle::collisionBox(body, battle::kSolidShare);
}

void setTankOpacity(Sprite* body, Sprite* turret, uint8_t opacity) {
    body->setOpacity(opacity);
    turret->setOpacity(opacity);
}

const char* grassImage(int kind, bool seeThrough) {
    if (kind == 2)
        return seeThrough ? "grass_big_2_touming.png" : "grass_big_2.png";
    return seeThrough ? "grass_big_1_touming.png" : "grass_big_1.png";
}
} // namespace

void GameScene::passGrass() {
    TankObject* hero = tankHero;
    hero->inGrass = false;
    for (GroundObject* grass : *grassList) {
        grass->sprite->setPosition(grass->worldX - offSetX, grass->worldY - offSetY);
        const BoxEdges patch(battle::collisionBox(grass->sprite));
        if (patch.overlaps(BoxEdges(tankBox(hero->bodySprite)))) {
            if (!hero->inGrass) {
                hero->inGrass = true;
                setTankOpacity(hero->bodySprite, hero->turretSprite, kHiddenOpacity);
            }
            if (!grass->tankInside) {
                grass->tankInside = true;
                grass->sprite->setTexture(grassImage(grass->grassKind, true));
            }
        } else if (grass->tankInside) {
            grass->tankInside = false;
            grass->sprite->setTexture(grassImage(grass->grassKind, false));
        }
        // Bots fade under grass too; the bot pass of this frame restores those that left it.
        for (EnemyTankObject* bot : *enemyList) {
            if (!bot->inGrass && patch.overlaps(BoxEdges(tankBox(bot->bodySprite)))) {
                bot->inGrass = true;
                setTankOpacity(bot->bodySprite, bot->turretSprite, kHiddenOpacity);
            }
        }
    }
    if (!hero->inGrass)
        setTankOpacity(hero->bodySprite, hero->turretSprite, 255);
}

void GameScene::collectPickupByBot(ToolsForTank* tool, EnemyTankObject* bot) {
    const Vec2 body = bot->bodySprite->getPosition();
    if (tool->toolType == kRepairBox) {
        bot->chasingPickup = false;
        tankparts::regainLife(*bot, bot->lifePickupAmount);
        setHitAnimation(body.x, body.y, "effect_19.plist", "effect_19.png", "effect_19_", 20, false,
                        false, 2.0f, 0.05f);
    } else if (tool->toolType == kStone) {
        bot->chasingPickup = false;
        setHitAnimation(body.x, body.y, "level_stone.plist", "level_stone.png", "level_stone_", 11,
                        false, false, 2.0f, 0.05f);
        bot->experience = toIntSaturating(float(bot->experience) + bot->expBonus);
        bot->score = toIntSaturating(float(bot->score) + bot->expBonus);
        checkBotLevelUp(bot, false);
    }
}

void GameScene::collectPickupByHero(ToolsForTank* tool) {
    TankObject* hero = tankHero;
    const Vec2 body = hero->bodySprite->getPosition();
    if (tool->toolType == kRepairBox) {
        playSound("sound/repair_sn.mp3");
        tankparts::regainLife(*hero, float(hero->lifePickupAmount));
        setHitAnimation(body.x, body.y, "effect_19.plist", "effect_19.png", "effect_19_", 20, false,
                        false, 2.0f, 0.05f);
    } else if (tool->toolType == kStone) {
        playSound("sound/chijingyan.mp3");
        setHitAnimation(body.x, body.y, "level_stone.plist", "level_stone.png", "level_stone_", 11,
                        false, false, 2.0f, 0.05f);
        hero->experience = addSaturating(hero->experience, hero->expBonus);
        level_pProgressView->setCurrentProgress(float(hero->experience));
        hero->score = addSaturating(hero->score, hero->expBonus);
        checkHeroLevelUp(true);
    }
}

void GameScene::passPickups() {
    const BoxEdges heroBox(tankBox(tankHero->bodySprite));
    // The bots' boxes are made once and again only after a pickup was collected (which may
    // level a bot up): the same boxes every test would make afresh.
    std::vector<BoxEdges> botBoxes;
    botBoxes.reserve(enemyList->count());
    auto boxBots = [&botBoxes] {
        botBoxes.clear();
        for (EnemyTankObject* bot : *enemyList)
            botBoxes.emplace_back(tankBox(bot->bodySprite));
    };
    boxBots();

    // Every pickup is placed first; a search per tank then marks the ones near enough to be
    // touched, and only those take the tests below (which decide, in the order of the list).
    // After a collection the bots are boxed again and the marks no longer hold: every later
    // pickup is tested.
    for (ToolsForTank* tool : *toolsList)
        tool->onScreen = Vec2(tool->worldX - offSetX, tool->worldY - offSetY);
    if (pickupsField_)
        pickupsField_->setPosition(-offSetX, -offSetY);
    pickupIndex_.follow(*toolsList);
    pickupNear_.assign(toolsList->count(), 0);
    const auto mark = [this](size_t slot, const ToolsForTank*) { pickupNear_[slot] = 1; };
    for (const BoxEdges& bot : botBoxes)
        pickupIndex_.forEachNear(bot, mark);
    pickupIndex_.forEachNear(heroBox, mark);
    bool collected = false;

    size_t slot = 0;
    for (ToolsForTank* tool : *toolsList) {
        if (!tool->taken && (pickupNear_[slot] || collected)) {
            const BoxEdges box(
                battle::collisionBox(tool->onScreen, tool->sprite->getContentSize()));
            // Everyone touching it in this frame collects it, each with the full bonus. Collecting
            // neither adds nor removes bots, so the list is walked as it stands.
            size_t i = 0;
            for (EnemyTankObject* bot : *enemyList) {
                if (botBoxes[i++].overlaps(box)) {
                    tool->taken = true;
                    collectPickupByBot(tool, bot);
                    boxBots();
                    collected = true;
                }
            }
            if (heroBox.overlaps(box)) {
                tool->taken = true;
                collectPickupByHero(tool);
                boxBots();
                collected = true;
            }
        }
        ++slot;
        if (tool->taken) {
            ++tool->hiddenFrames;
            tool->sprite->setVisible(false);
            if (tool->hiddenFrames % tool->respawnFrames == 0) {
                tool->taken = false;
                tool->hiddenFrames = 1;
                tool->sprite->setVisible(true);
            }
        }
    }
}
