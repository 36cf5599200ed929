// Pieces shared by the hero and the bot tanks: the image tables, the card pool, the spawn
// shield and the track animation (the life bar is TankLife.h's).
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"

#include "game/objects/TankUpgradeObject.h"

#include <functional>
#include <string>

namespace tankparts {

// Seconds a spawn shield lasts.
constexpr float kShieldSeconds = 8.f;

// Frame prefix of the track animation for hull type 1-6 and colour 1-4; null out of range.
const char* hullFramePrefix(int tankBaseType, int colour);
// Turret image for cannon type 1-9 and colour 1-4; null out of range.
const char* turretImageName(int cannonType, int colour);

// The sixteen cards every tank starts with, in their unshuffled order (skill 9 is not dealt).
extern const int kUpgradeDeck[16];

// A new, empty array, retained for the caller (who releases it).
engine::RefArray<TankUpgradeObject>* createRetainedPool();
// Appends the sixteen cards to the pool and shuffles it.
void dealUpgradeCards(engine::RefArray<TankUpgradeObject>& pool);
// Repeats 2 x count times: a card at a random index moves to the end.
void shuffleUpgradePool(engine::RefArray<TankUpgradeObject>& pool);

// Puts a growing, animated shield on the hull; after 8 seconds `onEnd` runs with the shield.
engine::Sprite* addSpawnShield(engine::Sprite* hull, std::function<void(engine::Node*)> onEnd);

// Loads the hull sheet and runs the endless two-frame track animation on the hull.
void runTrackAnimation(engine::Sprite* hull, const std::string& framePrefix);

// A (centre x, centre y, width, height) box by its edges, worked out in double precision once,
// so that one box can be tested against many with four comparisons.
struct BoxEdges {
    double left, right, bottom, top;
    BoxEdges(float x, float y, float w, float h)
        : left(double(x) - double(w) / 2), right(double(x) + double(w) / 2),
          bottom(double(y) - double(h) / 2), top(double(y) + double(h) / 2) {}
    explicit BoxEdges(const engine::Rect& box)
        : BoxEdges(box.origin.x, box.origin.y, box.size.width, box.size.height) {}
    // Touching edges overlap.
    bool overlaps(const BoxEdges& o) const {
        return !(right < o.left) && !(left > o.right) && !(top < o.bottom) && !(bottom > o.top);
    }
};

// Box-overlap test on (centre x, centre y, width, height) boxes, in double precision; touching
// edges overlap.
inline bool boxesOverlap(float ax, float ay, float aw, float ah, float bx, float by, float bw,
                         float bh) {
    return BoxEdges(ax, ay, aw, ah).overlaps(BoxEdges(bx, by, bw, bh));
}

} // namespace tankparts
