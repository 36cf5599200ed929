/*
 * Assembles the player's tank and runs its short-lived effects. initTankFirst settles the
 * statistics before the life bar is built from them, and swaps in the coloured turret and track
 * frames last, over the images it was given. The shield and the hit numbers are sprites with timed
 * actions that call back into the tank, which then removes them. The upgrade pool is held by a
 * manual retain, unlike the sprites and the bar, which the tank holds as children.
 */
#include "game/objects/TankObject.h"

#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/Texture.h"

#include "game/objects/RandomDraw.h"
#include "game/objects/TankBodies.h"
#include "game/objects/TankLife.h"
#include "game/objects/TankParts.h"
#include "game/widgets/ProgressView.h"

engine::Size tankVisibleSize;

namespace {

constexpr float kTurretPivotX = 0.35f;
constexpr int kGuideZOrder = -1;
constexpr float kLifeBarRise = 0.8f;
constexpr int kSingleDigitZOrder = 99999;
constexpr int kDoubleDigitZOrder = 201;
constexpr float kNumberSpread = 20.f;
constexpr float kNumberDrop = 50.f;
constexpr float kNumberRise = 100.f;
constexpr float kNumberSeconds = 1.f;

void refreshVisibleSize() {
    tankVisibleSize = engine::App::instance().getVisibleSize();
}

// One digit of a strip holding 0 to 9 left to right in equal cells.
engine::Sprite* createDigit(const char* strip, int digit) {
    engine::Texture* texture = engine::TextureCache::instance().addImage(strip);
    const engine::Size size = texture->getContentSize();
    const float cell = size.width * 0.1f;
    return engine::Sprite::createWithTexture(
        texture, engine::Rect(cell * float(digit), 0, cell, size.height));
}

// A hit number rises to its place and fades out on one clock: the move and the fade-out of
// the same length as one action, where two running side by side stepped every number twice a
// frame. Each step sets the very position and opacity the two would.
class RiseAndFade : public engine::MoveTo {
public:
    static RiseAndFade* create(float duration, const engine::Vec2& to) {
        auto* action = new RiseAndFade();
        action->initWithDuration(duration);
        action->end_ = to;
        action->autorelease();
        return action;
    }
    RiseAndFade* clone() const override { return create(duration_, end_); }
    RiseAndFade* reverse() const override { return clone(); }
    // The fade starts from the opacity the digit has when the action begins, so that has to be
    // read here and not in create, where there is no target yet.
    void startWithTarget(engine::Node* target) override {
        MoveTo::startWithTarget(target);
        from_ = target->getOpacity();
    }
    void update(float t) override {
        MoveTo::update(t);
        if (target_)
            target_->setOpacity(engine::FadeTo::opacityAt(from_, 0, t));
    }

private:
    uint8_t from_ = 255;
};

} // namespace

TankObject* TankObject::create() {
    return engine::createAutoreleased<TankObject>();
}

TankObject::TankObject() {
    refreshVisibleSize();
}

TankObject::~TankObject() {
    refreshVisibleSize();
    // Balances the retain made by createRetainedPool; the pointer is still null if initTankFirst
    // was never called.
    if (upgradePool)
        upgradePool->release();
}

void TankObject::initTankFirst(float x, float y, const char* bodyImage, const char* turretImage,
                               float scale, int id, float life0, float speed, int baseType,
                               int cannonType, int colour) {
    tankBaseType = baseType;
    refreshVisibleSize();
    tankScale = scale;

    bodySprite = engine::Sprite::create(bodyImage);
    turretSprite = engine::Sprite::create(turretImage);
    tankId = id;
    bodySprite->setPosition(x, y);
    turretSprite->setPosition(x, y);
    bodySprite->setScale(tankScale);
    turretSprite->setScale(tankScale);
    turretSprite->setAnchorPoint(engine::Vec2(kTurretPivotX, 0.5f));

    // The aiming guide lies behind the barrel and turns with it.
    auto* guide = engine::Sprite::create("tank_sign_help.png");
    guide->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    guide->setPosition(0.f, turretSprite->getContentSize().height * 0.5f);
    turretSprite->addChild(guide, kGuideZOrder);

    moveSpeed = speed;
    maxLife = life0;
    life = life0;
    // The row is applied after the arguments so that its values win where both set a field, and
    // before the bar is made, which is sized from maxLife. A hull type without a row keeps the
    // arguments.
    if (const TankBody* row = tankBody(tankBaseType))
        applyHullStats(*this, row->hero);

    // A second init would otherwise lose the only pointer to a pool that is still retained.
    if (upgradePool)
        upgradePool->release();
    upgradePool = tankparts::createRetainedPool();
    tankparts::dealUpgradeCards(*upgradePool);

    // The bar sits 0.8 of the hull's content height above its centre: 40 points up for a height of
    // 50.
    lifeBar = tankparts::createLifeBar(x, y + bodySprite->getContentSize().height * kLifeBarRise,
                                       maxLife);
    addChild(lifeBar);

    hitRecoverRate = 0.f;
    // The children share one z order, so the order of adding decides the drawing: the turret comes
    // over the hull.
    addChild(bodySprite);
    addChild(turretSprite);

    const char* prefix = tankparts::hullFramePrefix(tankBaseType, colour);
    const char* turret = tankparts::turretImageName(cannonType, colour);
    if (turret)
        turretSprite->setTexture(turret);
    tankparts::runTrackAnimation(bodySprite, prefix ? prefix : bodyImage);
}

bool TankObject::isHeroTankRectCollision(float ax, float ay, float aw, float ah, float bx, float by,
                                         float bw, float bh) {
    return tankparts::boxesOverlap(ax, ay, aw, ah, bx, by, bw, bh);
}

void TankObject::AddHeroHuDun() {
    // addSpawnShield only calls back when the time is up; taking the sprite away and clearing the
    // flag is left to RemoveHeroShellHuDun.
    tankparts::addSpawnShield(bodySprite,
                              [this](engine::Node* shield) { RemoveHeroShellHuDun(shield); });
    shieldOn = true;
}

void TankObject::RemoveHeroShellHuDun(engine::Node* shield) {
    shieldOn = false;
    shield->removeFromParent();
}

void TankObject::setHitNumber(float x, float y, int number, bool onBot) {
    // Only one or two digits can be laid out. Leaving before the draws below also means that a
    // number not shown uses up no random values.
    if (number < 1 || number > 99)
        return;
    const auto r1 = float(RandomDraw::unit());
    const auto r2 = float(RandomDraw::unit());
    const bool twoDigits = number >= 10;
    // Two digits start to the left of x because the second one extends to the right. With x = 100
    // and r1 = 0.5, a pair starts at 90 and a single digit at 110.
    const float sx = twoDigits ? x - kNumberSpread * r1 : x + kNumberSpread * r1;
    // With y = 200 and r2 = 0.5 the number starts at 160 and, rising 100, ends at 260.
    const float sy = y - kNumberDrop + kNumberSpread * r2;
    const char* strip = onBot ? "monster_harm_num.png" : "roleBeHitNum.png";

    engine::Sprite* first = nullptr;
    std::vector<engine::Sprite*> digits;
    if (twoDigits) {
        // 47 splits into 4 and 7, the 7 placed one cell width to the right of the 4.
        first = createDigit(strip, number / 10);
        first->setPosition(sx, sy);
        addChild(first, kDoubleDigitZOrder);
        auto* units = createDigit(strip, number % 10);
        units->setPosition(sx + first->getContentSize().width, sy);
        addChild(units, kDoubleDigitZOrder);
        digits = {first, units};
    } else {
        first = createDigit(strip, number);
        first->setPosition(sx, sy);
        addChild(first, kSingleDigitZOrder);
        digits = {first};
    }

    // Each digit has its own action and keeps its own x, so a pair rises straight up side by side.
    // The removal comes second in the sequence and so waits for the rise to end.
    for (engine::Sprite* digit : digits) {
        auto remove = [this](engine::Node* node) { RemoveHitNumber(node); };
        digit->runAction(engine::Sequence::create(
            RiseAndFade::create(kNumberSeconds,
                                engine::Vec2(digit->getPositionX(), sy + kNumberRise)),
            engine::CallFuncN::create(remove)));
    }

    // As a child of the first digit, the minus sign rises and is removed with it. Its place is in
    // that digit's own space: for a 20 by 30 digit it is at (-12, 15), left of it at mid-height.
    auto* minus = engine::Sprite::create("reduce1.png");
    const engine::Size digitSize = first->getContentSize();
    minus->setPosition(-0.6f * digitSize.width, 0.5f * digitSize.height);
    first->addChild(minus);
}

void TankObject::RemoveHitNumber(engine::Node* digit) {
    // A digit that has already been taken off its parent is left alone.
    if (digit->getParent())
        digit->removeFromParent();
}
