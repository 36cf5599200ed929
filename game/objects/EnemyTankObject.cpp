/*
 * Builds a bot tank: its look, its battle values and the nodes that show them. A bot comes from
 * create(), but its sprites stay null until initEnemyTankFirst has run, so the shield and
 * behaviour calls must follow it. Init takes the caller's values first, lets the body table
 * override them, then makes the life bar, labels and final images from the result. The visible
 * size is one global shared by the bots, and the behaviour step scales its distances by its
 * height.
 */
#include "game/objects/EnemyTankObject.h"

#include "engine/core/App.h"
#include "engine/core/Format.h"

#include "game/objects/RandomDraw.h"
#include "game/objects/TankBodies.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankParts.h"
#include "game/state/DateSave.h"
#include "game/widgets/ProgressView.h"

#include <string>

engine::Size enemyTankVisibleSize;

namespace {

constexpr float kDefaultSpeedPerHeight = 0.006f;
constexpr float kLifeBarRise = 0.8f;
constexpr float kLabelRise = 0.9f;
constexpr int kNameChoices = 99;
constexpr int kColourCount = 4;
constexpr float kAvatarScale = 0.5f;
constexpr int kLabelZOrder = 1;
constexpr int kLevelLabelZOrder = 2;
constexpr float kLevelLabelX = -60.f;
const char* const kFont = "font/font.ttf";
constexpr float kFontSize = 18.f;

void refreshVisibleSize() {
    enemyTankVisibleSize = engine::App::instance().getVisibleSize();
}

} // namespace

EnemyTankObject* EnemyTankObject::create() {
    return engine::createAutoreleased<EnemyTankObject>();
}

EnemyTankObject::EnemyTankObject() {
    refreshVisibleSize();
}

EnemyTankObject::~EnemyTankObject() {
    refreshVisibleSize();
    // The pool is retained, not added as a child, so the bot must give up its reference itself.
    if (upgradePool)
        upgradePool->release();
}

void EnemyTankObject::initEnemyTankFirst(float x, float y, const char* body, const char* turret,
                                         const char* /*bulletImage*/, int baseType, float scale,
                                         float life0, int id, const char* /*tag*/) {
    // Every bot draws from a freshly seeded generator.
    RandomDraw::reseed();
    // Single precision on purpose: the draw may round up to 1 and pick the last name.
    const int nameIndex = int(RandomDraw::unitSingle() * float(kNameChoices));
    // unitSingle() can return exactly 1, which gives index 99, so the pool needs at least 100
    // names.
    playerName = DateSave::namePool[nameIndex];

    tankBaseType = baseType;
    tankScale = scale;
    // A repeated init would leak the earlier pool, as the pointer is overwritten next.
    if (upgradePool)
        upgradePool->release();
    upgradePool = tankparts::createRetainedPool();
    tankId = id;
    refreshVisibleSize();
    posX = x;
    posY = y;
    // Lasts only for a body type outside 1 to 6, since every table row sets its own speed. A
    // visible height of 1000 gives 6 points per step.
    moveSpeed = enemyTankVisibleSize.height * kDefaultSpeedPerHeight;

    // Assign before use: the caller may pass this bot's own strings.
    bodyImage = body;
    turretImage = turret;
    bodySprite = engine::Sprite::create(bodyImage);
    turretSprite = engine::Sprite::create(turretImage);
    bodySprite->setPosition(x, y);
    turretSprite->setPosition(x, y);
    bodySprite->setScale(scale);
    turretSprite->setScale(scale);

    maxLife = life0;
    life = life0;
    // Must come before the life bar, which is created from maxLife: body 2 replaces life0 with 80,
    // while body 1 has -1 in its row and keeps life0.
    const TankBody* row = tankBody(tankBaseType);
    if (row) {
        applyHullStats(*this, row->bot);
        cannonType = row->turret;
    }

    const engine::Size hull = bodySprite->getContentSize();
    lifeBar = tankparts::createLifeBar(x, y + hull.height * kLifeBarRise, maxLife);
    addChild(lifeBar);

    // unit() stays below 1, so the cast yields 1 to 37: a draw of 0.5 gives 19.5 and picks avatar
    // 19.
    const int avatar = int(RandomDraw::unit() * kAvatarCount + 1);
    headIcon = engine::Sprite::create(engine::format("head/head-%d.png", avatar));
    headIcon->setScale(kAvatarScale);
    headIcon->setPosition(x - hull.width * 0.5f, y + hull.height * kLabelRise);
    addChild(headIcon, kLabelZOrder);

    // Styled before the first render: a respawning bot renders each label once.
    nameLabel = engine::Label::createWithTTF(playerName, kFont, kFontSize, [](engine::Label& l) {
        l.setAlignment(engine::TextHAlignment::LEFT);
        l.setTextColor(engine::Color4B::kBlack);
    });
    nameLabel->setPosition(x, y + hull.height * kLabelRise);
    addChild(nameLabel, kLabelZOrder);

    addChild(bodySprite);
    addChild(turretSprite);

    levelLabel = engine::Label::createWithTTF(
        engine::format("LV:%d", level), kFont, kFontSize,
        [](engine::Label& l) { l.setTextColor(engine::Color4B::kBlack); });
    levelLabel->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    engine::Sprite* barBackground = lifeBar->progressBackground;
    levelLabel->setPosition(kLevelLabelX, barBackground->getContentSize().height * 0.5f);
    barBackground->addChild(levelLabel, kLevelLabelZOrder);

    tankparts::dealUpgradeCards(*upgradePool);

    // The colour is the bot's own: independent of the body image the caller chose.
    const int colour = int(RandomDraw::unit() * kColourCount + 1);
    // Without a table row there is no frame prefix, and the tracks animate from the caller's body
    // image. A null turret name likewise leaves the caller's turret image in place.
    const char* prefix = row ? tankparts::hullFramePrefix(tankBaseType, colour) : nullptr;
    const char* turretName = tankparts::turretImageName(cannonType, colour);
    if (turretName)
        turretSprite->setTexture(turretName);
    tankparts::runTrackAnimation(bodySprite, prefix ? std::string(prefix) : bodyImage);
}

bool EnemyTankObject::isEnemyTankRectCollision(float ax, float ay, float aw, float ah, float bx,
                                               float by, float bw, float bh) {
    return tankparts::boxesOverlap(ax, ay, aw, ah, bx, by, bw, bh);
}

void EnemyTankObject::addEnemyShell() {
    // The shield goes on the hull sprite, so init must have run. The callback captures this bot
    // without retaining it.
    tankparts::addSpawnShield(bodySprite,
                              [this](engine::Node* shield) { removeEnemyShellHuDun(shield); });
    shieldOn = true;
}

void EnemyTankObject::removeEnemyShellHuDun(engine::Node* shield) {
    shieldOn = false;
    shield->removeFromParent();
}
