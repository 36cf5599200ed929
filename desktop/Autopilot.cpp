#include "desktop/Autopilot.h"

#include "desktop/GameLink.h"
#include "desktop/GameLinkDetail.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/GroundObject.h"
#include "game/objects/TankObject.h"
#include "game/objects/ToolsForTank.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace desktop {

using engine::Vec2;

namespace {

constexpr float H = 640.f;
constexpr float FAR = 0.42f * H;   // closer than this we stop chasing
constexpr float NEAR = 0.22f * H;  // closer than this we back off
constexpr float RANGE = 0.85f * H; // bots beyond this are not shot at
constexpr int DEFEAT_WAIT_FRAMES = 45;
constexpr int REEL_LOOK_FRAMES = 6;

Vec2 unit(Vec2 v) {
    float len = v.length();
    return len > 0.f ? Vec2(v.x / len, v.y / len) : Vec2();
}

// Screen position of a node placed in its parent's space.
Vec2 onScreen(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

const ToolsForTank* Autopilot::nearestRepairBox(const Vec2& hero) const {
    const ToolsForTank* best = nullptr;
    float bestDistance = 1.1f * H;
    if (!toolsList)
        return nullptr;
    for (const ToolsForTank* t : *toolsList) {
        if (t->taken || t->toolType != 5 || !t->sprite)
            continue;
        float d = onScreen(t->sprite).distance(hero);
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best;
}

const GroundObject* Autopilot::nearestGrass(const Vec2& hero) const {
    const GroundObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    if (!grassList)
        return nullptr;
    for (const GroundObject* g : *grassList) {
        if (!g->sprite)
            continue;
        float d = onScreen(g->sprite).distance(hero);
        if (d < bestDistance) {
            bestDistance = d;
            best = g;
        }
    }
    return best;
}

void Autopilot::tap(TouchFeed& feed, float x, float y) {
    feed.deliver(TouchPhase::BEGAN, TAP_FINGER, Vec2(x, y));
    feed.deliver(TouchPhase::ENDED, TAP_FINGER, Vec2(x, y));
}

bool Autopilot::tapUpgradeIcon(TouchFeed& feed) {
    GameScene* battle = runningBattle();
    if (!battle || !pannelToolIconList || pannelToolIconList->empty()) {
        reelsStoppedFrames_ = 0;
        sawLastReelSpin_ = false;
        return false;
    }
    // The panel takes taps as soon as the last reel is slow, and it is slow before it starts:
    // wait until it has spun and stopped, as a player would.
    if (battle->reel3Speed > 0.01f * engine::App::instance().getVisibleSize().height) {
        sawLastReelSpin_ = true;
        return false;
    }
    if (!sawLastReelSpin_)
        return false;
    // Like a player, see where the reels stopped before picking; not long, since every frame
    // the panel stays up is a frame without the upgrade.
    if (++reelsStoppedFrames_ < REEL_LOOK_FRAMES)
        return false;
    reelsStoppedFrames_ = 0;
    sawLastReelSpin_ = false;
    // Once the reels stop only their main icons are left: take each in turn across panels, so
    // every kind of upgrade gets picked now and then.
    size_t count = pannelToolIconList->count();
    size_t pick = size_t(picks_++) % count;
    engine::Node* icon = pannelToolIconList->objectAtIndex(pick);
    Vec2 at = onScreen(icon);
    engine::logTagged(engine::LogLevel::INFO, "pilot",
                      "picking icon %zu of %zu on the upgrade panel at frame %lu", pick + 1, count,
                      engine::App::instance().getTotalFrames());
    tap(feed, at.x, at.y);
    return true;
}

void Autopilot::think(InputMapper& mapper, TouchFeed& feed) {
    ++framesThinking_;
    GameScene* battle = runningBattle();
    if (!battle || !tankHero || !tankHero->bodySprite) {
        mapper.setPilot(Vec2(), Vec2());
        return;
    }
    if (battle->heroDefeated) {
        mapper.setPilot(Vec2(), Vec2());
        if (++defeatedFrames_ >= DEFEAT_WAIT_FRAMES && pressResultButton(feed, true))
            defeatedFrames_ = 0;
        return;
    }
    defeatedFrames_ = 0;
    if (tapUpgradeIcon(feed))
        return;

    Vec2 hero = onScreen(tankHero->bodySprite);
    const EnemyTankObject* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    if (enemyList) {
        for (const EnemyTankObject* bot : *enemyList) {
            if (!bot->bodySprite || bot->destroyed)
                continue;
            float d = onScreen(bot->bodySprite).distance(hero);
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = bot;
            }
        }
    }

    Vec2 drive, aim;
    bool hurt = tankHero->life < 0.5f * tankHero->maxLife;
    const ToolsForTank* repair = hurt ? nearestRepairBox(hero) : nullptr;
    const GroundObject* cover = nearestGrass(hero);
    if (repair) {
        drive = unit(onScreen(repair->sprite) - hero);
    } else if (cover && !tankHero->inGrass) {
        // Bots aim wide at a tank hidden in grass: fight from cover.
        drive = unit(onScreen(cover->sprite) - hero);
    } else if (!cover && nearest) {
        Vec2 towards = unit(onScreen(nearest->bodySprite) - hero);
        if (nearestDistance > FAR)
            drive = towards;
        else if (nearestDistance < NEAR)
            drive = towards * -1.f;
    } else if (cover && tankHero->inGrass) {
        // Settle towards the middle of the patch so a small move does not leave it.
        Vec2 toCentre = onScreen(cover->sprite) - hero;
        if (toCentre.length() > 0.12f * H)
            drive = unit(toCentre);
    }
    if (nearest && nearestDistance < RANGE)
        aim = unit(onScreen(nearest->bodySprite) - hero);
    mapper.setPilot(drive, aim);
}

void Autopilot::observe() {
    GameScene* battle = runningBattle();
    if (!battle) {
        lastScene_ = nullptr;
        liveBots_.clear();
        return;
    }
    if (battle != lastScene_) {
        lastScene_ = battle;
        ++matches_;
        liveBots_.clear();
    }
    if (tankHero) {
        bestScore_ = std::max(bestScore_, tankHero->score);
        bestLevel_ = std::max(bestLevel_, tankHero->level);
    }
    std::set<int> now;
    if (enemyList) {
        for (const EnemyTankObject* bot : *enemyList)
            now.insert(bot->tankId);
    }
    // A destroyed bot is replaced at once under a new identity: every identity that vanished is
    // one bot destroyed.
    for (int id : liveBots_) {
        if (!now.count(id))
            ++botsDestroyed_;
    }
    liveBots_ = std::move(now);
}

} // namespace desktop
