/*
 * Reads the running battle and hands it out as plain values: stick positions, numbers, array
 * sizes, a picture of the field and a hash of the state. The queries find the battle layer through
 * runningBattle() and return an empty result without one; arraySizes() reads the global arrays
 * directly. Positions of nodes go through their parents' transforms to the screen, so they can be
 * compared with a touch point. Nothing here writes to the battle.
 */
#include "game/battle/BattleProbe.h"

#include "engine/core/App.h"
#include "engine/core/Button.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"
#include "game/objects/BulletObject.h"
#include "game/objects/EffectObject.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/GroundObject.h"
#include "game/objects/HouseObject.h"
#include "game/objects/TankHenji.h"
#include "game/objects/TankObject.h"
#include "game/objects/ToolsForTank.h"
#include "game/widgets/HRocker.h"
#include "game/widgets/ScoreListObject.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace BattleProbe {

using engine::Vec2;

namespace {

// The battle layer is a direct child of the scene. gameScene is compared, not followed, so a value
// left from an earlier battle gives null while another scene runs.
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

// Whether the loading overlay is gone and the battle's own update runs.
bool battleIsLive(const GameScene* battle) {
    return battle && battle->isUpdateScheduled();
}

// Screen position of a node placed in its parent's space.
Vec2 onScreen(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

template <class T> size_t countOf(const engine::RefArray<T>* array) {
    return array ? array->count() : 0;
}

// FNV-1a fed one scalar at a time: a struct's padding bytes never reach the hash.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    template <class T> void add(T v) {
        static_assert(std::is_arithmetic_v<T>, "hash values field by field");
        auto* b = reinterpret_cast<const unsigned char*>(&v);
        // The value's bytes go in as they lie in memory, so its width counts: a 4-byte 1 and an
        // 8-byte 1 hash differently, as do 0.f and -0.f. Changing a hashed field's type therefore
        // changes the hash.
        for (size_t i = 0; i < sizeof v; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
};

// The hero must have a body sprite; field() checks that before calling.
Tank heroSighting(const TankObject& hero) {
    Tank t;
    t.id = hero.tankId;
    t.onField = true;
    t.at = onScreen(hero.bodySprite);
    t.inGrass = hero.inGrass;
    t.life = hero.life;
    t.maxLife = hero.maxLife;
    return t;
}

Tank botSighting(const EnemyTankObject& bot) {
    Tank t;
    t.id = bot.tankId;
    // A bot without a body sprite is still reported, with onField false and its position left at
    // the default, so callers must test onField before using the position.
    t.onField = bot.bodySprite != nullptr;
    if (t.onField)
        t.at = onScreen(bot.bodySprite);
    t.destroyed = bot.destroyed;
    t.inGrass = bot.inGrass;
    t.life = bot.life;
    t.maxLife = bot.maxLife;
    return t;
}

// Tool types other than 1 and 5 are reported as OTHER, including one added later, until it gets a
// case here.
PickupKind kindOf(int toolType) {
    switch (toolType) {
    case 1:
        return PickupKind::EXPERIENCE_STONE;
    case 5:
        return PickupKind::REPAIR_BOX;
    default:
        return PickupKind::OTHER;
    }
}

UpgradePanel upgradePanelOf(const GameScene& battle) {
    UpgradePanel panel;
    // The panel counts as open exactly while its icon list holds something; the icons keep the
    // list's order.
    if (!pannelToolIconList || pannelToolIconList->empty())
        return panel;
    panel.open = true;
    panel.lastReelSpeed = battle.reel3Speed;
    for (const engine::Node* icon : *pannelToolIconList)
        panel.icons.push_back(onScreen(icon));
    return panel;
}

// The panel's node pointers are left over from the last panel of the process until the next one
// is built: they are read only once this battle's hero is defeated, when its own panel is up.
ResultPanel resultPanelOf(const GameScene& battle) {
    ResultPanel panel;
    // During a scene transition the result is empty too, since the buttons' places on the screen
    // are then not settled.
    if (!battle.heroDefeated || !gameEndBg || engine::App::instance().isInTransition())
        return panel;
    if (btn_retry)
        panel.retry = onScreen(btn_retry);
    if (btn_home)
        panel.home = onScreen(btn_home);
    return panel;
}

void addPickupsTo(Field& f) {
    if (!toolsList)
        return;
    // The pickups' holders stand under the field's camera node at no offset of their own: the
    // battle layer's transform takes their place on the screen to the window's.
    const GameScene* battle = runningBattle();
    for (const ToolsForTank* t : *toolsList) {
        // A pickup without a sprite is left out, so this list can be shorter than the pickup count
        // in numbers().
        if (t->sprite)
            f.pickups.push_back({kindOf(t->toolType), t->taken,
                                 battle ? battle->convertToWorldSpace(t->onScreen) : t->onScreen});
    }
}

void addGrassTo(Field& f) {
    if (!grassList)
        return;
    for (const GroundObject* g : *grassList) {
        if (g->sprite)
            f.grass.push_back(onScreen(g->sprite));
    }
}

// Bots are hashed in array order, so the same bots in another order give another hash. The
// rotation goes in only for a bot that has a body sprite.
void hashBots(Fnv& f) {
    if (!enemyList)
        return;
    for (const EnemyTankObject* bot : *enemyList) {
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

void hashBullets(Fnv& f) {
    if (!bulletList)
        return;
    for (const BulletObject* b : *bulletList) {
        // A bullet without a sprite still contributes, through its own node's position.
        Vec2 p = b->sprite ? b->sprite->getPosition() : b->getPosition();
        f.add(p.x);
        f.add(p.y);
    }
    // Eight bytes on every machine (size_t is four in a browser): one seed, one hash everywhere.
    f.add(uint64_t(bulletList->count()));
}

void hashPickups(Fnv& f) {
    if (!toolsList)
        return;
    for (const ToolsForTank* t : *toolsList) {
        f.add(t->taken);
        f.add(t->worldX);
        f.add(t->worldY);
    }
}

// The node's box on screen (its bounding box taken through its parent's transforms; the
// battle's panels are scaled, never turned).
engine::Rect screenBox(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (!parent)
        return box;
    // Two opposite corners are enough for an unturned box. A mirrored parent can swap them, so the
    // smaller coordinate becomes the origin: corners at x 300 and 200 give origin 200 and width
    // 100.
    const Vec2 a = parent->convertToWorldSpace({box.minX(), box.minY()});
    const Vec2 b = parent->convertToWorldSpace({box.maxX(), box.maxY()});
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                        std::fabs(b.y - a.y));
}

bool onStick(const HRocker* stick, Vec2 point) {
    if (!stick)
        return false;
    const float dx = point.x - stick->rockerCenter.x, dy = point.y - stick->rockerCenter.y;
    // Squared distances avoid a root, and the rim counts: with centre (100, 100) and radius 50,
    // the point (130, 140) gives 900 + 1600 = 2500 and is on the stick. The knob's box is tested
    // as well, for where it reaches outside the circle.
    return dx * dx + dy * dy <= stick->rockerRadius * stick->rockerRadius ||
           (stick->rockerKnob && screenBox(stick->rockerKnob).containsPoint(point));
}

bool inBattle(const engine::Node* node, const GameScene* battle) {
    // The node itself counts as well as its ancestors, and a null node gives false.
    for (const engine::Node* n = node; n; n = n->getParent())
        if (n == battle)
            return true;
    return false;
}

} // namespace

bool onBareField(Vec2 point) {
    GameScene* battle = runningBattle();
    if (!battleIsLive(battle) || engine::App::instance().isInTransition())
        return false;
    // With the end panel up no point is bare, wherever it lies; the checks below depend on the
    // point.
    if (gameEndBg && inBattle(gameEndBg, battle))
        return false;
    if (onStick(battle->moveRocker, point) || onStick(battle->fireRocker, point))
        return false;
    if (exit_btn && inBattle(exit_btn, battle) && screenBox(exit_btn).containsPoint(point))
        return false;
    if (upgradePannelBg && inBattle(upgradePannelBg, battle) &&
        screenBox(upgradePannelBg).containsPoint(point))
        return false;
    return true;
}

std::optional<StickLayout> sticks() {
    GameScene* battle = runningBattle();
    if (!battleIsLive(battle) || !battle->moveRocker || !battle->fireRocker || !tankHero)
        return std::nullopt;
    StickLayout layout;
    layout.driveCentre = battle->moveRocker->rockerCenter;
    layout.fireCentre = battle->fireRocker->rockerCenter;
    // The drive stick's radius is reported for both sticks.
    layout.radius = battle->moveRocker->rockerRadius;
    layout.aimOrigin = tankHero->bodySprite ? onScreen(tankHero->bodySprite) : Vec2();
    if (exit_btn)
        layout.pausePoint = onScreen(exit_btn);
    return layout;
}

Numbers numbers() {
    Numbers n;
    GameScene* battle = runningBattle();
    if (!battle || !tankHero)
        return n;
    // Set as soon as the battle layer and the hero exist; live stays false until the battle's
    // update is scheduled, so the two differ during loading.
    n.inBattle = true;
    n.live = battleIsLive(battle);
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
    n.bots = int(countOf(enemyList));
    n.bullets = int(countOf(bulletList));
    n.pickups = int(countOf(toolsList));
    n.marks = int(countOf(henJiList));
    n.effects = int(countOf(effectList));
    if (bulletList) {
        // Counts bullets not marked as an enemy's: three in the array with one marked give 2.
        for (const BulletObject* b : *bulletList)
            n.heroBullets += b->isEnemyBullet ? 0 : 1;
    }
    n.upgradePanelsOwed = upgradePannelTime;
    n.camera = engine::Vec2(offSetX, offSetY);
    return n;
}

// Needs no running battle: arrays still held after one are counted too, and an array not yet
// created counts as 0.
ArraySizes arraySizes() {
    ArraySizes s;
    s.bots = countOf(enemyList);
    s.bullets = countOf(bulletList);
    s.pickups = countOf(toolsList);
    s.marks = countOf(henJiList);
    s.effects = countOf(effectList);
    s.ground = countOf(groundList);
    s.houses = countOf(houseListPool);
    s.grass = countOf(grassList);
    s.scoreRows = countOf(scoreList);
    s.panelIcons = countOf(pannelToolIconList);
    s.newToolPool = countOf(newToolListPool);
    return s;
}

Field field() {
    Field f;
    GameScene* battle = runningBattle();
    if (!battle)
        return f;
    f.battle = battle;
    f.heroDefeated = battle->heroDefeated;
    // Without a body sprite the hero stays at its default, while the rest of the field is still
    // filled in.
    if (tankHero && tankHero->bodySprite)
        f.hero = heroSighting(*tankHero);
    if (enemyList) {
        for (const EnemyTankObject* bot : *enemyList)
            f.bots.push_back(botSighting(*bot));
    }
    addPickupsTo(f);
    addGrassTo(f);
    f.upgradePanel = upgradePanelOf(*battle);
    f.resultPanel = resultPanelOf(*battle);
    return f;
}

// Folds the match's state into one number, so two runs can be compared frame by frame. The order
// of the fields is part of the result: moving, adding or dropping one makes hashes taken before
// the change useless for comparison. Effects, marks and grass are not hashed. 0 stands for no
// battle or no hero.
uint64_t stateHash() {
    GameScene* battle = runningBattle();
    if (!battle || !tankHero)
        return 0;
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
    hashBots(f);
    hashBullets(f);
    hashPickups(f);
    return f.h;
}

} // namespace BattleProbe
