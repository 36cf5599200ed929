/*
 * Turns type and colour numbers into image names, deals shuffled card pools and starts the looping
 * sprite animations. A prefix from hullFramePrefix is meant for runTrackAnimation, which adds the
 * frame number and extension; the caller must replace a null one first. The shield and the tracks
 * share runEndless, and the shield runs a second, finite action beside it that decides when it
 * ends.
 */
#include "game/objects/TankParts.h"

#include "engine/core/Action.h"
#include "engine/core/Format.h"
#include "engine/core/Sprite.h"

#include "game/objects/RandomDraw.h"

#include <utility>

namespace tankparts {

namespace {

// Rows are the hull type less one, columns the colour less one. The first column has no colour in
// its name, so type 3 with colour 2 gives [2][1], "tank_base_3_color1_".
const char* const kHullPrefixes[6][4] = {
    {"tank_base_1_", "tank_base_1_color1_", "tank_base_1_color2_", "tank_base_1_color3_"},
    {"tank_base_2_", "tank_base_2_color1_", "tank_base_2_color2_", "tank_base_2_color3_"},
    {"tank_base_3_", "tank_base_3_color1_", "tank_base_3_color2_", "tank_base_3_color3_"},
    {"tank_base_4_", "tank_base_4_color1_", "tank_base_4_color2_", "tank_base_4_color3_"},
    {"tank_base_5_", "tank_base_5_color1_", "tank_base_5_color2_", "tank_base_5_color3_"},
    {"tank_base_6_", "tank_base_6_color1_", "tank_base_6_color2_", "tank_base_6_color3_"},
};

// Same layout as the hull table, but with whole file names: cannon 9 with colour 4 gives [8][3],
// "tank_canno_9_color_3.png".
const char* const kTurretImages[9][4] = {
    {"tank_canno_1.png", "tank_canno_1_color_1.png", "tank_canno_1_color_2.png",
     "tank_canno_1_color_3.png"},
    {"tank_canno_2.png", "tank_canno_2_color_1.png", "tank_canno_2_color_2.png",
     "tank_canno_2_color_3.png"},
    {"tank_canno_3.png", "tank_canno_3_color_1.png", "tank_canno_3_color_2.png",
     "tank_canno_3_color_3.png"},
    {"tank_canno_4.png", "tank_canno_4_color_1.png", "tank_canno_4_color_2.png",
     "tank_canno_4_color_3.png"},
    {"tank_canno_5.png", "tank_canno_5_color_1.png", "tank_canno_5_color_2.png",
     "tank_canno_5_color_3.png"},
    {"tank_canno_6.png", "tank_canno_6_color_1.png", "tank_canno_6_color_2.png",
     "tank_canno_6_color_3.png"},
    {"tank_canno_7.png", "tank_canno_7_color_1.png", "tank_canno_7_color_2.png",
     "tank_canno_7_color_3.png"},
    {"tank_canno_8.png", "tank_canno_8_color_1.png", "tank_canno_8_color_2.png",
     "tank_canno_8_color_3.png"},
    {"tank_canno_9.png", "tank_canno_9_color_1.png", "tank_canno_9_color_2.png",
     "tank_canno_9_color_3.png"},
};

// 20 frames of 0.05 seconds make a one-second loop, played eight times over the shield's 8
// seconds.
constexpr int kShieldFrames = 20;
constexpr float kShieldFrameDelay = 0.05f;
constexpr float kShieldEndScale = 2.0f;
constexpr int kShieldZOrder = 999999;
constexpr float kTrackFrameDelay = 0.1f;

// Runs the frames forever. A sheet that failed to load gives no frames; an empty animation
// would have no length to repeat, so the sprite then simply keeps its image.
void runEndless(engine::Sprite* sprite, engine::Animation* animation) {
    if (animation->getFrames().empty())
        return;
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

} // namespace

const char* hullFramePrefix(int tankBaseType, int colour) {
    // These limits are written out by hand and must change along with the table's dimensions, or
    // the lookup would run past it.
    if (tankBaseType < 1 || tankBaseType > 6 || colour < 1 || colour > 4)
        return nullptr;
    return kHullPrefixes[tankBaseType - 1][colour - 1];
}

const char* turretImageName(int cannonType, int colour) {
    if (cannonType < 1 || cannonType > 9 || colour < 1 || colour > 4)
        return nullptr;
    return kTurretImages[cannonType - 1][colour - 1];
}

// Skills 1 and 4 come once and the other seven twice, which makes 2 + 14 = 16. A skill's count
// here sets how often a tank can draw it.
const int kUpgradeDeck[16] = {1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 10, 10};

engine::RefArray<TankUpgradeObject>* createRetainedPool() {
    auto* pool = engine::RefArray<TankUpgradeObject>::create();
    // This reference keeps the array alive beyond the call; TankObject gives it back in its
    // destructor or on a new init.
    pool->retain();
    return pool;
}

// The pool is not emptied first, so dealing into one that already has cards adds to them and
// shuffles them all together.
void dealUpgradeCards(engine::RefArray<TankUpgradeObject>& pool) {
    for (int skill : kUpgradeDeck) {
        auto* card = TankUpgradeObject::create();
        card->initUpgradeObjectFirst(skill);
        pool.addObject(card);
    }
    shuffleUpgradePool(pool);
}

void shuffleUpgradePool(engine::RefArray<TankUpgradeObject>& pool) {
    const size_t count = pool.count();
    for (size_t i = 0; i < 2 * count; ++i) {
        // The draw must stay below 1 for the index to be valid: 0.5 of 16 cards picks index 8.
        // Each removal is paired with an append, so count holds throughout, and an empty pool
        // never enters the loop.
        auto index = static_cast<size_t>(RandomDraw::unit() * double(count));
        // Hold the card while it is out of the array, which releases it on removal.
        engine::RefPtr<TankUpgradeObject> card(pool.objectAtIndex(index));
        pool.removeObjectAtIndex(index);
        pool.addObject(card.get());
    }
}

engine::Sprite* addSpawnShield(engine::Sprite* hull, std::function<void(engine::Node*)> onEnd) {
    auto* shield = engine::Sprite::create("pf_nothing.png");
    const engine::Size hullSize = hull->getContentSize();
    // The shield is a child of the hull, so its centre is given in the hull's own space and it
    // moves along with the tank.
    shield->setPosition(hullSize.width * 0.5f, hullSize.height * 0.5f);
    hull->addChild(shield, kShieldZOrder);

    // The sheet has to be loaded before its frames are looked up by name.
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("effect_19.plist");
    auto* animation = engine::Animation::create();
    for (int i = 1; i <= kShieldFrames; ++i)
        animation->addSpriteFrameWithName(engine::format("%s%d.png", "effect_19_", i));
    animation->setDelayPerUnit(kShieldFrameDelay);
    shield->setScale(1.0f);
    runEndless(shield, animation);

    // The animation never ends, so the scaling is what times the shield: from 1 to 2 over 8
    // seconds, then onEnd. Nothing here removes the sprite; onEnd has to.
    shield->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kShieldSeconds, kShieldEndScale),
                                 engine::CallFuncN::create(std::move(onEnd))));
    return shield;
}

void runTrackAnimation(engine::Sprite* hull, const std::string& framePrefix) {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("tank_base.plist");
    auto* animation = engine::Animation::create();
    // The prefix "tank_base_1_" gives "tank_base_1_1.png" and "tank_base_1_2.png", a loop of 0.2
    // seconds.
    for (int i = 1; i <= 2; ++i)
        animation->addSpriteFrameWithName(engine::format("%s%d.png", framePrefix.c_str(), i));
    animation->setDelayPerUnit(kTrackFrameDelay);
    runEndless(hull, animation);
}

} // namespace tankparts
