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
    std::vector<BoxEdges>& botBoxes = pickupBotBoxes_;
    auto boxBots = [&botBoxes] {
        botBoxes.clear();
        for (EnemyTankObject* bot : *enemyList)
            botBoxes.emplace_back(tankBox(bot->bodySprite));
    };
    boxBots();
    bool collected = false;

    // A pickup's turn: tested against every tank when some tank may touch it (or a collection
    // earlier in this pass changed the bots), then counted while it is hidden.
    auto takeTurn = [&](ToolsForTank* tool, size_t slot) {
        if (!tool->taken && (pickupNear_[slot] || collected)) {
            const BoxEdges box(
                battle::collisionBox(tool->onScreen, tool->sprite->getContentSize()));
            // Everyone touching it in this frame collects it, each with the full bonus.
            // Collecting neither adds nor removes bots, so the list is walked as it stands.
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
        if (tool->taken) {
            ++tool->hiddenFrames;
            tool->sprite->setVisible(false);
            if (tool->hiddenFrames % tool->respawnFrames == 0) {
                tool->taken = false;
                tool->hiddenFrames = 1;
                tool->sprite->setVisible(true);
            }
        }
    };

    // Every pickup is placed first, and the hidden ones noted; a search per tank then marks the
    // ones that tank touches. In the order of the list, only the hidden and the marked ones take
    // their turn: any other would be neither tested nor counted. After a collection the bots are
    // boxed again and the marks no longer hold: every later pickup takes its turn.
    if (pickupsField_)
        pickupsField_->setPosition(-offSetX, -offSetY);
    std::vector<size_t>& turns = pickupTurns_;
    turns.clear();
    pickupIndex_.place(*toolsList, Vec2(offSetX, offSetY), [&turns](size_t slot, ToolsForTank& t) {
        if (t.taken)
            turns.push_back(slot);
    });
    pickupNear_.assign(toolsList->count(), 0);
    const auto markTouched = [this, &turns](const BoxEdges& tank) {
        pickupIndex_.forEachNear(tank, [&](size_t slot, const ToolsForTank* tool) {
            if (pickupNear_[slot] || !tank.overlaps(BoxEdges(battle::collisionBox(
                                         tool->onScreen, tool->sprite->getContentSize()))))
                return;
            pickupNear_[slot] = 1;
            turns.push_back(slot);
        });
    };
    for (const BoxEdges& bot : botBoxes)
        markTouched(bot);
    markTouched(heroBox);
    std::sort(turns.begin(), turns.end());
    turns.erase(std::unique(turns.begin(), turns.end()), turns.end());

    const auto tools = toolsList->begin();
    size_t next = 0; // the first slot that has not had its turn
    for (const size_t slot : turns) {
        takeTurn(tools[std::ptrdiff_t(slot)], slot);
        next = slot + 1;
        if (collected)
            break;
    }
    if (collected)
        for (size_t slot = next; slot < toolsList->count(); ++slot)
            takeTurn(tools[std::ptrdiff_t(slot)], slot);
}
