/*
 * Gives the desktop shell a view of the running battle by reading the game's globals and objects
 * directly. Each public function looks the battle up afresh and returns a neutral result when
 * there is none, so no pointer is kept here between calls. Reading the sticks, the numbers and the
 * hash leaves the game as it is; pressing a result button acts on it only through touches
 * delivered to the feed.
 */
#include "desktop/GameLink.h"

#include "desktop/GameLinkDetail.h"
#include "engine/core/App.h"
#include "engine/core/Button.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"
#include "game/objects/BulletObject.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/TankObject.h"
#include "game/objects/ToolsForTank.h"
#include "game/widgets/HRocker.h"

#include <cstring>

namespace desktop {

using engine::Vec2;

// The battle is a child of the scene, not the scene itself: the running scene must first be the
// one `gameScene` points to, then its direct children are searched by type. Returns null if either
// step fails.
GameScene* runningBattle() {
    engine::Scene* running = engine::App::instance().getRunningScene();
    if (!running || running != gameScene)
        return nullptr;
    for (engine::Node* child : running->getChildren()) {
        if (auto* battle = dynamic_cast<GameScene*>(child))
            return battle;
    }
    return nullptr;
}

namespace {

// A node's position is relative to its parent, so the parent does the conversion; a node without
// one is taken to be in screen coordinates already.
Vec2 screenPosition(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Whether the loading overlay is gone and the battle's own update runs.
bool battleIsLive(GameScene* battle) {
    return battle && battle->isUpdateScheduled();
}

// Running hash: each byte is mixed into everything before it, so the order of the add calls is
// part of the result. The multiplication wraps modulo 2^64.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the raw bytes of the value, so pass plain numbers only: padding or a pointer would
    // differ between equal states. Even 0.f and -0.f give different hashes.
    template <class T> void add(const T& v) { bytes(&v, sizeof v); }
};

} // namespace

std::optional<StickLayout> currentStickLayout() {
    GameScene* battle = runningBattle();
    // Stricter than the other readers here: the battle's update must also be scheduled.
    // battleIsLive accepts null, so it has to come first.
    if (!battleIsLive(battle) || !battle->moveRocker || !battle->fireRocker || !tankHero)
        return std::nullopt;
    StickLayout layout;
    layout.driveCentre = battle->moveRocker->rockerCenter;
    layout.fireCentre = battle->fireRocker->rockerCenter;
    // The move stick's radius serves for both sticks.
    layout.radius = battle->moveRocker->rockerRadius;
    layout.aimOrigin = tankHero->bodySprite ? screenPosition(tankHero->bodySprite) : Vec2();
    if (exit_btn)
        layout.pausePoint = screenPosition(exit_btn);
    return layout;
}

BattleNumbers currentBattleNumbers() {
    BattleNumbers n;
    GameScene* battle = runningBattle();
    if (!battle || !tankHero)
        return n;
    // Set only once battle and hero both exist. Check it before using the rest, as the defaults
    // are not all zero: level starts at 1.
    n.inBattle = true;
    n.heroDefeated = battle->heroDefeated;
    n.score = tankHero->score;
    n.kills = battle->killCount;
    n.coins = battle->matchCoins;
    n.level = tankHero->level;
    n.experience = tankHero->experience;
    n.life = tankHero->life;
    n.maxLife = tankHero->maxLife;
    n.attack = tankHero->attackPower;
    n.defense = tankHero->defense;
    n.moveSpeed = tankHero->moveSpeed;
    n.bulletsPerShot = tankHero->bulletsPerShot;
    n.fireInterval = tankHero->fireInterval;
    // The lists may be null while a battle exists; a missing one counts as 0.
    n.bots = enemyList ? int(enemyList->count()) : 0;
    n.bullets = bulletList ? int(bulletList->count()) : 0;
    n.pickups = toolsList ? int(toolsList->count()) : 0;
    n.marks = henJiList ? int(henJiList->count()) : 0;
    n.effects = effectList ? int(effectList->count()) : 0;
    n.upgradePanelsOwed = upgradePannelTime;
    return n;
}

uint64_t battleStateHash() {
    GameScene* battle = runningBattle();
    if (!battle || !tankHero)
        return 0;
    // Changing the order, type or number of the values below changes every hash, so hashes stored
    // earlier would no longer match. The lists are hashed in their own order, so the same bots
    // listed differently give another result.
    Fnv f;
    f.add(offSetX);
    f.add(offSetY);
    f.add(tankHero->life);
    f.add(tankHero->score);
    f.add(tankHero->experience);
    f.add(tankHero->level);
    if (tankHero->bodySprite)
        f.add(tankHero->bodySprite->getRotation());
    if (tankHero->turretSprite)
        f.add(tankHero->turretSprite->getRotation());
    f.add(battle->killCount);
    f.add(battle->matchCoins);
    if (enemyList) {
        for (EnemyTankObject* bot : *enemyList) {
            f.add(bot->tankId);
            f.add(bot->posX);
            f.add(bot->posY);
            f.add(bot->life);
            f.add(bot->score);
            f.add(bot->level);
            if (bot->bodySprite)
                f.add(bot->bodySprite->getRotation());
        }
    }
    if (bulletList) {
        for (BulletObject* b : *bulletList) {
            Vec2 p = b->sprite ? b->sprite->getPosition() : b->getPosition();
            f.add(p.x);
            f.add(p.y);
        }
        // The count adds bytes even when it is 0, so an empty list hashes differently from a
        // missing one.
        f.add(bulletList->count());
    }
    if (toolsList) {
        for (ToolsForTank* t : *toolsList) {
            f.add(t->taken);
            f.add(t->worldX);
            f.add(t->worldY);
        }
    }
    return f.h;
}

bool pressResultButton(TouchFeed& feed, bool retry) {
    GameScene* battle = runningBattle();
    engine::Button* button = retry ? btn_retry : btn_home;
    // The button pointer alone is not enough: the result background must exist too, and no tap is
    // sent during a scene transition.
    if (!battle || !button || !gameEndBg || engine::App::instance().isInTransition())
        return false;
    Vec2 at = screenPosition(button);
    // Same id as Autopilot::kResultFinger. Both phases must use one id and one point to read as a
    // single tap.
    constexpr int finger = 1020;
    feed.deliver(TouchPhase::BEGAN, finger, at);
    feed.deliver(TouchPhase::ENDED, finger, at);
    // True means the touches were delivered, not that the button reacted.
    return true;
}

} // namespace desktop
