#include "desktop/Autopilot.h"

#include "desktop/GameLink.h"
#include "desktop/GameLinkDetail.h"
#include "engine/core/App.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/TankObject.h"
#include "game/objects/ToolsForTank.h"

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

Vec2 unit(Vec2 v) {
    float len = v.length();
    return len > 0.f ? Vec2(v.x / len, v.y / len) : Vec2();
}

Vec2 perpendicular(Vec2 v, int sign) { return Vec2(-v.y * float(sign), v.x * float(sign)); }

// Screen position of a node placed in its parent's space.
Vec2 onScreen(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

void Autopilot::tap(TouchFeed& feed, float x, float y) {
    feed.deliver(TouchPhase::BEGAN, TAP_FINGER, Vec2(x, y));
    feed.deliver(TouchPhase::ENDED, TAP_FINGER, Vec2(x, y));
}

bool Autopilot::tapUpgradeIcon(TouchFeed& feed) {
    GameScene* battle = runningBattle();
    if (!battle || !pannelToolIconList || pannelToolIconList->empty())
        return false;
    if (battle->reel3Speed > 0.01f * engine::App::instance().getVisibleSize().height)
        return false;
    // The icons come four to a reel: the cover, then the reel's three icons. Tap the main icon of
    // each reel in turn across panels, so every kind of upgrade gets picked now and then.
    size_t reels = pannelToolIconList->count() / 4;
    if (reels == 0)
        return false;
    size_t reel = size_t(picks_++) % reels;
    engine::Node* icon = pannelToolIconList->objectAtIndex(reel * 4 + 1);
    Vec2 at = onScreen(icon);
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
    if (framesThinking_ % 5 == 0 && tapUpgradeIcon(feed))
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
    bool hurt = tankHero->life < 0.45f * tankHero->maxLife;
    const ToolsForTank* repair = nullptr;
    if (hurt && toolsList) {
        float best = std::numeric_limits<float>::max();
        for (const ToolsForTank* t : *toolsList) {
            if (t->taken || t->toolType != 5 || !t->sprite)
                continue;
            float d = onScreen(t->sprite).distance(hero);
            if (d < best) {
                best = d;
                repair = t;
            }
        }
    }
    if (repair) {
        drive = unit(onScreen(repair->sprite) - hero);
    } else if (nearest) {
        Vec2 towards = unit(onScreen(nearest->bodySprite) - hero);
        if (framesThinking_ % 240 == 0)
            circleSign_ = -circleSign_;
        if (nearestDistance > FAR)
            drive = towards;
        else if (nearestDistance < NEAR)
            drive = unit(towards * -1.f + perpendicular(towards, circleSign_) * 0.5f);
        else
            drive = perpendicular(towards, circleSign_);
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
